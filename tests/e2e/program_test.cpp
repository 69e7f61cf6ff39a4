// The program from start to end through the headless host: what the terminal gets, statuses.
#include <gtest/gtest.h>

#include "e2e/png_image.h"
#include "e2e/run_duvo.h"

namespace {

// Each test hands RunDuvo a key script or arguments and checks what the run left behind. Status 3
// means the script ran out while the program was still going, and dump/final.png then holds its
// last screen. Status 0 means the program ended by itself, so that dump must be missing.
TEST(Program, StartBannerReachesTheTerminalBeforeTheTitle) {
  const DuvoRun run = RunDuvo("");
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(run.Out,
            "\n"
            "              \n"
            " Nastarovje ! \n"
            "              \n"
            "Freier Heap: 655360\n");
}

TEST(Program, BadCommandLinesPrintTheirTwoLinesAndEndWithoutAScreen) {
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {"/x", "-> Falscher Parameter !"},
      {"/help", "-> Falscher Parameter !"},
      {"h", "-> Falscher Parameter !"},
      {"/h x", "-> Zu viele Parameter !"},
  };
  for (const auto& c : cases) {
    const DuvoRun run = RunDuvo("", c.args);
    EXPECT_EQ(run.Status, 0) << c.args;
    EXPECT_EQ(run.Out, std::string(c.error) + "\n   Aufruf: DUVO [/h]   (/h - Hilfe)\n") << c.args;
    EXPECT_FALSE(run.Has("dump/final.png")) << c.args << ": the program reached a key wait";
  }
}

TEST(Program, EscOnTheTitleEndsWithTheFarewellAndStatusZero) {
  const DuvoRun run = RunDuvo("wait 50\nkey Esc\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  const size_t farewell = run.Out.find("Danke, daß Ihr DUVO gespielt habt !");
  EXPECT_NE(farewell, std::string::npos) << run.Out;
  // Were the heap line missing, find would give npos, the largest size_t, and this check would
  // fail too.
  EXPECT_LT(run.Out.find("Freier Heap"), farewell);
  EXPECT_FALSE(run.Has("dump/final.png"));
}

TEST(Program, HelpPagesLeadToTheTitleInGraphicsMode) {
  // Keys a to c lead to the last help page, and d leaves it, so the script runs out on the title
  // and final.png shows that.
  const DuvoRun run = RunDuvo("key a\nkey b\nkey c\nwait 10\ndump last\nkey d\nwait 10\n", "/H");
  EXPECT_EQ(run.Status, 3);
  EXPECT_NE(run.File("dump/last.txt").find("Und nun viel Spaß mit DUVO . . ."), std::string::npos);
  RgbImage title;
  ASSERT_TRUE(ReadPng((run.Dir / "dump/final.png").string(), title));
  EXPECT_EQ(title.Width, 640);
  EXPECT_EQ(title.Height, 350);
}

}  // namespace
