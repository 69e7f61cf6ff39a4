// A recording gives back every answer in the order the game asked, at the times they came, and a
// replay asked anything else stops with one line that names the call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pc/dos/exit_status.h"
#include "replay/recorder.h"
#include "replay/recording_file.h"
#include "replay/replayer.h"
#include "support/fake_host.h"
#include "support/recordings.h"
#include "support/scratch_dir.h"

namespace {

// The fake host with canned file answers and its part as a stage: its time is its virtual clock,
// and what a replay asks of it is noted.
class StagedHost : public FakeHost, public ReplayStage {
 public:
  int GivenTickMs = 1;
  int64_t GivenQuietDriftMs = 0;
  HighScoreFileRead CannedRead;
  std::optional<SaveFailure> CannedSaveFailure;
  std::vector<int64_t> ReachedMs;  // the times a replay reached, call by call
  std::vector<std::string> Saved;
  bool Over = false;
  int PollsBeforeKeys = 20;       // the keys "ab" come then
  std::vector<bool> BossScreens;  // what the host was told of the boss screen

  ReplayStage* Stage() override { return this; }
  bool KeyWaiting() override {
    if (--PollsBeforeKeys == 0) Type("ab");
    return FakeHost::KeyWaiting();
  }
  int64_t RunMs() override { return Ms - StartMs; }
  int TickMs() const override { return GivenTickMs; }
  int64_t QuietDriftMs() const override { return GivenQuietDriftMs; }
  void Reached(Call, bool, int64_t runMs) override { ReachedMs.push_back(runMs); }
  void ReplaySaved(const std::string&, const std::string& bytes) override {
    Saved.push_back(bytes);
  }
  void ReplayOver(int64_t) override { Over = true; }
  void BossScreenShown(bool shown) override { BossScreens.push_back(shown); }

  std::string ResolveHighScoreFile(const std::string& name) override { return "/scores/" + name; }
  HighScoreFileRead ReadHighScoreFile(const std::string&) override { return CannedRead; }
  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string&) override {
    return std::make_unique<HighScoreFileLock>(EWOULDBLOCK);
  }
  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement&) override {
    return CannedSaveFailure;
  }

  static constexpr int64_t StartMs = 12 * 3600 * 1000;
};

// A save that keeps the old table, as the game asks for one.
Replacement SaveOf(const std::string& path, const std::string& bytes) {
  Replacement r;
  r.Path = path;
  r.Bytes = bytes;
  r.Mode = 0640;
  r.KeepOld = true;
  return r;
}

// What a game asks, and what it got: every kind of call, quiet ones among them.
std::vector<std::string> Play(Host& host, std::vector<int64_t>* times = nullptr,
                              StagedHost* clock = nullptr) {
  std::vector<std::string> got;
  auto note = [&](const std::string& answer) {
    got.push_back(answer);
    if (times && clock) times->push_back(clock->RunMs());
  };
  note(std::to_string(host.FreeMemory()));
  const Date d = host.GetDate();
  note(std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day));
  for (int i = 0; i < 30; ++i) {
    const TimeOfDay t = host.GetTimeOfDay();
    note(std::to_string(t.Hour) + ":" + std::to_string(t.Minute) + ":" + std::to_string(t.Second) +
         "." + std::to_string(t.Hundredths));
    note(host.KeyWaiting() ? "key" : "none");
  }
  note(std::to_string(host.ReadKey()));
  note(std::to_string(host.ReadKey()));
  note(host.BothShiftsHeld() ? "held" : "not held");
  note(host.InsertToggle() ? "on" : "off");
  note(host.BothShiftsHeld() ? "held" : "not held");
  const std::string path = host.ResolveHighScoreFile("dhigh.duv");
  note(path);
  const HighScoreFileRead r = host.ReadHighScoreFile(path);
  note(std::to_string(static_cast<int>(r.State)) + " " + r.Bytes + " " + std::to_string(r.Cut));
  note(std::to_string(host.LockHighScoreFile(path)->Error()));
  const auto failure = host.ReplaceHighScoreFile(SaveOf(path, "new table"));
  note(failure ? failure->File + " " + std::to_string(failure->Error) : "saved");
  note(host.KeyWaiting() ? "key" : "none");
  return got;
}

// The same play with the boss screen shown all through it.
std::vector<std::string> PlayBehindTheBossScreen(Host& host, std::vector<int64_t>* times = nullptr,
                                                 StagedHost* clock = nullptr) {
  host.BossScreenShown(true);
  std::vector<std::string> got = Play(host, times, clock);
  host.BossScreenShown(false);
  return got;
}

struct Recorded {
  std::vector<std::string> Answers;
  std::vector<int64_t> Times;
  Recording Made;
  std::vector<bool> BossScreens;  // what the recorded host was told of the boss screen
};

// Plays against a staged host through a recorder, and reads the recording back.
Recorded RecordAPlay(const std::function<void(StagedHost&)>& setUp, decltype(&Play) play = Play) {
  auto inner = std::make_unique<StagedHost>();
  StagedHost& staged = *inner;
  staged.CannedRead.State = HighScoreFileState::Read;
  for (int c = 0; c < 256; ++c) staged.CannedRead.Bytes += static_cast<char>(c);
  staged.CannedRead.Mode = 0600;
  staged.CannedSaveFailure = SaveFailure{SaveStep::Renaming, "a b%c", ENOSPC, false};
  setUp(staged);
  const std::string file = (NewScratchDir("recording") / "run.duvrec").string();
  std::string error;
  RecordingHeader header{"duvo test", "abc", "fake", staged.GivenTickMs, true, 5, {"/h"}};
  std::unique_ptr<RecordingSink> sink = NewRecordingFile(file, error);
  EXPECT_TRUE(sink) << error;
  std::unique_ptr<Host> recorder =
      MakeRecorder(std::move(inner), staged, header, std::move(sink), file);
  Recorded out;
  out.Answers = play(*recorder, &out.Times, &staged);
  out.BossScreens = staged.BossScreens;
  recorder->Shutdown();
  bool cut = true;
  std::optional<Recording> parsed = ReadRecordingBack(file, error, &cut);
  EXPECT_TRUE(parsed && !cut) << error;
  if (parsed) out.Made = std::move(*parsed);
  return out;
}

// Replays into a fresh staged host, which has no keys and other files: every answer must come from
// the recording.
std::unique_ptr<Host> ReplayInto(StagedHost& stage, Recording recording) {
  return MakeReplayer(std::make_unique<FakeHost>(), stage, std::move(recording), "run.duvrec");
}

TEST(Replay, GivesBackEveryAnswerInOrderAtItsTime) {
  const Recorded recorded = RecordAPlay([](StagedHost&) {});
  EXPECT_EQ(recorded.Made.Header.Arguments, std::vector<std::string>{"/h"});
  StagedHost stage;
  std::unique_ptr<Host> replay = ReplayInto(stage, recorded.Made);
  EXPECT_EQ(Play(*replay), recorded.Answers);
  // One time per answered call, the same as the recorded host's own clock.
  EXPECT_EQ(stage.ReachedMs, recorded.Times);
  EXPECT_EQ(stage.Saved, std::vector<std::string>{"new table"});
}

// A real clock moves on all the time: within quiet calls it may drift a little before the time is
// noted, so a replay keeps its times to within that drift.
TEST(Replay, KeepsARealClocksTimesToWithinTheDrift) {
  const Recorded recorded = RecordAPlay([](StagedHost& h) {
    h.GivenTickMs = 0;
    h.GivenQuietDriftMs = 10;
  });
  // The fake clock ticks 1 ms a call, which a host whose TickMs is 0 does not claim to: the times
  // come from the notes alone.
  StagedHost stage;
  std::unique_ptr<Host> replay = ReplayInto(stage, recorded.Made);
  EXPECT_EQ(Play(*replay), recorded.Answers);
  ASSERT_EQ(stage.ReachedMs.size(), recorded.Times.size());
  for (size_t i = 0; i < stage.ReachedMs.size(); ++i) {
    EXPECT_LE(stage.ReachedMs[i], recorded.Times[i]) << "call " << i + 1;
    EXPECT_LT(recorded.Times[i] - stage.ReachedMs[i], 10) << "call " << i + 1;
  }
}

// A recording's entries as its file writes them.
std::string EntriesText(const Recording& recording) {
  std::string text;
  int64_t clock = 0;
  for (const RecordedEntry& e : recording.Entries) {
    text += EntryText(e, clock);
    if (e.Type == RecordedEntry::Kind::Clock) clock = e.Value;
  }
  return text;
}

TEST(Replay, WritesQuietCallsAsCountsAndClocksAsDifferences) {
  const Recorded recorded = RecordAPlay([](StagedHost&) {});
  const std::string text = EntriesText(recorded.Made);
  // Passes of a clock read that shows every hundredth and a poll, 1 ms each: a clock entry each
  // hundredth, and the calls between them as counts.
  EXPECT_TRUE(text.starts_with("memory 123456\ndate 2000-01-01\nclock 4320000\nquiet 9\nclock 1\n"))
      << text;
  EXPECT_NE(text.find("read /scores/dhigh.duv read 600 0 0 0 AAECAwQF"), std::string::npos);
  EXPECT_NE(text.find("save /scores/dhigh.duv 9 "), std::string::npos);
  EXPECT_NE(text.find(" 640 1 failed renaming 28 0 a%20b%25c\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.rfind("end")), "end - 0\n");
}

// The boss screen is the window's business only: the recorder and the replayer hand it on to the
// host that shows the game, and the recording holds nothing of it.
TEST(Replay, HandsTheBossScreenOnAndRecordsNothingOfIt) {
  const Recorded plain = RecordAPlay([](StagedHost&) {});
  const Recorded recorded = RecordAPlay([](StagedHost&) {}, PlayBehindTheBossScreen);
  EXPECT_EQ(recorded.BossScreens, (std::vector<bool>{true, false}));
  EXPECT_EQ(recorded.Answers, plain.Answers);
  EXPECT_EQ(EntriesText(recorded.Made), EntriesText(plain.Made));

  StagedHost stage;
  auto output = std::make_unique<StagedHost>();
  StagedHost& shown = *output;
  std::unique_ptr<Host> replay =
      MakeReplayer(std::move(output), stage, recorded.Made, "run.duvrec");
  EXPECT_EQ(PlayBehindTheBossScreen(*replay), recorded.Answers);
  EXPECT_EQ(shown.BossScreens, (std::vector<bool>{true, false}));
}

struct Departure {
  const char* Name;
  std::function<void(Host&)> play;
  const char* Message;  // a regular expression
};

void PrintTo(const Departure& d, std::ostream* os) {
  *os << d.Name;
}

class ReplayDeparture : public testing::TestWithParam<Departure> {};

TEST_P(ReplayDeparture, StopsWithOneLineNamingTheCall) {
  const Recorded recorded = RecordAPlay([](StagedHost&) {});
  EXPECT_EXIT(
      {
        StagedHost stage;
        std::unique_ptr<Host> replay = ReplayInto(stage, recorded.Made);
        GetParam().play(*replay);
      },
      testing::ExitedWithCode(ExitCode(ExitStatus::BadInput)), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayDeparture,
    testing::Values(
        Departure{"AnotherKindOfCall",
                  [](Host& h) {
                    h.FreeMemory();
                    h.ReadKey();
                  },
                  "^duvo: replay run.duvrec: call 2: the recording has a date read \\(date "
                  "2000-01-01\\), the game asks for a key read\n$"},
        Departure{"AKeyReadAmongQuietCalls",
                  [](Host& h) {
                    h.FreeMemory();
                    h.GetDate();
                    h.GetTimeOfDay();
                    h.ReadKey();
                  },
                  "call 4: the recording has [0-9]+ more calls with the answer of the call "
                  "before, the game asks for a key read\n$"},
        Departure{"ASaveOfOtherBytes",
                  [](Host& h) {
                    h.FreeMemory();
                    h.GetDate();
                    for (int i = 0; i < 30; ++i) h.GetTimeOfDay(), h.KeyWaiting();
                    h.ReadKey(), h.ReadKey(), h.BothShiftsHeld(), h.InsertToggle();
                    h.BothShiftsHeld();
                    const std::string path = h.ResolveHighScoreFile("dhigh.duv");
                    h.ReadHighScoreFile(path);
                    h.LockHighScoreFile(path);
                    h.ReplaceHighScoreFile(SaveOf(path, "other table"));
                  },
                  "call 71: the recording has a save of the table file \\(save /scores/dhigh.duv "
                  "9 [0-9a-f]+ 640 1 failed renaming 28 0 a%20b%25c\\), the game asks for a "
                  "save \\(save /scores/dhigh.duv 11 "},
        Departure{"AfterTheEnd",
                  [](Host& h) {
                    Play(h);
                    h.KeyWaiting();
                  },
                  "the recording has the end of the run \\(status 0\\), the game asks for a "
                  "poll for a key\n$"},
        Departure{"TheGameEndsEarly",
                  [](Host& h) {
                    h.FreeMemory();
                    h.Shutdown();
                  },
                  "call 1: the recording has a date read \\(date 2000-01-01\\), the game asks for "
                  "the end of the run \\(status 0\\)\n$"}),
    [](const testing::TestParamInfo<Departure>& c) { return std::string(c.param.Name); });

}  // namespace
