// The high-score file on arbitrary bytes, taken as LoadHighScores takes the file's bytes (through
// ReadHighScoreByte, without the file system): the table must be the one the bytes describe,
// every field within its capacity, whatever the file's size or content, and the file counted
// as damaged exactly when it is not the table that saving it would write.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "scores/high_score_file.h"

namespace {

using Table = std::array<HighScoreEntry, HighScorePlaces + 1>;

// The file is a run of fields, each closed by the terminator. The first HighScoreFields fill the
// places in order, each cut to its capacity; whatever follows is not looked at, and a field that
// the file does not close keeps its default, as do all after it.
Table TableDescribedBy(std::string_view bytes) {
  Table table;
  for (int place = 1; place <= HighScorePlaces; ++place) table[place] = DefaultHighScoreEntry;
  size_t start = 0;
  for (int field = 0; field < HighScoreFields; ++field) {
    const size_t end = bytes.find(static_cast<char>(FieldTerminator), start);
    if (end == std::string_view::npos) break;
    const int kind = field % FieldsPerEntry;
    const size_t kept = std::min(end - start, static_cast<size_t>(FieldCapacity(kind)));
    std::string text;
    for (const char c : bytes.substr(start, kept))
      text += static_cast<char>(static_cast<uint8_t>(static_cast<uint8_t>(c) - ScrambleOffset));
    EntryField(table[field / FieldsPerEntry + 1], kind) = text;
    start = end + 1;
  }
  return table;
}

std::string Where(int place, int field) {
  return "place " + std::to_string(place) + ", field " + std::to_string(field);
}

void CheckTableEquals(const Table& expected, const char* what) {
  for (int place = 1; place <= HighScorePlaces; ++place)
    for (int field = 0; field < FieldsPerEntry; ++field)
      FUZZ_CHECK(EntryField(HighScoreTable[place], field) == EntryField(expected[place], field),
                 std::string(what) + " at " + Where(place, field));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As LoadHighScores reads the file: the defaults, then the bytes until the reader has all it
  // wants.
  ResetHighScores();
  HighScoreReader fileReader;
  size_t taken = 0;
  while (taken < bytes.size() && ReadHighScoreByte(fileReader, static_cast<uint8_t>(bytes[taken])))
    ++taken;
  // Once the reader is done, however many bytes the file still holds are not taken.
  for (size_t i = taken; i < bytes.size(); ++i)
    FUZZ_CHECK(!ReadHighScoreByte(fileReader, static_cast<uint8_t>(bytes[i])),
               "byte " + std::to_string(i) + " was taken after the last field");
  for (int place = 1; place <= HighScorePlaces; ++place)
    for (int field = 0; field < FieldsPerEntry; ++field) {
      const std::string& text = EntryField(HighScoreTable[place], field);
      FUZZ_CHECK(static_cast<int>(text.size()) <= FieldCapacity(field),
                 Where(place, field) + " holds " + std::to_string(text.size()) + " characters");
      // Character 0 would be stored as the terminator and split the field in the next save.
      FUZZ_CHECK(text.find('\0') == std::string::npos, Where(place, field) + " holds character 0");
    }
  const Table loaded = HighScoreTable;
  CheckTableEquals(TableDescribedBy(bytes), "the table differs from the file");
  // A file counts as whole exactly when saving what was read gives it back byte for byte; any
  // other is damaged and kept as a copy before the save replaces it.
  FUZZ_CHECK(IsWholeTable(std::string(bytes)) == (HighScoreBytes() == bytes),
             IsWholeTable(std::string(bytes)) ? "a whole table does not save as itself"
                                              : "a table that saves as itself counts as damaged");

  // A reader that has all its fields takes no byte, however many follow.
  HighScoreReader done;
  done.FieldsRead = HighScoreFields;
  for (int round = 0; round < 3; ++round)
    for (const char c : bytes)
      FUZZ_CHECK(!ReadHighScoreByte(done, static_cast<uint8_t>(c)),
                 "a byte after the last field was taken");
  FUZZ_CHECK(done.FieldsRead == HighScoreFields && done.Field.empty(),
             "bytes after the last field were counted");
  CheckTableEquals(loaded, "bytes after the last field changed the table");
  return 0;
}
