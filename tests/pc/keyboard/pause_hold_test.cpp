// The keyboard routine's hold: the call does not come back while the pause lasts, the host waits
// for its events meanwhile, and a pause of the player being away keeps the speaker silent.
#include "pc/keyboard/pause_hold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A host whose events come at its waits: after a number of waits, what the script says.
class ScriptedHost : public PauseHost {
 public:
  explicit ScriptedHost(PcKeyboard& keys) : keys_(keys) {}

  int AwayAtWait = -1;  // the player leaves at this wait
  int KeyAtWait = 0;    // and a key comes at this one

  void WaitWhilePaused() override {
    ++waits;
    log += "w";
    if (waits == AwayAtWait) keys_.Pause(PcKeyboard::PauseCause::Away);
    if (waits == KeyAtWait) keys_.Press({'x', 0});
  }
  void ShowPaused(bool paused) override { log += paused ? "[" : "]"; }
  void SilenceSpeaker(bool silent) override { log += silent ? "s" : "S"; }

  int waits = 0;
  std::string log;

 private:
  PcKeyboard& keys_;
};

TEST(PauseHold, ReturnsAtOnceWhenNothingHoldsTheProgram) {
  PcKeyboard keys;
  ScriptedHost host(keys);
  HoldWhilePaused(keys, host);
  EXPECT_EQ(host.log, "");
}

TEST(PauseHold, WaitsForTheHostsEventsUntilAKeyEndsThePause) {
  const struct {
    const char* Name;
    PcKeyboard::PauseCause Cause;
    int AwayAtWait;
    const char* Log;
  } cases[] = {
      {"the Pause key: the tone sounds on", PcKeyboard::PauseCause::Key, -1, "[wwww]"},
      {"away: silent all along", PcKeyboard::PauseCause::Away, -1, "[swwwwS]"},
      {"the Pause key, then away: silent from then on", PcKeyboard::PauseCause::Key, 2, "[wwswwS]"},
  };
  for (const auto& c : cases) {
    PcKeyboard keys;
    keys.Press({'a', 0});
    keys.Pause(c.Cause);
    ScriptedHost host(keys);
    host.AwayAtWait = c.AwayAtWait;
    host.KeyAtWait = 4;
    HoldWhilePaused(keys, host);
    EXPECT_EQ(host.log, c.Log) << c.Name;
    EXPECT_FALSE(keys.Paused()) << c.Name;
    ASSERT_TRUE(keys.Waiting()) << c.Name;
    EXPECT_EQ(keys.Read(), 'a') << c.Name << ": the key from before the pause";
    EXPECT_FALSE(keys.Waiting()) << c.Name << ": the key that ended it is thrown away";
  }
}

}  // namespace
