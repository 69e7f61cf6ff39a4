/*
 * Compares and merges high score tables held as bytes by loading them into the game's global
 * table, where the reader, the ranking and the writer work. Both functions borrow that table
 * before their first load, and it is restored when they return.
 */
#include "net/guest_table.h"

#include <array>
#include <tuple>

#include "scores/ranking.h"

namespace {

using Table = std::array<HighScoreEntry, HighScorePlaces + 1>;

auto Fields(const HighScoreEntry& e) {
  return std::tie(e.ScoreText, e.LinesText, e.Name, e.DayText, e.MonthText, e.YearText);
}

// The table's rules work on the game's one table: it is borrowed for the while and given back as
// it was, so that the game being replayed meanwhile never sees it.
class BorrowedTable {
 public:
  BorrowedTable() : kept_(HighScoreTable) {}
  ~BorrowedTable() { HighScoreTable = kept_; }
  BorrowedTable(const BorrowedTable&) = delete;
  BorrowedTable& operator=(const BorrowedTable&) = delete;

 private:
  Table kept_;
};

// Every place is reset first, so bytes that end early or stop the reader leave default entries and
// not those of the previous load.
void Load(const std::string& bytes) {
  for (int place = 1; place <= HighScorePlaces; ++place)
    HighScoreTable[place] = DefaultHighScoreEntry;
  HighScoreReader reader;
  for (const char c : bytes)
    if (!ReadHighScoreByte(reader, static_cast<uint8_t>(c))) break;
}

}  // namespace

std::vector<HighScoreEntry> NewPlaces(const std::string& before, const std::string& after) {
  const BorrowedTable borrowed;
  Load(before);
  // The copy must be taken here, as the next load overwrites the same table.
  const Table old = HighScoreTable;
  Load(after);
  std::array<bool, HighScorePlaces + 1> matched{};
  std::vector<HighScoreEntry> places;
  for (int place = 1; place <= HighScorePlaces; ++place) {
    const HighScoreEntry& e = HighScoreTable[place];
    bool found = false;
    for (int o = 1; o <= HighScorePlaces && !found; ++o) {
      // Each old entry answers for one new entry only: if a result stood once before and stands
      // twice after, the second is reported as new.
      if (matched[o] || Fields(old[o]) != Fields(e)) continue;
      matched[o] = true;
      found = true;
    }
    if (!found) places.push_back(e);
  }
  return places;
}

std::string WithPlaces(const std::string& guest, const std::vector<HighScoreEntry>& places) {
  const BorrowedTable borrowed;
  Load(guest);
  for (const HighScoreEntry& e : places) {
    // Ranks against the table as the earlier entries left it; an entry that gets no place is
    // skipped.
    const int place = RankResult(ScoreTextValue(e.ScoreText));
    if (place > 0) HighScoreTable[place] = e;
  }
  // The bytes are made before the borrowed table is given back.
  return HighScoreBytes();
}
