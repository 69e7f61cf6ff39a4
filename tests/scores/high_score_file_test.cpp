#include "scores/high_score_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "pc/dos/program.h"
#include "scores_test_support.h"

namespace {

// The default entry as the file holds it, byte for byte: each character plus 7, each field
// followed by the byte 7.
const std::string DefaultEntryBytes =
    "\x27\x27\x27\x27\x27\x37\x37\x37\x37\x37\x07"  // "     00000"
    "\x37\x37\x37\x07"                              // "000"
    "\x27\x27\x27\x27\x54\x7C\x79\x7D\x6C\x72\x27"  // "    Murvek "
    "\x49\x70\x7B\x6D\x68\x69\x79\x70\x72\x07"      // "Bitfabrik"
    "\x37\x38\x07"                                  // "01"
    "\x37\x38\x07"                                  // "01"
    "\x38\x40\x40\x37\x07";                         // "1990"

std::string Repeated(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

// The fields of all places in file order.
std::vector<std::string> AllFields() {
  std::vector<std::string> fields;
  for (int place = 1; place <= HighScorePlaces; ++place)
    for (int field = 0; field < FieldsPerEntry; ++field)
      fields.push_back(EntryField(HighScoreTable[place], field));
  return fields;
}

std::string Stored(const std::string& text) {
  std::string s;
  for (char c : text) s += static_cast<char>(static_cast<uint8_t>(c) + ScrambleOffset);
  return s + '\x07';
}

// A file of every place's six fields from a chosen stored text.
std::string FileOf(const std::string& field, int fields = HighScoreFields) {
  return Repeated(Stored(field), fields);
}

void ReadBytes(const std::string& bytes) {
  HighScoreReader reader;
  for (char c : bytes)
    if (!ReadHighScoreByte(reader, static_cast<uint8_t>(c))) break;
}

// Files may grow to bytes; a write beyond fails instead of ending the process.
void LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit;
  limit.rlim_cur = bytes;
  limit.rlim_max = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

using HighScoreFile = ScoresTest;

TEST_F(HighScoreFile, DefaultEntryHoldsTheFieldsCapacities) {
  for (int field = 0; field < FieldsPerEntry; ++field)
    EXPECT_EQ(static_cast<int>(EntryField(DefaultHighScoreEntry, field).size()),
              FieldCapacity(field))
        << field;
}

TEST_F(HighScoreFile, DefaultTableIsAHundredDefaultEntriesWithSixHundredTerminators) {
  const std::string bytes = HighScoreBytes();
  EXPECT_EQ(bytes.size(), 4700u);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x07'), 600);
  EXPECT_EQ(bytes, Repeated(DefaultEntryBytes, 100));
}

TEST_F(HighScoreFile, FieldsAreStoredCharacterPlusOffsetThenTerminator) {
  HighScoreTable[1] = {"      1234", " 12", "Anna", " 5", " 3", "2024"};
  HighScoreTable[2] = {"     00000", "000", "", "01", "01", "1990"};
  HighScoreTable[3].Name = "\x8E\x99\x9A\xE1";  // umlauts and sharp s of code page 437
  const std::string bytes = HighScoreBytes();
  const std::string first =
      "\x27\x27\x27\x27\x27\x27\x38\x39\x3A\x3B\x07"
      "\x27\x38\x39\x07"
      "\x48\x75\x75\x68\x07"
      "\x27\x3C\x07"
      "\x27\x3A\x07"
      "\x39\x37\x39\x3B\x07";
  EXPECT_EQ(bytes.substr(0, first.size()), first);
  // An empty name is its terminator alone.
  const size_t second = first.size();
  EXPECT_EQ(bytes.substr(second + 11 + 4, 1), "\x07");
  const size_t third = second + 11 + 4 + 1 + 3 + 3 + 5;
  EXPECT_EQ(bytes.substr(third + 15, 5), "\x95\xA0\xA1\xE8\x07");
}

TEST_F(HighScoreFile, ByteSevenIsTheStoredFormOfNoCharacterThatCanBeTyped) {
  // 0 announces an extended key and is never typed; every other byte keeps its field open.
  for (int c = 1; c < 256; ++c) EXPECT_NE(static_cast<uint8_t>(c + ScrambleOffset), 7) << c;
  EXPECT_EQ(static_cast<uint8_t>(0 + ScrambleOffset), 7);
}

TEST_F(HighScoreFile, EveryCharacterButZeroRoundTripsInNamesOfTwentyCharacters) {
  for (int place = 1; place <= 13; ++place) {
    std::string name;
    for (int i = 0; i < NameCapacity; ++i) name += static_cast<char>((place - 1) * 20 + i + 1);
    HighScoreTable[place].Name = name.substr(0, place == 13 ? 15 : 20);  // up to 255
  }
  const auto before = AllFields();
  SaveHighScores();
  ResetHighScores();
  LoadHighScores();
  EXPECT_EQ(AllFields(), before);
  EXPECT_EQ(HighScoreTable[13].Name.back(), '\xFF');
}

TEST_F(HighScoreFile, FieldsReadFromBytesAreCutToTheirCapacity) {
  const struct {
    const char* what;
    std::string bytes;  // place 1's fields
    HighScoreEntry expected;
  } cases[] = {
      {"usual lengths",
       Stored("      4711") + Stored(" 42") + Stored("Bert") + Stored("24") + Stored("12") +
           Stored("1999"),
       {"      4711", " 42", "Bert", "24", "12", "1999"}},
      {"12 characters of score keep the first 10",
       Stored("123456789012") + Stored("1") + Stored("") + Stored("1") + Stored("2") + Stored("3"),
       {"1234567890", "1", "", "1", "2", "3"}},
      {"overlong name, lines, date",
       Stored("0") + Stored("12345") + Stored("abcdefghijklmnopqrstuvwxyz") + Stored("123") +
           Stored("456") + Stored("789012"),
       {"0", "123", "abcdefghijklmnopqrst", "12", "45", "7890"}},
      {"all empty",
       Stored("") + Stored("") + Stored("") + Stored("") + Stored("") + Stored(""),
       {"", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    ResetHighScores();
    ReadBytes(c.bytes);
    const HighScoreEntry& e = HighScoreTable[1];
    for (int field = 0; field < FieldsPerEntry; ++field)
      EXPECT_EQ(EntryField(e, field), EntryField(c.expected, field))
          << c.what << ", field " << field;
    EXPECT_EQ(HighScoreTable[2].Name, DefaultHighScoreEntry.Name) << c.what;
  }
}

TEST_F(HighScoreFile, ReadingStopsAfterSixHundredFields) {
  std::string bytes = FileOf("x");
  bytes += FileOf("y", 50);
  HighScoreReader reader;
  size_t taken = 0;
  for (char c : bytes) {
    ++taken;
    if (!ReadHighScoreByte(reader, static_cast<uint8_t>(c))) break;
  }
  EXPECT_EQ(taken, 1200u);
  EXPECT_EQ(reader.FieldsRead, 600);
  EXPECT_FALSE(ReadHighScoreByte(reader, 7));
  EXPECT_EQ(reader.FieldsRead, 600);
  for (const std::string& field : AllFields()) EXPECT_EQ(field, "x");
}

TEST_F(HighScoreFile, FixtureFileIsLoadedFieldForField) {
  // Places 1 and 2 written by hand, the rest default.
  WriteFile(HighScoreFileName,
            "\x27\x27\x27\x27\x27\x38\x37\x37\x37\x37\x07"  // "     10000"
            "\x27\x39\x37\x07"                              // " 20"
            "\x5B\x6C\x7A\x7B\x07"                          // "Test"
            "\x27\x3C\x07\x27\x3A\x07\x39\x37\x39\x3B\x07"  // " 5", " 3", "2024"
            "\x27\x27\x27\x27\x27\x27\x27\x27\x3C\x37\x07"  // "        50"
            "\x27\x27\x3C\x07"                              // "  5"
            "\x07"                                          // ""
            "\x38\x40\x07\x38\x39\x07\x39\x37\x38\x3B\x07"  // "19", "12", "2014"
                + Repeated(DefaultEntryBytes, 98));
  LoadHighScores();
  const HighScoreEntry one = {"     10000", " 20", "Test", " 5", " 3", "2024"};
  const HighScoreEntry two = {"        50", "  5", "", "19", "12", "2014"};
  for (int field = 0; field < FieldsPerEntry; ++field) {
    EXPECT_EQ(EntryField(HighScoreTable[1], field), EntryField(one, field)) << field;
    EXPECT_EQ(EntryField(HighScoreTable[2], field), EntryField(two, field)) << field;
    EXPECT_EQ(EntryField(HighScoreTable[100], field), EntryField(DefaultHighScoreEntry, field));
  }
  // Written back unchanged, it is the same file byte for byte.
  const std::string original = ReadFile(HighScoreFileName);
  SaveHighScores();
  EXPECT_EQ(ReadFile(HighScoreFileName), original);
  EXPECT_EQ(Utf8Row(0), std::string(80, ' ')) << "a readable file gives no message";
}

TEST_F(HighScoreFile, ShortFilesFillWhatTheyHoldAndLeaveTheRestDefault) {
  const struct {
    const char* what;
    std::string bytes;
    int completeFields;
  } cases[] = {
      {"empty file", "", 0},
      {"one field", FileOf("Q", 1), 1},
      {"cut inside the third field", FileOf("Q", 2) + "\x58\x58", 2},
      {"99 entries and a half", FileOf("Q", 597), 597},
      {"no terminator at all", std::string(5000, '\x58'), 0},
  };
  for (const auto& c : cases) {
    WriteFile(HighScoreFileName, c.bytes);
    HighScoreTable[1].Name = "left over";
    LoadHighScores();
    const auto fields = AllFields();
    for (int i = 0; i < HighScoreFields; ++i) {
      const std::string expected =
          i < c.completeFields ? "Q" : EntryField(DefaultHighScoreEntry, i % FieldsPerEntry);
      ASSERT_EQ(fields[static_cast<size_t>(i)], expected) << c.what << ", field " << i;
    }
  }
}

TEST_F(HighScoreFile, RandomAndHugeFilesAreReadWithoutHarm) {
  std::mt19937 random(20240305);
  for (int run = 0; run < 20; ++run) {
    std::string bytes(static_cast<size_t>(random() % 200000), '\0');
    for (char& b : bytes) b = static_cast<char>(random() % (run % 2 == 0 ? 256 : 16));
    WriteFile(HighScoreFileName, bytes);
    LoadHighScores();
    for (int place = 1; place <= HighScorePlaces; ++place)
      for (int field = 0; field < FieldsPerEntry; ++field)
        ASSERT_LE(static_cast<int>(EntryField(HighScoreTable[place], field).size()),
                  FieldCapacity(field));
    // Whatever was read is written back in the same format and reads the same.
    const auto read = AllFields();
    Host().TypeLater("x");  // for the report of the kept file, when the file was damaged
    SaveHighScores();
    LoadHighScores();
    ASSERT_EQ(AllFields(), read) << "run " << run;
  }
}

TEST_F(HighScoreFile, MissingFileIsReportedAndGivesTheDefaultTable) {
  HighScoreTable[7].Name = "old";
  Host().Type("xyz");
  LoadHighScores();
  EXPECT_EQ(Line(0), "Achtung !");
  EXPECT_EQ(Line(1), "Die MURVEK-DUVO Highscore-Datei konnte nicht korrekt geladen werden !");
  EXPECT_EQ(Line(2), "Die möglicherweise vorhandene, fehlerhafte Datei wird überschrieben !");
  EXPECT_EQ(Line(3), "Taste, um fortzufahren . . .");
  EXPECT_EQ(Line(4), "");
  EXPECT_EQ(TextAttr(0, 0), 0x0F);
  EXPECT_EQ(TextAttr(0, 1), 0x07);
  EXPECT_EQ(TextAttr(0, 3), 0x07);
  EXPECT_EQ(Video.CursorRow, 4);
  // One key for the message, then the keys typed ahead are read and discarded.
  ASSERT_EQ(Host().Reads.size(), 3u);
  EXPECT_EQ(Host().Reads[0].Key, 'x');
  EXPECT_EQ(Host().Reads[0].Text[(3 * 80 + 0) * 2], 'T') << "the key is waited for after line 4";
  EXPECT_TRUE(Host().Keys.empty());
  EXPECT_EQ(HighScoreTable[7].Name, DefaultHighScoreEntry.Name);
  EXPECT_FALSE(std::filesystem::exists(HighScoreFileName)) << "reading creates nothing";
}

TEST_F(HighScoreFile, LoadingDiscardsKeysTypedAhead) {
  SaveHighScores();
  Host().Type("abc");
  Host().Extended(72);
  LoadHighScores();
  EXPECT_TRUE(Host().Keys.empty());
  EXPECT_EQ(Host().Reads.size(), 5u);
  EXPECT_EQ(Utf8Row(0), std::string(80, ' '));
}

TEST_F(HighScoreFile, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  WriteFile(HighScoreFileName, Repeated(DefaultEntryBytes, 100));
  HighScoreTable[1].Name = "Neu";
  SaveHighScores();
  EXPECT_EQ(ReadFile(HighScoreFileName), HighScoreBytes());
  EXPECT_EQ(SortedFilesInDir(), (std::vector<std::string>{HighScoreFileName, LockFileName}));
}

// The failing save runs in a child process, which ends with the report; the parent then finds
// the old file as it was and no temporary file beside it.
class HighScoreSaveFailure : public ScoresTest {
 protected:
  void SetUp() override {
    ScoresTest::SetUp();
    WriteFile(HighScoreFileName, old_);
    HighScoreTable[1].Name = "Neu";
    Host().TypeLater("q");  // the key that closes the report
  }
  // The lock file stays: taking the lock on a file that a program could remove at any moment
  // would not keep two programs apart.
  void ExpectOldFileAlone(bool lockFile = true) {
    EXPECT_EQ(ReadFile(HighScoreFileName), old_);
    std::vector<std::string> expected = {HighScoreFileName};
    if (lockFile) expected.push_back(LockFileName);
    EXPECT_EQ(SortedFilesInDir(), expected);
  }
  const std::string old_ = Repeated(DefaultEntryBytes, 99) + "\x07\x07\x07\x07\x07\x07";
};

TEST_F(HighScoreSaveFailure, CreatingInAReadOnlyDirectory) {
  // The lock file is there from an earlier save, so that the lock is taken and creating fails.
  WriteFile(LockFileName, "");
  std::filesystem::permissions(
      dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  EXPECT_EXIT(
      {
        // The superuser writes anywhere; as nobody the directory is read-only.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        SaveHighScores();
      },
      ::testing::ExitedWithCode(ExitCode(ExitStatus::SaveFailed)),
      "^duvo: cannot save the high scores in dhigh\\.duv: creating (the new file beside "
      "dhigh\\.duv|dhigh\\.duv\\.[0-9]+\\.tmp) failed: Permission denied");
  ExpectOldFileAlone();
}

TEST_F(HighScoreSaveFailure, WritingBeyondTheFileSizeLimit) {
  EXPECT_EXIT(
      {
        LimitFileSize(1000);
        SaveHighScores();
      },
      ::testing::ExitedWithCode(ExitCode(ExitStatus::SaveFailed)),
      // Where the file system has unnamed files, the new table has no name while it is written.
      "writing (the new file beside dhigh\\.duv|dhigh\\.duv\\.[0-9]+\\.tmp) failed: File too "
      "large");
  ExpectOldFileAlone();
}

TEST_F(HighScoreSaveFailure, ADirectoryInItsPlaceIsNeverReplaced) {
  std::filesystem::remove(HighScoreFileName);
  std::filesystem::create_directory(HighScoreFileName);
  WriteFile(std::string(HighScoreFileName) + "/keep", "k");
  EXPECT_EXIT(SaveHighScores(), ::testing::ExitedWithCode(ExitCode(ExitStatus::SaveFailed)),
              "duvo: cannot save the high scores in dhigh\\.duv: replacing dhigh\\.duv failed: "
              "Is a directory\n");
  EXPECT_EQ(SortedFilesInDir(), (std::vector<std::string>{HighScoreFileName, LockFileName}));
  EXPECT_EQ(ReadFile(std::string(HighScoreFileName) + "/keep"), "k");
}

TEST_F(HighScoreSaveFailure, TheReportIsOnTheTextScreenAndWaitsForAKey) {
  std::filesystem::remove(HighScoreFileName);
  std::filesystem::create_directory(HighScoreFileName);
  WriteFile(std::string(HighScoreFileName) + "/keep", "k");
  // Without a key to close it the report keeps waiting, which the host ends by throwing; the
  // screen stays as the report left it. Keys typed ahead are discarded so that it stays up.
  Host().DropKeys();
  Host().Type("ab");
  EXPECT_THROW(SaveHighScores(), std::runtime_error);
  EXPECT_TRUE(Host().Keys.empty());
  EXPECT_EQ(Line(0), "Fehler !");
  EXPECT_EQ(TextAttr(0, 0), 0x0F);
  EXPECT_EQ(Line(1), "Die MURVEK-DUVO Highscore-Datei dhigh.duv konnte nicht gespeichert werden !");
  EXPECT_EQ(Line(2), "Beim Ersetzen von dhigh.duv: Ist ein Verzeichnis");
  EXPECT_EQ(Line(3), "dhigh.duv ist keine gewöhnliche Datei und bleibt, wie es ist.");
  EXPECT_EQ(Line(4), "Taste, um das Programm zu beenden . . .");
  EXPECT_EQ(TextAttr(0, 4), 0x07);
}

// Kills a program that saves two tables in turn at random moments: the file it leaves is always
// one of the two whole, never part of one.
TEST_F(HighScoreFile, AKillDuringSavingLeavesTheOldOrTheNewFile) {
  HighScoreTable[1].Name = "A";
  const std::string a = HighScoreBytes();
  for (int place = 1; place <= HighScorePlaces; ++place)
    HighScoreTable[place].Name = "Bbbbbbbbbbbbbbbbbbbb";
  const std::string b = HighScoreBytes();
  WriteFile(HighScoreFileName, a);
  std::mt19937 random(7);
  int sawB = 0;
  for (int run = 0; run < 40; ++run) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        HighScoreTable[1].Name = "A";
        for (int place = 2; place <= HighScorePlaces; ++place)
          HighScoreTable[place].Name = DefaultHighScoreEntry.Name;
        SaveHighScores();
        for (int place = 1; place <= HighScorePlaces; ++place)
          HighScoreTable[place].Name = "Bbbbbbbbbbbbbbbbbbbb";
        SaveHighScores();
      }
    }
    // Mostly within the first saves; now and then long enough for many on a busy machine.
    const int wait = run % 8 == 7 ? 30000 : static_cast<int>(200 + random() % 3000);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string left = ReadFile(HighScoreFileName);
    ASSERT_TRUE(left == a || left == b) << "run " << run << ": " << left.size() << " bytes";
    if (left == b) ++sawB;
  }
  EXPECT_GT(sawB, 0) << "the child never got a save through; the test proves nothing";
}

}  // namespace
