#include "replay/run_recording.h"

#include "replay/build_identity.h"
#include "replay/recorder.h"
#include "replay/recording_file.h"
#include "replay/replayer.h"

namespace {

std::unique_ptr<Host> Record(std::unique_ptr<Host> host, ReplayStage& stage,
                             const Settings& settings, const std::string& hostName,
                             const RunStart& start, std::string& error) {
  RecordingHeader header;
  header.Build = BuildName();
  header.Commit = BuildCommit();
  header.Host = hostName;
  header.TickMs = stage.TickMs();
  header.Vga = start.Vga;
  header.Seed = start.Seed;
  header.Arguments = start.Arguments;
  return MakeRecorder(std::move(host), stage, header, settings.RecordFile, error);
}

std::unique_ptr<Host> Replay(std::unique_ptr<Host> host, ReplayStage& stage,
                             const std::string& path, RunStart& start, std::string& error) {
  const std::string where = "duvo: replay " + path + ": ";
  std::optional<std::string> text = ReadRecordingFile(path, error);
  if (!text) {
    error = where + error;
    return nullptr;
  }
  std::optional<Recording> recording = ParseRecording(*text, error);
  if (!recording) {
    error = where + error;
    return nullptr;
  }
  const RecordingHeader& h = recording->Header;
  if (h.Build != BuildName()) {
    error = where + "recorded by " + h.Build + " (commit " + h.Commit + "), this is " +
            BuildName() + " (commit " + BuildCommit() + "): only the same version replays it";
    return nullptr;
  }
  start = {h.Seed, h.Vga, h.Arguments};
  return MakeReplayer(std::move(host), stage, std::move(*recording), path);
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
