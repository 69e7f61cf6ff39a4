// The text of a recording read as it comes, in pieces of any size: the header, then one entry at a
// time. Every line, field and count has a bound far beyond what a real recording holds, so that
// reading any file costs about one line's memory; past a bound the text is refused like any other
// fault, with one line that names where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "replay/recording.h"

// The longest line the recorder writes is a read of a whole table (87 KiB of base64) or a save with
// two long paths.
inline constexpr size_t MaxRecordingLineBytes = size_t{1} << 20;
// A text field with its escapes undone: a path or an argument (Linux passes none longer).
inline constexpr size_t MaxRecordingTextBytes = size_t{128} << 10;
inline constexpr size_t MaxRecordingArguments = 4096;
inline constexpr size_t MaxRecordingArgumentBytes = size_t{1} << 20;  // all of them together
// A day in the window writes some 9 million entries at the most (quiet calls are counted, not
// written): this is a week of play without a pause.
inline constexpr uint64_t MaxRecordingEntries = uint64_t{64} << 20;

class RecordingParser {
 public:
  enum class Step {
    More,   // Feed the next piece of the text, or Finish it
    Begin,  // the header is whole: Header()
    Entry,  // the next entry
    Over,   // nothing more: Ended(), Cut() or a fault; Error() says which
  };

  // mostEntries: the bound on the entries, lower only for the bound's own tests.
  explicit RecordingParser(uint64_t mostEntries = MaxRecordingEntries)
      : mostEntries_(mostEntries) {}

  void Feed(std::string_view piece);
  void Finish();  // the text is over
  Step Next(RecordedEntry& entry);

  const RecordingHeader& Header() const { return header_; }
  // The end entry came, and nothing after it.
  bool Ended() const { return ended_ && over_ && error_.empty(); }
  // The text stops after its header but before its end: the entries up to there are whole, and
  // Error() says where it stops as a fault would.
  bool Cut() const { return cut_; }
  const std::string& Error() const { return error_; }
  size_t WholeLines() const { return lines_; }
  uint64_t Entries() const { return entries_; }

 private:
  bool TakeLine(std::string_view& line);
  Step AtTheEnd();
  Step Fault(const std::string& error);
  bool HeaderLine(std::string_view line);

  uint64_t mostEntries_;
  std::string buffer_;
  size_t at_ = 0;    // where the next line starts in buffer_
  size_t scan_ = 0;  // how far buffer_ is known to hold no line feed
  bool finished_ = false;
  bool anything_ = false;
  bool begun_ = false;
  bool ended_ = false;
  bool cut_ = false;
  bool over_ = false;
  size_t lines_ = 0;
  uint64_t entries_ = 0;
  int64_t clock_ = 0;
  size_t argumentBytes_ = 0;
  RecordingHeader header_;
  std::string error_;
  std::vector<std::string_view> fields_;  // of the line at hand, kept for the next one's
};
