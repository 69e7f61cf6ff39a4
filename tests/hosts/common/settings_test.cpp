#include "hosts/common/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

SettingsResult Read(const std::map<std::string, std::string>& env) {
  return ReadSettings([&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(Settings, DefaultsWithoutVariables) {
  const SettingsResult r = Read({});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.settings.backend, Backend::Sdl);
  EXPECT_TRUE(r.settings.vga);
  EXPECT_FALSE(r.settings.fineClock);
  EXPECT_FALSE(r.settings.seed.has_value());
  EXPECT_EQ(r.settings.startTime.hour, 12);
}

TEST(Settings, GoodValuesAreTaken) {
  const SettingsResult r = Read({{"DUVO_BACKEND", "headless"},
                                 {"DUVO_VGA", "0"},
                                 {"DUVO_CLOCK", "fine"},
                                 {"DUVO_SEED", "4294967295"},
                                 {"DUVO_VOLUME", "0"},
                                 {"DUVO_RENDER", "software"},
                                 {"DUVO_TIME", "2024-02-29T23:59:58"}});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.settings.backend, Backend::Headless);
  EXPECT_FALSE(r.settings.vga);
  EXPECT_TRUE(r.settings.fineClock);
  EXPECT_EQ(*r.settings.seed, 4294967295u);
  EXPECT_EQ(r.settings.volume, 0);
  EXPECT_EQ(r.settings.render, RenderPath::Software);
  EXPECT_EQ(r.settings.startTime.day, 29);
  EXPECT_EQ(r.settings.startTime.second, 58);
}

TEST(Settings, BadValuesNameTheSettingAndWhatIsAccepted) {
  const struct {
    const char* name;
    const char* value;
    const char* accepted;
  } cases[] = {
      {"DUVO_BACKEND", "x11", "sdl or headless"},
      {"DUVO_SCALE", "0", "1 to 16"},
      {"DUVO_SCALE", "2x", "1 to 16"},
      {"DUVO_FULLSCREEN", "yes", "0 or 1"},
      {"DUVO_VOLUME", "101", "0 to 100"},
      {"DUVO_VOLUME", "-1", "0 to 100"},
      {"DUVO_VGA", "2", "0 (an EGA)"},
      {"DUVO_CLOCK", "PC", "pc or fine"},
      {"DUVO_SEED", "4294967296", "4294967295"},
      {"DUVO_RENDER", "gl", "auto, software or accelerated"},
      {"DUVO_TIME", "2023-02-29T12:00:00", "YYYY-MM-DDTHH:MM:SS"},
      {"DUVO_TIME", "2023-01-01 12:00:00", "YYYY-MM-DDTHH:MM:SS"},
      {"DUVO_TIME", "9999-12-31T23:59:59", "from 1980 to 9998"},
      {"DUVO_TIME", "1979-12-31T23:59:59", "from 1980 to 9998"},
      {"DUVO_SCRIPT", "", "script file"},
  };
  for (const auto& c : cases) {
    const SettingsResult r = Read({{c.name, c.value}});
    EXPECT_NE(r.error.find(c.name), std::string::npos) << c.name << "=" << c.value;
    EXPECT_NE(r.error.find(c.accepted), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(Settings, StartYearsKeepFourDigitsPastTheNextNewYear) {
  // A game may run over midnight into the next year, whose number the table stores in four digits.
  const struct {
    const char* time;
    int year;  // 0: refused
  } cases[] = {
      {"1980-01-01T00:00:00", 1980},
      {"9998-12-31T23:59:59", 9998},
      {"9999-01-01T00:00:00", 0},
      {"9999-12-31T23:59:59", 0},
  };
  for (const auto& c : cases) {
    const SettingsResult r = Read({{"DUVO_TIME", c.time}});
    if (c.year == 0) {
      EXPECT_NE(r.error.find("from 1980 to 9998"), std::string::npos) << c.time << ": " << r.error;
    } else {
      EXPECT_EQ(r.error, "") << c.time;
      EXPECT_EQ(r.settings.startTime.year, c.year) << c.time;
    }
  }
}

}  // namespace
