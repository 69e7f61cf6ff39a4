// The headless host's script reader on arbitrary text, read as a stream in pieces of varying sizes
// and sometimes cut off by a failing read: either commands that are all well formed, or commands
// up to the first bad line and one line of error that names it. The pieces never change what is
// read, and the reader never holds more than a line.
//
// The first two bytes of an input choose the pieces and the failure; the rest is the script.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/headless/script_reader.h"

namespace {

// The reader's line at its limit with a carriage return and one byte more, and its buffer.
constexpr size_t HeldAtMost = MaxScriptLineBytes + 2 + 4096;

// The text in pieces that go round sizes; with failAt, every read from that offset on fails.
class PieceSource : public ScriptSource {
 public:
  PieceSource(const std::string& text, std::vector<size_t> sizes, size_t failAt)
      : text_(text), sizes_(std::move(sizes)), failAt_(failAt) {}
  long Read(char* buffer, size_t capacity, std::string& why) override {
    if (at_ >= failAt_) {
      why = "Input/output error";
      return -1;
    }
    size_t n =
        std::min({capacity, text_.size() - at_, sizes_[reads_++ % sizes_.size()], failAt_ - at_});
    if (n > 0) std::memcpy(buffer, text_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& text_;
  std::vector<size_t> sizes_;
  size_t failAt_;
  size_t at_ = 0;
  size_t reads_ = 0;
};

struct Stream {
  std::vector<ScriptCommand> Commands;
  ScriptReader::Stop Stop = ScriptReader::Stop::None;
  std::string Error;
};

Stream ReadStream(ScriptSource& source) {
  ScriptReader reader(source);
  Stream s;
  ScriptCommand cmd;
  while (reader.Next(cmd)) {
    s.Commands.push_back(cmd);
    FUZZ_CHECK(reader.HeldBytes() <= HeldAtMost,
               "the reader holds " + std::to_string(reader.HeldBytes()) + " bytes");
  }
  FUZZ_CHECK(reader.HeldBytes() <= HeldAtMost,
             "the reader holds " + std::to_string(reader.HeldBytes()) + " bytes");
  FUZZ_CHECK(!reader.Next(cmd), "a reader that stopped gives another command");
  s.Stop = reader.Stopped();
  s.Error = reader.Error();
  return s;
}

// The text's lines as the reader counts them: split at line feeds, a final one closing the last.
// ends holds where each line ends, its line feed included: what must have been read to have it.
std::vector<std::string> Lines(const std::string& text, std::vector<size_t>& ends) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
    // A last line without a line feed is whole only at the end of the text.
    ends.push_back(end < text.size() ? begin : text.size() + 1);
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool TooLong(const std::string& line) {
  const bool cr = !line.empty() && line.back() == '\r';
  return line.size() - (cr ? 1 : 0) > MaxScriptLineBytes;
}

void CheckCommand(const ScriptCommand& c, const std::vector<std::string>& lines) {
  const std::string at = "the command of line " + std::to_string(c.LineNumber);
  FUZZ_CHECK(c.LineNumber >= 1 && c.LineNumber <= static_cast<int>(lines.size()),
             at + " is beyond the script's " + std::to_string(lines.size()) + " lines");
  const std::string& line = lines[static_cast<size_t>(c.LineNumber - 1)];
  FUZZ_CHECK(!line.empty() && line[0] != '#' && line != "\r",
             at + " comes from an empty line or a comment");
  FUZZ_CHECK(!TooLong(line), at + " comes from a line beyond the limit");
  switch (c.Type) {
    case ScriptCommand::Kind::Wait:
      FUZZ_CHECK(c.Hundredths >= 0, at + " waits a negative time");
      break;
    case ScriptCommand::Kind::Keys:
      if (StartsWith(line, "key ") && c.PausePress) {
        // The Pause key holds the program and gives the game nothing.
        FUZZ_CHECK(c.Keys.empty() && !c.InsertPress,
                   at + " gives bytes or an Insert press for the Pause key");
      } else if (StartsWith(line, "key ")) {
        // One key: a character, or an extended key's prefix and scan code.
        FUZZ_CHECK(c.Keys.size() == 1 || (c.Keys.size() == 2 && c.Keys[0] == 0),
                   at + " gives " + std::to_string(c.Keys.size()) + " bytes for one key");
      }
      FUZZ_CHECK(!c.PausePress || StartsWith(line, "key "),
                 at + " presses Pause from another command than key");
      FUZZ_CHECK(!c.InsertPress || c.Keys == std::vector<uint8_t>({0, ScanIns}),
                 at + " flips the Insert toggle without the Insert key");
      break;
    case ScriptCommand::Kind::Dump:
      // The name becomes a file in the dump directory: nothing may lead out of it.
      FUZZ_CHECK(!c.Name.empty() && c.Name[0] != '.' && c.Name.find('/') == std::string::npos &&
                     c.Name.find('\0') == std::string::npos,
                 at + " dumps to a name that leaves the dump directory");
      break;
    case ScriptCommand::Kind::Shift:
    case ScriptCommand::Kind::Quit:
      break;
  }
}

bool SameCommand(const ScriptCommand& a, const ScriptCommand& b) {
  return a.Type == b.Type && a.LineNumber == b.LineNumber && a.Hundredths == b.Hundredths &&
         a.Keys == b.Keys && a.InsertPress == b.InsertPress && a.LeftShift == b.LeftShift &&
         a.RightShift == b.RightShift && a.Name == b.Name;
}

// The line an error names: "line N: ...".
int NamedLine(const std::string& error) {
  FUZZ_CHECK(StartsWith(error, "line "), "the error names no line: " + error);
  size_t end = 5;
  int number = 0;
  while (end < error.size() && end < 15 && error[end] >= '0' && error[end] <= '9')
    number = number * 10 + (error[end++] - '0');
  FUZZ_CHECK(end > 5 && error.compare(end, 2, ": ") == 0, "the error names no line: " + error);
  return number;
}

// A bad line's report: one line a terminal shows as it is, whatever the line held, and short.
void CheckReport(const std::string& error) {
  for (const char ch : error) {
    const auto b = static_cast<unsigned char>(ch);
    FUZZ_CHECK(b >= 0x20 && b != 0x7f, "a control character reaches the report: " + error);
  }
  FUZZ_CHECK(error.size() <= 1200, "a report of " + std::to_string(error.size()) + " bytes");
}

void CheckBadLine(const Stream& s, const std::vector<std::string>& lines) {
  CheckReport(s.Error);
  const int number = NamedLine(s.Error);
  FUZZ_CHECK(
      number >= 1 && number <= static_cast<int>(lines.size()),
      "the error names line " + std::to_string(number) + " of " + std::to_string(lines.size()));
  const std::string& line = lines[static_cast<size_t>(number - 1)];
  FUZZ_CHECK(TooLong(line) || (!line.empty() && line[0] != '#'),
             "the error names an empty line or a comment");
  FUZZ_CHECK(s.Commands.empty() || s.Commands.back().LineNumber < number,
             "a command comes from the bad line or after it");

  // The line named is the first bad one: everything before it parses.
  std::string before;
  for (int i = 0; i < number - 1; ++i) before += lines[static_cast<size_t>(i)] + "\n";
  const ParsedScript head = ParseScript(before);
  FUZZ_CHECK(head.Error.empty(), "the error names line " + std::to_string(number) +
                                     " but an earlier one is bad: " + head.Error);
  FUZZ_CHECK(head.Commands.size() == s.Commands.size(),
             "the commands before the bad line are not all given");
}

// The commands of the stream read in pieces: in the order of their lines, each as its line says,
// none from a line that the failed read cut short, and the same as those of the text read at once.
void CheckPieceCommands(const Stream& s, const Stream& whole, const std::vector<std::string>& lines,
                        const std::vector<size_t>& ends, size_t failAt) {
  int previous = 0;
  for (const ScriptCommand& c : s.Commands) {
    FUZZ_CHECK(c.LineNumber > previous, "the commands are not in the order of their lines");
    previous = c.LineNumber;
    CheckCommand(c, lines);
    FUZZ_CHECK(ends[static_cast<size_t>(c.LineNumber - 1)] <= failAt,
               "a command comes from a line that a failed read cut short");
  }
  // Whatever the pieces, the commands are those of the text read at once, as far as they go.
  FUZZ_CHECK(s.Commands.size() <= whole.Commands.size(),
             "the stream gives more commands than the text holds");
  for (size_t i = 0; i < s.Commands.size(); ++i)
    FUZZ_CHECK(SameCommand(s.Commands[i], whole.Commands[i]),
               "command " + std::to_string(i) + " depends on the pieces it was read in");
}

// Why the stream read in pieces stopped: where the text read at once stopped, or at the failure.
void CheckPieceStop(const Stream& s, const Stream& whole, bool fails,
                    const std::vector<size_t>& ends, size_t failAt) {
  switch (s.Stop) {
    case ScriptReader::Stop::End:
    case ScriptReader::Stop::BadLine:
      FUZZ_CHECK(s.Stop == whole.Stop && s.Error == whole.Error &&
                     s.Commands.size() == whole.Commands.size(),
                 "the stream stopped elsewhere than the text read at once: " + s.Error + " / " +
                     whole.Error);
      break;
    case ScriptReader::Stop::ReadFailed:
      FUZZ_CHECK(fails, "a read failed that cannot fail");
      FUZZ_CHECK(s.Error == "Input/output error", "the failure is not told: " + s.Error);
      // Every command whose line came whole before the failure is given.
      for (size_t i = s.Commands.size(); i < whole.Commands.size(); ++i)
        FUZZ_CHECK(ends[static_cast<size_t>(whole.Commands[i].LineNumber - 1)] > failAt,
                   "the command of line " + std::to_string(whole.Commands[i].LineNumber) +
                       " was read before the failure but not given");
      break;
    case ScriptReader::Stop::None:
      FUZZ_CHECK(false, "the reader stopped giving commands without a reason");
  }
}

// The whole text as the tests read it: all its commands, or none and the error.
void CheckParsed(const std::string& text, const Stream& whole) {
  const ParsedScript parsed = ParseScript(text);
  FUZZ_CHECK(parsed.Error == whole.Error, "ParseScript tells another error: " + parsed.Error);
  FUZZ_CHECK(parsed.Error.find('\n') == std::string::npos,
             "the error is more than one line: " + parsed.Error);
  FUZZ_CHECK(parsed.Commands.size() == (parsed.Error.empty() ? whole.Commands.size() : 0),
             "a script with an error still gives commands, or one without loses some");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes bytes(data, size);
  const uint8_t pieces = bytes.Next();
  const uint8_t failure = bytes.Next();
  const std::string text(bytes.Rest());
  std::vector<size_t> ends;
  const std::vector<std::string> lines = Lines(text, ends);

  // Pieces from a byte to more than the reader's buffer; a failure somewhere in the text, or none.
  const std::vector<size_t> sizes = {1u + (pieces & 0x0F), 1u + (pieces >> 4) * 613u, 5000};
  const bool fails = (failure & 0x80) != 0;
  const size_t failAt = fails ? text.size() * (failure & 0x7F) / 127 : SIZE_MAX;
  PieceSource source(text, sizes, failAt);
  const Stream s = ReadStream(source);
  MemoryScriptSource all(text);
  const Stream whole = ReadStream(all);

  CheckPieceCommands(s, whole, lines, ends, failAt);
  CheckPieceStop(s, whole, fails, ends, failAt);
  if (whole.Stop == ScriptReader::Stop::End)
    FUZZ_CHECK(whole.Error.empty(), "a script read to its end has an error: " + whole.Error);
  else
    CheckBadLine(whole, lines);
  CheckParsed(text, whole);
  return 0;
}
