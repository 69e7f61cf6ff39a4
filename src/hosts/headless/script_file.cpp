#include "hosts/headless/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::unique_ptr<ScriptSource> SourceOf(int fd) {
  if (fd < 0) return std::make_unique<MemoryScriptSource>("");
  return std::make_unique<FdScriptSource>(fd);
}

std::string CannotRead(const std::string& path, const std::string& why) {
  return "duvo: cannot read DUVO_SCRIPT " + path + ": " + why;
}

// The report of why the reader stopped; empty at the true end of the script.
std::string Problem(const std::string& path, const ScriptReader& reader) {
  switch (reader.Stopped()) {
    case ScriptReader::Stop::BadLine:
      return "duvo: " + path + ", " + reader.Error();
    case ScriptReader::Stop::ReadFailed:
      return CannotRead(path, reader.Error());
    case ScriptReader::Stop::None:
    case ScriptReader::Stop::End:
      break;
  }
  return "";
}

// A regular file is read through as the run will read it, one line at a time, keeping nothing,
// and then given back from its start. The report of its first problem, empty when it is good.
std::string CheckWhole(const std::string& path, int fd) {
  FdScriptSource source(fd);
  ScriptReader check(source);
  ScriptCommand cmd;
  while (check.Next(cmd)) {
  }
  if (check.Stopped() != ScriptReader::Stop::End) return Problem(path, check);
  if (::lseek(fd, 0, SEEK_SET) != 0) return CannotRead(path, std::strerror(errno));
  return "";
}

// What keeps the file open at fd from being a script, checking a regular file whole; empty when
// nothing does.
std::string CheckBeforeTheStart(const std::string& path, int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return CannotRead(path, std::strerror(errno));
  // Reading a directory fails on some systems only at the first read, after the start.
  if (S_ISDIR(st.st_mode)) return CannotRead(path, std::strerror(EISDIR));
  if (S_ISREG(st.st_mode)) return CheckWhole(path, fd);
  return "";
}

}  // namespace

ScriptFile::ScriptFile(std::string path, int fd)
    : path_(std::move(path)), fd_(fd), source_(SourceOf(fd)), reader_(*source_) {}

ScriptFile::~ScriptFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ScriptFile> ScriptFile::Open(const std::string& path, std::string& error) {
  if (path.empty()) return std::unique_ptr<ScriptFile>(new ScriptFile("", -1));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = CannotRead(path, std::strerror(errno));
    return nullptr;
  }
  std::unique_ptr<ScriptFile> file(new ScriptFile(path, fd));
  error = CheckBeforeTheStart(path, fd);
  if (!error.empty()) return nullptr;
  return file;
}

bool ScriptFile::Next(ScriptCommand& cmd, std::string& error) {
  if (reader_.Next(cmd)) return true;
  error = Problem(path_, reader_);
  return false;
}
