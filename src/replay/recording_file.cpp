/*
 * Moves recordings between gzip files and the text that the parser reads and the recorder writes.
 * On the way in, Step is the one place that reads: it asks the parser for a step and feeds it
 * another piece when it wants more, and ReadHeader, Check and Next are loops over it. A replay
 * opens the file, may check it to the end, and then rewinds before taking entries. On the way out,
 * the writer remembers its first failure, writes nothing after it and reports it from Close.
 */
#include "replay/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr unsigned PieceBytes = 65536;

gzFile Gz(void* file) {
  return static_cast<gzFile>(file);
}

std::string GzError(gzFile file, int savedErrno) {
  int code = Z_OK;
  const char* text = gzerror(file, &code);
  if (code == Z_ERRNO) return std::strerror(savedErrno);
  return text != nullptr && *text != '\0' ? text : "unknown error";
}

}  // namespace

RecordingFileReader::~RecordingFileReader() {
  if (file_ != nullptr) gzclose(Gz(file_));
}

bool RecordingFileReader::Open(const std::string& path, std::string& error) {
  // O_NONBLOCK keeps the open from waiting for a writer when path is a FIFO; the test for a
  // regular file then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // It is read twice, to check it and to replay it: only a file can be.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    ::close(fd);
    return false;
  }
  // From here gzclose closes the descriptor too; a failed gzdopen leaves it to be closed by hand.
  file_ = gzdopen(fd, "rb");
  if (file_ == nullptr) {
    ::close(fd);
    error = "out of memory";
    return false;
  }
  piece_.resize(PieceBytes);
  return ReadHeader(error);
}

bool RecordingFileReader::ReadHeader(std::string& error) {
  for (;;) {
    const RecordingParser::Step step = Step();
    if (step == RecordingParser::Step::Begin) return true;
    if (step == RecordingParser::Step::Over) {
      error = Fault();
      return false;
    }
  }
}

// The parser's next step, fed from the file as it needs.
RecordingParser::Step RecordingFileReader::Step() {
  for (;;) {
    // A read error sticks: later calls stop here until Rewind clears it.
    if (!readError_.empty()) return RecordingParser::Step::Over;
    const RecordingParser::Step step = parser_.Next(entry_);
    if (step != RecordingParser::Step::More) return step;
    errno = 0;
    const int n = gzread(Gz(file_), piece_.data(), PieceBytes);
    if (n < 0) {
      readError_ = GzError(Gz(file_), errno);
      return RecordingParser::Step::Over;
    }
    unpacked_ += static_cast<size_t>(n);
    // Counted after unpacking, so a small file that expands enormously is stopped as well.
    if (unpacked_ > MaxRecordingBytes) {
      readError_ = "unpacks to more than " + std::to_string(MaxRecordingBytes >> 20) + " MiB";
      return RecordingParser::Step::Over;
    }
    parser_.Feed(std::string_view(piece_).substr(0, static_cast<size_t>(n)));
    // A compressed file cut short reads up to the cut and then ends: the text shows where.
    if (n == 0) parser_.Finish();
  }
}

std::string RecordingFileReader::Fault() const {
  return readError_.empty() ? parser_.Error() : readError_;
}

bool RecordingFileReader::Check(std::string& error) {
  while (Step() != RecordingParser::Step::Over) {
  }
  // Over also follows a good end, so the cause decides. The entries are used up by now: Rewind has
  // to come before Next.
  if (readError_.empty() && (parser_.Ended() || parser_.Cut())) return true;
  error = Fault();
  return false;
}

bool RecordingFileReader::Rewind(std::string& error) {
  if (gzrewind(Gz(file_)) != 0) {
    error = GzError(Gz(file_), errno);
    return false;
  }
  // A fresh parser starts its counts and its clock again, so the header has to be read a second
  // time.
  parser_ = RecordingParser{};
  unpacked_ = 0;
  readError_.clear();
  return ReadHeader(error);
}

// The entry belongs to the reader and is overwritten by the next call.
const RecordedEntry* RecordingFileReader::Next() {
  for (;;) {
    const RecordingParser::Step step = Step();
    if (step == RecordingParser::Step::Entry) return &entry_;
    if (step == RecordingParser::Step::Over) return nullptr;
  }
}

std::string RecordingFileReader::Stopped() const {
  if (Cut())
    return "the recording is cut short after line " + std::to_string(parser_.WholeLines()) +
           " (entry " + std::to_string(parser_.Entries()) + "); it replayed up to there";
  return parser_.Ended() ? "" : Fault();
}

RecordingWriter::~RecordingWriter() {
  std::string ignored;
  Close(ignored);
}

bool RecordingWriter::Open(const std::string& path, std::string& error) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The umask may take bits away, even the owner's; nobody else gets any.
  if (::fchmod(fd, 0600) != 0) {
    // The file is removed again on failure; left behind, it would make the next try at the same
    // path fail on O_EXCL.
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  file_ = gzdopen(fd, "wb6");
  if (file_ == nullptr) {
    ::close(fd);
    ::unlink(path.c_str());
    error = "out of memory";
    return false;
  }
  return true;
}

void RecordingWriter::Write(const std::string& text) {
  // An empty text is skipped because gzwrite returns 0 for it, the same as for a failure.
  if (file_ == nullptr || failed_ || text.empty()) return;
  errno = 0;
  if (gzwrite(Gz(file_), text.data(), static_cast<unsigned>(text.size())) == 0) {
    failed_ = true;
    errno_ = errno;
  }
}

void RecordingWriter::Flush() {
  if (file_ == nullptr || failed_) return;
  errno = 0;
  if (gzflush(Gz(file_), Z_SYNC_FLUSH) != Z_OK) {
    failed_ = true;
    errno_ = errno;
  }
}

bool RecordingWriter::Close(std::string& error) {
  if (file_ == nullptr) return !failed_;
  errno = 0;
  // Data still held by zlib is written here, so the close can fail after writes that went well.
  // The handle is dropped either way, and a second Close just repeats the verdict.
  const int closed = gzclose(Gz(file_));
  file_ = nullptr;
  if (!failed_ && closed != Z_OK) {
    failed_ = true;
    errno_ = errno;
  }
  if (failed_) error = errno_ != 0 ? std::strerror(errno_) : "write failed";
  return !failed_;
}

std::unique_ptr<RecordingSink> NewRecordingFile(const std::string& path, std::string& error) {
  auto file = std::make_unique<RecordingWriter>();
  if (file->Open(path, error)) return file;
  error = "duvo: cannot write the recording " + path + ": " + error;
  return nullptr;
}
