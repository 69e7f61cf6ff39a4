// The owner's stream read back as a recording: the entries come whole however the messages cut
// the text, and a stream that is damaged or falls silent stops them with a line that says why.
#include "net/live_entries.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/match_wire.h"
#include "support/recordings.h"

namespace {

using Kind = RecordedEntry::Kind;

// A link whose messages come when the test says.
class FakeLink : public MatchLink {
 public:
  void PublishToStream(const std::string&) override {}
  void PublishKeys(const std::string& message) override { Keys.push_back(message); }
  std::vector<std::string> Take() override {
    // Hands over the whole queue at once and empties it, so a message is given out one time and
    // the next call finds nothing until the test adds more.
    std::vector<std::string> out(Waiting.begin(), Waiting.end());
    Waiting.clear();
    return out;
  }
  bool Connected() const override { return Up; }

  std::deque<std::string> Waiting;
  std::vector<std::string> Keys;
  bool Up = true;
};

// A stage that moves the fake clock on by each wait, and asks the test for more at each.
class WaitingStage : public ReplayStage {
 public:
  explicit WaitingStage(int64_t& nowMs) : nowMs_(nowMs) {}
  int64_t RunMs() override { return 0; }
  int TickMs() const override { return 0; }
  void Reached(Call, bool, int64_t) override {}
  void WaitForMore(int64_t ns) override {
    // The wait takes no real time: the clock just jumps, so half a minute of silence is over at
    // once. Nanoseconds are cut down to whole milliseconds: 2'500'000 ns moves it on by 2, and a
    // wait below 1'000'000 ns would not move it at all.
    nowMs_ += ns / 1'000'000;
    ++Waits;
    // Runs after the clock has moved, so the hook sees the time at the end of the wait.
    if (OnWait) OnWait();
  }
  int Waits = 0;
  std::function<void()> OnWait;

 private:
  int64_t& nowMs_;
};

Recording SmallRecording() {
  Recording r;
  r.Header = {"duvo test", "abc", "headless", 1, true, 7, {"/h"}};
  RecordedEntry read{Kind::Read};
  read.Text = "dhigh.duv";
  read.Read.State = HighScoreFileState::Read;
  read.Read.Bytes = "table bytes";
  r.Entries = {RecordedEntry{Kind::Clock, 4321},
               RecordedEntry{Kind::Quiet, 12},
               RecordedEntry{Kind::KeyFound},
               RecordedEntry{Kind::Key, 'a'},
               read,
               RecordedEntry{Kind::Time, 40},
               RecordedEntry{Kind::Clock, 4330},
               RecordedEntry{Kind::End, 0}};
  return r;
}

std::string Message(int64_t ownerMs, const std::string& text) {
  return StreamMessageText({ownerMs, 0, text});
}

// The order of the members matters: Stage binds to NowMs, and the callbacks given to Entries use
// NowMs and Shown through this, so Entries comes last. A copy would still point into the first
// object, so build one in place and keep it there.
struct Follow {
  std::shared_ptr<FakeLink> Link = std::make_shared<FakeLink>();
  int64_t NowMs = 1000;
  WaitingStage Stage{NowMs};
  std::vector<std::string> Shown;
  LiveEntries Entries{Link, MatchState{MatchRole::Watcher, "7K2QXM9P3T", true, false, {}}, nullptr,
                      [this] { return NowMs; },
                      [this](const MatchState& s) { Shown.push_back(MatchStatusText(s)); }};
};

// Next ends the loop with null both at the end of a recording and where the stream has stopped, so
// callers look at Stopped to tell the two apart.
std::vector<RecordedEntry> TakeAll(LiveEntries& entries) {
  std::vector<RecordedEntry> out;
  while (const RecordedEntry* e = entries.Next()) out.push_back(*e);
  return out;
}

TEST(LiveEntries, GivesTheRecordingWholeHoweverTheMessagesCutIt) {
  const Recording recording = SmallRecording();
  const std::string text = RecordingText(recording);
  // Pieces of 1 byte part every line and number, 7 and 64 cut at changing places, and the last
  // size sends the whole text in one message. substr shortens the last piece by itself.
  for (const size_t piece : {size_t{1}, size_t{7}, size_t{64}, text.size()}) {
    Follow f;
    for (size_t at = 0; at < text.size(); at += piece) {
      f.Link->Waiting.push_back(Message(static_cast<int64_t>(at), text.substr(at, piece)));
      // A beat between the pieces carries no text and changes nothing.
      f.Link->Waiting.push_back(Message(static_cast<int64_t>(at), ""));
    }
    std::string error;
    ASSERT_TRUE(f.Entries.ReadHeader(1000, error)) << error;
    EXPECT_TRUE(SameHeader(f.Entries.Header(), recording.Header));
    f.Entries.SetStage(&f.Stage);
    const std::vector<RecordedEntry> got = TakeAll(f.Entries);
    ASSERT_EQ(got.size(), recording.Entries.size()) << "pieces of " << piece;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(SameEntry(got[i], recording.Entries[i]));
    EXPECT_EQ(f.Entries.Stopped(), "");
    EXPECT_EQ(f.Entries.OwnerTableRead(), "table bytes");
  }
}

TEST(LiveEntries, FollowsOnWhenTheStreamComesBackAndSaysItWasHeld) {
  const std::string text = RecordingText(SmallRecording());
  const size_t half = text.size() / 2;
  Follow f;
  f.Link->Waiting.push_back(Message(0, text.substr(0, half)));
  std::string error;
  ASSERT_TRUE(f.Entries.ReadHeader(1000, error)) << error;
  f.Entries.SetStage(&f.Stage);
  // Twenty seconds without a word, the server gone meanwhile; then the rest comes.
  f.Stage.OnWait = [&f, &text, half] {
    // The clock starts at 1000, so the link goes down four seconds in and stays down, even when
    // the rest arrives at 21000. That is 20 s of silence, inside the 30 s after which the entries
    // stop.
    f.Link->Up = f.NowMs < 5000;
    // The count ends the feeding at 1000 waits, so the 20000 ms have to pass in fewer: the waits
    // must average a little over 20 ms. A message not yet taken keeps a second copy from being
    // queued.
    if (f.NowMs >= 21000 && f.Link->Waiting.empty() && f.Stage.Waits < 1000)
      f.Link->Waiting.push_back(Message(1, text.substr(half)));
  };
  EXPECT_EQ(TakeAll(f.Entries).size(), SmallRecording().Entries.size());
  EXPECT_EQ(f.Entries.Stopped(), "");
  const auto shown = [&f](const std::string& words) {
    for (const std::string& s : f.Shown)
      if (s.find(words) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shown("Verbindung unterbrochen"));
  EXPECT_TRUE(shown("Zuschauer"));
}

TEST(LiveEntries, StopsWhereTheStreamFallsSilentOrIsDamaged) {
  const std::string text = RecordingText(SmallRecording());
  // The cut falls inside the first "key" in the text and keeps "ke", so the last line is
  // unfinished. In the silent case nothing completes it; in the bad-line case the next message
  // ends it with its newline and adds a line of nonsense.
  const std::string head = text.substr(0, text.find("key") + 2);
  struct Case {
    const char* What;
    std::vector<std::string> Messages;
    const char* Says;
  };
  const std::vector<Case> cases = {
      {"silent", {Message(0, head)}, "nothing came from the match for 30 s"},
      {"not a stream message", {Message(0, head), "hello\n"}, "damaged"},
      {"a bad line", {Message(0, head), Message(1, "\nnonsense 1 2 3\n")}, "damaged"},
  };
  for (const Case& c : cases) {
    Follow f;
    for (const std::string& m : c.Messages) f.Link->Waiting.push_back(m);
    std::string error;
    // The header must still be read, though the damaged message is already queued behind it: the
    // damage is reported later, through Stopped.
    ASSERT_TRUE(f.Entries.ReadHeader(1000, error)) << c.What << ": " << error;
    f.Entries.SetStage(&f.Stage);
    const std::vector<RecordedEntry> got = TakeAll(f.Entries);
    EXPECT_LT(got.size(), SmallRecording().Entries.size()) << c.What;
    EXPECT_NE(f.Entries.Stopped().find(c.Says), std::string::npos)
        << c.What << ": " << f.Entries.Stopped();
  }
}

TEST(LiveEntries, AStreamWithoutAHeaderIsRefusedBeforeTheReplay) {
  // The waits go to the stage here, which moves the test's clock on.
  Follow f;
  f.Entries.SetStage(&f.Stage);
  std::string error;
  EXPECT_FALSE(f.Entries.ReadHeader(300, error));
  EXPECT_NE(error.find("sent nothing"), std::string::npos) << error;
  Follow g;
  g.Entries.SetStage(&g.Stage);
  g.Link->Waiting.push_back(Message(0, "not a recording\n"));
  EXPECT_FALSE(g.Entries.ReadHeader(300, error));
  // error still held the words of the first refusal, so this also shows that the second call wrote
  // its own reason.
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

}  // namespace
