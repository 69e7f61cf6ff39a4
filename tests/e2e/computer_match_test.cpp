// The computer through the whole program, headless: a match of two computers runs by itself to
// the table and the farewell, the same on every run of one seed; a recording of a game against
// the computer replays to the same screens, sound and table with no computer setting given; a
// remapping on the title holds for it; a bad setting of it is refused like any other.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run_duvo.h"
#include "support/high_score_files.h"

namespace {

namespace fs = std::filesystem;

// The table's entries as the file holds them: score, lines, name, day, month, year each.
std::vector<std::string> Fields(const std::string& bytes) {
  std::vector<std::string> fields(1);
  for (const char c : bytes) {
    if (c == '\x07') {
      fields.emplace_back();
    } else {
      fields.back() += static_cast<char>(c - 7);
    }
  }
  return fields;
}

// The lines of each entry named name.
std::vector<int> LinesOf(const std::string& table, const std::string& name) {
  std::vector<int> lines;
  const std::vector<std::string> f = Fields(table);
  for (size_t i = 0; i + 5 < f.size(); i += 6)
    if (f[i + 2] == name) lines.push_back(std::stoi(f[i + 1]));
  return lines;
}

DuvoRun RunWithTable(const std::string& script, const std::string& env) {
  FolderRun r;
  r.Folder = NewScratchDir("computer");
  r.Script = r.Folder / "script";
  r.Dump = r.Folder / "dump";
  r.Output = r.Folder / "out";
  r.Env = env + " DUVO_WAV=out.wav";
  fs::create_directories(r.Dump);
  { std::ofstream(r.Script) << script; }
  { std::ofstream(r.Folder / "dhigh.duv", std::ios::binary) << NegativeTable(); }
  return RunDuvoIn(r);
}

// Long enough for any match: the computers end the program themselves.
const std::string Watch = "wait 100000000\n";

TEST(ComputerMatch, TwoComputersPlayToTheTableAndTheFarewellTheSameEveryTime) {
  const DuvoRun first = RunWithTable(Watch, "DUVO_COMPUTER=both DUVO_STRENGTH=2 DUVO_SEED=4");
  ASSERT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Err, "");
  const std::string table = first.File("dhigh.duv");
  const std::vector<int> lines = LinesOf(table, "Computer 2");
  ASSERT_EQ(lines.size(), 2u) << "both typed their names";
  EXPECT_GT(lines[0] + lines[1], 0);
  const DuvoRun person = RunDuvo("wait 50\nkey Esc\n");
  ASSERT_EQ(person.Status, 0);
  const std::string farewell = person.Out.substr(person.Out.size() - 200);
  EXPECT_EQ(first.Out.substr(first.Out.size() - 200), farewell) << "the farewell, as a person's";
  const DuvoRun again = RunWithTable(Watch, "DUVO_COMPUTER=both DUVO_STRENGTH=2 DUVO_SEED=4");
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.File("dhigh.duv"), table);
  EXPECT_EQ(again.File("out.wav"), first.File("out.wav"));
}

// Player 1 is a person who starts, leaves the game with F10 after half a minute, types a name and
// goes on from the tables; the computer plays player 2 and types its own name.
const std::string AgainstTheComputer =
    "wait 20\nkey Enter\nkey x\nwait 3000\nkey F10\nwait 100\ntype Anna\nkey Enter\nwait 100\n"
    "key Enter\nwait 600\nkey Enter\nwait 100\n";

TEST(ComputerMatch, ARecordingReplaysWithoutTheComputer) {
  const DuvoRun recorded =
      RunWithTable(AgainstTheComputer, "DUVO_COMPUTER=2 DUVO_RECORD=run.duvrec");
  ASSERT_EQ(recorded.Status, 3) << recorded.Err;
  ASSERT_TRUE(recorded.Has("dhigh.duv"));
  EXPECT_EQ(LinesOf(recorded.File("dhigh.duv"), "Computer 3").size(), 1u);
  const DuvoRun replayed =
      RunDuvo("", "", {{"DUVO_REPLAY", (recorded.Dir / "run.duvrec").string()}});
  ExpectReplayedAsRecorded(replayed, recorded);
}

// Player 2's keys remapped on the title to letters: the computer plays with those, so it clears
// rows; with the old keys its pieces would only fall.
TEST(ComputerMatch, ARemappingOnTheTitleHoldsForTheComputer) {
  const std::string remap =
      "wait 50\nkey t\nkey h\nkey j\nkey k\nkey Space\nkey Tab\nkey 1\nkey 2\n"
      "key a\nkey w\nkey d\nkey x\nkey q\nkey e\nkey z\nkey S\nkey P\nkey F10\nwait 50\n";
  const std::string play =
      "key Enter\nkey y\nwait 3000\nkey F10\nwait 100\ntype Anna\nkey Enter\nwait 100\n"
      "key Enter\nwait 600\nkey Enter\nwait 100\n";
  const DuvoRun run = RunWithTable(remap + play, "DUVO_COMPUTER=2");
  ASSERT_EQ(run.Status, 3) << run.Err;
  const std::vector<int> lines = LinesOf(run.File("dhigh.duv"), "Computer 3");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0], 0);
}

struct BadCase {
  const char* Name;
  const char* Value;
  const char* Accepted;
};

// The same line and status as any bad setting: the volume's stands for them all.
TEST(ComputerMatch, BadSettingsAreRefusedLikeAnyOther) {
  const DuvoRun volume = RunDuvo("", "", {{"DUVO_VOLUME", "101"}});
  ASSERT_NE(volume.Status, 0);
  const BadCase cases[] = {
      {"DUVO_COMPUTER", "3", "1 (player 1), 2 (player 2) or both (both players)"},
      {"DUVO_COMPUTER", "Both", "1 (player 1), 2 (player 2) or both (both players)"},
      {"DUVO_COMPUTER", "", "1 (player 1), 2 (player 2) or both (both players)"},
      {"DUVO_STRENGTH", "0", "a whole number from 1 to 5"},
      {"DUVO_STRENGTH", "6", "a whole number from 1 to 5"},
      {"DUVO_STRENGTH", "drei", "a whole number from 1 to 5"},
  };
  for (const BadCase& c : cases) {
    const DuvoRun run = RunDuvo("", "", {{c.Name, c.Value}});
    EXPECT_EQ(run.Status, volume.Status) << c.Name << "=" << c.Value;
    EXPECT_EQ(run.Err, std::string("duvo: bad setting ") + c.Name + "=\"" + c.Value +
                           "\": accepted " + c.Accepted + "\n");
    EXPECT_EQ(run.Out, "");
  }
}

// The desktop's action starts the menu's launcher as the main entry does, with the computer at
// player 2's keys.
TEST(ComputerMatch, TheDesktopActionPlaysAgainstTheComputer) {
  const std::string entry = Slurp(fs::path(DUVO_SOURCE_DIR) / "data" / "duvo.desktop");
  EXPECT_NE(entry.find("\nActions=computer;\n"), std::string::npos);
  const size_t group = entry.find("\n[Desktop Action computer]\n");
  ASSERT_NE(group, std::string::npos);
  const std::string action = entry.substr(group);
  EXPECT_NE(action.find("\nName[de]=Gegen den Computer spielen\n"), std::string::npos);
  EXPECT_NE(action.find("\nExec=env DUVO_COMPUTER=2 duvo-menu\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=duvo-menu\n"), std::string::npos) << "the main entry's command";
}

}  // namespace
