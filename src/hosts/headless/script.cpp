/*
 * Turns one script line into one ScriptCommand, and a command's key bytes back into key strokes.
 * ParseLine splits the line at its first space; the word before it picks the branch that reads the
 * rest. An extended key travels as two bytes, which KeyStrokesOf joins again. ParseLine sets just
 * the fields its command uses and appends to Keys, so it needs a fresh ScriptCommand each time.
 */
#include "hosts/headless/script.h"

#include <map>

#include "pc/keyboard/pc_keys.h"
#include "pc/video/cp437.h"

namespace {

// The named keys and what the PC keyboard delivers for them.
const std::map<std::string, PcKey> NamedKeys = {
    {"Enter", {KeyEnter, 0}},
    {"Esc", {KeyEsc, 0}},
    {"Tab", {KeyTab, 0}},
    {"Space", {KeySpace, 0}},
    {"Backspace", {KeyBackspace, 0}},
    {"F1", {ExtendedKey, ScanF1}},
    {"F2", {ExtendedKey, ScanF1 + 1}},
    {"F3", {ExtendedKey, ScanF1 + 2}},
    {"F4", {ExtendedKey, ScanF1 + 3}},
    {"F5", {ExtendedKey, ScanF1 + 4}},
    {"F6", {ExtendedKey, ScanF1 + 5}},
    {"F7", {ExtendedKey, ScanF1 + 6}},
    {"F8", {ExtendedKey, ScanF1 + 7}},
    {"F9", {ExtendedKey, ScanF1 + 8}},
    {"F10", {ExtendedKey, ScanF10}},
    {"Home", {ExtendedKey, ScanHome}},
    {"End", {ExtendedKey, ScanEnd}},
    {"PgUp", {ExtendedKey, ScanPgUp}},
    {"PgDn", {ExtendedKey, ScanPgDn}},
    {"Up", {ExtendedKey, ScanUp}},
    {"Down", {ExtendedKey, ScanDown}},
    {"Left", {ExtendedKey, ScanLeft}},
    {"Right", {ExtendedKey, ScanRight}},
    {"Ins", {ExtendedKey, ScanIns}},
    {"Del", {ExtendedKey, ScanDel}},
    {"KP*", {'*', 0}},
    {"KP-", {'-', 0}},
    {"KP/", {'/', 0}},
    {"KPEnter", {KeyEnter, 0}},
};

// The bytes that reading the key gives: the character, and after 0 the scan code.
std::vector<uint8_t> BytesOf(const PcKey& key) {
  if (key.Character == ExtendedKey) return {ExtendedKey, key.Scan};
  return {key.Character};
}

bool ParseCount(const std::string& text, int64_t& value) {
  // Twelve digits at most keep value within int64_t. Empty text fails here, a sign or a space in
  // the loop below.
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The name becomes part of a path in the dump folder: with no slash and no leading dot it cannot
// lead out of that folder.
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
    const size_t at = pos;
    const auto ch = NextUtf8(text, pos);
    const auto code = ch ? UnicodeToCp437(*ch) : std::nullopt;
    if (!code) {
      // The bytes from the start of this character to where NextUtf8 left pos, for the error
      // message.
      bad = text.substr(at, pos - at);
      return false;
    }
    out.push_back(*code);
  }
  return true;
}

}  // namespace

std::string ParseLine(const std::string& line, ScriptCommand& cmd) {
  // Just the first space separates, so "type  a" with two spaces types a space and then the
  // letter. Without a space the whole line is the verb and rest is empty.
  const size_t space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (verb == "wait") {
    cmd.Type = ScriptCommand::Kind::Wait;
    if (!ParseCount(rest, cmd.Hundredths)) return "wait needs a whole number of hundredths";
    return "";
  }
  if (verb == "key") {
    cmd.Type = ScriptCommand::Kind::Keys;
    if (rest == "Pause") {
      cmd.PausePress = true;
      return "";
    }
    // Names are tried before single characters: "key F1" is one extended key, while "type F1"
    // types two characters.
    if (auto it = NamedKeys.find(rest); it != NamedKeys.end()) {
      cmd.Keys = BytesOf(it->second);
      cmd.InsertPress = it->second == PcKey{ExtendedKey, ScanIns};
      return "";
    }
    std::string bad;
    // The size is checked after the conversion, since one character may take several UTF-8 bytes.
    // Space and the control codes are refused here and have to be given by name.
    if (!ToCp437(rest, cmd.Keys, bad) || cmd.Keys.size() != 1 || cmd.Keys[0] <= ' ')
      return "key needs one printable character or a key name (Enter Esc Tab Space Backspace "
             "F1..F10 Home End PgUp PgDn Up Down Left Right Ins Del KP* KP- KP/ KPEnter Pause)";
    return "";
  }
  if (verb == "type") {
    cmd.Type = ScriptCommand::Kind::Keys;
    std::string bad;
    // Empty text passes, unlike for key, and gives a command without keys.
    if (!ToCp437(rest, cmd.Keys, bad))
      return "type: \"" + bad + "\" is not a character of the PC's character set";
    return "";
  }
  if (verb == "shift") {
    cmd.Type = ScriptCommand::Kind::Shift;
    // The command gives the state of both keys, so "shift left" after "shift both" lets the right
    // one go, and "none" leaves both flags false.
    if (rest == "both")
      cmd.LeftShift = cmd.RightShift = true;
    else if (rest == "left")
      cmd.LeftShift = true;
    else if (rest == "right")
      cmd.RightShift = true;
    else if (rest != "none")
      return "shift needs both, left, right or none";
    return "";
  }
  if (verb == "dump") {
    cmd.Type = ScriptCommand::Kind::Dump;
    cmd.Name = rest;
    if (!SafeDumpName(rest))
      return "dump needs a file name of letters, digits, '-', '_' and '.' (not starting with '.')";
    return "";
  }
  if (verb == "quit") {
    cmd.Type = ScriptCommand::Kind::Quit;
    if (!rest.empty()) return "quit takes nothing after it";
    return "";
  }
  return "unknown command (wait, key, type, shift, dump, quit)";
}

std::vector<PcKey> KeyStrokesOf(const std::vector<uint8_t>& bytes) {
  // For example, the bytes 65, 0, 72, 66 make three strokes: 65, the extended key with scan code
  // 72, and 66.
  std::vector<PcKey> keys;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != ExtendedKey) {
      keys.push_back({bytes[i], 0});
      continue;
    }
    // The game reads the byte after a 0 as its scan code, whatever gave it.
    const uint8_t scan = i + 1 < bytes.size() ? bytes[++i] : 0;
    keys.push_back({ExtendedKey, scan});
  }
  return keys;
}
