/*
 * Checks a recording's text and turns it into a header and entries, without needing the whole text
 * at once. The caller loops on RecordingParser::Next: on More it calls Feed with another piece, or
 * Finish when there is none. Next takes whole lines from the buffer and hands them to a
 * LineParser, through which the Parse functions read typed fields. The first fault on a line is
 * kept and later ones do not replace it, so those functions can read on and test Failed at the
 * end. Once the parser is over, Next keeps returning Over. ParseRecording runs this loop on a text
 * in memory.
 */
#include "replay/recording_parser.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "pc/clock/clock.h"
#include "replay/recording_words.h"

namespace {

// 8640000, so a clock value runs from 0 to 8639999.
constexpr int64_t HundredthsPerDay = 24 * 60 * 60 * 100;
// No line has more fields than a failed save (11); splitting stops beyond, so that a line of
// spaces costs nothing.
constexpr size_t MostFields = 12;
// Fields are quoted in messages up to this length, so that a message stays a line to read.
constexpr size_t LongestQuotedField = 40;
constexpr size_t PieceBytes = 65536;

std::string Quoted(std::string_view f) {
  if (f.size() <= LongestQuotedField) return std::string(f);
  return std::string(f.substr(0, LongestQuotedField)) + "...";
}

std::string Kibibytes(size_t bytes) {
  return bytes >= (size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB"
                                    : std::to_string(bytes >> 10) + " KiB";
}

// One line of the text, split at single spaces; every fault names the line.
class LineParser {
 public:
  // The fields are views into line and hold as long as its text does. The vector is the caller's,
  // so its storage is reused from line to line.
  LineParser(std::string_view line, size_t number, std::vector<std::string_view>& fields)
      : fields_(fields), number_(number) {
    fields_.clear();
    size_t start = 0;
    for (;;) {
      // The twelfth field takes the rest of the line, spaces included. A line that long then has a
      // count of 12, which no entry or header line accepts.
      const size_t space = fields_.size() + 1 < MostFields ? line.find(' ', start) : line.npos;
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
      return Fail("'" + Quoted(Word()) + "' takes " + std::to_string(count - 1) + " field" +
                  (count == 2 ? "" : "s"));
    return true;
  }

  // Gives 0 with the fault recorded when the field is not a whole number from low to high.
  // from_chars must use the field up to its end, so "12x" is refused, and so is "+5", as it takes
  // no plus sign.
  int64_t Int(size_t i, int64_t low, int64_t high) {
    int64_t v = 0;
    const std::string_view f = Field(i);
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (Failed()) return 0;
    if (ec != std::errc() || end != f.data() + f.size() || f.empty() ||
        (f[0] == '-' && f.size() == 1))
      return Fail("'" + Quoted(f) + "' is not a whole number"), 0;
    if (v < low || v > high)
      return Fail(Quoted(f) + " is out of range (" + std::to_string(low) + " to " +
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
      Fail("'" + Quoted(f) + "' is not a file mode");
    return v;
  }

  // Undoes the writer's Escaped: "a%20b" gives "a b", and "-" the empty text, while "%2D" gives a
  // real "-". A caller cannot tell an empty result from a fault without Failed.
  std::string Text(size_t i) {
    const std::string_view f = Field(i);
    if (f == "-") return "";
    std::string out;
    for (size_t k = 0; k < f.size(); ++k) {
      // Tested before a byte is added, so a text of exactly the limit passes.
      if (out.size() == MaxRecordingTextBytes)
        return Fail("a text of more than " + Kibibytes(MaxRecordingTextBytes)), "";
      if (f[k] != '%') {
        out += f[k];
        continue;
      }
      // Both digits must lie within the field: in "a%2" the size is 3 and k is 1, so k + 2 is 3
      // and the escape is refused.
      const int hi = k + 2 < f.size() ? HexDigit(f[k + 1]) : -1;
      const int lo = k + 2 < f.size() ? HexDigit(f[k + 2]) : -1;
      if (hi < 0 || lo < 0) return Fail("bad %-escape in '" + Quoted(f) + "'"), "";
      out += static_cast<char>(hi * 16 + lo);
      k += 2;
    }
    return out;
  }

  std::string Bytes(size_t i) {
    const std::string_view f = Field(i);
    if (f == "-") return "";
    if (f.size() % 4 != 0) return Fail("base64 of a length not divisible by 4"), "";
    // Checked before decoding: a read never gives more.
    if (f.size() / 4 * 3 > MaxHighScoreFileBytes + 2)
      return Fail("more bytes than a read gives"), "";
    std::string out;
    for (size_t k = 0; k < f.size(); k += 4) {
      int pad = 0;
      // Padding counts in the last group alone. With pad 2, digits 19 and 16 make v 1232, and the
      // shift by 12 gives 0x4D0000: the byte 0x4D sits in bits 16 to 23, where a full group has
      // its first byte.
      if (k + 4 == f.size() && f[k + 3] == '=') pad = f[k + 2] == '=' ? 2 : 1;
      uint32_t v = 0;
      for (size_t j = 0; j < 4 - static_cast<size_t>(pad); ++j) {
        // strchr also finds the string's closing null, so a null character would otherwise pass as
        // a digit.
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

  // The index found is cast to the enum by the callers, so the words must stand in the order of
  // its values. For an unknown word 0 is returned and the fault recorded.
  template <typename T, size_t N>
  size_t Choice(size_t i, const std::array<T, N>& words) {
    const std::string_view f = Field(i);
    for (size_t k = 0; k < N; ++k)
      if (f == words[k]) return k;
    Fail("'" + Quoted(f) + "' is not a known value");
    return 0;
  }

  bool Fail(const std::string& why) {
    if (error_.empty()) error_ = "line " + std::to_string(number_) + ": " + why;
    return false;
  }

 private:
  // Callers always get a non-empty view, even for a missing field or an empty one (two spaces in a
  // row): it is "-" then, with the fault recorded.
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

  std::vector<std::string_view>& fields_;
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
  // 2023-02-30 passes the ranges above. Converting the days back must give the same year, month
  // and day, so a day that its month lacks is refused.
  const Date back = CivilFromDays(days);
  return back.Year == y && back.Month == m && back.Day == d;
}

// An argument of the header, within the bounds of their number and their bytes together.
void ParseArgument(LineParser& p, RecordingHeader& h, size_t& bytes) {
  std::string a = p.Text(1);
  if (p.Failed()) return;
  // bytes is the running total over the header's arguments, kept by the parser between lines.
  bytes += a.size();
  if (h.Arguments.size() == MaxRecordingArguments)
    p.Fail("more than " + std::to_string(MaxRecordingArguments) + " arguments");
  else if (bytes > MaxRecordingArgumentBytes)
    p.Fail("arguments of more than " + Kibibytes(MaxRecordingArgumentBytes) + " together");
  else
    h.Arguments.push_back(std::move(a));
}

bool ParseHeaderLine(LineParser& p, RecordingHeader& h, bool& begun, size_t& argumentBytes) {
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
    // "-" means no fixed seed, which is not the same as "0", a fixed seed of 0.
    if (p.Text(1).empty()) {
      h.Seed.reset();
    } else {
      h.Seed = static_cast<uint32_t>(p.Int(1, 0, UINT32_MAX));
    }
  } else if (w == "arg" && p.Expect(2)) {
    ParseArgument(p, h, argumentBytes);
  } else if (w == "begin" && p.Expect(1)) {
    begun = true;
  } else if (!p.Failed()) {
    p.Fail("'" + Quoted(w) + "' is not a header line");
  }
  return !p.Failed();
}

// Which entry the line's first word names, into e.kind.
bool ParseEntryKind(LineParser& p, RecordedEntry& e) {
  size_t kind = EntryWords.size();
  for (size_t k = 0; k < EntryWords.size(); ++k)
    if (p.Word() == EntryWords[k].Word) kind = k;
  if (kind == EntryWords.size()) return p.Fail("'" + Quoted(p.Word()) + "' is not an entry");
  e.Type = EntryWords[kind].Kind;
  return true;
}

// A clock read is written as its step from the read before; the sum must stay within the day.
void ParseClock(LineParser& p, RecordedEntry& e, int64_t& clock) {
  // After 8639990 a step of -8639985 gives 5, a clock just past midnight; the same step after
  // 8639000 would give -985 and is a fault.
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
  // Bytes lets through up to 2 bytes over the limit, because it counts '=' padding as data; the
  // decoded size settles it.
  if (e.Read.Bytes.size() > MaxHighScoreFileBytes) p.Fail("more bytes than a read gives");
}

// The hash of what a save wrote: 16 hexadecimal digits.
uint64_t ParseHash(LineParser& p, size_t i) {
  const std::string h = p.Text(i);
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), v, 16);
  if (h.size() != 16 || ec != std::errc() || end != h.data() + h.size())
    p.Fail("'" + Quoted(h) + "' is not a hash of 16 hexadecimal digits");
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
    p.Fail("'" + Quoted(p.Text(1)) + "' is not a call");
  }
  e.Value = p.Int(2, 0, 255);
}

// The entries whose line is one value.
void ParseValue(LineParser& p, RecordedEntry& e) {
  using K = RecordedEntry::Kind;
  if (!p.Expect(2)) return;
  switch (e.Type) {
    case K::Quiet:
      e.Value = p.Int(1, 1, INT64_MAX);
      break;
    case K::Time:
      // Hundredths times 10 are milliseconds: the bound is 86400000 ms, a day either way.
      e.Value = p.Int(1, -HundredthsPerDay * 10, HundredthsPerDay * 10);
      break;
    case K::Key:
      e.Value = p.Int(1, 0, 255);
      break;
    case K::Date:
      if (!ParseDate(p.Text(1), e.Value))
        p.Fail("'" + Quoted(p.Text(1)) + "' is not a date YYYY-MM-DD");
      break;
    case K::Shifts:
    case K::Insert:
      e.Value = p.Flag(1);
      break;
    case K::Memory:
      e.Value = p.Int(1, 0, INT64_MAX);
      break;
    default:
      e.Text = p.Text(1);  // resolve
  }
}

bool ParseEntryLine(LineParser& p, RecordedEntry& e, int64_t& clock) {
  using K = RecordedEntry::Kind;
  if (!ParseEntryKind(p, e)) return false;
  switch (e.Type) {
    case K::KeyFound:
      // Expect's answer can be dropped, because the fault it records is seen by the Failed test at
      // the end.
      p.Expect(1);
      break;
    case K::Clock:
      ParseClock(p, e, clock);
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
    default:
      ParseValue(p, e);
  }
  return !p.Failed();
}

// Why a first line is not this format's: another version of it, or another kind of file.
std::string FirstLineFault(std::string_view line) {
  if (line.substr(0, RecordingMagic.size()) != RecordingMagic) return "not a DUVO recording";
  const std::string_view rest = line.substr(RecordingMagic.size());
  if (rest.empty() || rest[0] != ' ') return "line 1: the format's version is missing";
  return "line 1: format " + Quoted(rest.substr(1)) + " is not the one this program reads (" +
         std::to_string(RecordingFormatVersion) + ")";
}

}  // namespace

void RecordingParser::Feed(std::string_view piece) {
  if (over_ || finished_) return;
  anything_ = anything_ || !piece.empty();
  // The lines already taken are dropped, which ends the life of views into them. scan_ moves back
  // by the same amount to stay on the same character, so it must be adjusted before at_ is set to
  // 0.
  buffer_.erase(0, at_);
  scan_ -= at_;
  at_ = 0;
  buffer_.append(piece);
}

// Lines still in the buffer come out first; Next turns to AtTheEnd when no whole line is left.
void RecordingParser::Finish() {
  finished_ = true;
}

RecordingParser::Step RecordingParser::Fault(const std::string& error) {
  error_ = error;
  over_ = true;
  buffer_.clear();
  buffer_.shrink_to_fit();
  at_ = scan_ = 0;
  return Step::Over;
}

// The next whole line, without its line feed; false when there is none yet, or when the line
// coming is already too long (a fault).
bool RecordingParser::TakeLine(std::string_view& line) {
  // Characters before scan_ are known to hold no line feed, so a long line that comes in pieces is
  // not searched again from its start.
  const size_t feed = buffer_.find('\n', std::max(at_, scan_));
  const size_t end = feed == std::string::npos ? buffer_.size() : feed;
  // An unfinished line is measured too, so the buffer cannot grow without bound while waiting for
  // a line feed.
  if (end - at_ > MaxRecordingLineBytes) {
    Fault("line " + std::to_string(lines_ + 1) + ": longer than " +
          Kibibytes(MaxRecordingLineBytes));
    return false;
  }
  if (feed == std::string::npos) {
    scan_ = buffer_.size();
    return false;
  }
  line = std::string_view(buffer_).substr(at_, feed - at_);
  at_ = scan_ = feed + 1;
  return true;
}

// The text is over: it ended, was cut after its header, or was never a recording.
RecordingParser::Step RecordingParser::AtTheEnd() {
  // lines_ counts whole lines, so a half line is lines_ + 1, whereas a text that stops between
  // lines is reported at its last whole line.
  const std::string line = "line " + std::to_string(lines_ + 1) + ": ";
  if (!anything_) return Fault("the file is empty");
  if (at_ < buffer_.size()) {
    Fault(line + "the last line has no end (the file is cut short)");
  } else if (!ended_) {
    Fault("line " + std::to_string(lines_) + ": the recording breaks off before its end");
  } else {
    over_ = true;
    return Step::Over;
  }
  // A cut is recorded beside the fault, since a replay can still use what came before it: the
  // header was whole and no end entry came. A half line after the end entry is a fault but no cut.
  cut_ = begun_ && !ended_;
  return Step::Over;
}

bool RecordingParser::HeaderLine(std::string_view line) {
  LineParser p(line, lines_, fields_);
  if (!ParseHeaderLine(p, header_, begun_, argumentBytes_)) {
    Fault(p.Error());
    return false;
  }
  return true;
}

RecordingParser::Step RecordingParser::Next(RecordedEntry& entry) {
  std::string_view line;
  while (!over_) {
    if (!TakeLine(line)) {
      // TakeLine also answers false for a line that is too long, and then Fault has set over_.
      if (over_) break;
      return finished_ ? AtTheEnd() : Step::More;
    }
    ++lines_;
    if (lines_ == 1) {
      if (line != std::string(RecordingMagic) + " " + std::to_string(RecordingFormatVersion))
        return Fault(FirstLineFault(line));
      continue;
    }
    // Reached on a call after the one that returned the end entry, so a caller must go on until
    // Over to learn of such lines.
    if (ended_) return Fault("line " + std::to_string(lines_) + ": lines after the end");
    if (!begun_) {
      if (!HeaderLine(line)) break;
      if (begun_) return Step::Begin;
      continue;
    }
    entry = RecordedEntry{};
    LineParser p(line, lines_, fields_);
    if (!ParseEntryLine(p, entry, clock_)) return Fault(p.Error());
    if (++entries_ > mostEntries_)
      return Fault("line " + std::to_string(lines_) + ": more than " +
                   std::to_string(mostEntries_) + " entries");
    ended_ = entry.Type == RecordedEntry::Kind::End;
    return Step::Entry;
  }
  return Step::Over;
}

std::optional<Recording> ParseRecording(const std::string& text, std::string& error) {
  RecordingParser parser;
  Recording rec;
  RecordedEntry entry;
  size_t fed = 0;
  for (;;) {
    const RecordingParser::Step step = parser.Next(entry);
    if (step == RecordingParser::Step::Over) break;
    // Moving from entry is fine, as Next assigns it anew before filling it.
    if (step == RecordingParser::Step::Entry) rec.Entries.push_back(std::move(entry));
    if (step != RecordingParser::Step::More) continue;
    // An empty text feeds an empty piece and finishes, which gives "the file is empty".
    const size_t n = std::min(PieceBytes, text.size() - fed);
    parser.Feed(std::string_view(text).substr(fed, n));
    fed += n;
    if (fed == text.size()) parser.Finish();
  }
  // A recording that was cut short is refused here, whereas RecordingFileReader::Check accepts one
  // whose header is whole.
  if (!parser.Ended()) {
    error = parser.Error();
    return std::nullopt;
  }
  rec.Header = parser.Header();
  return rec;
}
