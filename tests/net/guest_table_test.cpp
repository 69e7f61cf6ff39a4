// The owner's new places told apart from its table as it read it, and ranked into the guest's own
// table by the table's rule, with the game's own table left alone.
#include "net/guest_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scores/ranking.h"

namespace {

HighScoreEntry Entry(const std::string& score, const std::string& name) {
  return {score, "12", name, "24", "12", "2026"};
}

// A table as the file holds it, of these entries from place 1 on, defaults below them.
std::string TableOf(const std::vector<HighScoreEntry>& entries) {
  const auto kept = HighScoreTable;
  ResetHighScores();
  for (size_t i = 0; i < entries.size(); ++i) HighScoreTable[i + 1] = entries[i];
  const std::string bytes = HighScoreBytes();
  HighScoreTable = kept;
  return bytes;
}

std::vector<std::string> Names(const std::vector<HighScoreEntry>& entries) {
  std::vector<std::string> names;
  for (const HighScoreEntry& e : entries) names.push_back(e.Name);
  return names;
}

TEST(GuestTable, TheNewPlacesAreThoseTheSaveAdded) {
  const HighScoreEntry a = Entry("900", "Anna");
  const HighScoreEntry b = Entry("500", "Bert");
  const HighScoreEntry c = Entry("700", "Cleo");
  const HighScoreEntry same = Entry("500", "Bert");
  struct Case {
    const char* What;
    std::vector<HighScoreEntry> Before, After;
    std::vector<std::string> New;
  };
  const std::vector<Case> cases = {
      {"nothing new", {a, b}, {a, b}, {}},
      {"one in the middle", {a, b}, {a, c, b}, {"Cleo"}},
      {"two, at the top and below", {b}, {a, b, same}, {"Anna", "Bert"}},
      {"into an empty table", {}, {c}, {"Cleo"}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Names(NewPlaces(TableOf(k.Before), TableOf(k.After))), k.New) << k.What;
}

TEST(GuestTable, NewPlacesRankIntoTheGuestsTableAndTheGamesTableStays) {
  ResetHighScores();
  HighScoreTable[1] = Entry("1", "Game");
  const std::string guest = TableOf({Entry("800", "Gast"), Entry("100", "Gaby")});
  const std::string merged = WithPlaces(guest, {Entry("900", "Anna"), Entry("500", "Bert")});
  EXPECT_EQ(HighScoreTable[1].Name, "Game");
  EXPECT_EQ(merged, TableOf({Entry("900", "Anna"), Entry("800", "Gast"), Entry("500", "Bert"),
                             Entry("100", "Gaby")}));
  // A guest without a table gets one with the new places among the defaults.
  const std::string fresh = WithPlaces("", {Entry("900", "Anna")});
  EXPECT_TRUE(IsWholeTable(fresh));
  EXPECT_EQ(NewPlaces(TableOf({}), fresh).size(), 1u);
  ResetHighScores();
}

}  // namespace
