// A recorded run replays to the same screens, the same sound and the same saved table, without
// touching the high-score file of the folder it replays in; a recording that is damaged, made by
// another version or departed from stops with one line and status 2, and so does one cut short
// (a run killed), once it has replayed up to its cut. A crafted file costs little time or memory.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <regex>
#include <thread>

#include "run_duvo.h"
#include "support/high_score_files.h"
#include "support/sanitizers.h"

namespace {

namespace fs = std::filesystem;

// A two-player game that ends with both name entries and a save.
const std::string GameWithASave = PlayAGame +
                                  "type Eins\nkey Enter\nkey Enter\nwait 20\ntype Zwei\nkey Enter\n"
                                  "wait 20\nkey Enter\nwait 20\n";

std::string Unpacked(const fs::path& file) {
  std::string text;
  gzFile f = gzopen(file.c_str(), "rb");
  char buffer[4096];
  for (int n; f != nullptr && (n = gzread(f, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  if (f != nullptr) gzclose(f);
  return text;
}

void Pack(const fs::path& file, const std::string& text) {
  gzFile f = gzopen(file.c_str(), "wb");
  gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
  gzclose(f);
}

DuvoRun Record(const std::string& script) {
  return RunDuvo(script, "", {{"DUVO_RECORD", "run.duvrec"}, {"DUVO_TIME", "2024-03-05T10:00:00"}});
}

// Replays file in a run folder of its own, with an optional script of waits and dumps.
DuvoRun Replay(const fs::path& file, const std::string& script = "") {
  return RunDuvo(script, "", {{"DUVO_REPLAY", file.string()}});
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ReplayRun, GivesTheSameScreensSoundAndTable) {
  const DuvoRun recorded = Record(GameWithASave);
  ASSERT_EQ(recorded.Status, 3) << recorded.Err;
  ASSERT_TRUE(recorded.Has("dhigh.duv"));
  const DuvoRun replayed = Replay(recorded.Dir / "run.duvrec");
  ExpectReplayedAsRecorded(replayed, recorded);
  EXPECT_FALSE(replayed.Has("dhigh.duv")) << "a replay never writes the real table";
}

// The table of the folder a replay runs in is neither read nor written: the game sees the one it
// saw when it was recorded.
TEST(ReplayRun, LeavesTheFoldersTableAlone) {
  const DuvoRun recorded = Record(GameWithASave);
  ASSERT_EQ(recorded.Status, 3) << recorded.Err;
  DuvoRun replayed;
  replayed.Dir = NewScratchDir("replay");
  const std::string other = NegativeTable();
  { std::ofstream(replayed.Dir / "dhigh.duv", std::ios::binary) << other; }
  fs::create_directories(replayed.Dir / "dump");
  const std::string command = "cd '" + replayed.Dir.string() +
                              "' && env -u DISPLAY DUVO_BACKEND=headless DUVO_DUMP=dump "
                              "DUVO_REPLAY='" +
                              (recorded.Dir / "run.duvrec").string() +
                              "' '" DUVO_BINARY "' >stdout 2>stderr";
  const int raw = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 3) << replayed.File("stderr");
  EXPECT_EQ(replayed.File("dhigh.duv"), other);
  EXPECT_FALSE(replayed.Has("dhigh.duv.bak"));
  EXPECT_FALSE(replayed.Has("dhigh.duv.lock"));
  EXPECT_EQ(replayed.File("dump/final.txt"), recorded.File("dump/final.txt"));
}

TEST(ReplayRun, TakesDumpsFromItsScriptButNoKeys) {
  const DuvoRun recorded = Record(GameWithASave);
  const DuvoRun dumped = Replay(recorded.Dir / "run.duvrec", "wait 30\ndump start\n");
  EXPECT_EQ(dumped.Status, 3) << dumped.Err;
  EXPECT_TRUE(dumped.Has("dump/start.png"));
  EXPECT_EQ(dumped.File("dump/final.txt"), recorded.File("dump/final.txt"));
  const DuvoRun typed = Replay(recorded.Dir / "run.duvrec", "wait 30\nkey x\n");
  EXPECT_EQ(typed.Status, 2);
  EXPECT_EQ(typed.Err,
            "duvo: script line 2: a replay takes its keys from the recording; its script may only "
            "wait and dump\n");
}

struct Damage {
  const char* Name;
  std::function<std::string(const std::string&)> change;  // of the unpacked text
  const char* Message;  // how the one line goes on after "duvo: replay FILE: "
  bool Departs;         // the replay started and departed: the screen where it did is dumped
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.Name;
}

class ReplayOfAChangedRecording : public testing::TestWithParam<Damage> {};

TEST_P(ReplayOfAChangedRecording, StopsWithOneLine) {
  const DuvoRun recorded = Record(GameWithASave);
  const fs::path changed = recorded.Dir / "changed.duvrec";
  Pack(changed, GetParam().change(Unpacked(recorded.Dir / "run.duvrec")));
  const DuvoRun replayed = Replay(changed);
  EXPECT_EQ(replayed.Status, 2);
  EXPECT_EQ(Lines(replayed.Err), 1) << replayed.Err;
  EXPECT_EQ(replayed.Err.rfind("duvo: replay " + changed.string() + ": " + GetParam().Message, 0),
            0u)
      << replayed.Err;
  EXPECT_EQ(replayed.Has("dump/final.png"), GetParam().Departs);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayOfAChangedRecording,
    testing::Values(
        Damage{"AnotherVersion",
               [](const std::string& text) {
                 return Replaced(text, "build duvo%20", "build duvo%200.");
               },
               "recorded by duvo 0.1.0.0 (commit ", false},
        Damage{"AnotherFormat",
               [](const std::string& text) {
                 return Replaced(text, "DUVO-REPLAY 1", "DUVO-REPLAY 7");
               },
               "line 1: format 7 is not the one this program reads (1)\n", false},
        Damage{"AnUnknownEntry",
               [](const std::string& text) { return Replaced(text, "\nfound\n", "\nfund\n"); },
               "line 23: 'fund' is not an entry\n", false},
        Damage{"CutBeforeItsEnd",
               [](const std::string& text) { return text.substr(0, text.find("\nkey 13\n") + 1); },
               "call 501: the recording is cut short after line 23 (entry 15); it replayed up to "
               "there\n",
               true},
        Damage{"AKeyLeftOut",
               [](const std::string& text) { return Replaced(text, "\nkey 13\n", "\n"); },
               "call 502: the recording has 108 more calls with the answer of the call before, the "
               "game asks for a key read\n",
               true}),
    [](const testing::TestParamInfo<Damage>& c) { return std::string(c.param.Name); });

// Random damage to the compressed file: the same run, when the damage hit a part of the gzip
// header that nothing checks, or one line and status 2; never a crash.
TEST(ReplayRun, ADamagedFileEndsWithOneLineNeverACrash) {
  const DuvoRun recorded = Record(GameWithASave);
  const std::string packed = recorded.File("run.duvrec");
  std::mt19937 random(2024);
  for (int i = 0; i < 40; ++i) {
    std::string damaged = packed;
    const size_t at = random() % damaged.size();
    damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
    if (i % 4 == 3) damaged.resize(random() % damaged.size());
    const fs::path file = recorded.Dir / ("damaged" + std::to_string(i) + ".duvrec");
    { std::ofstream(file, std::ios::binary) << damaged; }
    const DuvoRun replayed = Replay(file);
    SCOPED_TRACE("byte " + std::to_string(at) + " of " + file.string());
    if (replayed.Status == 3) {
      EXPECT_EQ(replayed.File("dump/final.png"), recorded.File("dump/final.png"));
    } else {
      EXPECT_EQ(replayed.Status, 2);
      EXPECT_EQ(Lines(replayed.Err), 1) << replayed.Err;
      EXPECT_EQ(replayed.Err.rfind("duvo: replay " + file.string() + ": ", 0), 0u) << replayed.Err;
    }
  }
}

TEST(ReplayRun, RecordingAndReplayingAtOnceIsABadSetting) {
  const DuvoRun run = RunDuvo("", "", {{"DUVO_RECORD", "a"}, {"DUVO_REPLAY", "b"}});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "duvo: bad setting DUVO_REPLAY=\"b\": accepted only without DUVO_RECORD\n");
}

TEST(ReplayRun, ARecordingThatCannotBeWrittenStopsBeforeTheStart) {
  const DuvoRun run = RunDuvo("", "", {{"DUVO_RECORD", "no/such/folder/run.duvrec"}});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err,
            "duvo: cannot write the recording no/such/folder/run.duvrec: No such file or "
            "directory\n");
  EXPECT_EQ(run.Out, "");
}

TEST(ReplayRun, AMissingRecordingIsNamed) {
  const DuvoRun run = RunDuvo("", "", {{"DUVO_REPLAY", "missing.duvrec"}});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "duvo: replay missing.duvrec: No such file or directory\n");
}

// ---- crafted files and killed runs, the program on its own ----

// The program in its own process: started, and then waited for or killed.
class Program {
 public:
  Program(const fs::path& dir, const std::string& settings) {
    const std::string command = "cd '" + dir.string() +
                                "' && exec env -u DISPLAY DUVO_BACKEND=headless " + settings +
                                " '" DUVO_BINARY "' >stdout 2>stderr";
    pid_ = fork();
    if (pid_ == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // The status, or -1 after a signal; peakKb: the most memory it held.
  int Wait(long* peakKb = nullptr) {
    int status = 0;
    struct rusage usage {};
    if (wait4(pid_, &status, 0, &usage) != pid_) return -2;
    if (peakKb != nullptr) *peakKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() { kill(pid_, SIGKILL); }

 private:
  pid_t pid_;
};

// A gzip member of its own: members one after the other are one file, as gzip reads it, so that a
// huge text is made of a few compressed pieces.
std::string Member(const std::string& text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// This build's header, so that a crafted file passes the check of the version.
std::string ThisBuildsHeader() {
  const DuvoRun recorded = Record("wait 20\n");
  const std::string text = Unpacked(recorded.Dir / "run.duvrec");
  return text.substr(0, text.find("\nbegin\n") + 7);
}

struct Crafted {
  const char* Name;
  std::string Piece;  // a MiB or so of text, repeated
  int Times;
  std::string Tail;
  std::string Message;  // how the one line goes on after "duvo: replay FILE: "
};

// As a tester made them: 100 MiB of polls that found a key in a file of 150 KB, and a line of 500
// million spaces. Each ends at once, in one line and with status 2, in little memory.
TEST(ReplayRun, ACraftedRecordingEndsQuicklyInOneLineAndLittleMemory) {
  const std::string header = ThisBuildsHeader();
  std::string found;
  while (found.size() < (size_t{1} << 20)) found += "found\n";
  const Crafted cases[] = {
      {"found", found, 100, "end - 0\n",
       "call 1: the recording has a poll for a key (found), the game asks"},
      {"spaces", std::string(size_t{1} << 20, ' '), 477, "\nend - 0\n",
       "line " + std::to_string(Lines(header) + 1) + ": longer than 1 MiB\n"},
  };
  const fs::path dir = NewScratchDir("crafted");
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path file = dir / (std::string(c.Name) + ".duvrec");
    {
      std::ofstream out(file, std::ios::binary);
      out << Member(header);
      const std::string piece = Member(c.Piece);
      for (int i = 0; i < c.Times; ++i) out << piece;
      out << Member(c.Tail);
    }
    EXPECT_LT(fs::file_size(file), size_t{600} << 10);
    const auto start = std::chrono::steady_clock::now();
    Program replay(dir, "DUVO_REPLAY='" + file.string() + "'");
    long peakKb = 0;
    EXPECT_EQ(replay.Wait(&peakKb), 2);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string err = Slurp(dir / "stderr");
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_EQ(err.rfind("duvo: replay " + file.string() + ": " + c.Message, 0), 0u) << err;
    // Far below the gigabytes that holding it whole took; the sanitizer's shadow comes on top.
    EXPECT_LT(peakKb, (AddressSanitizer ? 512 : 64) * 1024) << "KiB at the most";
    EXPECT_LT(seconds, AddressSanitizer ? 300 : 30);
  }
}

// A recorded run killed in the middle keeps what it recorded up to a few seconds before; its
// recording replays up to there, the save of its game included, and then stops in one line that
// says where it was cut.
TEST(ReplayRun, ARecordingOfARunKilledReplaysUpToItsCut) {
  const fs::path dir = NewScratchDir("killed");
  { std::ofstream(dir / "script") << GameWithASave << "wait 2000000000\n"; }
  const fs::path recording = dir / "run.duvrec";
  Program run(dir, "DUVO_SCRIPT=script DUVO_RECORD=run.duvrec DUVO_TIME=2024-03-05T10:00:00");
  // The first flush comes a few seconds into the run, long after the game and its save.
  for (int i = 0; i < 300 && (!fs::exists(recording) || fs::file_size(recording) == 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run.Kill();
  EXPECT_EQ(run.Wait(), -1);
  ASSERT_TRUE(fs::exists(dir / "dhigh.duv")) << "the game was saved before the kill";

  const std::string text = Unpacked(recording);
  const int whole = Lines(text);
  const int header = Lines(text.substr(0, text.find("\nbegin\n") + 7));
  ASSERT_GT(whole, header) << "nothing was recorded: " << text;
  const DuvoRun replayed = Replay(recording);
  EXPECT_EQ(replayed.Status, 2) << replayed.Err;
  const std::regex line("duvo: replay " + recording.string() +
                        ": call [0-9]+: the recording is cut short after line " +
                        std::to_string(whole) + " \\(entry " + std::to_string(whole - header) +
                        "\\); it replayed up to there\n");
  EXPECT_TRUE(std::regex_match(replayed.Err, line)) << replayed.Err;
  EXPECT_TRUE(replayed.Has("dump/final.png"));
  EXPECT_EQ(replayed.File("dump/dhigh.duv"), Slurp(dir / "dhigh.duv"))
      << "the replay did not reach the save";
}

}  // namespace
