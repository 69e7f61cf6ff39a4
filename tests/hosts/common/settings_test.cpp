/*
 * Runs ReadSettings on made-up environments without a settings file and checks the values it
 * returns or the one error line. Read wraps a map as the lookup function, so the real environment
 * plays no part. Describe turns settings into text, which lets two results be compared at once and
 * makes a failure readable. The last tests walk SettingsTable itself: its default values must
 * agree with what the reader does when nothing is set, and each row must carry the fields its kind
 * needs.
 */
#include "hosts/common/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "hosts/common/settings_table.h"

namespace {

SettingsResult Read(const std::map<std::string, std::string>& env) {
  // An absent name gives nullptr and a variable set to nothing gives "". The reader treats them
  // differently: unset means the default, while an empty DUVO_SEED is an error. The pointers lead
  // into the caller's map, which outlives the call.
  return ReadSettings([&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

// Every field, so that two settings compare whole and a difference shows which field it is.
std::string Describe(const Settings& s) {
  // The enums are printed as their numbers. A missing seed is written as "none", so that it does
  // not look like seed 0.
  std::ostringstream o;
  o << "host " << static_cast<int>(s.Host) << " scale " << s.Scale << " fullscreen " << s.Fullscreen
    << " volume " << s.Volume << " vga " << s.Vga << " fineClock " << s.FineClock << " seed "
    << (s.Seed ? std::to_string(*s.Seed) : "none") << " render " << static_cast<int>(s.Render)
    << " userDataDir " << s.UserDataDir << " script '" << s.Script << "' dumpDir '" << s.DumpDir
    << "' wavFile '" << s.WavFile << "' recordFile '" << s.RecordFile << "' replayFile '"
    << s.ReplayFile << "' start " << s.StartDate.Year << "-" << s.StartDate.Month << "-"
    << s.StartDate.Day << " " << s.StartTime.Hour << ":" << s.StartTime.Minute << ":"
    << s.StartTime.Second << "." << s.StartTime.Hundredths;
  return o.str();
}

TEST(Settings, DefaultsWithoutVariables) {
  const SettingsResult r = Read({});
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Values.Host, HostKind::Sdl);
  EXPECT_TRUE(r.Values.Vga);
  EXPECT_FALSE(r.Values.FineClock);
  EXPECT_FALSE(r.Values.Seed.has_value());
  EXPECT_EQ(r.Values.StartTime.Hour, 12);
  EXPECT_EQ(r.Values.Volume, 50);
}

TEST(Settings, GoodValuesAreTaken) {
  // Several values sit at the edge of their range: scale 16, volume 0 and seed 4294967295, the
  // largest that 32 bits hold. The date is a leap day, which 2024 has.
  const SettingsResult r = Read({{"DUVO_BACKEND", "headless"},
                                 {"DUVO_SCALE", "16"},
                                 {"DUVO_FULLSCREEN", "1"},
                                 {"DUVO_VGA", "0"},
                                 {"DUVO_CLOCK", "fine"},
                                 {"DUVO_SEED", "4294967295"},
                                 {"DUVO_VOLUME", "0"},
                                 {"DUVO_RENDER", "software"},
                                 {"DUVO_DIR", "xdg"},
                                 {"DUVO_TIME", "2024-02-29T23:59:58"},
                                 {"DUVO_SCRIPT", "s.txt"},
                                 {"DUVO_DUMP", "out"},
                                 {"DUVO_WAV", "out/a.wav"},
                                 {"DUVO_REPLAY", "r.duvrec"}});
  ASSERT_EQ(r.Error, "");
  const Settings& s = r.Values;
  EXPECT_EQ(s.Host, HostKind::Headless);
  EXPECT_EQ(s.Scale, 16);
  EXPECT_TRUE(s.Fullscreen);
  EXPECT_FALSE(s.Vga);
  EXPECT_TRUE(s.FineClock);
  EXPECT_EQ(*s.Seed, 4294967295u);
  EXPECT_EQ(s.Volume, 0);
  EXPECT_EQ(s.Render, RenderPath::Software);
  EXPECT_TRUE(s.UserDataDir);
  EXPECT_EQ(s.StartDate.Year, 2024);
  EXPECT_EQ(s.StartDate.Month, 2);
  EXPECT_EQ(s.StartDate.Day, 29);
  EXPECT_EQ(s.StartTime.Hour, 23);
  EXPECT_EQ(s.StartTime.Minute, 59);
  EXPECT_EQ(s.StartTime.Second, 58);
  EXPECT_EQ(s.StartTime.Hundredths, 0);
  EXPECT_EQ(s.Script, "s.txt");
  EXPECT_EQ(s.DumpDir, "out");
  EXPECT_EQ(s.WavFile, "out/a.wav");
  EXPECT_EQ(s.ReplayFile, "r.duvrec");
  // Read on its own, because DUVO_RECORD together with the DUVO_REPLAY above would be refused.
  EXPECT_EQ(Read({{"DUVO_RECORD", "rec.duvrec"}}).Values.RecordFile, "rec.duvrec");
}

TEST(Settings, EveryWordOfAChoiceHasItsOwnMeaning) {
  const struct {
    const char* name;
    const char* value;
    // A lambda without captures converts to a plain function pointer, so each row can carry its
    // own check.
    bool (*holds)(const Settings&);
  } cases[] = {
      {"DUVO_BACKEND", "sdl", [](const Settings& s) { return s.Host == HostKind::Sdl; }},
      {"DUVO_BACKEND", "headless", [](const Settings& s) { return s.Host == HostKind::Headless; }},
      {"DUVO_RENDER", "auto", [](const Settings& s) { return s.Render == RenderPath::Auto; }},
      {"DUVO_RENDER", "software",
       [](const Settings& s) { return s.Render == RenderPath::Software; }},
      {"DUVO_RENDER", "accelerated",
       [](const Settings& s) { return s.Render == RenderPath::Accelerated; }},
      {"DUVO_CLOCK", "pc", [](const Settings& s) { return !s.FineClock; }},
      {"DUVO_DIR", "cwd", [](const Settings& s) { return !s.UserDataDir; }},
      {"DUVO_VGA", "1", [](const Settings& s) { return s.Vga; }},
      // Flags are whole numbers like any other: leading zeros are taken.
      {"DUVO_VGA", "00", [](const Settings& s) { return !s.Vga; }},
      {"DUVO_FULLSCREEN", "01", [](const Settings& s) { return s.Fullscreen; }},
      {"DUVO_SCALE", "001", [](const Settings& s) { return s.Scale == 1; }},
      {"DUVO_FULLSCREEN_SCALE", "fill", [](const Settings& s) { return !s.WholeRowsFullscreen; }},
      {"DUVO_FULLSCREEN_SCALE", "whole", [](const Settings& s) { return s.WholeRowsFullscreen; }},
      {"DUVO_SCREENSHOT", "native", [](const Settings& s) { return !s.ShotAsShown; }},
      {"DUVO_SCREENSHOT", "shown", [](const Settings& s) { return s.ShotAsShown; }},
  };
  for (const auto& c : cases) {
    // One variable at a time, so the other settings stay at their defaults and cannot cause the
    // result.
    const SettingsResult r = Read({{c.name, c.value}});
    EXPECT_EQ(r.Error, "") << c.name << "=" << c.value;
    EXPECT_TRUE(c.holds(r.Values)) << c.name << "=" << c.value << ": " << Describe(r.Values);
  }
}

// The lines are written out whole: tests and outside checks read them, so they stay as they are.
TEST(Settings, BadValuesGiveTheirOneLine) {
  // Words are matched with their case, so PC and XDG are refused. Numbers must be digits to the
  // end, which rules out 2x, and lie in range: 4294967296 is one past the largest seed. Dates must
  // exist, and 2023 has no 29 February; hour 24 is refused as well.
  const struct {
    const char* name;
    const char* value;
    const char* error;
  } cases[] = {
      {"DUVO_BACKEND", "x11", "bad setting DUVO_BACKEND=\"x11\": accepted sdl or headless"},
      {"DUVO_SCALE", "0", "bad setting DUVO_SCALE=\"0\": accepted a whole number from 1 to 16"},
      {"DUVO_SCALE", "2x", "bad setting DUVO_SCALE=\"2x\": accepted a whole number from 1 to 16"},
      {"DUVO_FULLSCREEN", "yes", "bad setting DUVO_FULLSCREEN=\"yes\": accepted 0 or 1"},
      {"DUVO_VOLUME", "101",
       "bad setting DUVO_VOLUME=\"101\": accepted a whole number from 0 to 100"},
      {"DUVO_VOLUME", "-1",
       "bad setting DUVO_VOLUME=\"-1\": accepted a whole number from 0 to 100"},
      {"DUVO_VGA", "2", "bad setting DUVO_VGA=\"2\": accepted 1 (a VGA) or 0 (an EGA)"},
      {"DUVO_CLOCK", "PC", "bad setting DUVO_CLOCK=\"PC\": accepted pc or fine"},
      {"DUVO_SEED", "4294967296",
       "bad setting DUVO_SEED=\"4294967296\": accepted a whole number from 0 to 4294967295"},
      {"DUVO_SEED", "", "bad setting DUVO_SEED=\"\": accepted a whole number from 0 to 4294967295"},
      {"DUVO_RENDER", "gl",
       "bad setting DUVO_RENDER=\"gl\": accepted auto, software or accelerated"},
      {"DUVO_DIR", "XDG",
       "bad setting DUVO_DIR=\"XDG\": accepted cwd (the current directory) or xdg (the user's "
       "data directory)"},
      {"DUVO_TIME", "2023-02-29T12:00:00",
       "bad setting DUVO_TIME=\"2023-02-29T12:00:00\": accepted a local date and time "
       "YYYY-MM-DDTHH:MM:SS from 1980 to 9998"},
      {"DUVO_TIME", "2023-01-01 12:00:00",
       "bad setting DUVO_TIME=\"2023-01-01 12:00:00\": accepted a local date and time "
       "YYYY-MM-DDTHH:MM:SS from 1980 to 9998"},
      {"DUVO_TIME", "2023-01-01T24:00:00",
       "bad setting DUVO_TIME=\"2023-01-01T24:00:00\": accepted a local date and time "
       "YYYY-MM-DDTHH:MM:SS from 1980 to 9998"},
      {"DUVO_SCRIPT", "", "bad setting DUVO_SCRIPT=\"\": accepted the path of a script file"},
      {"DUVO_DUMP", "", "bad setting DUVO_DUMP=\"\": accepted the path of a directory"},
      {"DUVO_WAV", "", "bad setting DUVO_WAV=\"\": accepted the path of a file to write"},
      {"DUVO_RECORD", "", "bad setting DUVO_RECORD=\"\": accepted the path of a file to write"},
      {"DUVO_REPLAY", "", "bad setting DUVO_REPLAY=\"\": accepted the path of a recording"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read({{c.name, c.value}}).Error, c.error);
}

TEST(Settings, TheFirstBadSettingIsTheOneReported) {
  const struct {
    // The map sorts its names, so the order in which a case writes them has no effect on the
    // result.
    std::map<std::string, std::string> env;
    const char* error;
  } cases[] = {
      {{{"DUVO_SCALE", "0"}, {"DUVO_BACKEND", "x"}},
       "bad setting DUVO_BACKEND=\"x\": accepted sdl or headless"},
      {{{"DUVO_REPLAY", "b"}, {"DUVO_RECORD", "a"}},
       "bad setting DUVO_REPLAY=\"b\": accepted only without DUVO_RECORD"},
      {{{"DUVO_REPLAY", ""}, {"DUVO_RECORD", "a"}},
       "bad setting DUVO_REPLAY=\"\": accepted the path of a recording"},
      {{{"DUVO_REPLAY", "b"}, {"DUVO_RECORD", ""}},
       "bad setting DUVO_RECORD=\"\": accepted the path of a file to write"},
      {{{"DUVO_REPLAY", "b"}, {"DUVO_VOLUME", "x"}},
       "bad setting DUVO_VOLUME=\"x\": accepted a whole number from 0 to 100"},
  };
  // Each value is judged by itself before the pair is. With DUVO_REPLAY=b and an empty DUVO_RECORD
  // the error is the empty path, not the clash; only when both are good paths does the clash come
  // up, and then it is reported for DUVO_REPLAY.
  for (const auto& c : cases) EXPECT_EQ(Read(c.env).Error, c.error);
}

// A game begun in the last second of 9998 goes on in 9999, which still has four digits. One begun
// in 9999 could reach 10000, so that year is refused from its first day.
TEST(Settings, StartYearsKeepFourDigitsPastTheNextNewYear) {
  // A game may run over midnight into the next year, whose number the table stores in four digits.
  const struct {
    const char* time;
    int year;  // 0: refused
  } cases[] = {
      {"1980-01-01T00:00:00", 1980}, {"9998-12-31T23:59:59", 9998}, {"9999-01-01T00:00:00", 0},
      {"9999-12-31T23:59:59", 0},    {"1979-12-31T23:59:59", 0},
  };
  for (const auto& c : cases) {
    const SettingsResult r = Read({{"DUVO_TIME", c.time}});
    if (c.year == 0) {
      // Looks only for the range in the message; its full wording is compared in
      // BadValuesGiveTheirOneLine.
      EXPECT_NE(r.Error.find("from 1980 to 9998"), std::string::npos) << c.time << ": " << r.Error;
    } else {
      EXPECT_EQ(r.Error, "") << c.time;
      EXPECT_EQ(r.Values.StartDate.Year, c.year) << c.time;
    }
  }
}

// What the documents call the default is what the reader does without the variable.
TEST(SettingsTable, DefaultValuesAreTheReadersDefaults) {
  // The settings with nothing set, which each row's default has to reproduce.
  const std::string unset = Describe(Read({}).Values);
  for (const SettingRow& row : SettingsTable) {
    // A row without a default value describes its default in prose, so there is nothing to hand to
    // the reader.
    if (row.DefaultValue == nullptr) continue;
    const SettingsResult r = Read({{row.Name, row.DefaultValue}});
    EXPECT_EQ(r.Error, "") << row.Name;
    // Comparing the whole text also shows a row whose default changes some other setting that
    // Describe prints.
    EXPECT_EQ(Describe(r.Values), unset) << row.Name << "=" << row.DefaultValue;
  }
}

TEST(SettingsTable, EveryRowIsWhole) {
  std::set<std::string> names;
  for (const SettingRow& row : SettingsTable) {
    // Stops the test here, because the lines below build strings from the name and a null pointer
    // must not reach them.
    ASSERT_NE(row.Name, nullptr);
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(std::string(row.Name).rfind("DUVO_", 0), 0u);
    // insert reports false in second when the name is already in the set, which means that two
    // rows share it.
    EXPECT_TRUE(names.insert(row.Name).second) << "twice";
    EXPECT_NE(row.store, nullptr);
    EXPECT_NE(row.Meaning, nullptr);
    // The two null tests must differ, so exactly one default is given: a value the reader takes or
    // a text for the documents. Both set or both missing fails.
    EXPECT_NE(row.DefaultValue == nullptr, row.DefaultProse == nullptr) << "one default";
    const bool words = row.Kind == SettingKind::Choice || row.Kind == SettingKind::Flag;
    // A second word must exist for a choice or a flag and must be null for the other kinds, so a
    // choice has at least two words.
    EXPECT_EQ(words, row.Words[1].Word != nullptr) << "the words of a choice or a flag";
    if (row.Kind == SettingKind::Path || row.Kind == SettingKind::Time) {
      EXPECT_NE(row.What, nullptr);
      EXPECT_NE(row.Placeholder, nullptr);
    }
    if (row.Kind == SettingKind::Number || row.Kind == SettingKind::Time) {
      // Strictly less: a range of a single value fails too, and so do bounds left at the same
      // number.
      EXPECT_LT(row.Low, row.High);
    }
  }
}

}  // namespace
