// The headless host's contract as outside checks rely on it: statuses, dumps, the WAV file and
// determinism, on the real program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_duvo.h"
#include "support/scratch_dir.h"

namespace {

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1, "a\nb\n"
// gives 2, and empty text gives 0.
int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// With no command to carry out, the run still has to reach a key wait and leave final.png. Status
// 3 is the same result that scripts ending in quit expect below.
TEST(HeadlessHost, EmptyScriptEndsAtTheFirstKeyWaitWithAFinalDump) {
  const DuvoRun run = RunDuvo("");
  EXPECT_EQ(run.Status, 3) << run.Err;
  RgbImage final;
  ASSERT_TRUE(ReadPng((run.Dir / "dump/final.png").string(), final));
  EXPECT_EQ(final.Width, 640);
  EXPECT_EQ(final.Height, 350);
}

TEST(HeadlessHost, BadScriptLineIsReportedBeforeTheProgramStarts) {
  const DuvoRun run = RunDuvo("wait 1\n\nkey Shift\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("line 3"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("key Shift"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");  // not even the start banner
  EXPECT_FALSE(run.Has("dump/final.png"));
}

// The picture size follows from the text grid: 720 / 80 gives cells 9 pixels wide, and 400 / 25
// gives cells 16 pixels high.
TEST(HeadlessHost, TextDumpHasPictureAndTwentyFiveLinesOfEighty) {
  const DuvoRun run = RunDuvo("wait 20\ndump help\nquit\n", "/h");
  EXPECT_EQ(run.Status, 3);
  RgbImage help;
  ASSERT_TRUE(ReadPng((run.Dir / "dump/help.png").string(), help));
  EXPECT_EQ(help.Width, 720);
  EXPECT_EQ(help.Height, 400);
  const std::string text = run.File("dump/help.txt");
  EXPECT_EQ(CountLines(text), 25);
  size_t start = 0;
  for (int line = 0; line < 25; ++line) {
    const size_t end = text.find('\n', start);
    // This has to stop the test: npos + 1 wraps to 0, and the next round would start again at the
    // top of the text.
    ASSERT_NE(end, std::string::npos);
    // 80 characters of UTF-8: count the bytes that start a character.
    int characters = 0;
    // Continuation bytes have 10 as their top two bits. The "ö" of "möglichst" is C3 B6: C3 masked
    // with C0 gives C0 and counts, B6 gives 80 and does not, so the letter adds one.
    for (size_t i = start; i < end; ++i)
      characters += (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
    EXPECT_EQ(characters, 80) << "line " << line + 1;
    start = end + 1;
  }
  EXPECT_NE(text.find("Ziel des Spieles ist es, möglichst viele"), std::string::npos) << text;
  // The picture shows the first line in white and the third in light blue, from the start
  // colours of the adapter.
  auto count = [&help](int firstRow, uint32_t colour) {
    int n = 0;
    // A text row is 16 pixel rows high, so firstRow 2, the third line, covers y from 32 to 47.
    for (int y = firstRow * 16; y < firstRow * 16 + 16; ++y)
      for (int x = 0; x < 720; ++x) n += help.Pixel(x, y) == colour;
    return n;
  };
  // A lower bound is enough to prove the colour is there, without tying the test to the exact
  // shapes of the letters.
  EXPECT_GT(count(0, 0xFFFFFF), 100);
  EXPECT_GT(count(2, 0x5555FF), 100);
}

TEST(HeadlessHost, GraphicsDumpHasNoTextFileAndTheWavLastsTheVirtualTime) {
  const DuvoRun run = RunDuvo("wait 1300\ndump title\nquit\n");
  EXPECT_EQ(run.Status, 3);
  RgbImage title;
  ASSERT_TRUE(ReadPng((run.Dir / "dump/title.png").string(), title));
  EXPECT_EQ(title.Width, 640);
  EXPECT_FALSE(run.Has("dump/title.txt"));
  const std::string wav = run.File("out.wav");
  // The header fields below are read up to byte 43, so a shorter file must end the test here.
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  uint16_t channels, bits;
  uint32_t rate, dataBytes;
  // The offsets are those of a plain 44-byte WAV header. Its numbers are little-endian and are
  // copied as they stand, so the test needs a little-endian host.
  std::memcpy(&channels, &wav[22], 2);
  std::memcpy(&rate, &wav[24], 4);
  std::memcpy(&bits, &wav[34], 2);
  std::memcpy(&dataBytes, &wav[40], 4);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(rate, 44100u);
  EXPECT_EQ(bits, 16);
  // The samples must fill the rest of the file: a header size left at zero, or another chunk after
  // the data, would fail here.
  EXPECT_EQ(dataBytes, wav.size() - 44);
  // A mono 16-bit sample takes 2 bytes, so 13 seconds are 13 * 44100 * 2 = 1146600 bytes. The
  // script's wait of 1300 is thus 13 seconds of virtual time, a hundredth for each unit, with a
  // tenth of a second of slack.
  const double seconds = dataBytes / 2.0 / 44100.0;
  EXPECT_GE(seconds, 13.0);
  EXPECT_LE(seconds, 13.1);
}

// Both runs finish before their files are compared byte for byte, so each needs a directory of its
// own. The dumps lie on either side of a key, which brings input handling into the comparison.
TEST(HeadlessHost, SameScriptAndSeedGiveTheSameRun) {
  const std::string script = "wait 300\ndump a\nkey Enter\nwait 100\ndump b\nquit\n";
  const DuvoRun first = RunDuvo(script);
  const DuvoRun second = RunDuvo(script);
  // Two runs that failed alike could also leave equal output, so the first must have ended as
  // expected before the comparisons mean anything.
  ASSERT_EQ(first.Status, 3);
  EXPECT_EQ(first.File("dump/a.png"), second.File("dump/a.png"));
  EXPECT_EQ(first.File("dump/b.png"), second.File("dump/b.png"));
  EXPECT_EQ(first.File("out.wav"), second.File("out.wav"));
  EXPECT_EQ(first.Out, second.Out);
}

TEST(HeadlessHost, BadSettingsEndBeforeTheStartWithStatusTwo) {
  const DuvoRun run = RunDuvo("", "", {{"DUVO_CLOCK", "slow"}});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("DUVO_CLOCK"), std::string::npos);
  EXPECT_NE(run.Err.find("pc or fine"), std::string::npos);
  EXPECT_EQ(run.Out, "");
}

// A dump directory in which the files named cannot be written: a directory stands in their way,
// which stops even the superuser.
std::string DumpDirBlocking(const std::vector<std::string>& files) {
  const std::filesystem::path dir = NewScratchDir("blocked");
  // A directory takes the name of the output file, so opening x.png for writing fails while other
  // names in the same dump directory remain usable.
  for (const std::string& file : files) std::filesystem::create_directories(dir / file);
  return dir.string();
}

TEST(HeadlessHost, OutputThatCannotBeWrittenIsReportedAndEndsTheRunWithStatusTwo) {
  // Each case blocks one output and names the text that standard error must contain. For the text
  // dump only x.txt is blocked, so its failure must be noticed even though x.png can be written.
  const struct {
    const char* name;
    std::string script;
    std::string args;
    std::vector<std::string> blocked;  // in the dump directory
    std::string wav;                   // DUVO_WAV, when not the usual file; in the dump directory
                                       // unless it starts with '/'
    std::string report;                // on standard error
  } cases[] = {
      {"a graphics dump", "wait 10\ndump x\nquit\n", "", {"x.png"}, "", "x.png"},
      {"the text of a text dump", "wait 20\ndump x\nquit\n", "/h", {"x.txt"}, "", "x.txt"},
      {"the final dump", "", "", {"final.png"}, "", "final.png"},
      {"a dump, then the program's own end",
       "wait 10\ndump x\nwait 10\nkey Esc\n",
       "",
       {"x.png"},
       "",
       "x.png"},
      {"a WAV file that cannot be opened",
       "wait 10\nquit\n",
       "",
       {"sound"},
       "sound",
       "sound: Is a directory"},
      {"a WAV file whose writes fail", "wait 10\nquit\n", "", {}, "/dev/full", "/dev/full"},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> env = {{"DUVO_DUMP", DumpDirBlocking(c.blocked)}};
    // DUVO_DUMP is already in the map, so "sound" becomes the dump directory plus "/sound", the
    // very directory created to block it. "/dev/full" is used unchanged: it opens normally, but
    // writes to it fail for lack of space.
    if (!c.wav.empty()) env["DUVO_WAV"] = c.wav[0] == '/' ? c.wav : env["DUVO_DUMP"] + "/" + c.wav;
    const DuvoRun run = RunDuvo(c.script, c.args, env);
    // A quit would otherwise give 3, so 2 shows that the failed output decides the status even
    // when the script runs to its end.
    EXPECT_EQ(run.Status, 2) << c.name << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.report), std::string::npos) << c.name << ": " << run.Err;
  }
}

TEST(HeadlessHost, AScriptThatCannotBeReadIsOneLineAndStatusTwo) {
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"/tmp", "Is a directory"},
      // A regular file by its kind, whose first read fails.
      {"/proc/self/mem", "Input/output error"},
  };
  for (const auto& c : cases) {
    const DuvoRun run = RunDuvo("", "", {{"DUVO_SCRIPT", c.path}});
    EXPECT_EQ(run.Status, 2) << c.path << ": " << run.Err;
    // The count of 1 also requires the message to end in a newline.
    EXPECT_EQ(CountLines(run.Err), 1) << c.path << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.path), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(c.reason), std::string::npos) << run.Err;
    // An unreadable script taken for an empty one would run to the first key wait and leave this
    // picture.
    EXPECT_FALSE(run.Has("dump/final.png")) << c.path << " ran as an empty script";
  }
}

TEST(HeadlessHost, MissingScriptFileIsAClearError) {
  const DuvoRun run = RunDuvo("", "", {{"DUVO_SCRIPT", "no-such-script"}});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("no-such-script"), std::string::npos) << run.Err;
}

}  // namespace

namespace {

// No wait stands between the key and the dump, so the dump itself must come late enough for the
// program to have handled the key and drawn the next page.
TEST(HeadlessHost, ADumpAfterAKeyShowsWhatTheProgramMadeOfIt) {
  // The help pages: the key answers the first prompt, the dump right after it shows page 2.
  const DuvoRun run = RunDuvo("key a\ndump second\nquit\n", "/h");
  EXPECT_EQ(run.Status, 3);
  EXPECT_NE(run.File("dump/second.txt").find("Steuerung (Voreinstellung beim Starten von DUVO):"),
            std::string::npos);
}

}  // namespace
