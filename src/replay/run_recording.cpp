#include "replay/run_recording.h"

#include "replay/build_identity.h"
#include "replay/recorder.h"
#include "replay/recording_file.h"
#include "replay/replayer.h"

namespace {

std::unique_ptr<Host> Record(std::unique_ptr<Host> host, ReplayStage& stage,
                             const Settings& settings, const std::string& hostName,
                             const RunStart& start, std::string& error) {
  const RecordingHeader header = RunHeader(hostName, stage, start);
  std::unique_ptr<RecordingSink> file = NewRecordingFile(settings.RecordFile, error);
  if (!file) return nullptr;
  return MakeRecorder(std::move(host), stage, header, std::move(file), settings.RecordFile);
}

// The file is read twice: once whole before the replay starts, so that a damaged recording is
// refused before anything is shown, and again as the replay goes, so that its entries are never
// all in memory. A recording cut short replays up to its cut.
std::unique_ptr<Host> Replay(std::unique_ptr<Host> host, ReplayStage& stage,
                             const std::string& path, RunStart& start, std::string& error) {
  const std::string where = "duvo: replay " + path + ": ";
  auto file = std::make_unique<RecordingFileReader>();
  if (!file->Open(path, error)) {
    error = where + error;
    return nullptr;
  }
  const RecordingHeader h = file->Header();
  if (h.Build != BuildName()) {
    error = where + "recorded by " + h.Build + " (commit " + h.Commit + "), this is " +
            BuildName() + " (commit " + BuildCommit() + "): only the same version replays it";
    return nullptr;
  }
  if (!file->Check(error) || !file->Rewind(error)) {
    error = where + error;
    return nullptr;
  }
  start = {h.Seed, h.Vga, h.Arguments};
  return MakeReplayer(std::move(host), stage, h, std::move(file), path);
}

}  // namespace

std::unique_ptr<Host> RecordOrReplay(std::unique_ptr<Host> host, const Settings& settings,
                                     const std::string& hostName, RunStart& start,
                                     std::string& error) {
  if (settings.RecordFile.empty() && settings.ReplayFile.empty()) return host;
  ReplayStage* stage = host->Stage();
  if (stage == nullptr) {
    error = "duvo: this host cannot record or replay";
    return nullptr;
  }
  if (!settings.RecordFile.empty())
    return Record(std::move(host), *stage, settings, hostName, start, error);
  return Replay(std::move(host), *stage, settings.ReplayFile, start, error);
}
