// The headless host's script parser on arbitrary text: either commands that are all well formed,
// or no command and one line of error that names the first bad line.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/headless/script.h"

namespace {

// The text's lines as the parser counts them: split at line feeds, a final one closing the last.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

void CheckCommand(const ScriptCommand& c, const std::vector<std::string>& lines) {
  const std::string at = "the command of line " + std::to_string(c.lineNumber);
  FUZZ_CHECK(c.lineNumber >= 1 && c.lineNumber <= static_cast<int>(lines.size()),
             at + " is beyond the script's " + std::to_string(lines.size()) + " lines");
  const std::string& line = lines[static_cast<size_t>(c.lineNumber - 1)];
  FUZZ_CHECK(!line.empty() && line[0] != '#' && line != "\r",
             at + " comes from an empty line or a comment");
  switch (c.kind) {
    case ScriptCommand::Kind::Wait:
      FUZZ_CHECK(c.hundredths >= 0, at + " waits a negative time");
      break;
    case ScriptCommand::Kind::Keys:
      if (StartsWith(line, "key ")) {
        // One key: a character, or an extended key's prefix and scan code.
        FUZZ_CHECK(c.keys.size() == 1 || (c.keys.size() == 2 && c.keys[0] == 0),
                   at + " gives " + std::to_string(c.keys.size()) + " bytes for one key");
      }
      FUZZ_CHECK(!c.insertPress || c.keys == std::vector<uint8_t>({0, InsertScan}),
                 at + " flips the Insert toggle without the Insert key");
      break;
    case ScriptCommand::Kind::Dump:
      // The name becomes a file in the dump directory: nothing may lead out of it.
      FUZZ_CHECK(!c.name.empty() && c.name[0] != '.' && c.name.find('/') == std::string::npos &&
                     c.name.find('\0') == std::string::npos,
                 at + " dumps to a name that leaves the dump directory");
      break;
    case ScriptCommand::Kind::Shift:
    case ScriptCommand::Kind::Quit:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = Lines(text);
  const ParsedScript parsed = ParseScript(text);

  if (parsed.error.empty()) {
    int previous = 0;
    for (const ScriptCommand& c : parsed.commands) {
      FUZZ_CHECK(c.lineNumber > previous, "the commands are not in the order of their lines");
      previous = c.lineNumber;
      CheckCommand(c, lines);
    }
    return 0;
  }

  FUZZ_CHECK(parsed.commands.empty(), "a script with an error still gives commands");
  FUZZ_CHECK(parsed.error.find('\n') == std::string::npos,
             "the error is more than one line: " + parsed.error);
  FUZZ_CHECK(StartsWith(parsed.error, "line "), "the error names no line: " + parsed.error);
  size_t end = 5;
  int64_t number = 0;
  while (end < parsed.error.size() && end < 15 && parsed.error[end] >= '0' &&
         parsed.error[end] <= '9')
    number = number * 10 + (parsed.error[end++] - '0');
  FUZZ_CHECK(end > 5 && parsed.error.compare(end, 2, ": ") == 0,
             "the error names no line: " + parsed.error);
  FUZZ_CHECK(
      number >= 1 && number <= static_cast<int>(lines.size()),
      "the error names line " + std::to_string(number) + " of " + std::to_string(lines.size()));
  const std::string& line = lines[static_cast<size_t>(number - 1)];
  FUZZ_CHECK(!line.empty() && line[0] != '#', "the error names an empty line or a comment");

  // The line named is the first bad one: everything before it parses.
  std::string before;
  for (int i = 0; i < number - 1; ++i) before += lines[static_cast<size_t>(i)] + "\n";
  const ParsedScript head = ParseScript(before);
  FUZZ_CHECK(head.error.empty(), "the error names line " + std::to_string(number) +
                                     " but an earlier one is bad: " + head.error);
  return 0;
}
