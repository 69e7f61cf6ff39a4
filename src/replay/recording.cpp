/*
 * Turns a recording's header and entries into the text lines that the parser in
 * recording_parser.cpp reads back. HeaderText writes the opening lines up to "begin"; EntryText
 * then writes one line for an entry, and its caller carries the clock value from one clock entry
 * to the next. The helpers above them keep a value to one field without spaces, because the parser
 * splits a line at single spaces. Both sides include the word tables of recording_words.h, and a
 * change to a line's layout has to be made on both.
 */
#include "replay/recording.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "pc/clock/clock.h"
#include "replay/recording_words.h"

namespace {

// Strings go into one field each: the empty one is "-", and anything that is not a printable
// character other than '%' (and a leading '-') is written as %XX.
std::string Escaped(const std::string& s) {
  if (s.empty()) return "-";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Escaping the space and the line feed keeps a text within its field and its line. "a b"
    // becomes "a%20b", and a text that is just "-" becomes "%2D", which keeps it apart from the
    // empty one.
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
    // Three bytes fill 24 bits, given out as four digits of 6 bits. A lone last byte 0x4D makes v
    // 0x4D0000: digits 19 and 16, then "==" for the two bytes that are not there.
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
  // Octal, as the parser reads it: 0600 is written "600".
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
  std::string out =
      std::string(RecordingMagic) + " " + std::to_string(RecordingFormatVersion) + "\n";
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
  for (const EntryWord& n : EntryWords)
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
      // The step from the previous clock entry: 4500005 after 4500000 is written "5". Past
      // midnight the step is negative, and the parser adds it to the value it keeps.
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
      // Padded with zeros on the left, since the parser takes a hash of exactly 16 digits.
      std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(s.Hash));
      out += " " + Escaped(s.Path) + " " + std::to_string(s.Size) + " " + hash + " " +
             Mode(s.Mode) + " " + (s.KeepOld ? "1" : "0");
      // A save that went well has 6 fields after its word and a failed one 10; the parser tells
      // them apart by that count together with "ok" or "failed".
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
    // Through unsigned char, so that a byte of 0x80 or more changes the low 8 bits alone, also
    // where char is signed. The product wraps modulo 2^64.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}
