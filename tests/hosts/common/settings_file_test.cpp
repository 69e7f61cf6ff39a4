// The player's settings file: where the window looks for it, what its lines may say, how the
// environment overrides it, and the one line that a bad line gives. Every case runs on a made-up
// environment or in the test's scratch folder, never in the real home.
#include "hosts/common/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "hosts/common/settings_table.h"
#include "support/fake_environment.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives the reader its file as text in memory, so these cases need no disk; the path serves only
// to show up in error messages. The file and the environment live until ReadSettings returns.
SettingsResult Read(const std::string& text, const Environment& env = {}) {
  const SettingsFile file{"/home/anna/.config/duvo/duvo.conf", text};
  return ReadSettings(LookupIn(env), &file);
}

// Makes the missing folders first, since an ofstream creates a file but not its folder.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsFilePlace, FollowsTheXdgRulesAndIsTheWindowsAlone) {
  const struct {
    const char* what;
    Environment env;
    const char* path;  // nullptr: no file is read
    // True when DUVO_CONFIG gave the path. A named file must exist, while one at the default place
    // may be missing.
    bool named;
  } cases[] = {
      {"XDG_CONFIG_HOME set",
       {{"XDG_CONFIG_HOME", "/conf"}, {"HOME", "/home/anna"}},
       "/conf/duvo/duvo.conf",
       false},
      {"trailing slashes", {{"XDG_CONFIG_HOME", "/conf//"}}, "/conf/duvo/duvo.conf", false},
      {"XDG_CONFIG_HOME unset",
       {{"HOME", "/home/anna"}},
       "/home/anna/.config/duvo/duvo.conf",
       false},
      {"XDG_CONFIG_HOME empty",
       {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/anna/"}},
       "/home/anna/.config/duvo/duvo.conf",
       false},
      {"XDG_CONFIG_HOME relative, ignored",
       {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/anna"}},
       "/home/anna/.config/duvo/duvo.conf",
       false},
      {"the window named",
       {{"DUVO_BACKEND", "sdl"}, {"HOME", "/home/anna"}},
       "/home/anna/.config/duvo/duvo.conf",
       false},
      {"a backend the reader will refuse: its line comes after the file's",
       {{"DUVO_BACKEND", "x11"}, {"HOME", "/home/anna"}},
       "/home/anna/.config/duvo/duvo.conf",
       false},
      {"neither", {}, nullptr, false},
      {"HOME relative", {{"HOME", "anna"}}, nullptr, false},
      // Outside checks run headless with whatever home the machine has: their runs stay the same.
      {"headless", {{"DUVO_BACKEND", "headless"}, {"HOME", "/home/anna"}}, nullptr, false},
      {"headless, XDG_CONFIG_HOME set",
       {{"DUVO_BACKEND", "headless"}, {"XDG_CONFIG_HOME", "/conf"}},
       nullptr,
       false},
      {"headless with DUVO_CONFIG",
       {{"DUVO_BACKEND", "headless"}, {"DUVO_CONFIG", "test.conf"}, {"HOME", "/home/anna"}},
       "test.conf",
       true},
      {"the window with DUVO_CONFIG",
       {{"DUVO_CONFIG", "/etc/x.conf"}, {"XDG_CONFIG_HOME", "/conf"}},
       "/etc/x.conf",
       true},
      {"DUVO_CONFIG empty: refused by the reader, no file", {{"DUVO_CONFIG", ""}}, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<SettingsFilePlace> place = LocateSettingsFile(LookupIn(c.env));
    // Stops the test at a mismatch, because the lines below read through the optional and compare
    // with c.path.
    ASSERT_EQ(place.has_value(), c.path != nullptr);
    if (!place) continue;
    EXPECT_EQ(place->Path, c.path);
    EXPECT_EQ(place->Named, c.named);
  }
}

TEST(SettingsFileLines, AreTakenWithBlankLinesAndComments) {
  // Only the first = splits a line, and nothing is trimmed from the value, so a folder name may
  // hold spaces and end in one.
  const SettingsResult r = Read(
      "# the big screen in the living room\n"
      "\n"
      "DUVO_SCALE=3\n"
      "#DUVO_VOLUME=0\n"
      "DUVO_FULLSCREEN=1\n"
      "DUVO_DIR=xdg\n"
      "DUVO_TIME=2024-02-29T23:59:58\n"
      "DUVO_DUMP=a folder with spaces \n"
      "DUVO_SCRIPT=s=t.txt");  // no line end at the end of the file
  ASSERT_EQ(r.Error, "");
  EXPECT_EQ(r.Values.Scale, 3);
  // 50 is the volume without any setting; 0 would mean that the commented line had been read.
  EXPECT_EQ(r.Values.Volume, 50) << "a comment is no setting";
  EXPECT_TRUE(r.Values.Fullscreen);
  EXPECT_TRUE(r.Values.UserDataDir);
  EXPECT_EQ(r.Values.StartDate.Day, 29);
  EXPECT_EQ(r.Values.StartTime.Second, 58);
  EXPECT_EQ(r.Values.DumpDir, "a folder with spaces ") << "the value is the rest of the line";
  EXPECT_EQ(r.Values.Script, "s=t.txt") << "the first = ends the name";
}

// Each setting is looked up on its own: a variable replaces its line in the file and leaves the
// other lines in force. With DUVO_VOLUME=80 the scale of 3 and the fine clock still come from the
// file.
TEST(SettingsFileLines, TheEnvironmentOverridesTheFileSettingBySetting) {
  const std::string file = "DUVO_SCALE=3\nDUVO_VOLUME=20\nDUVO_CLOCK=fine\n";
  const struct {
    const char* what;
    Environment env;
    int scale;
    int volume;
    bool fine;
  } cases[] = {
      {"the file alone", {}, 3, 20, true},
      {"one variable over one line", {{"DUVO_VOLUME", "80"}}, 3, 80, true},
      {"every line overridden",
       {{"DUVO_SCALE", "1"}, {"DUVO_VOLUME", "0"}, {"DUVO_CLOCK", "pc"}},
       1,
       0,
       false},
      {"a variable the file does not give", {{"DUVO_SEED", "7"}}, 3, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsResult r = Read(file, c.env);
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.Values.Scale, c.scale);
    EXPECT_EQ(r.Values.Volume, c.volume);
    EXPECT_EQ(r.Values.FineClock, c.fine);
  }
  // The table above has no column for the seed, so the variable that the file lacks is checked
  // here.
  EXPECT_EQ(*Read(file, {{"DUVO_SEED", "7"}}).Values.Seed, 7u);
  EXPECT_EQ(Read("DUVO_VOLUME=20\nDUVO_VOLUME=30\n").Values.Volume, 30) << "the last line counts";
}

// The lines are written out whole: the player reads them to mend the file.
TEST(SettingsFileLines, ABadLineIsOneLineNamingTheFileAndTheLine) {
  const std::string at = "/home/anna/.config/duvo/duvo.conf:";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"DUVO_SCALE=2\nDUVO_SCAEL=3\n", at + "2: unknown setting \"DUVO_SCAEL\""},
      {"DUVO_scale=3", at + "1: unknown setting \"DUVO_scale\""},
      {"\n# volume\nDUVO_VOLUME = 30\n",
       at + "3: unknown setting \"DUVO_VOLUME \" (no spaces around the =)"},
      {" DUVO_VOLUME=30", at + "1: unknown setting \" DUVO_VOLUME\" (no spaces around the =)"},
      {"=3", at + "1: unknown setting \"\""},
      {"DUVO_FULLSCREEN\n",
       at + "1: not a setting: \"DUVO_FULLSCREEN\"; a line is NAME=value, blank or a # comment"},
      {" ", at + "1: not a setting: \" \"; a line is NAME=value, blank or a # comment"},
      {"DUVO_VOLUME=loud",
       at + "1: bad setting DUVO_VOLUME=\"loud\": accepted a whole number from 0 to 100"},
      {"DUVO_VOLUME=",
       at + "1: bad setting DUVO_VOLUME=\"\": accepted a whole number from 0 to 100"},
      {"DUVO_VOLUME=\"30\"",
       at + "1: bad setting DUVO_VOLUME=\"\"30\"\": accepted a whole number from 0 to 100"},
      {"DUVO_VOLUME=30 ",
       at + "1: bad setting DUVO_VOLUME=\"30 \": accepted a whole number from 0 to 100"},
      {"DUVO_CLOCK=Fine", at + "1: bad setting DUVO_CLOCK=\"Fine\": accepted pc or fine"},
      {"DUVO_SCRIPT=", at + "1: bad setting DUVO_SCRIPT=\"\": accepted the path of a script file"},
      {"DUVO_VOLUME=30\r\n",
       at + "1: a control character (a carriage return, a tab) or a byte that is not UTF-8"},
      {"DUVO_DUMP=a\tb",
       at + "1: a control character (a carriage return, a tab) or a byte that is not UTF-8"},
      {"DUVO_DUMP=\xff\xfe",
       at + "1: a control character (a carriage return, a tab) or a byte that is not UTF-8"},
      {"DUVO_DUMP=" + std::string(4096, 'a'), at + "1: a line longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    const SettingsResult r = Read(c.text);
    EXPECT_EQ(r.Error, c.error) << c.text;
  }
  // "DUVO_DUMP=" takes 10 bytes, and 4086 more make 4096, the longest line accepted. The case in
  // the table above has 4106.
  EXPECT_EQ(Read("DUVO_DUMP=" + std::string(4086, 'a')).Error, "") << "4096 bytes is a line";
  // Bytes above 127 are fine as long as they form UTF-8; the lone \xff\xfe above does not.
  EXPECT_EQ(Read("DUVO_DUMP=Spielstände").Values.DumpDir, "Spielstände");
  // The length is given because a string built from the bare literal would end at the NUL and hold
  // the good line "DUVO_DUMP=a". The 13 bytes are the 10 of the name and =, then a, NUL and b.
  EXPECT_EQ(Read(std::string("DUVO_DUMP=a\0b", 13)).Error,
            at + "1: a control character (a carriage return, a tab) or a byte that is not UTF-8");
}

// A setting of one run would, in a file that lasts, be given to every run.
TEST(SettingsFileLines, TheSettingsOfOneRunAreTheEnvironmentsAlone) {
  // Counts the rows that were refused, so that the test cannot pass on a table that marks none.
  int refused = 0;
  for (const SettingRow& row : SettingsTable) {
    SCOPED_TRACE(row.Name);
    // A value the row takes.
    const std::string value = row.DefaultValue != nullptr       ? row.DefaultValue
                              : row.Kind == SettingKind::Number ? std::to_string(row.Low)
                                                                : "x";
    const SettingsResult r = Read("\n" + std::string(row.Name) + "=" + value + "\n");
    // A row for one run is refused even with a value it would take from the environment; the same
    // line for another row has to pass.
    if (row.EnvironmentOnly) {
      ++refused;
      EXPECT_EQ(r.Error, "/home/anna/.config/duvo/duvo.conf:2: " + std::string(row.Name) +
                             " is for one run: give it in the environment, not in the file");
    } else {
      EXPECT_EQ(r.Error, "");
    }
  }
  EXPECT_GT(refused, 0);
  // These names are listed by hand because the loop above believes the table's own flag. If a path
  // setting such as DUVO_WAV lost its flag, the loop would expect it to pass, but this check would
  // fail, as x is a good path.
  for (const char* name : {"DUVO_BACKEND", "DUVO_RECORD", "DUVO_REPLAY", "DUVO_WAV", "DUVO_CONFIG"})
    EXPECT_NE(Read(std::string(name) + "=x").Error, "") << name;
}

// The file is judged before the environment, and all of it: DUVO_VOLUME=x is reported even when a
// variable gives 30 instead. Only a file without a bad line lets an error of the environment
// through, and that one carries no path or line number. The rule that DUVO_REPLAY excludes
// DUVO_RECORD also comes after the file.
TEST(SettingsFileLines, TheFirstBadLineComesBeforeABadVariableAndCountsWhateverOverridesIt) {
  const struct {
    const char* text;
    Environment env;
    const char* error;
  } cases[] = {
      {"DUVO_SCALE=0\nDUVO_VOLUME=x\n",
       {},
       "/home/anna/.config/duvo/duvo.conf:1: bad setting DUVO_SCALE=\"0\": accepted a whole number "
       "from 1 to 16"},
      {"DUVO_VOLUME=x\n",
       {{"DUVO_VOLUME", "30"}},
       "/home/anna/.config/duvo/duvo.conf:1: bad setting DUVO_VOLUME=\"x\": accepted a whole "
       "number from 0 to 100"},
      {"DUVO_VOLUME=x\n",
       {{"DUVO_BACKEND", "x11"}},
       "/home/anna/.config/duvo/duvo.conf:1: bad setting DUVO_VOLUME=\"x\": accepted a whole "
       "number from 0 to 100"},
      {"DUVO_VOLUME=30\n",
       {{"DUVO_VOLUME", "x"}},
       "bad setting DUVO_VOLUME=\"x\": accepted a whole number from 0 to 100"},
      {"DUVO_SEED=5\n",
       {{"DUVO_REPLAY", "r"}, {"DUVO_RECORD", "w"}},
       "bad setting DUVO_REPLAY=\"r\": accepted only without DUVO_RECORD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text, c.env).Error, c.error) << c.text;
}

// Home() and DefaultFile() name the same made-up home, so a file written to DefaultFile() is the
// one found when neither XDG_CONFIG_HOME nor DUVO_CONFIG is set. Neither of them creates anything:
// each test makes the files and folders it needs.
class SettingsFileOnDisk : public ::testing::Test {
 protected:
  Environment Home() const { return {{"HOME", (ScratchDir() / "home").string()}}; }
  static fs::path DefaultFile() { return ScratchDir() / "home" / ".config" / "duvo" / "duvo.conf"; }
};

TEST_F(SettingsFileOnDisk, AMissingFileIsNoFileAndNoMessage) {
  fs::create_directories(ScratchDir() / "home");
  const SettingsResult r = ReadStartSettings(LookupIn(Home()));
  EXPECT_EQ(r.Error, "");
  // 0 means that nobody set a scale. A file cannot give it, since the accepted range starts at 1.
  EXPECT_EQ(r.Values.Scale, 0);
  // ~/.config a file, not a folder: no settings file either.
  Write(ScratchDir() / "home" / ".config", "x");
  // Looking below a plain file fails with "Not a directory" rather than "No such file or
  // directory"; at the default place both count as a missing file.
  EXPECT_EQ(ReadStartSettings(LookupIn(Home())).Error, "");
}

TEST_F(SettingsFileOnDisk, TheFileUnderTheEnvironment) {
  Write(DefaultFile(), "DUVO_SCALE=2\nDUVO_VOLUME=10\n");
  Environment env = Home();
  env["DUVO_VOLUME"] = "90";
  const SettingsResult r = ReadStartSettings(LookupIn(env));
  ASSERT_EQ(r.Error, "");
  EXPECT_EQ(r.Values.Scale, 2);
  EXPECT_EQ(r.Values.Volume, 90);
  // XDG_CONFIG_HOME names another folder, which holds no file: the home's is not read.
  env["XDG_CONFIG_HOME"] = (ScratchDir() / "conf").string();
  // A scale of 0 and not 2: once XDG_CONFIG_HOME is in force there is no falling back to the file
  // in the home.
  EXPECT_EQ(ReadStartSettings(LookupIn(env)).Values.Scale, 0);
  Write(ScratchDir() / "conf" / "duvo" / "duvo.conf", "DUVO_SCALE=4\n");
  EXPECT_EQ(ReadStartSettings(LookupIn(env)).Values.Scale, 4);
  env["XDG_CONFIG_HOME"] = "conf";
  EXPECT_EQ(ReadStartSettings(LookupIn(env)).Values.Scale, 2) << "a relative one is ignored";
}

TEST_F(SettingsFileOnDisk, AHeadlessRunReadsOnlyTheFileThatIsNamed) {
  // The value is bad on purpose. If a headless run read this file, it would report an error.
  Write(DefaultFile(), "DUVO_SCALE=oops\n");
  Environment env = Home();
  env["DUVO_BACKEND"] = "headless";
  EXPECT_EQ(ReadStartSettings(LookupIn(env)).Error, "");
  const fs::path named = ScratchDir() / "test.conf";
  Write(named, "DUVO_SEED=28\n");
  // DUVO_CONFIG holds for a headless run too, and the bad file in the home still goes unread, as
  // the empty error below shows.
  env["DUVO_CONFIG"] = named.string();
  const SettingsResult r = ReadStartSettings(LookupIn(env));
  ASSERT_EQ(r.Error, "");
  EXPECT_EQ(*r.Values.Seed, 28u);
  // The settings keep the path that DUVO_CONFIG gave.
  EXPECT_EQ(r.Values.ConfigFile, named.string());
}

TEST_F(SettingsFileOnDisk, AFileThatCannotBeReadIsOneLine) {
  // Creates duvo.conf itself as a folder, along with its parents.
  fs::create_directories(DefaultFile());  // a folder where the file would be
  EXPECT_EQ(ReadStartSettings(LookupIn(Home())).Error,
            "cannot read the settings file " + DefaultFile().string() + ": not a regular file");
  // Removes only the empty folder duvo.conf; its parents stay, and mkfifo needs them.
  fs::remove(DefaultFile());
  // A FIFO would hold the start for ever if it were opened for a blocking read.
  ASSERT_EQ(::mkfifo(DefaultFile().c_str(), 0600), 0);
  EXPECT_EQ(ReadStartSettings(LookupIn(Home())).Error,
            "cannot read the settings file " + DefaultFile().string() + ": not a regular file");
  fs::remove(DefaultFile());
  // /dev/null for no file at all; /dev/zero never ends.
  EXPECT_EQ(ReadStartSettings(LookupIn({{"DUVO_CONFIG", "/dev/null"}})).Error, "");
  // The read has to stop by itself once it is past the limit, as this device has no end to reach.
  EXPECT_EQ(ReadStartSettings(LookupIn({{"DUVO_CONFIG", "/dev/zero"}})).Error,
            "cannot read the settings file /dev/zero: larger than 64 KiB, not a settings file");
  // One byte over the limit: 65537 bytes, where 65536 are accepted.
  Write(DefaultFile(), std::string(64 * 1024 + 1, '#'));
  EXPECT_EQ(ReadStartSettings(LookupIn(Home())).Error,
            "cannot read the settings file " + DefaultFile().string() +
                ": larger than 64 KiB, not a settings file");
  // This is a single comment of 65536 bytes, so the limit of 4096 bytes a line does not hold for
  // comments.
  Write(DefaultFile(), std::string(64 * 1024, '#'));
  EXPECT_EQ(ReadStartSettings(LookupIn(Home())).Error, "");
  const Environment named = {{"DUVO_CONFIG", (ScratchDir() / "missing.conf").string()}};
  EXPECT_EQ(ReadStartSettings(LookupIn(named)).Error, "cannot read the settings file " +
                                                          (ScratchDir() / "missing.conf").string() +
                                                          ": No such file or directory")
      << "a file named on purpose must be there";
  // An empty DUVO_CONFIG is not treated as unset. LocateSettingsFile gives no place for it, and
  // the reader then refuses the value like any other bad setting.
  EXPECT_EQ(ReadStartSettings(LookupIn({{"DUVO_CONFIG", ""}})).Error,
            "bad setting DUVO_CONFIG=\"\": accepted the path of a settings file");
}

TEST_F(SettingsFileOnDisk, ABadLineNamesTheFileWhereItWasFound) {
  Write(DefaultFile(), "# mine\nDUVO_FULLSCREEN=yes\n");
  EXPECT_EQ(ReadStartSettings(LookupIn(Home())).Error,
            DefaultFile().string() + ":2: bad setting DUVO_FULLSCREEN=\"yes\": accepted 0 or 1");
}

}  // namespace
