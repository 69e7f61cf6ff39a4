// The script read as the program runs: a pipe, a device without end, a file too big to hold, all
// with bounded memory and a prompt end at a bad line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "e2e/run_duvo.h"
#include "support/sanitizers.h"
#include "support/scratch_dir.h"

namespace {

// A run that goes wrong must fail the test, not take the machine: a time limit, and a limit of
// address space far above what the program needs (the address sanitizer reserves terabytes, so
// it goes without).
std::string Limits() {
  return std::string(AddressSanitizer ? "" : "ulimit -v 262144 && ") + "timeout 20 ";
}

int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

bool HasControlCharacters(const std::string& text) {
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) return true;
  return false;
}

struct TimedRun {
  DuvoRun Run;
  double Seconds = 0;
};

TimedRun RunTimed(const std::string& script, const std::map<std::string, std::string>& env) {
  const auto start = std::chrono::steady_clock::now();
  TimedRun timed;
  timed.Run = RunDuvo(script, "", env, Limits());
  timed.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return timed;
}

TEST(ScriptStream, DevZeroIsABadFirstLineAndEndsAtOnce) {
  const TimedRun timed = RunTimed("", {{"DUVO_SCRIPT", "/dev/zero"}});
  const DuvoRun& run = timed.Run;
  EXPECT_EQ(run.Status, 2) << run.Err.substr(0, 400);
  EXPECT_EQ(CountLines(run.Err), 1) << run.Err.substr(0, 400);
  EXPECT_LT(run.Err.size(), 1200u);
  EXPECT_EQ(run.Err.rfind("duvo: /dev/zero, line 1: \"\\x00\\x00", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find("at most 65536 bytes"), std::string::npos) << run.Err;
  EXPECT_FALSE(HasControlCharacters(run.Err));
  EXPECT_LT(timed.Seconds, 5.0);
  EXPECT_FALSE(run.Has("dump/final.png"));
}

TEST(ScriptStream, ABigFileWithABadLastLineEndsBeforeTheStartWithoutBeingHeld) {
  const std::filesystem::path path = ScratchDir() / "big-script";
  constexpr int GoodLines = 3000000;  // 21 MB
  {
    std::ofstream file(path, std::ios::binary);
    const std::string block = [] {
      std::string b;
      for (int i = 0; i < 1000; ++i) b += "wait 0\n";
      return b;
    }();
    for (int i = 0; i < GoodLines / 1000; ++i) file << block;
    file << "wait \x1b]0;title\x07\n";
  }
  const TimedRun timed = RunTimed("", {{"DUVO_SCRIPT", path.string()}});
  const DuvoRun& run = timed.Run;
  EXPECT_EQ(run.Status, 2) << run.Err.substr(0, 400);
  EXPECT_EQ(run.Out, "") << "the program started";
  EXPECT_EQ(CountLines(run.Err), 1) << run.Err.substr(0, 400);
  EXPECT_NE(run.Err.find("line " + std::to_string(GoodLines + 1) + ": \"wait \\x1b]0;title\\x07\""),
            std::string::npos)
      << run.Err.substr(0, 400);
  EXPECT_FALSE(HasControlCharacters(run.Err));
}

// A FIFO whose writer gives text and then holds it open until the run has ended (or closes it at
// once), so that the run cannot wait for the script's end.
class FifoWriter {
 public:
  FifoWriter(const std::filesystem::path& path, std::string text, bool holdOpen)
      : path_(path), previousPipe_(std::signal(SIGPIPE, SIG_IGN)) {
    std::filesystem::remove(path_);
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    thread_ = std::thread([this, text = std::move(text), holdOpen] { Write(text, holdOpen); });
  }
  ~FifoWriter() {
    runEnded_.set_value();
    thread_.join();
    std::filesystem::remove(path_);
    std::signal(SIGPIPE, previousPipe_);
  }

 private:
  void Write(const std::string& text, bool holdOpen) {
    // Opened without blocking, again and again until the program opens its end: a program that
    // never does must not hang the test.
    int fd = -1;
    for (int i = 0; i < 1000 && fd < 0; ++i) {
      fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0) << "the program never opened the FIFO";
    ::fcntl(fd, F_SETFL, 0);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    if (holdOpen) runEnded_.get_future().wait();
    ::close(fd);
  }

  std::filesystem::path path_;
  void (*previousPipe_)(int);
  std::promise<void> runEnded_;
  std::thread thread_;
};

std::filesystem::path FifoPath() {
  return ScratchDir() / "fifo";
}

TEST(ScriptStream, AFifoRunsItsCommandsAndEndsAtTheBadLineWhileItsWriterWaits) {
  const std::filesystem::path fifo = FifoPath();
  TimedRun timed;
  {
    FifoWriter writer(fifo, "wait 10\ndump before\n\nbogus \x1b[2J\x1b[31m\nquit\n", true);
    timed = RunTimed("", {{"DUVO_SCRIPT", fifo.string()}});
  }
  const DuvoRun& run = timed.Run;
  EXPECT_EQ(run.Status, 2) << run.Err;
  EXPECT_EQ(CountLines(run.Err), 1) << run.Err;
  EXPECT_NE(run.Err.find("line 4: \"bogus \\x1b[2J\\x1b[31m\": unknown command"), std::string::npos)
      << run.Err;
  EXPECT_FALSE(HasControlCharacters(run.Err));
  // Read as it ran: the commands before the bad line had their effect.
  EXPECT_TRUE(run.Has("dump/before.png"));
  EXPECT_NE(run.Out.find("Freier Heap"), std::string::npos);
  EXPECT_FALSE(run.Has("dump/final.png"));
  EXPECT_LT(timed.Seconds, 10.0);
}

TEST(ScriptStream, AFifoThatEndsIsAScriptUsedUp) {
  const std::filesystem::path fifo = FifoPath();
  DuvoRun run;
  {
    FifoWriter writer(fifo, "wait 20\ndump help\n", false);
    run = RunDuvo("", "/h", {{"DUVO_SCRIPT", fifo.string()}}, Limits());
  }
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.File("dump/help.txt").find("Ziel des Spieles"), std::string::npos);
  EXPECT_TRUE(run.Has("dump/final.png"));
}

}  // namespace
