// The headless host's keyboard as the program reads it: what a script types arrives whole, however
// much it is, and the Ins key flips the Insert toggle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "hosts/headless/headless_host.h"
#include "pc/keyboard/pc_keys.h"

namespace {

class HeadlessKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    script_ = std::filesystem::temp_directory_path() /
              ("duvo-headless-keys-" + std::string(info->name()) + "-" + std::to_string(getpid()));
  }
  void TearDown() override { std::filesystem::remove(script_); }

  // A headless host that runs the script; the test must read no more than the script gives, as
  // the host ends the program when the program waits beyond it.
  std::unique_ptr<Host> HostFor(const std::string& script) {
    std::ofstream(script_) << script;
    Settings settings;
    settings.Host = HostKind::Headless;
    settings.Script = script_.string();
    std::string error;
    std::unique_ptr<Host> host = MakeHeadlessHost(settings, error);
    EXPECT_NE(host, nullptr) << error;
    return host;
  }

  std::filesystem::path script_;
};

TEST_F(HeadlessKeyboard, ALongTypeArrivesWholeThroughTheFifteenKeyBuffer) {
  const std::string text = "Abcdefghijklmnopqrstuvwxyz0123456789";
  std::unique_ptr<Host> host = HostFor("type " + text + "\nkey F1\n");
  ASSERT_NE(host, nullptr);
  std::string read;
  for (size_t i = 0; i < text.size(); ++i) {
    ASSERT_TRUE(host->KeyWaiting()) << i;
    read.push_back(static_cast<char>(host->ReadKey()));
  }
  EXPECT_EQ(read, text);
  // The next command, only once all of it was read.
  EXPECT_EQ(host->ReadKey(), ExtendedKey);
  EXPECT_EQ(host->ReadKey(), ScanF1);
}

TEST_F(HeadlessKeyboard, TheInsKeyFlipsTheToggleWhenItIsPressed) {
  std::unique_ptr<Host> host = HostFor("key Ins\nkey x\nkey Ins\nkey y\n");
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->InsertToggle());
  EXPECT_EQ(host->ReadKey(), ExtendedKey);
  EXPECT_TRUE(host->InsertToggle()) << "pressed before the program read it";
  EXPECT_EQ(host->ReadKey(), ScanIns);
  EXPECT_EQ(host->ReadKey(), 'x');
  EXPECT_TRUE(host->InsertToggle());
  EXPECT_EQ(host->ReadKey(), ExtendedKey);
  EXPECT_EQ(host->ReadKey(), ScanIns);
  EXPECT_FALSE(host->InsertToggle());
  EXPECT_EQ(host->ReadKey(), 'y');
}

// The script goes on while the program is held: its wait lets the virtual clock run, Shift leaves
// the pause as it is, and the key that ends it is thrown away; the key from before the pause and
// the one after it reach the program.
TEST_F(HeadlessKeyboard, PauseHoldsTheKeyCallWhileTheClockRunsOnAndThrowsAwayTheKeyThatEndsIt) {
  std::unique_ptr<Host> host =
      HostFor("key a\nkey Pause\nwait 300\nshift left\nwait 10\nkey x\nkey y\n");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->ReadKey(), 'a');
  const TimeOfDay before = host->GetTimeOfDay();
  EXPECT_EQ(host->ReadKey(), 'y');
  const TimeOfDay after = host->GetTimeOfDay();
  const auto hundredths = [](const TimeOfDay& t) {
    return ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
  };
  // 3.1 s of waits, to the PC timer's tick of 5.5 hundredths.
  EXPECT_GE(hundredths(after) - hundredths(before), 304);
  EXPECT_LE(hundredths(after) - hundredths(before), 322);
}

}  // namespace
