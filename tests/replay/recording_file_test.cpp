// Recordings on disk: created as new files that their owner alone may read, whatever the umask,
// never over a name that is taken; flushed so that what is on disk unpacks up to there; and read
// back from any cut of the file as the entries before the cut, never others.
#include "replay/recording_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/recordings.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

RecordingHeader AHeader() {
  return {"duvo test", "abc", "headless", 1, true, 5, {"/h"}};
}

// The entries of a short run: n of them, of several kinds.
std::vector<RecordedEntry> SomeEntries(int n) {
  std::vector<RecordedEntry> entries;
  for (int i = 0; i < n; ++i) {
    if (i % 3 == 0) entries.emplace_back(RecordedEntry::Kind::Quiet, 10 + i);
    if (i % 3 == 1) entries.emplace_back(RecordedEntry::Kind::Clock, 100 * i);
    if (i % 3 == 2) entries.emplace_back(RecordedEntry::Kind::Key, i % 256);
  }
  return entries;
}

class Umask {
 public:
  explicit Umask(mode_t mask) : before_(umask(mask)) {}
  ~Umask() { umask(before_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t before_;
};

TEST(RecordingWriter, MakesAFileForItsOwnerAloneWhateverTheUmask) {
  const fs::path folder = NewScratchDir("modes");
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0777}}) {
    const fs::path file = folder / ("run" + std::to_string(mask) + ".duvrec");
    std::string error;
    {
      const Umask set(mask);
      RecordingWriter writer;
      ASSERT_TRUE(writer.Open(file.string(), error)) << error;
      writer.Write(HeaderText(AHeader()));
      ASSERT_TRUE(writer.Close(error)) << error;
    }
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "umask " << std::oct << mask;
  }
}

// Whatever holds the name stays as it was: a file, a link and what it points to, a FIFO, which the
// writer never opens and so never waits for.
TEST(RecordingWriter, NeverWritesOverANameThatIsTaken) {
  const fs::path folder = NewScratchDir("taken");
  Write(folder / "file", "mine");
  Write(folder / "target", "theirs");
  fs::create_symlink("target", folder / "link");
  fs::create_symlink("nowhere", folder / "dangling");
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  for (const char* name : {"file", "link", "dangling", "fifo"}) {
    RecordingWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open((folder / name).string(), error)) << name;
    EXPECT_EQ(error, std::strerror(EEXIST)) << name;
  }
  EXPECT_EQ(Read(folder / "file"), "mine");
  EXPECT_EQ(Read(folder / "target"), "theirs");
  EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

// What the file holds while the writer is still open: a copy of it, as a run killed now leaves it.
std::string OnDisk(const fs::path& file) {
  return Read(file);
}

TEST(RecordingWriter, AFlushLeavesAFileThatReadsUpToThere) {
  const fs::path folder = NewScratchDir("flush");
  const fs::path file = folder / "run.duvrec";
  RecordingWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(file.string(), error)) << error;
  writer.Write(HeaderText(AHeader()));
  const std::vector<RecordedEntry> entries = SomeEntries(40);
  writer.Write(EntriesText(entries));
  writer.Flush();
  Write(folder / "killed.duvrec", OnDisk(file));
  writer.Write(EntriesText({RecordedEntry{RecordedEntry::Kind::End}}));
  ASSERT_TRUE(writer.Close(error)) << error;

  bool cut = false;
  const std::optional<Recording> killed =
      ReadRecordingBack((folder / "killed.duvrec").string(), error, &cut);
  ASSERT_TRUE(killed) << error;
  EXPECT_TRUE(cut);
  EXPECT_EQ(killed->Entries.size(), entries.size());
  EXPECT_EQ(error, "the recording is cut short after line 49 (entry 40); it replayed up to there");
  const std::optional<Recording> whole = ReadRecordingBack(file.string(), error, &cut);
  ASSERT_TRUE(whole) << error;
  EXPECT_FALSE(cut);
  EXPECT_EQ(whole->Entries.size(), entries.size() + 1);
}

// The file cut at every byte: until its header is whole it is refused; after that it gives the
// entries before the cut, as many as at any earlier cut or more, and says where it stops.
TEST(RecordingFileReader, ReadsAFileCutAnywhereUpToTheCut) {
  const fs::path folder = NewScratchDir("cuts");
  const fs::path file = folder / "run.duvrec";
  Recording written{AHeader(), SomeEntries(300)};
  written.Entries.emplace_back(RecordedEntry::Kind::End, 3);
  {
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(file.string(), error)) << error;
    writer.Write(HeaderText(written.Header));
    int64_t clock = 0;  // clocks are written as differences from the one before
    for (size_t i = 0; i < written.Entries.size(); ++i) {
      const RecordedEntry& e = written.Entries[i];
      writer.Write(EntryText(e, clock));
      if (e.Type == RecordedEntry::Kind::Clock) clock = e.Value;
      if (i % 50 == 0) writer.Flush();
    }
    ASSERT_TRUE(writer.Close(error)) << error;
  }
  const std::string packed = Read(file);
  size_t before = 0;
  bool headerWhole = false;
  for (size_t size = 0; size < packed.size(); ++size) {
    Write(folder / "cut.duvrec", packed.substr(0, size));
    std::string error;
    bool cut = false;
    const std::optional<Recording> r =
        ReadRecordingBack((folder / "cut.duvrec").string(), error, &cut);
    SCOPED_TRACE("cut at " + std::to_string(size) + " of " + std::to_string(packed.size()));
    if (!r) {
      EXPECT_FALSE(headerWhole) << "refused after its header was whole: " << error;
      continue;
    }
    headerWhole = true;
    ASSERT_TRUE(SameHeader(r->Header, written.Header));
    ASSERT_GE(r->Entries.size(), before);
    ASSERT_LE(r->Entries.size(), written.Entries.size());
    for (size_t i = 0; i < r->Entries.size(); ++i)
      ASSERT_TRUE(SameEntry(r->Entries[i], written.Entries[i])) << "entry " << i;
    EXPECT_EQ(cut, r->Entries.size() < written.Entries.size());
    if (cut) {
      EXPECT_EQ(error, "the recording is cut short after line " +
                           std::to_string(9 + r->Entries.size()) + " (entry " +
                           std::to_string(r->Entries.size()) + "); it replayed up to there");
    }
    before = r->Entries.size();
  }
  EXPECT_TRUE(headerWhole);
  EXPECT_GE(before, 251u) << "what was flushed before the last 50 entries reads from a cut file";
}

TEST(RecordingFileReader, ReadsOnlyRegularFiles) {
  const fs::path folder = NewScratchDir("kinds");
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  RecordingFileReader fifo;
  std::string error;
  EXPECT_FALSE(fifo.Open((folder / "fifo").string(), error));
  EXPECT_EQ(error, "not a regular file");
  RecordingFileReader dir;
  EXPECT_FALSE(dir.Open(folder.string(), error));
  EXPECT_EQ(error, std::strerror(EISDIR));
}

}  // namespace
