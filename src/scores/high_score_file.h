// The table of the 100 best results and its file "dhigh.duv" in the current directory.
// Every field is text as it is shown; in the file each character is stored plus ScrambleOffset
// and every field ends with the byte FieldTerminator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int HighScorePlaces = 100;
inline constexpr int FieldsPerEntry = 6;
inline constexpr int HighScoreFields = HighScorePlaces * FieldsPerEntry;

inline constexpr int ScoreTextCapacity = 10;
inline constexpr int LinesTextCapacity = 3;
inline constexpr int NameCapacity = 20;
inline constexpr int DayTextCapacity = 2;
inline constexpr int MonthTextCapacity = 2;
inline constexpr int YearTextCapacity = 4;

inline constexpr uint8_t FieldTerminator = 7;
// Only character 0 is stored as the terminator, and 0 never gets into a field: at the keyboard
// it announces an extended key, and the program writes digits and blanks only.
inline constexpr uint8_t ScrambleOffset = 7;

inline constexpr const char* HighScoreFileName = "dhigh.duv";

struct HighScoreEntry {
  std::string ScoreText;  // code page 437, at most ScoreTextCapacity characters
  std::string LinesText;
  std::string Name;
  std::string DayText;
  std::string MonthText;
  std::string YearText;
};

extern const HighScoreEntry DefaultHighScoreEntry;

// Places 1 to 100, place 1 the best; index 0 is not used.
extern std::array<HighScoreEntry, HighScorePlaces + 1> HighScoreTable;

// The fields of an entry in file order (0 ScoreText ... 5 YearText) and what each holds.
std::string& EntryField(HighScoreEntry& entry, int field);
const std::string& EntryField(const HighScoreEntry& entry, int field);
int FieldCapacity(int field);

// Collects the fields of the table from the file's bytes, one byte at a time, so that a file of
// any size or content is read in one pass without holding more than one field.
struct HighScoreReader {
  int FieldsRead = 0;  // fields complete so far, 0 to HighScoreFields
  std::string Field;   // the characters of the field being read, already cut to its capacity
};

// Takes the next byte of the file into the table; false once all fields have been read.
bool ReadHighScoreByte(HighScoreReader& reader, uint8_t byte);

// Every place to the default entry, as if no file had been read and no place taken.
void ResetHighScores();
std::string HighScoreBytes();  // the table as the file holds it
// Exactly 600 fields, each within its capacity, and nothing after them.
bool IsWholeTable(const std::string& bytes);

// Defaults, then the file over them; a file that is missing or cannot be read is reported on
// the screen, waits for a key and leaves the defaults. Ends by discarding every waiting key.
void LoadHighScores();
// A place this game has given a result, with the score it was ranked by.
void NoteNewHighScore(int32_t score, const HighScoreEntry& entry);
// Replaces the file whole, under a lock, with this game's new places added to the table as the
// file holds it now. A file that could not be read or was damaged is kept as "dhigh.duv.bak", or
// under the next free number ("dhigh.duv.2.bak" ...), and a report on the screen says where; then
// it returns true, as the screen has to be drawn again. A failure stops the program with an error
// report; the old file stays.
bool SaveHighScores();
