/*
 * Turns one line of an input script into a ScriptCommand. ParseLine cuts the line at its first
 * space into a verb and the rest, and the verb's branch sets the kind, then checks and stores the
 * rest. An empty result means success; with a message, cmd may already be partly filled. Fields
 * are not reset and characters are appended to cmd.keys, so each line needs a fresh cmd.
 */
#include "platform/headless/script.h"

#include <map>

#include "platform/cp437.h"

namespace {

// The named keys and what the PC keyboard delivers for them.
const std::map<std::string, std::vector<uint8_t>> NamedKeys = {
    {"Enter", {13}},   {"Esc", {27}},     {"Tab", {9}},       {"Space", {32}},   {"Backspace", {8}},
    {"F1", {0, 59}},   {"F2", {0, 60}},   {"F3", {0, 61}},    {"F4", {0, 62}},   {"F5", {0, 63}},
    {"F6", {0, 64}},   {"F7", {0, 65}},   {"F8", {0, 66}},    {"F9", {0, 67}},   {"F10", {0, 68}},
    {"Home", {0, 71}}, {"End", {0, 79}},  {"PgUp", {0, 73}},  {"PgDn", {0, 81}}, {"Up", {0, 72}},
    {"Down", {0, 80}}, {"Left", {0, 75}}, {"Right", {0, 77}}, {"Ins", {0, 82}},  {"Del", {0, 83}},
    {"KP*", {'*'}},    {"KP-", {'-'}},    {"KP/", {'/'}},     {"KPEnter", {13}},
};

// Takes digits only, without sign or spaces. The limit of 12 digits keeps the value far inside 64
// bits, so the sum below cannot overflow.
bool ParseCount(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// No slash gets through and a leading dot is refused, so a name cannot be a path or "..". Dots
// further in are fine, as in "a.b".
bool SafeDumpName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Text as code page 437 bytes; false if a character has no glyph or the UTF-8 is broken.
bool ToCp437(const std::string& text, std::vector<uint8_t>& out, std::string& bad) {
  size_t pos = 0;
  while (pos < text.size()) {
    // NextUtf8 moves pos, so the start is kept to quote the offending bytes in the message.
    const size_t at = pos;
    const auto ch = NextUtf8(text, pos);
    // Broken UTF-8 and a character outside the code page both end up as an empty code and fail
    // alike. The bytes converted before it stay in out.
    const auto code = ch ? UnicodeToCp437(*ch) : std::nullopt;
    if (!code) {
      bad = text.substr(at, pos - at);
      return false;
    }
    out.push_back(*code);
  }
  return true;
}

}  // namespace

std::string ParseLine(const std::string& line, ScriptCommand& cmd) {
  const size_t space = line.find(' ');
  // Without a space, find returns npos and substr takes the whole line as the verb.
  const std::string verb = line.substr(0, space);
  // Only the first space separates, so any further ones belong to the rest: "type", two spaces and
  // "a" types a space and then the a.
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (verb == "wait") {
    cmd.kind = ScriptCommand::Kind::Wait;
    if (!ParseCount(rest, cmd.hundredths)) return "wait needs a whole number of hundredths";
    return "";
  }
  if (verb == "key") {
    cmd.kind = ScriptCommand::Kind::Keys;
    // Extended keys deliver two bytes, 0 and then the scan code: F1 gives 0, 59.
    if (auto it = NamedKeys.find(rest); it != NamedKeys.end()) {
      cmd.keys = it->second;
      cmd.insertPress = rest == "Ins";
      return "";
    }
    std::string bad;
    // An empty rest fails the size test. A literal space or control character is refused too;
    // those that can be sent have names, such as Space.
    if (!ToCp437(rest, cmd.keys, bad) || cmd.keys.size() != 1 || cmd.keys[0] <= ' ')
      return "key needs one printable character or a key name (Enter Esc Tab Space Backspace "
             "F1..F10 Home End PgUp PgDn Up Down Left Right Ins Del KP* KP- KP/ KPEnter)";
    return "";
  }
  if (verb == "type") {
    cmd.kind = ScriptCommand::Kind::Keys;
    std::string bad;
    // An empty rest is accepted here and delivers no keys.
    if (!ToCp437(rest, cmd.keys, bad))
      return "type: \"" + bad + "\" is not a character of the PC's character set";
    return "";
  }
  if (verb == "shift") {
    cmd.kind = ScriptCommand::Kind::Shift;
    // "none" sets nothing and relies on both flags being false in a fresh cmd.
    if (rest == "both")
      cmd.leftShift = cmd.rightShift = true;
    else if (rest == "left")
      cmd.leftShift = true;
    else if (rest == "right")
      cmd.rightShift = true;
    else if (rest != "none")
      return "shift needs both, left, right or none";
    return "";
  }
  if (verb == "dump") {
    cmd.kind = ScriptCommand::Kind::Dump;
    cmd.name = rest;
    if (!SafeDumpName(rest))
      return "dump needs a file name of letters, digits, '-', '_' and '.' (not starting with '.')";
    return "";
  }
  if (verb == "quit") {
    cmd.kind = ScriptCommand::Kind::Quit;
    if (!rest.empty()) return "quit takes nothing after it";
    return "";
  }
  return "unknown command (wait, key, type, shift, dump, quit)";
}
