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
  header.build = BuildName();
  header.commit = BuildCommit();
  header.host = hostName;
  header.tickMs = stage.TickMs();
  header.vga = start.vga;
  header.seed = start.seed;
  header.arguments = start.arguments;
  return MakeRecorder(std::move(host), stage, header, settings.recordFile, error);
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
  const RecordingHeader& h = recording->header;
  if (h.build != BuildName()) {
    error = where + "recorded by " + h.build + " (commit " + h.commit + "), this is " +
            BuildName() + " (commit " + BuildCommit() + "): only the same version replays it";
    return nullptr;
  }
  start = {h.seed, h.vga, h.arguments};
  return MakeReplayer(std::move(host), stage, std::move(*recording), path);
}

}  // namespace

std::unique_ptr<Host> RecordOrReplay(std::unique_ptr<Host> host, const Settings& settings,
                                     const std::string& hostName, RunStart& start,
                                     std::string& error) {
  if (settings.recordFile.empty() && settings.replayFile.empty()) return host;
  ReplayStage* stage = host->Stage();
  if (stage == nullptr) {
    error = "duvo: this host cannot record or replay";
    return nullptr;
  }
  if (!settings.recordFile.empty())
    return Record(std::move(host), *stage, settings, hostName, start, error);
  return Replay(std::move(host), *stage, settings.replayFile, start, error);
}
