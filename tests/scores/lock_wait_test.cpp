// The save while another program holds the lock: it waits and says so, over the table's head and
// on standard error, ignores every key but Esc, saves once the lock comes free with the screen as
// it was, and gives up on Esc with the places still in sight. A lock that cannot be taken at all
// is a failed save.
#include <cerrno>
#include <memory>
#include <stdexcept>

#include "pc/dos/program.h"
#include "scores_test_support.h"

namespace {

// Answers busy so many times before it takes the real lock, and keeps what the game noticed.
class BusyLockHost : public RecordingHost {
 public:
  int BusyAnswers = 0;
  int Asked = 0;
  std::vector<std::string> Notices;

  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) override {
    ++Asked;
    if (BusyAnswers > 0) {
      --BusyAnswers;
      return std::make_unique<HighScoreFileLock>(EWOULDBLOCK);
    }
    return RecordingHost::LockHighScoreFile(path);
  }
  void Notice(const std::string& text) override { Notices.push_back(text); }
};

using Screen = std::array<uint8_t, TextColumns * TextRows * 2>;

const std::string WaitingLine =
    "duvo: dhigh.duv.lock is held by another program; waiting to save the high scores (Esc "
    "gives up)";
const std::string GaveUpLine =
    "duvo: gave up waiting for dhigh.duv.lock: the high scores were not saved";

class LockWait : public ScoresTest {
 protected:
  void SetUp() override {
    ScoresTest::SetUp();
    SetHost(&host_);
    WriteFile(HighScoreFileName, old_);
    HighScoreTable[1].Name = "Neu";
    // Every cell of the screen different, so that a cell left changed shows.
    for (int row = 0; row < TextRows; ++row)
      for (int column = 0; column < TextColumns; ++column)
        WriteTextCell(column, row, static_cast<uint8_t>('a' + (row + column) % 26),
                      static_cast<uint8_t>(1 + row % 7));
    before_ = Video.Text;
  }

  // Rows from first to last (counted from 0) of two screens are the same.
  static bool SameRows(const Screen& a, const Screen& b, int first, int last) {
    for (int row = first; row <= last; ++row)
      for (int i = 0; i < TextColumns * 2; ++i)
        if (a[static_cast<size_t>(row * TextColumns * 2 + i)] !=
            b[static_cast<size_t>(row * TextColumns * 2 + i)])
          return false;
    return true;
  }

  BusyLockHost host_;
  const std::string old_ = Repeated('\x07', 600);
  Screen before_{};

  static std::string Repeated(char c, int n) { return std::string(static_cast<size_t>(n), c); }
};

// Busy for a while, with keys typed meanwhile (a character, and an extended key whose scan code is
// Esc's character): each is read and thrown away, the box stays, and once the lock is taken the
// table is saved and the screen is as it was before the wait.
TEST_F(LockWait, WaitsSayingSoAndSavesOnceTheLockIsFree) {
  host_.BusyAnswers = 40;
  host_.TypeLater(std::string("x\0\x1b", 3));
  testing::internal::CaptureStderr();
  SaveHighScores();
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(host_.Asked, 41);
  EXPECT_EQ(ReadFile(HighScoreFileName), HighScoreBytes());
  EXPECT_EQ(err, WaitingLine + "\n");
  EXPECT_EQ(host_.Notices, std::vector<std::string>{WaitingLine});
  EXPECT_TRUE(Video.Text == before_) << "the box was not taken away whole";

  ASSERT_EQ(host_.Reads.size(), 3u) << "each key typed while waiting is read";
  for (const KeySnapshot& read : host_.Reads) {
    EXPECT_EQ(Utf8Row(read.Text, 0, 0, 3), "╔══");
    EXPECT_EQ(Utf8Row(read.Text, 1, 2, 14), "Bitte warten !");
    EXPECT_EQ(read.Attr(2, 1), 0x0F);
    EXPECT_EQ(Utf8Row(read.Text, 2, 2, 68),
              "Ein anderes Programm sperrt gerade die MURVEK-DUVO Highscore-Datei !");
    EXPECT_EQ(Utf8Row(read.Text, 3, 2, 66),
              "Die neuen Einträge werden gespeichert, sobald sie wieder frei ist.");
    EXPECT_EQ(Utf8Row(read.Text, 4, 2, 40), "Esc, um ohne Speichern abzubrechen . . .");
    EXPECT_EQ(read.Attr(2, 4), 0x07);
    EXPECT_EQ(Utf8Row(read.Text, 5, 79, 1), "╝");
    EXPECT_TRUE(SameRows(read.Text, before_, 6, TextRows - 1)) << "the places stay in sight";
  }
}

// A lock that is free at once: no word of waiting, one question.
TEST_F(LockWait, AFreeLockSavesWithoutAWord) {
  testing::internal::CaptureStderr();
  SaveHighScores();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(host_.Asked, 1);
  EXPECT_TRUE(host_.Notices.empty());
  EXPECT_TRUE(Video.Text == before_);
  EXPECT_EQ(ReadFile(HighScoreFileName), HighScoreBytes());
}

// Esc gives up: the box says that nothing was saved and waits for a key (here none comes, so the
// host ends the wait); the places stay on the screen, the file is as it was, and whatever ends the
// program now ends it as a failed save.
TEST_F(LockWait, EscGivesUpWithThePlacesInSight) {
  host_.BusyAnswers = 1000000;
  host_.TypeLater("\x1b");
  testing::internal::CaptureStderr();
  EXPECT_THROW(SaveHighScores(), std::runtime_error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), WaitingLine + "\n" + GaveUpLine + "\n");
  EXPECT_EQ(host_.Notices, (std::vector<std::string>{WaitingLine, GaveUpLine}));
  EXPECT_EQ(NotedFailure(), ExitStatus::SaveFailed);
  EXPECT_EQ(ReadFile(HighScoreFileName), old_);
  EXPECT_EQ(Utf8Row(1, 2, 13), "Abgebrochen !");
  EXPECT_EQ(TextAttr(2, 1), 0x0F);
  EXPECT_EQ(Utf8Row(2, 2, 67),
            "Die MURVEK-DUVO Highscore-Datei dhigh.duv wurde nicht gespeichert !");
  EXPECT_EQ(Utf8Row(3, 2, 53), "Die neuen Einträge in der Liste unten gehen verloren.");
  EXPECT_EQ(Utf8Row(4, 2, 39), "Taste, um das Programm zu beenden . . .");
  EXPECT_TRUE(SameRows(Video.Text, before_, 6, TextRows - 1)) << "the places stay in sight";
  EXPECT_EQ(SortedFilesInDir(), std::vector<std::string>{HighScoreFileName});
}

// The key after Esc ends the program with the status of a failed save.
TEST_F(LockWait, TheKeyAfterEscEndsTheProgramAsAFailedSave) {
  host_.BusyAnswers = 1000000;
  host_.TypeLater("\x1b");
  host_.TypeLater("q");
  EXPECT_EXIT(SaveHighScores(), ::testing::ExitedWithCode(ExitCode(ExitStatus::SaveFailed)),
              "gave up waiting for dhigh\\.duv\\.lock");
  EXPECT_EQ(ReadFile(HighScoreFileName), old_);
}

// A lock that cannot be taken at all is a failed save, reported as one: no table is written.
TEST_F(LockWait, ALockThatCannotBeTakenIsAFailedSave) {
  std::filesystem::create_directory(LockFileName);
  host_.DropKeys();
  testing::internal::CaptureStderr();
  EXPECT_THROW(SaveHighScores(), std::runtime_error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "duvo: cannot save the high scores in dhigh.duv: locking dhigh.duv.lock failed: Is a "
            "directory\n");
  EXPECT_EQ(host_.Asked, 1);
  EXPECT_EQ(NotedFailure(), ExitStatus::SaveFailed);
  EXPECT_EQ(Line(0), "Fehler !");
  EXPECT_EQ(Line(1), "Die MURVEK-DUVO Highscore-Datei dhigh.duv konnte nicht gespeichert werden !");
  EXPECT_EQ(Line(2), "Beim Sperren von dhigh.duv.lock: Ist ein Verzeichnis");
  EXPECT_EQ(Line(3), "Die bisherige Datei dhigh.duv bleibt unverändert.");
  EXPECT_EQ(ReadFile(HighScoreFileName), old_);
  EXPECT_EQ(SortedFilesInDir(), (std::vector<std::string>{HighScoreFileName, LockFileName}));

  host_.DropKeys();
  host_.TypeLater("q");
  EXPECT_EXIT(SaveHighScores(), ::testing::ExitedWithCode(ExitCode(ExitStatus::SaveFailed)),
              "locking dhigh\\.duv\\.lock failed: Is a directory");
}

}  // namespace
