// A dump right after a key shows what the program made of that key, on the screens that take keys
// in their own ways: the name entry of the table, the boss screen's editor and the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_duvo.h"
#include "support/high_score_files.h"
#include "support/scratch_dir.h"

namespace {

// Row (counted from 0) of a text dump.
std::string Row(const DuvoRun& run, const std::string& dump, int row) {
  std::istringstream lines(run.File("dump/" + dump + ".txt"));
  std::string line;
  for (int i = 0; i <= row; ++i) std::getline(lines, line);
  return line;
}

// Each key of text as a command of its own, followed by a dump named prefix and the count so far.
std::string EachKeyThenADump(const std::string& text, const std::string& prefix) {
  std::string script;
  for (size_t i = 0; i < text.size(); ++i)
    script += "key " + text.substr(i, 1) + "\ndump " + prefix + std::to_string(i + 1) + "\n";
  return script;
}

TEST(KeyThenDump, TheNameEntryShowsEveryKeyTypedSoFar) {
  const std::filesystem::path seed = ScratchDir() / "seed-table";
  { std::ofstream(seed, std::ios::binary) << NegativeTable(); }
  const std::string name = "abcdefghij";
  const DuvoRun run =
      RunDuvo(PlayAGame + EachKeyThenADump(name, "name"), "",
              {{"DUVO_TIME", "2024-03-05T10:00:00"}}, "cp '" + seed.string() + "' dhigh.duv && ");
  EXPECT_EQ(run.Status, 3) << run.Err;
  for (size_t n = 1; n <= name.size(); ++n) {
    // Place 1 with the name so far at the left of the input bar.
    const std::string typed = name.substr(0, n);
    EXPECT_EQ(Row(run, "name" + std::to_string(n), 6), "│     1.             0       0        " +
                                                           typed + std::string(28 - n, ' ') +
                                                           "5. 3.2024   │ ")
        << "after " << typed;
  }
}

TEST(KeyThenDump, TheBossScreenShowsItselfAndEveryKeyTypedIntoIt) {
  const std::string text = "Hallo";
  const DuvoRun run = RunDuvo(
      "wait 50\nkey Enter\nwait 20\nkey Space\nwait 150\nshift both\n"
      "dump boss\n" +
      EachKeyThenADump(text, "typed") + "shift none\nkey Esc\ndump game\n");
  ASSERT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(Row(run, "boss", 0),
            "    File    Edit    Run    Compile    Options    Debug    Break/watch           ");
  EXPECT_EQ(Row(run, "boss", 3), "│" + std::string(78, ' ') + "│");
  for (size_t n = 1; n <= text.size(); ++n) {
    const std::string dump = "typed" + std::to_string(n);
    EXPECT_EQ(Row(run, dump, 3), "│" + text.substr(0, n) + std::string(78 - n, ' ') + "│");
    EXPECT_NE(Row(run, dump, 2).find("Line 1     Col " + std::to_string(n + 1) + " "),
              std::string::npos)
        << Row(run, dump, 2);
  }
  // Esc leaves the editor: the game is back in graphics mode.
  EXPECT_TRUE(run.Has("dump/game.png"));
  EXPECT_FALSE(run.Has("dump/game.txt"));
}

TEST(KeyThenDump, ATitleKeyShowsTheScreenItLeadsTo) {
  // The dump right after the key is the one the program shows once it waits for the next key.
  const struct {
    const char* name;
    std::string keys;  // each followed by a dump
    bool greeting;     // the last key leads to the greeting
  } cases[] = {
      {"Enter during the animation: the greeting", "key Enter\n", true},
      {"t: the remapping, and a key there its next slot", "key t\nkey h\n", false},
      {"Space once the animation is over: the greeting", "wait 1100\nkey Space\n", true},
  };
  for (const auto& c : cases) {
    std::string withDumps, settled;
    std::istringstream keys(c.keys);
    int n = 0;
    for (std::string line; std::getline(keys, line);) {
      if (line.rfind("key ", 0) != 0) {
        withDumps += line + "\n";
        settled += line + "\n";
        continue;
      }
      const std::string dump = "dump after" + std::to_string(++n) + "\n";
      withDumps += line + "\n" + dump;
      settled += line + "\nwait 50\n" + dump;
    }
    // Both runs use the same directory: the first one's dumps are read before the second starts.
    const DuvoRun now = RunDuvo("wait 100\n" + withDumps + "quit\n");
    ASSERT_EQ(now.Status, 3) << c.name << now.Err;
    std::vector<std::string> shown;
    for (int i = 1; i <= n; ++i) {
      const std::string png = "dump/after" + std::to_string(i) + ".png";
      ASSERT_TRUE(now.Has(png)) << c.name;
      shown.push_back(now.File(png));
    }
    if (c.greeting) {
      // Two lines of text on black, where the title has its pieces everywhere.
      RgbImage greeting;
      ASSERT_TRUE(
          ReadPng((now.Dir / ("dump/after" + std::to_string(n) + ".png")).string(), greeting));
      int lit = 0, stray = 0;
      for (int y = 0; y < greeting.Height; ++y)
        for (int x = 0; x < greeting.Width; ++x) {
          const bool inLines = y >= 140 && y < 168;
          lit += inLines && greeting.Pixel(x, y) != 0;
          stray += !inLines && greeting.Pixel(x, y) != 0;
        }
      EXPECT_EQ(stray, 0) << c.name;
      EXPECT_GT(lit, 1000) << c.name;
    }
    const DuvoRun later = RunDuvo("wait 100\n" + settled + "quit\n");
    ASSERT_EQ(later.Status, 3) << c.name << later.Err;
    for (int i = 1; i <= n; ++i)
      EXPECT_TRUE(shown[i - 1] == later.File("dump/after" + std::to_string(i) + ".png"))
          << c.name << ": dump " << i;
  }
}

}  // namespace
