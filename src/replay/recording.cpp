#include "replay/recording.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "pc/clock/clock.h"

namespace {

constexpr std::string_view Magic = "DUVO-REPLAY";
constexpr int64_t HundredthsPerDay = 24 * 60 * 60 * 100;

struct Named {
  RecordedEntry::Kind Kind;
  const char* Word;
};
constexpr std::array<Named, 14> EntryWords = {{
    {RecordedEntry::Kind::Quiet, "quiet"},
    {RecordedEntry::Kind::Time, "time"},
    {RecordedEntry::Kind::KeyFound, "found"},
    {RecordedEntry::Kind::Key, "key"},
    {RecordedEntry::Kind::Clock, "clock"},
    {RecordedEntry::Kind::Date, "date"},
    {RecordedEntry::Kind::Shifts, "shifts"},
    {RecordedEntry::Kind::Insert, "insert"},
    {RecordedEntry::Kind::Memory, "memory"},
    {RecordedEntry::Kind::Resolve, "resolve"},
    {RecordedEntry::Kind::Read, "read"},
    {RecordedEntry::Kind::Lock, "lock"},
    {RecordedEntry::Kind::Replace, "save"},
    {RecordedEntry::Kind::End, "end"},
}};

struct CallName {
  Call Which;
  const char* Word;
  const char* Description;
};
constexpr std::array<CallName, 11> CallNames = {{
    {Call::KeyPoll, "poll", "a poll for a key"},
    {Call::KeyRead, "key", "a key read"},
    {Call::Clock, "clock", "a clock read"},
    {Call::Date, "date", "a date read"},
    {Call::Shifts, "shifts", "a look at the Shift keys"},
    {Call::Insert, "insert", "a look at the Insert state"},
    {Call::Memory, "memory", "the free memory"},
    {Call::Resolve, "resolve", "the table file's path"},
    {Call::Read, "read", "a read of the table file"},
    {Call::Lock, "lock", "the table file's lock"},
    {Call::Replace, "save", "a save of the table file"},
}};

constexpr std::array<const char*, 4> StateWords = {"missing", "read", "unreadable", "notregular"};
constexpr std::array<const char*, 8> StepWords = {"creating", "writing", "flushing", "naming",
                                                  "closing",  "keeping", "renaming", "replacing"};

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Strings go into one field each: the empty one is "-", and anything that is not a printable
// character other than '%' (and a leading '-') is written as %XX.
std::string Escaped(const std::string& s) {
  if (s.empty()) return "-";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= ' ' || c >= 0x7F || c == '%' || (i == 0 && c == '-')) {
      constexpr char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += Base64Digits[(v >> 18) & 63];
    out += Base64Digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? Base64Digits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? Base64Digits[v & 63] : '=';
  }
  return out;
}

std::string Mode(const std::optional<uint32_t>& mode) {
  if (!mode) return "-";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%o", *mode);
  return buffer;
}

const char* CallWord(Call call) {
  for (const CallName& n : CallNames)
    if (n.Which == call) return n.Word;
  return "?";
}

std::string DateText(int64_t days) {
  const Date d = CivilFromDays(days);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return buffer;
}

}  // namespace

const char* CallDescription(Call call) {
  for (const CallName& n : CallNames)
    if (n.Which == call) return n.Description;
  return "?";
}

std::optional<Call> CallOf(RecordedEntry::Kind kind) {
  using K = RecordedEntry::Kind;
  switch (kind) {
    case K::KeyFound:
      return Call::KeyPoll;
    case K::Key:
      return Call::KeyRead;
    case K::Clock:
      return Call::Clock;
    case K::Date:
      return Call::Date;
    case K::Shifts:
      return Call::Shifts;
    case K::Insert:
      return Call::Insert;
    case K::Memory:
      return Call::Memory;
    case K::Resolve:
      return Call::Resolve;
    case K::Read:
      return Call::Read;
    case K::Lock:
      return Call::Lock;
    case K::Replace:
      return Call::Replace;
    case K::Quiet:
    case K::Time:
    case K::End:
      break;
  }
  return std::nullopt;
}

std::string HeaderText(const RecordingHeader& h) {
  std::string out = std::string(Magic) + " " + std::to_string(RecordingFormatVersion) + "\n";
  out += "build " + Escaped(h.Build) + "\n";
  out += "commit " + Escaped(h.Commit) + "\n";
  out += "host " + Escaped(h.Host) + "\n";
  out += "tick " + std::to_string(h.TickMs) + "\n";
  out += std::string("vga ") + (h.Vga ? "1" : "0") + "\n";
  out += "seed " + (h.Seed ? std::to_string(*h.Seed) : std::string("-")) + "\n";
  for (const std::string& a : h.Arguments) out += "arg " + Escaped(a) + "\n";
  out += "begin\n";
  return out;
}

std::string EntryText(const RecordedEntry& e, int64_t clockBefore) {
  using K = RecordedEntry::Kind;
  std::string out;
  for (const Named& n : EntryWords)
    if (n.Kind == e.Type) out = n.Word;
  const std::string value = std::to_string(e.Value);
  switch (e.Type) {
    case K::Quiet:
    case K::Time:
    case K::Key:
    case K::Shifts:
    case K::Insert:
    case K::Memory:
      out += " " + value;
      break;
    case K::KeyFound:
      break;
    case K::Clock:
      out += " " + std::to_string(e.Value - clockBefore);
      break;
    case K::Date:
      out += " " + DateText(e.Value);
      break;
    case K::Resolve:
      out += " " + Escaped(e.Text);
      break;
    case K::Read:
      out += " " + Escaped(e.Text) + " " + StateWords[static_cast<size_t>(e.Read.State)] + " " +
             Mode(e.Read.Mode) + " " + std::to_string(e.Read.Error) + " " +
             (e.Read.Directory ? "1" : "0") + " " + (e.Read.Cut ? "1" : "0") + " " +
             Base64(e.Read.Bytes);
      break;
    case K::Lock:
      out += " " + Escaped(e.Text) + " " + value;
      break;
    case K::Replace: {
      const SaveRecord& s = e.Save;
      char hash[24];
      std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(s.Hash));
      out += " " + Escaped(s.Path) + " " + std::to_string(s.Size) + " " + hash + " " +
             Mode(s.Mode) + " " + (s.KeepOld ? "1" : "0");
      if (!s.Failure) {
        out += " ok";
      } else {
        const SaveFailure& f = *s.Failure;
        out += std::string(" failed ") + StepWords[static_cast<size_t>(f.Step)] + " " +
               std::to_string(f.Error) + " " + (f.Unnamed ? "1" : "0") + " " + Escaped(f.File);
      }
      break;
    }
    case K::End:
      out += std::string(" ") + (e.EndCall ? CallWord(*e.EndCall) : "-") + " " + value;
      break;
  }
  return out + "\n";
}

uint64_t SavedBytesHash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

namespace {

// One line of the text, split at single spaces; every fault names the line.
class LineParser {
 public:
  LineParser(std::string_view line, size_t number) : number_(number) {
    size_t start = 0;
    for (;;) {
      const size_t space = line.find(' ', start);
      fields_.push_back(line.substr(start, space - start));
      if (space == std::string_view::npos) break;
      start = space + 1;
    }
  }

  size_t Count() const { return fields_.size(); }
  std::string_view Word() const { return fields_[0]; }
  const std::string& Error() const { return error_; }
  bool Failed() const { return !error_.empty(); }

  bool Expect(size_t count) {
    if (fields_.size() != count)
      return Fail("'" + std::string(Word()) + "' takes " + std::to_string(count - 1) + " field" +
                  (count == 2 ? "" : "s"));
    return true;
  }

  int64_t Int(size_t i, int64_t low, int64_t high) {
    int64_t v = 0;
    const std::string_view f = Field(i);
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (Failed()) return 0;
    if (ec != std::errc() || end != f.data() + f.size() || f.empty() ||
        (f[0] == '-' && f.size() == 1))
      return Fail("'" + std::string(f) + "' is not a whole number"), 0;
    if (v < low || v > high)
      return Fail(std::string(f) + " is out of range (" + std::to_string(low) + " to " +
                  std::to_string(high) + ")"),
             0;
    return v;
  }

  bool Flag(size_t i) { return Int(i, 0, 1) == 1; }

  std::optional<uint32_t> Mode(size_t i) {
    const std::string_view f = Field(i);
    if (f == "-") return std::nullopt;
    uint32_t v = 0;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v, 8);
    if (ec != std::errc() || end != f.data() + f.size() || f.empty() || v > 07777)
      Fail("'" + std::string(f) + "' is not a file mode");
    return v;
  }

  std::string Text(size_t i) {
    const std::string_view f = Field(i);
    if (f == "-") return "";
    std::string out;
    for (size_t k = 0; k < f.size(); ++k) {
      if (f[k] != '%') {
        out += f[k];
        continue;
      }
      const int hi = k + 2 < f.size() ? HexDigit(f[k + 1]) : -1;
      const int lo = k + 2 < f.size() ? HexDigit(f[k + 2]) : -1;
      if (hi < 0 || lo < 0) return Fail("bad %-escape in '" + std::string(f) + "'"), "";
      out += static_cast<char>(hi * 16 + lo);
      k += 2;
    }
    return out;
  }

  std::string Bytes(size_t i) {
    const std::string_view f = Field(i);
    if (f == "-") return "";
    if (f.size() % 4 != 0) return Fail("base64 of a length not divisible by 4"), "";
    std::string out;
    for (size_t k = 0; k < f.size(); k += 4) {
      int pad = 0;
      if (k + 4 == f.size() && f[k + 3] == '=') pad = f[k + 2] == '=' ? 2 : 1;
      uint32_t v = 0;
      for (size_t j = 0; j < 4 - static_cast<size_t>(pad); ++j) {
        const char* d = f[k + j] == '\0' ? nullptr : std::strchr(Base64Digits, f[k + j]);
        if (d == nullptr) return Fail("bad base64"), "";
        v = v << 6 | static_cast<uint32_t>(d - Base64Digits);
      }
      v <<= 6 * pad;
      out += static_cast<char>((v >> 16) & 0xFF);
      if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
      if (pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
  }

  template <typename T, size_t N>
  size_t Choice(size_t i, const std::array<T, N>& words) {
    const std::string_view f = Field(i);
    for (size_t k = 0; k < N; ++k)
      if (f == words[k]) return k;
    Fail("'" + std::string(f) + "' is not a known value");
    return 0;
  }

  bool Fail(const std::string& why) {
    if (error_.empty()) error_ = "line " + std::to_string(number_) + ": " + why;
    return false;
  }

 private:
  std::string_view Field(size_t i) {
    if (i >= fields_.size()) {
      Fail("too few fields");
      return "-";
    }
    if (fields_[i].empty()) {
      Fail("an empty field");
      return "-";
    }
    return fields_[i];
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::vector<std::string_view> fields_;
  size_t number_;
  std::string error_;
};

std::optional<Call> CallFromWord(std::string_view w) {
  for (const CallName& n : CallNames)
    if (w == n.Word) return n.Which;
  return std::nullopt;
}

// A date as the recorder writes it, YYYY-MM-DD, to days since 1970-01-01.
bool ParseDate(std::string_view s, int64_t& days) {
  int y = 0, m = 0, d = 0;
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  const auto num = [&s](size_t at, size_t len, int& v) {
    const auto [end, ec] = std::from_chars(s.data() + at, s.data() + at + len, v);
    return ec == std::errc() && end == s.data() + at + len;
  };
  if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
    return false;
  days = DaysFromCivil(y, m, d);
  const Date back = CivilFromDays(days);
  return back.Year == y && back.Month == m && back.Day == d;
}

bool ParseHeaderLine(LineParser& p, RecordingHeader& h, bool& begun) {
  const std::string_view w = p.Word();
  if (w == "build" && p.Expect(2)) {
    h.Build = p.Text(1);
  } else if (w == "commit" && p.Expect(2)) {
    h.Commit = p.Text(1);
  } else if (w == "host" && p.Expect(2)) {
    h.Host = p.Text(1);
  } else if (w == "tick" && p.Expect(2)) {
    h.TickMs = static_cast<int>(p.Int(1, 0, 1000));
  } else if (w == "vga" && p.Expect(2)) {
    h.Vga = p.Flag(1);
  } else if (w == "seed" && p.Expect(2)) {
    if (p.Text(1).empty()) {
      h.Seed.reset();
    } else {
      h.Seed = static_cast<uint32_t>(p.Int(1, 0, UINT32_MAX));
    }
  } else if (w == "arg" && p.Expect(2)) {
    h.Arguments.push_back(p.Text(1));
  } else if (w == "begin" && p.Expect(1)) {
    begun = true;
  } else if (!p.Failed()) {
    p.Fail("'" + std::string(w) + "' is not a header line");
  }
  return !p.Failed();
}

// Which entry the line's first word names, into e.kind.
bool ParseEntryKind(LineParser& p, RecordedEntry& e) {
  size_t kind = EntryWords.size();
  for (size_t k = 0; k < EntryWords.size(); ++k)
    if (p.Word() == EntryWords[k].Word) kind = k;
  if (kind == EntryWords.size()) return p.Fail("'" + std::string(p.Word()) + "' is not an entry");
  e.Type = EntryWords[kind].Kind;
  return true;
}

// A clock read is written as its step from the read before; the sum must stay within the day.
void ParseClock(LineParser& p, RecordedEntry& e, int64_t& clock) {
  if (p.Expect(2)) e.Value = clock + p.Int(1, -HundredthsPerDay, HundredthsPerDay);
  if (!p.Failed() && (e.Value < 0 || e.Value >= HundredthsPerDay))
    p.Fail("the clock leaves the day");
  clock = e.Value;
}

void ParseRead(LineParser& p, RecordedEntry& e) {
  if (!p.Expect(8)) return;
  e.Text = p.Text(1);
  e.Read.State = static_cast<HighScoreFileState>(p.Choice(2, StateWords));
  if (const auto mode = p.Mode(3)) e.Read.Mode = static_cast<mode_t>(*mode);
  e.Read.Error = static_cast<int>(p.Int(4, 0, 4095));
  e.Read.Directory = p.Flag(5);
  e.Read.Cut = p.Flag(6);
  e.Read.Bytes = p.Bytes(7);
  if (e.Read.Bytes.size() > MaxHighScoreFileBytes) p.Fail("more bytes than a read gives");
}

// The hash of what a save wrote: 16 hexadecimal digits.
uint64_t ParseHash(LineParser& p, size_t i) {
  const std::string h = p.Text(i);
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), v, 16);
  if (h.size() != 16 || ec != std::errc() || end != h.data() + h.size())
    p.Fail("'" + h + "' is not a hash of 16 hexadecimal digits");
  return v;
}

// The four fields after "failed": the step, its error, whether the new file had a name yet, and
// the file the step worked on.
SaveFailure ParseSaveFailure(LineParser& p) {
  SaveFailure f;
  f.Step = static_cast<SaveStep>(p.Choice(7, StepWords));
  f.Error = static_cast<int>(p.Int(8, NotRegularError, 4095));
  f.Unnamed = p.Flag(9);
  f.File = p.Text(10);
  return f;
}

bool ParseSave(LineParser& p, SaveRecord& s) {
  if (p.Count() != 7 && p.Count() != 11) return p.Fail("'save' takes 6 or 10 fields");
  s.Path = p.Text(1);
  s.Size = static_cast<size_t>(p.Int(2, 0, INT32_MAX));
  s.Hash = ParseHash(p, 3);
  s.Mode = p.Mode(4);
  s.KeepOld = p.Flag(5);
  const std::string result = p.Text(6);
  if (result == "ok" && p.Count() == 7) return !p.Failed();
  if (result != "failed" || p.Count() != 11) return p.Fail("a save ends in 'ok' or 'failed ...'");
  s.Failure = ParseSaveFailure(p);
  return !p.Failed();
}

// The end of the run: the call it ended in (none when it ended between calls) and its status.
void ParseEnd(LineParser& p, RecordedEntry& e) {
  if (!p.Expect(3)) return;
  if (p.Text(1).empty()) {
    e.EndCall.reset();
  } else if (!(e.EndCall = CallFromWord(p.Text(1)))) {
    p.Fail("'" + p.Text(1) + "' is not a call");
  }
  e.Value = p.Int(2, 0, 255);
}

bool ParseEntryLine(LineParser& p, RecordedEntry& e, int64_t& clock) {
  using K = RecordedEntry::Kind;
  if (!ParseEntryKind(p, e)) return false;
  switch (e.Type) {
    case K::Quiet:
      if (p.Expect(2)) e.Value = p.Int(1, 1, INT64_MAX);
      break;
    case K::Time:
      if (p.Expect(2)) e.Value = p.Int(1, -HundredthsPerDay * 10, HundredthsPerDay * 10);
      break;
    case K::KeyFound:
      p.Expect(1);
      break;
    case K::Key:
      if (p.Expect(2)) e.Value = p.Int(1, 0, 255);
      break;
    case K::Clock:
      ParseClock(p, e, clock);
      break;
    case K::Date:
      if (p.Expect(2) && !ParseDate(p.Text(1), e.Value))
        p.Fail("'" + p.Text(1) + "' is not a date YYYY-MM-DD");
      break;
    case K::Shifts:
    case K::Insert:
      if (p.Expect(2)) e.Value = p.Flag(1);
      break;
    case K::Memory:
      if (p.Expect(2)) e.Value = p.Int(1, 0, INT64_MAX);
      break;
    case K::Resolve:
      if (p.Expect(2)) e.Text = p.Text(1);
      break;
    case K::Read:
      ParseRead(p, e);
      break;
    case K::Lock:
      if (!p.Expect(3)) break;
      e.Text = p.Text(1);
      e.Value = p.Int(2, 0, 4095);
      break;
    case K::Replace:
      return ParseSave(p, e.Save);
    case K::End:
      ParseEnd(p, e);
      break;
  }
  return !p.Failed();
}

// Why a first line is not this format's: another version of it, or another kind of file.
std::string FirstLineFault(std::string_view line) {
  if (line.substr(0, Magic.size()) != Magic) return "not a DUVO recording";
  const std::string_view rest = line.substr(Magic.size());
  if (rest.empty() || rest[0] != ' ') return "line 1: the format's version is missing";
  return "line 1: format " + std::string(rest.substr(1)) + " is not the one this program reads (" +
         std::to_string(RecordingFormatVersion) + ")";
}

}  // namespace

std::optional<Recording> ParseRecording(const std::string& text, std::string& error) {
  Recording rec;
  bool begun = false;
  bool ended = false;
  int64_t clock = 0;
  size_t number = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t newline = text.find('\n', start);
    ++number;
    if (newline == std::string::npos) {
      error =
          "line " + std::to_string(number) + ": the last line has no end (the file is cut short)";
      return std::nullopt;
    }
    const std::string_view line(text.data() + start, newline - start);
    start = newline + 1;
    LineParser p(line, number);
    if (number == 1) {
      if (line != std::string(Magic) + " " + std::to_string(RecordingFormatVersion)) {
        error = FirstLineFault(line);
        return std::nullopt;
      }
      continue;
    }
    if (ended) {
      error = "line " + std::to_string(number) + ": lines after the end";
      return std::nullopt;
    }
    if (!begun) {
      if (!ParseHeaderLine(p, rec.Header, begun)) {
        error = p.Error();
        return std::nullopt;
      }
      continue;
    }
    RecordedEntry e;
    if (!ParseEntryLine(p, e, clock)) {
      error = p.Error();
      return std::nullopt;
    }
    ended = e.Type == RecordedEntry::Kind::End;
    rec.Entries.push_back(std::move(e));
  }
  if (number == 0) {
    error = "the file is empty";
    return std::nullopt;
  }
  if (!ended) {
    error = "line " + std::to_string(number) + ": the recording breaks off before its end";
    return std::nullopt;
  }
  return rec;
}
