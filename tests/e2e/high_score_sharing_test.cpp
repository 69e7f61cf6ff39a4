// The high-score file where the table could be lost or a private file leaked: unreadable
// episodes one after another (by one user or by two sharing the folder), a link planted by
// another user in a shared sticky folder, a backup name that is a directory, and what killed
// saves left behind. The real program, through the headless host; other users by setpriv.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_duvo.h"
#include "support/high_score_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Two users who are not the superuser: the player, and another who shares the folder.
constexpr uid_t Player = 4301;
constexpr uid_t Other = 4302;

bool CanBeOtherUsers() {
  return ::geteuid() == 0 && std::system("command -v setpriv >/dev/null") == 0;
}

std::string As(uid_t user) {
  const std::string id = std::to_string(user);
  return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
}

// The script of a run whose results take no place (the table holds only 0s and better): the
// message of the load, the two screens, and the report of the kept file after the save.
const std::string KeptAfterTheLoadMessage = PlayAGame +
                                            "dump message\nkey x\nwait 20\nkey Enter\nwait 20\n"
                                            "dump kept\nkey x\nwait 20\ndump table\nkey Enter\n"
                                            "wait 20\n";

class SharedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    fs::create_directories(dir_ / "dump");
    fs::permissions(dir_ / "dump", fs::perms::all);
    fs::permissions(dir_, fs::perms::all);
  }

  // The program in folder (the table's), as whoever prefix makes it.
  DuvoRun Run(const fs::path& folder, const std::string& script, const std::string& prefix) {
    { std::ofstream(dir_ / "script") << script; }
    fs::remove_all(dir_ / "dump");
    fs::create_directories(dir_ / "dump");
    fs::permissions(dir_ / "dump", fs::perms::all);
    FolderRun run;
    run.Folder = folder;
    run.Script = dir_ / "script";
    run.Dump = dir_ / "dump";
    run.Output = dir_ / "out";
    run.Prefix = prefix;
    return RunDuvoIn(run);
  }
  std::string Dump(const std::string& name) { return Slurp(dir_ / "dump" / (name + ".txt")); }
  // Row (counted from 1) of a text dump, without its trailing blanks.
  std::string Row(const std::string& name, int row) {
    std::istringstream lines(Dump(name));
    std::string line;
    for (int i = 0; i < row; ++i) std::getline(lines, line);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  static void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void Own(const fs::path& file, uid_t user, mode_t mode) {
    ASSERT_EQ(::lchown(file.c_str(), user, user), 0) << file;
    ASSERT_EQ(::chmod(file.c_str(), mode), 0) << file;
  }

  fs::path dir_;
};

// Each episode finds the file it cannot read and keeps it under a name of its own: the first
// keeps the real table, the second what the first wrote, and the screen says where each went.
// Before, the second replaced the first's dhigh.duv.bak, and the real table was gone.
TEST_F(SharedFiles, TwoUnreadableEpisodesInARowKeepTheRealTable) {
  if (!CanBeOtherUsers()) GTEST_SKIP() << "needs the superuser and setpriv to be another user";
  Write(dir_ / "dhigh.duv", NegativeTable());
  Own(dir_ / "dhigh.duv", Player, 0);
  const char* names[] = {"dhigh.duv.bak", "dhigh.duv.2.bak"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(::chmod((dir_ / "dhigh.duv").c_str(), 0), 0);
    const DuvoRun run = Run(dir_, KeptAfterTheLoadMessage, As(Player));
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(Row("message", 4),
              "Die Datei wird beim Speichern als dhigh.duv.bak (oder mit Nummer) aufbewahrt !");
    EXPECT_EQ(Row("kept", 7), "Achtung !");
    EXPECT_EQ(Row("kept", 8), "Die MURVEK-DUVO Highscore-Datei dhigh.duv war nicht lesbar !");
    EXPECT_EQ(Row("kept", 9), std::string("Die alte Datei ist als ") + name + " aufbewahrt.");
    EXPECT_EQ(Row("kept", 10), "Taste, um fortzufahren . . .");
    EXPECT_EQ(Row("table", 7),
              "│     1.         00000     000            Murvek Bitfabrik       "
              "01.01.1990   │")
        << "the table is drawn again after the report";
    EXPECT_NE(run.Err.find(std::string("duvo: the high-score file dhigh.duv could not be read "
                                       "(Permission denied); it is kept as ") +
                           name + "\n"),
              std::string::npos)
        << run.Err;
  }
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv.bak"), NegativeTable());
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv.2.bak"), DefaultTable());
  EXPECT_EQ(Entries(dir_),
            (std::vector<std::string>{"dhigh.duv", "dhigh.duv.2.bak", "dhigh.duv.bak",
                                      "dhigh.duv.lock", "dump", "out.1", "out.2", "script"}));
}

// Two users share the folder, and each has a table the other may not read: each one's episode
// keeps what it found, and the first user's real table stays.
TEST_F(SharedFiles, OneUnreadableEpisodePerUserKeepsTheRealTable) {
  if (!CanBeOtherUsers()) GTEST_SKIP() << "needs the superuser and setpriv to be another user";
  Write(dir_ / "dhigh.duv", NegativeTable());
  Own(dir_ / "dhigh.duv", Other, 0600);
  // A lock both may take, whatever mode the lock of a first save would get.
  Write(dir_ / "dhigh.duv.lock", "");
  Own(dir_ / "dhigh.duv.lock", Other, 0666);
  const struct {
    uid_t user;
    const char* kept;
  } episodes[] = {{Player, "dhigh.duv.bak"}, {Other, "dhigh.duv.2.bak"}};
  for (const auto& e : episodes) {
    SCOPED_TRACE(e.kept);
    const DuvoRun run = Run(dir_, KeptAfterTheLoadMessage, As(e.user));
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(Row("message", 3), "Beim Lesen von dhigh.duv: Keine Berechtigung");
    EXPECT_EQ(Row("kept", 9), std::string("Die alte Datei ist als ") + e.kept + " aufbewahrt.");
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "dhigh.duv").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, e.user) << "the new table is the saving user's";
  }
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv.bak"), NegativeTable()) << "the real table is kept";
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv.2.bak"), DefaultTable());
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv"), DefaultTable());
}

// A sticky folder everyone may write (as /tmp), a private file of the player's elsewhere, and
// the link to it in the shared folder made by whoever owner is.
class LinksInASharedFolder : public SharedFiles {
 protected:
  void SetUp() override {
    SharedFiles::SetUp();
    if (!CanBeOtherUsers()) GTEST_SKIP() << "needs the superuser and setpriv to be other users";
    shared_ = dir_ / "shared";
    private_ = dir_ / "private";
    fs::create_directory(shared_);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    fs::create_directory(private_);
    Own(private_, Player, 0700);
    Write(private_ / "scores", NegativeTable());
    Own(private_ / "scores", Player, 0600);
  }
  void Plant(uid_t owner) {
    const std::string command = As(owner) + "ln -s '" + (private_ / "scores").string() + "' '" +
                                (shared_ / "dhigh.duv").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    struct stat st {};
    ASSERT_EQ(::lstat((shared_ / "dhigh.duv").c_str(), &st), 0);
    ASSERT_EQ(st.st_uid, owner);
  }
  bool AnyDumpShows(const std::string& text) {
    for (const auto& e : fs::directory_iterator(dir_ / "dump"))
      if (Slurp(e.path()).find(text) != std::string::npos) return true;
    return false;
  }

  fs::path shared_;
  fs::path private_;
};

// The kernel would not follow another user's link there, and neither does the game: the private
// file is neither read (its places never show) nor replaced, and the save fails as one.
TEST_F(LinksInASharedFolder, AnotherUsersLinkIsNotFollowed) {
  Plant(Other);
  const DuvoRun run = Run(shared_,
                          PlayAGame +
                              "dump message\nkey x\nwait 20\nkey Enter\nwait 20\ndump report\n"
                              "key x\n",
                          As(Player));
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_EQ(Row("message", 3), "dhigh.duv ist eine Verknüpfung eines anderen Benutzers in einem");
  EXPECT_EQ(Row("message", 4),
            "geteilten Ordner: ihr wird nicht gefolgt, sie wird weder gelesen noch ersetzt !");
  EXPECT_EQ(run.Err,
            "duvo: dhigh.duv is another user's link in a sticky folder that everyone may write: "
            "it is not followed, not read, and the table cannot be saved there\n"
            "duvo: cannot save the high scores in dhigh.duv: replacing dhigh.duv failed: "
            "Permission denied\n");
  EXPECT_EQ(Row("report", 1), "Fehler !");
  EXPECT_FALSE(AnyDumpShows("Alt 1")) << "the private table was read";
  EXPECT_EQ(Slurp(private_ / "scores"), NegativeTable());
  EXPECT_EQ(fs::status(private_ / "scores").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(private_), std::vector<std::string>{"scores"});
  EXPECT_EQ(fs::read_symlink(shared_ / "dhigh.duv"), private_ / "scores");
}

// The player's own link there is followed as anywhere: the private table is read and saved.
TEST_F(LinksInASharedFolder, ThePlayersOwnLinkIsFollowed) {
  Plant(Player);
  const DuvoRun run = Run(shared_,
                          PlayAGame +
                              "wait 10\ndump table\ntype Eins\nkey Enter\nkey Enter\nwait 20\n"
                              "type Zwei\nkey Enter\nwait 20\nkey Enter\nwait 20\n",
                          As(Player));
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(AnyDumpShows("Alt 1"));
  EXPECT_EQ(FieldsOfPlace(Slurp(private_ / "scores"), 1)[2], "Eins");
  EXPECT_EQ(FieldsOfPlace(Slurp(private_ / "scores"), 2)[2], "Zwei");
  EXPECT_EQ(FieldsOfPlace(Slurp(private_ / "scores"), 3)[2], "Alt 1");
  EXPECT_TRUE(fs::is_symlink(shared_ / "dhigh.duv"));
}

// A damaged table, and a directory by the first name it would be kept under: the directory
// stays as it is, the table is kept under the next name, and both are said, not a failed save.
TEST_F(SharedFiles, ADirectoryByTheBackupNameIsSaidAndPassedOver) {
  const std::string damaged = NegativeTable().substr(0, 1000);
  Write(dir_ / "dhigh.duv", damaged);
  fs::create_directory(dir_ / "dhigh.duv.bak");
  Write(dir_ / "dhigh.duv.bak" / "inside", "i");
  const DuvoRun run = Run(dir_,
                          PlayAGame +
                              "type Eins\nkey Enter\nkey Enter\nwait 20\ntype Zwei\nkey Enter\n"
                              "wait 20\ndump kept\nkey x\nwait 20\ndump table\nkey Enter\n"
                              "wait 20\n",
                          "");
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(run.Err,
            "duvo: dhigh.duv.bak is a directory, not a kept high-score file: it stays as it is, "
            "and the next name is used\n"
            "duvo: the high-score file dhigh.duv was damaged; it is kept as dhigh.duv.2.bak\n");
  EXPECT_EQ(Row("kept", 7), "Achtung !");
  EXPECT_EQ(Row("kept", 8), "Die MURVEK-DUVO Highscore-Datei dhigh.duv war beschädigt !");
  EXPECT_EQ(Row("kept", 9), "Die alte Datei ist als dhigh.duv.2.bak aufbewahrt.");
  EXPECT_EQ(Row("kept", 10), "dhigh.duv.bak ist ein Verzeichnis und bleibt, wie es ist.");
  EXPECT_EQ(Row("kept", 11), "Taste, um fortzufahren . . .");
  // Drawn again after the report: player 2's view, place 2 on top.
  EXPECT_NE(Row("table", 7).find("Zwei"), std::string::npos) << Row("table", 7);
  EXPECT_EQ(Dump("table").find("Achtung"), std::string::npos);
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv.2.bak"), damaged);
  EXPECT_EQ(FieldsOfPlace(Slurp(dir_ / "dhigh.duv"), 1)[2], "Eins");
  EXPECT_EQ(Entries(dir_ / "dhigh.duv.bak"), std::vector<std::string>{"inside"});
}

// A process id that was just in use and is no more.
pid_t GoneProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A save killed between naming its new table and the rename leaves it for ever; the next save
// removes it once its program is gone, and leaves one of a program still running.
TEST_F(SharedFiles, TheNextSaveRemovesWhatAKilledSaveLeft) {
  Write(dir_ / "dhigh.duv", NegativeTable());
  const std::string gone = "dhigh.duv." + std::to_string(GoneProcess()) + ".tmp";
  const std::string running = "dhigh.duv." + std::to_string(::getpid()) + ".2.tmp";
  Write(dir_ / gone, DefaultTable());
  Write(dir_ / running, DefaultTable());
  const DuvoRun run = Run(dir_,
                          PlayAGame +
                              "type Eins\nkey Enter\nkey Enter\nwait 20\ntype Zwei\nkey Enter\n"
                              "wait 20\nkey Enter\nwait 20\n",
                          "");
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_FALSE(fs::exists(dir_ / gone));
  EXPECT_EQ(Slurp(dir_ / running), DefaultTable());
  EXPECT_EQ(FieldsOfPlace(Slurp(dir_ / "dhigh.duv"), 1)[2], "Eins");
}

}  // namespace
