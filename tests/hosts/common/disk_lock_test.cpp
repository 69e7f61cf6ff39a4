// The lock on the high-score file on the machine's own disk: busy after a moment while another
// program holds it, an error for a name that cannot serve as a lock, and a lock file that whoever
// may write the table can take as well.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "hosts/common/disk_high_score_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class DiskLockFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    table_ = (dir_ / "dhigh.duv").string();
    lock_ = table_ + ".lock";
    umask_ = ::umask(022);
  }
  void TearDown() override { ::umask(umask_); }

  // A fresh folder with a table of the given mode, or none.
  void Fresh(std::optional<mode_t> table) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (!table) return;
    std::ofstream(table_) << "table";
    ASSERT_EQ(::chmod(table_.c_str(), *table), 0);
  }

  struct stat LockStat() const {
    struct stat st {};
    EXPECT_EQ(::lstat(lock_.c_str(), &st), 0);
    return st;
  }

  fs::path dir_;
  std::string table_;
  std::string lock_;
  mode_t umask_ = 022;
};

// Another holder (another open file, as another program has) keeps it: the answer is busy after
// a tenth of a second or so, not after seconds, and the lock is the holder's until it lets go.
TEST_F(DiskLockFile, AnswersBusyAfterAMomentWhileAnotherHoldsIt) {
  Fresh(0644);
  const int holder = ::open(lock_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  const std::unique_ptr<HighScoreFileLock> busy = DiskLockHighScoreFile(table_);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(busy->Busy());
  EXPECT_FALSE(busy->Held());
  EXPECT_GE(took, milliseconds(90));
  EXPECT_LT(took, milliseconds(1000));

  ::close(holder);
  const std::unique_ptr<HighScoreFileLock> held = DiskLockHighScoreFile(table_);
  ASSERT_TRUE(held->Held()) << held->Error();
  const int other = ::open(lock_.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  held->Release();
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

// A name that cannot lock the table alone is an error at once, never a lock shared with whatever
// else uses that name, and never a wait.
TEST_F(DiskLockFile, ANameThatIsNoLockFileIsAnError) {
  const std::string elsewhere = (dir_ / "elsewhere").string();
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    int error;
  } cases[] = {
      {"a directory", [](const std::string& name) { fs::create_directory(name); }, EISDIR},
      {"a FIFO", [](const std::string& name) { ::mkfifo(name.c_str(), 0666); }, EOPNOTSUPP},
      {"a link to a file",
       [&](const std::string& name) {
         std::ofstream(elsewhere) << "keep";
         fs::create_symlink(elsewhere, name);
       },
       ELOOP},
      {"a link to nothing", [&](const std::string& name) { fs::create_symlink(elsewhere, name); },
       ELOOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(0644);
    c.make(lock_);
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<HighScoreFileLock> lock = DiskLockHighScoreFile(table_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(90));
    EXPECT_FALSE(lock->Held());
    EXPECT_FALSE(lock->Busy());
    EXPECT_EQ(lock->Error(), c.error) << std::strerror(lock->Error());
    if (fs::exists(elsewhere)) {
      std::ifstream f(elsewhere);
      std::string kept;
      f >> kept;
      EXPECT_EQ(kept, "keep");
    }
  }
}

// Another user's lock file that this user may not open: EACCES, as the user the save runs as.
TEST_F(DiskLockFile, AnotherUsersPrivateLockFileIsAnError) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to be the superuser to act as two users";
  Fresh(0666);
  std::ofstream(lock_) << "";
  ASSERT_EQ(::chown(lock_.c_str(), 4321, 4321), 0);
  ASSERT_EQ(::chmod(lock_.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    ::_exit(DiskLockHighScoreFile(table_)->Error());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EACCES);
  EXPECT_EQ(LockStat().st_uid, 4321u);
  EXPECT_EQ(LockStat().st_mode & 07777, 0600u);
}

// The lock file is read and write for whoever may write the table, whatever the umask of the
// user who made it: the table's read bits, and read and write for each class that may write it;
// its owner always. Without a table it is made as the table will be, the umask's way.
TEST_F(DiskLockFile, IsMadeWithTheTablesModeNotTheUmasks) {
  const struct {
    std::optional<mode_t> table;
    mode_t umask;
    mode_t lock;
  } cases[] = {
      {0664, 077, 0664}, {0666, 077, 0666},         {0644, 077, 0644},
      {0600, 022, 0600}, {0620, 022, 0660},         {0444, 022, 0644},
      {0000, 022, 0600}, {std::nullopt, 022, 0644}, {std::nullopt, 077, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("table " + (c.table ? std::to_string(*c.table) : std::string("none")) +
                 ", umask " + std::to_string(c.umask));
    Fresh(c.table);
    ::umask(c.umask);
    const std::unique_ptr<HighScoreFileLock> lock = DiskLockHighScoreFile(table_);
    ::umask(022);
    ASSERT_TRUE(lock->Held()) << lock->Error();
    EXPECT_EQ(LockStat().st_mode & 07777, c.lock);
  }
}

// A lock file of this user's own, made before under a stricter umask, is opened up to the
// table's mode; it is never narrowed, and another user's is left as it is.
TEST_F(DiskLockFile, AnOwnLockFileIsOpenedUpToTheTablesMode) {
  const struct {
    const char* what;
    mode_t table;
    mode_t before;
    bool own;
    mode_t after;
  } cases[] = {
      {"own, too strict", 0664, 0600, true, 0664},
      {"own, wider than the table", 0600, 0666, true, 0666},
      {"another user's", 0664, 0644, false, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.own && ::geteuid() != 0) continue;  // only the superuser can give a file away
    Fresh(c.table);
    std::ofstream(lock_) << "";
    ASSERT_EQ(::chmod(lock_.c_str(), c.before), 0);
    if (!c.own) {
      ASSERT_EQ(::chown(lock_.c_str(), 4321, 4321), 0);
    }
    const std::unique_ptr<HighScoreFileLock> lock = DiskLockHighScoreFile(table_);
    ASSERT_TRUE(lock->Held()) << lock->Error();
    EXPECT_EQ(LockStat().st_mode & 07777, c.after);
  }
}

// The lock file takes the table's group, where its owner may give it that group: the group that
// shares the table shares its lock.
TEST_F(DiskLockFile, TakesTheTablesGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to be the superuser to give the table a group";
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "an existing lock file" : "a new lock file");
    Fresh(0664);
    ASSERT_EQ(::chown(table_.c_str(), static_cast<uid_t>(-1), 4242), 0);
    if (existing) std::ofstream(lock_) << "";
    const std::unique_ptr<HighScoreFileLock> lock = DiskLockHighScoreFile(table_);
    ASSERT_TRUE(lock->Held()) << lock->Error();
    EXPECT_EQ(LockStat().st_gid, 4242u);
    EXPECT_EQ(LockStat().st_mode & 07777, 0664u);
  }
}

}  // namespace
