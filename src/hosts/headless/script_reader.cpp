#include "hosts/headless/script_reader.h"

#include <algorithm>

#include "hosts/headless/visible_text.h"

namespace {

// The most a line is read of: the limit and a carriage return, and one byte more to tell that it
// is too long.
constexpr size_t MostLineBytes = MaxScriptLineBytes + 2;

}  // namespace

ScriptReader::ScriptReader(ScriptSource& source) : source_(source) {
  line_.reserve(MostLineBytes);
}

bool ScriptReader::Next(ScriptCommand& cmd) {
  while (stop_ == Stop::None && NextLine()) {
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (line_.size() > MaxScriptLineBytes) {
      StopAtBadLine("a line may hold at most " + std::to_string(MaxScriptLineBytes) + " bytes");
      break;
    }
    if (line_.empty() || line_[0] == '#') continue;
    cmd = ScriptCommand{};
    cmd.LineNumber = number_;
    const std::string problem = ParseLine(line_, cmd);
    if (problem.empty()) return true;
    StopAtBadLine(problem);
  }
  if (stop_ == Stop::None) stop_ = Stop::End;
  return false;
}

// The next line into line_, without its line feed. A line that grows past the limit (and a
// carriage return) is not read further: it is bad whatever follows.
bool ScriptReader::NextLine() {
  line_.clear();
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      // The last line needs no line feed; a line cut short by a failed read is not one.
      if (line_.empty() || stop_ != Stop::None) return false;
      break;
    }
    const char* from = buffer_.data() + begin_;
    const char* to = buffer_.data() + end_;
    const char* feed = std::find(from, to, '\n');
    const size_t room = MostLineBytes - line_.size();
    const size_t take = std::min(static_cast<size_t>(feed - from), room);
    line_.append(from, take);
    begin_ += take;
    if (line_.size() == MostLineBytes) break;
    if (feed != to) {
      ++begin_;
      break;
    }
  }
  ++number_;
  return true;
}

bool ScriptReader::Refill() {
  if (sourceEnded_) return false;
  std::string why;
  const long n = source_.Read(buffer_.data(), buffer_.size(), why);
  if (n > 0) {
    begin_ = 0;
    end_ = static_cast<size_t>(n);
    return true;
  }
  sourceEnded_ = true;
  if (n < 0) {
    stop_ = Stop::ReadFailed;
    error_ = why;
  }
  return false;
}

void ScriptReader::StopAtBadLine(const std::string& problem) {
  stop_ = Stop::BadLine;
  error_ = "line " + std::to_string(number_) + ": \"" + VisibleText(line_, ShownBadLineCharacters) +
           "\": " + VisibleText(problem, problem.size());
}

ParsedScript ParseScript(const std::string& text) {
  MemoryScriptSource source(text);
  ScriptReader reader(source);
  ParsedScript result;
  ScriptCommand cmd;
  while (reader.Next(cmd)) result.Commands.push_back(std::move(cmd));
  if (reader.Stopped() != ScriptReader::Stop::End) {
    result.Commands.clear();
    result.Error = reader.Error();
  }
  return result;
}
