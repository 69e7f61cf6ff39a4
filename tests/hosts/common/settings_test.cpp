#include "hosts/common/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "hosts/common/settings_table.h"

namespace {

SettingsResult Read(const std::map<std::string, std::string>& env) {
  return ReadSettings([&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

// Every field, so that two settings compare whole and a difference shows which field it is.
std::string Describe(const Settings& s) {
  std::ostringstream o;
  o << "host " << static_cast<int>(s.host) << " scale " << s.scale << " fullscreen " << s.fullscreen
    << " volume " << s.volume << " vga " << s.vga << " fineClock " << s.fineClock << " seed "
    << (s.seed ? std::to_string(*s.seed) : "none") << " render " << static_cast<int>(s.render)
    << " userDataDir " << s.userDataDir << " script '" << s.script << "' dumpDir '" << s.dumpDir
    << "' wavFile '" << s.wavFile << "' recordFile '" << s.recordFile << "' replayFile '"
    << s.replayFile << "' start " << s.startDate.year << "-" << s.startDate.month << "-"
    << s.startDate.day << " " << s.startTime.hour << ":" << s.startTime.minute << ":"
    << s.startTime.second << "." << s.startTime.hundredths;
  return o.str();
}

TEST(Settings, DefaultsWithoutVariables) {
  const SettingsResult r = Read({});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.settings.host, HostKind::Sdl);
  EXPECT_TRUE(r.settings.vga);
  EXPECT_FALSE(r.settings.fineClock);
  EXPECT_FALSE(r.settings.seed.has_value());
  EXPECT_EQ(r.settings.startTime.hour, 12);
  EXPECT_EQ(r.settings.volume, 50);
}

TEST(Settings, GoodValuesAreTaken) {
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
  ASSERT_EQ(r.error, "");
  const Settings& s = r.settings;
  EXPECT_EQ(s.host, HostKind::Headless);
  EXPECT_EQ(s.scale, 16);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_FALSE(s.vga);
  EXPECT_TRUE(s.fineClock);
  EXPECT_EQ(*s.seed, 4294967295u);
  EXPECT_EQ(s.volume, 0);
  EXPECT_EQ(s.render, RenderPath::Software);
  EXPECT_TRUE(s.userDataDir);
  EXPECT_EQ(s.startDate.year, 2024);
  EXPECT_EQ(s.startDate.month, 2);
  EXPECT_EQ(s.startDate.day, 29);
  EXPECT_EQ(s.startTime.hour, 23);
  EXPECT_EQ(s.startTime.minute, 59);
  EXPECT_EQ(s.startTime.second, 58);
  EXPECT_EQ(s.startTime.hundredths, 0);
  EXPECT_EQ(s.script, "s.txt");
  EXPECT_EQ(s.dumpDir, "out");
  EXPECT_EQ(s.wavFile, "out/a.wav");
  EXPECT_EQ(s.replayFile, "r.duvrec");
  EXPECT_EQ(Read({{"DUVO_RECORD", "rec.duvrec"}}).settings.recordFile, "rec.duvrec");
}

TEST(Settings, EveryWordOfAChoiceHasItsOwnMeaning) {
  const struct {
    const char* name;
    const char* value;
    bool (*holds)(const Settings&);
  } cases[] = {
      {"DUVO_BACKEND", "sdl", [](const Settings& s) { return s.host == HostKind::Sdl; }},
      {"DUVO_BACKEND", "headless", [](const Settings& s) { return s.host == HostKind::Headless; }},
      {"DUVO_RENDER", "auto", [](const Settings& s) { return s.render == RenderPath::Auto; }},
      {"DUVO_RENDER", "software",
       [](const Settings& s) { return s.render == RenderPath::Software; }},
      {"DUVO_RENDER", "accelerated",
       [](const Settings& s) { return s.render == RenderPath::Accelerated; }},
      {"DUVO_CLOCK", "pc", [](const Settings& s) { return !s.fineClock; }},
      {"DUVO_DIR", "cwd", [](const Settings& s) { return !s.userDataDir; }},
      {"DUVO_VGA", "1", [](const Settings& s) { return s.vga; }},
      // Flags are whole numbers like any other: leading zeros are taken.
      {"DUVO_VGA", "00", [](const Settings& s) { return !s.vga; }},
      {"DUVO_FULLSCREEN", "01", [](const Settings& s) { return s.fullscreen; }},
      {"DUVO_SCALE", "001", [](const Settings& s) { return s.scale == 1; }},
  };
  for (const auto& c : cases) {
    const SettingsResult r = Read({{c.name, c.value}});
    EXPECT_EQ(r.error, "") << c.name << "=" << c.value;
    EXPECT_TRUE(c.holds(r.settings)) << c.name << "=" << c.value << ": " << Describe(r.settings);
  }
}

// The lines are written out whole: tests and outside checks read them, so they stay as they are.
TEST(Settings, BadValuesGiveTheirOneLine) {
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
  for (const auto& c : cases) EXPECT_EQ(Read({{c.name, c.value}}).error, c.error);
}

TEST(Settings, TheFirstBadSettingIsTheOneReported) {
  const struct {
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
  for (const auto& c : cases) EXPECT_EQ(Read(c.env).error, c.error);
}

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
      EXPECT_NE(r.error.find("from 1980 to 9998"), std::string::npos) << c.time << ": " << r.error;
    } else {
      EXPECT_EQ(r.error, "") << c.time;
      EXPECT_EQ(r.settings.startDate.year, c.year) << c.time;
    }
  }
}

// What the documents call the default is what the reader does without the variable.
TEST(SettingsTable, DefaultValuesAreTheReadersDefaults) {
  const std::string unset = Describe(Read({}).settings);
  for (const SettingRow& row : SettingsTable) {
    if (row.defaultValue == nullptr) continue;
    const SettingsResult r = Read({{row.name, row.defaultValue}});
    EXPECT_EQ(r.error, "") << row.name;
    EXPECT_EQ(Describe(r.settings), unset) << row.name << "=" << row.defaultValue;
  }
}

TEST(SettingsTable, EveryRowIsWhole) {
  std::set<std::string> names;
  for (const SettingRow& row : SettingsTable) {
    ASSERT_NE(row.name, nullptr);
    SCOPED_TRACE(row.name);
    EXPECT_EQ(std::string(row.name).rfind("DUVO_", 0), 0u);
    EXPECT_TRUE(names.insert(row.name).second) << "twice";
    EXPECT_NE(row.store, nullptr);
    EXPECT_NE(row.meaning, nullptr);
    EXPECT_NE(row.defaultValue == nullptr, row.defaultProse == nullptr) << "one default";
    const bool words = row.kind == SettingKind::Choice || row.kind == SettingKind::Flag;
    EXPECT_EQ(words, row.words[1].word != nullptr) << "the words of a choice or a flag";
    if (row.kind == SettingKind::Path || row.kind == SettingKind::Time) {
      EXPECT_NE(row.what, nullptr);
      EXPECT_NE(row.placeholder, nullptr);
    }
    if (row.kind == SettingKind::Number || row.kind == SettingKind::Time) {
      EXPECT_LT(row.low, row.high);
    }
  }
}

}  // namespace
