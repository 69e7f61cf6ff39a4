/*
 * Checks how a script is read piece by piece from a source that may split it anywhere, run without
 * end or fail. Most tests hand a ScriptSource to ReadAll, which pulls commands from a ScriptReader
 * until it gives no more and keeps them with the stop reason, the error and the most bytes held.
 * Memory sources vary the piece sizes, two sources defined here never end or break off, and a pipe
 * supplies a real descriptor. VisibleText, whose escaped form the error reports share, is also
 * checked directly.
 */
#include "hosts/headless/script_reader.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "hosts/headless/visible_text.h"

namespace {

using Kind = ScriptCommand::Kind;

struct Read {
  std::vector<ScriptCommand> Commands;
  ScriptReader::Stop Stop = ScriptReader::Stop::None;
  std::string Error;
  size_t Held = 0;  // the most the reader held at any command
};

// Next returns false for the end, a bad line and a failed read alike, so Stop and Error are taken
// after the loop to tell these apart.
Read ReadAll(ScriptSource& source) {
  ScriptReader reader(source);
  Read read;
  ScriptCommand cmd;
  while (reader.Next(cmd)) {
    read.Commands.push_back(cmd);
    read.Held = std::max(read.Held, reader.HeldBytes());
  }
  // The call to Next that gave no command skipped the loop body, so what the reader held then is
  // measured here. Without this, a source whose first line is too long would report 0.
  read.Held = std::max(read.Held, reader.HeldBytes());
  read.Stop = reader.Stopped();
  read.Error = reader.Error();
  return read;
}

Read ReadText(const std::string& text, std::vector<size_t> chunks = {}) {
  MemoryScriptSource source(text, std::move(chunks));
  return ReadAll(source);
}

// The most a reader may hold: one line at its limit with a carriage return, and its buffer.
constexpr size_t HeldAtMost = MaxScriptLineBytes + 2 + 4096;

TEST(ScriptReader, PiecesOfAnySizeGiveTheCommandsOfTheWholeText) {
  const std::string text =
      "# start\r\nwait 150\r\n\r\nkey Esc\ntype Grüße\n#\nshift both\ndump a-b\nquit";
  // Small pieces can part a carriage return from its line feed, or the two UTF-8 bytes of ü, and
  // the commands must not change.
  const std::vector<std::vector<size_t>> pieces = {{}, {1}, {2, 3}, {7, 1, 300}, {4096}, {0, 5}};
  for (const auto& chunks : pieces) {
    const Read read = ReadText(text, chunks);
    ASSERT_EQ(read.Stop, ScriptReader::Stop::End) << read.Error;
    EXPECT_EQ(read.Error, "");
    ASSERT_EQ(read.Commands.size(), 6u) << chunks.size();
    const Kind kinds[] = {Kind::Wait, Kind::Keys, Kind::Keys, Kind::Shift, Kind::Dump, Kind::Quit};
    const int lines[] = {2, 4, 5, 7, 8, 9};
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(read.Commands[i].Type, kinds[i]) << i;
      EXPECT_EQ(read.Commands[i].LineNumber, lines[i]) << i;
    }
    EXPECT_EQ(read.Commands[0].Hundredths, 150);
    // Each two-byte UTF-8 letter becomes one byte of the PC character set: ü is 129 and ß is 225.
    EXPECT_EQ(read.Commands[2].Keys, (std::vector<uint8_t>{'G', 'r', 129, 225, 'e'}));
    EXPECT_EQ(read.Commands[4].Name, "a-b");
  }
}

TEST(ScriptReader, ALineLongerThanTheLimitIsBadAndNotHeldWhole) {
  const std::string type = "type ";
  // The limit counts the whole line, its command word included, but not a carriage return at its
  // end. With 65536 bytes, "type " leaves room for 65531 letters; one more is bad. A comment gets
  // no exemption: "# " and 65536 signs make 65538 bytes.
  const struct {
    std::string line;
    bool good;
  } cases[] = {
      {type + std::string(MaxScriptLineBytes - type.size(), 'a'), true},
      {type + std::string(MaxScriptLineBytes - type.size(), 'a') + "\r", true},
      {type + std::string(MaxScriptLineBytes - type.size() + 1, 'a'), false},
      {"# " + std::string(MaxScriptLineBytes, '#'), false},
      {std::string(10 * MaxScriptLineBytes, 'x'), false},
  };
  for (const auto& c : cases) {
    for (const std::vector<size_t>& chunks : {std::vector<size_t>{}, std::vector<size_t>{999}}) {
      const Read read = ReadText("wait 1\n" + c.line + "\nquit\n", chunks);
      EXPECT_LE(read.Held, HeldAtMost);
      if (c.good) {
        EXPECT_EQ(read.Stop, ScriptReader::Stop::End) << read.Error.substr(0, 300);
        ASSERT_EQ(read.Commands.size(), 3u);
        EXPECT_EQ(read.Commands[1].Keys.size(), MaxScriptLineBytes - type.size());
        continue;
      }
      EXPECT_EQ(read.Stop, ScriptReader::Stop::BadLine) << c.line.size();
      EXPECT_EQ(read.Error.rfind("line 2: \"", 0), 0u) << read.Error.substr(0, 300);
      EXPECT_NE(read.Error.find("at most 65536 bytes"), std::string::npos) << read.Error;
      // The report stays short even for the line of ten times the limit, because it quotes just
      // the beginning.
      EXPECT_LT(read.Error.size(), 300u);
    }
  }
}

// Like /dev/zero: bytes without end and without a line feed.
class EndlessZeros : public ScriptSource {
 public:
  // Fills the whole buffer at each call and never reports an end or a failure, so the reading
  // stops only if the reader itself gives up.
  long Read(char* buffer, size_t capacity, std::string&) override {
    std::memset(buffer, 0, capacity);
    Given += capacity;
    return static_cast<long>(capacity);
  }
  size_t Given = 0;
};

TEST(ScriptReader, ASourceWithoutLineFeedsEndsAtTheLimit) {
  EndlessZeros zeros;
  const Read read = ReadAll(zeros);
  EXPECT_EQ(read.Stop, ScriptReader::Stop::BadLine);
  EXPECT_TRUE(read.Commands.empty());
  // Given counts what the reader asked for, not just what it kept: a reader that threw the zeros
  // away but went on reading would fail here or never finish.
  EXPECT_LE(zeros.Given, HeldAtMost);
  EXPECT_LE(read.Held, HeldAtMost);
  // The zeros are shown as escapes, 200 of them, and nothing of them reaches a terminal raw.
  EXPECT_EQ(read.Error.rfind("line 1: \"\\x00\\x00", 0), 0u) << read.Error;
  EXPECT_EQ(read.Error.find('\0'), std::string::npos);
  EXPECT_NE(read.Error.find(VisibleText(std::string(200, '\0'), 200) + "...\""), std::string::npos);
}

// Text and then a failure, as a disk or a device gives it part-way.
class FailingSource : public ScriptSource {
 public:
  explicit FailingSource(std::string text) : text_(std::move(text)) {}
  // The first call hands out the text and the next one fails. The text must fit into one buffer,
  // since whatever exceeds the capacity is never given.
  long Read(char* buffer, size_t capacity, std::string& why) override {
    if (given_) {
      why = "Input/output error";
      return -1;
    }
    given_ = true;
    const size_t n = std::min(capacity, text_.size());
    std::memcpy(buffer, text_.data(), n);
    return static_cast<long>(n);
  }

 private:
  std::string text_;
  bool given_ = false;
};

TEST(ScriptReader, AFailedReadStopsTheScriptAndIsNoShortEnd) {
  FailingSource source("wait 1\nkey a\nkey");
  const Read read = ReadAll(source);
  // The tail "key" has no line feed. At a proper end such a line would be parsed, as "quit" is in
  // the first test; after a failure it must be dropped, and the stop reason must not be End.
  EXPECT_EQ(read.Stop, ScriptReader::Stop::ReadFailed);
  EXPECT_EQ(read.Error, "Input/output error");
  // The line the failure cut short is not taken for a command.
  ASSERT_EQ(read.Commands.size(), 2u);
  EXPECT_EQ(read.Commands[1].Keys, std::vector<uint8_t>{'a'});
}

TEST(ScriptReader, ABadLineIsReportedVisiblyAndCut) {
  // The cut counts characters, not bytes: "bogus " and 194 x make 200, and so do ä and 199 x,
  // although ä takes two bytes. The literal with \x9b is split because the digit 1 after it would
  // otherwise be read as part of the hex escape.
  const struct {
    std::string line;
    std::string shown;  // what the report holds of it
  } cases[] = {
      {"key \x1b[2J", "\"key \\x1b[2J\": key needs"},
      {"dump \x7f", "\"dump \\x7f\": dump needs"},
      {"dump \xc2\x9b"
       "1m",
       "\"dump \\xc2\\x9b1m\""},  // the terminal's CSI in UTF-8
      {"type \xff", "\"type \\xff\": type: \"\\xff\" is not"},
      {"bad\\x1b", "\"bad\\\\x1b\""},
      {"tab\there", "\"tab\\x09here\""},
      {"bogus " + std::string(300, 'x'), "\"bogus " + std::string(194, 'x') + "...\": unknown"},
      {"ä" + std::string(300, 'x'), "\"ä" + std::string(199, 'x') + "...\""},
  };
  for (const auto& c : cases) {
    const Read read = ReadText("wait 1\n" + c.line + "\n");
    EXPECT_EQ(read.Stop, ScriptReader::Stop::BadLine) << c.line;
    EXPECT_EQ(read.Error.rfind("line 2: ", 0), 0u) << read.Error;
    EXPECT_NE(read.Error.find(c.shown), std::string::npos) << read.Error;
    for (const char ch : read.Error) {
      // Bytes from 0x80 up are let through, as a kept ä consists of them; the cast keeps them from
      // comparing as negative where char is signed.
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_FALSE(b < 0x20 || b == 0x7f) << "a control character in: " << read.Error;
    }
  }
}

TEST(VisibleText, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
  // The limit applies to characters of the input, not to the longer output: four escape characters
  // with a limit of 2 give two full escapes and then the dots. Text of exactly the limit gets no
  // dots. A backslash is doubled so that a typed \x1b can't be mistaken for an escaped byte.
  const struct {
    std::string text;
    size_t most;
    std::string shown;
  } cases[] = {
      {"plain text", 200, "plain text"},
      {"Grüße €", 200, "Grüße €"},
      {std::string("\0\x01\x1f", 3), 200, "\\x00\\x01\\x1f"},
      {"\x1b[31mred", 200, "\\x1b[31mred"},
      {"\xc2\x85 \xc2\xa0", 200,
       "\\xc2\\x85 \xc2\xa0"},          // C1 next line escaped, no-break space kept
      {"\xe2\x82", 200, "\\xe2\\x82"},  // a character cut short
      {"a\\b", 200, "a\\\\b"},
      {"abcdef", 3, "abc..."},
      {"\x1b\x1b\x1b\x1b", 2, "\\x1b\\x1b..."},
      {"äöü", 2, "äö..."},
      {"abc", 3, "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleText(c.text, c.most), c.shown) << c.shown;
}

// Does nothing, but has to be installed: by default SIGUSR1 would end the process instead of
// interrupting the read.
void NoteSignal(int) {}

TEST(FdScriptSource, AReadCutShortByASignalIsReadAgain) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // A handler without SA_RESTART: the blocked read returns with EINTR at every signal.
  struct sigaction action {
  }, saved{};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &saved), 0);
  // Taken before the writer starts, so that the signals go to the thread that reads and not to the
  // writer itself.
  const pthread_t reader = ::pthread_self();
  std::thread writer([&] {
    // Five signals 20 ms apart come before a single byte is written, so the reader finds the pipe
    // empty for about 100 ms. Closing the write end afterwards is what gives the reader its end.
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ::pthread_kill(reader, SIGUSR1);
    }
    const char text[] = "key a\nquit\n";
    EXPECT_EQ(::write(fds[1], text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
    ::close(fds[1]);
  });
  FdScriptSource source(fds[0]);
  const Read read = ReadAll(source);
  // The writer must be done before the old handler returns, or a late signal would meet the
  // default action.
  writer.join();
  ::sigaction(SIGUSR1, &saved, nullptr);
  ::close(fds[0]);
  EXPECT_EQ(read.Stop, ScriptReader::Stop::End) << read.Error;
  ASSERT_EQ(read.Commands.size(), 2u);
  EXPECT_EQ(read.Commands[1].Type, Kind::Quit);
}

}  // namespace
