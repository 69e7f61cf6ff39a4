/*
 * Times the high score table's work: to bytes and back, ranking a result, and saving and loading
 * the file. The benchmarks share the global HighScoreTable, so those that depend on its contents
 * call FillTable first. Those that use the file first move into a temporary working directory,
 * which is deleted when they end.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../tests/support/fake_host.h"
#include "scores/high_score_file.h"
#include "scores/ranking.h"

namespace {

void FillTable() {
  ResetHighScores();
  for (int place = 1; place <= HighScorePlaces; ++place) {
    // Scores fall by 1000 a place: 100000 at place 1, 99000 at place 2, 1000 at place 100.
    HighScoreTable[place].ScoreText = RightAligned(std::to_string(1000 * (101 - place)), 10);
    HighScoreTable[place].Name = "Spieler Nummer " + std::to_string(place);
  }
}

void TableToBytes(benchmark::State& state) {
  FillTable();
  for (auto _ : state) benchmark::DoNotOptimize(HighScoreBytes());
}
BENCHMARK(TableToBytes);

void BytesToTable(benchmark::State& state) {
  FillTable();
  const std::string bytes = HighScoreBytes();
  for (auto _ : state) {
    // Each pass needs a new reader, since it carries the progress from one byte to the next.
    HighScoreReader reader;
    for (char c : bytes) ReadHighScoreByte(reader, static_cast<uint8_t>(c));
    benchmark::DoNotOptimize(HighScoreTable[100].Name.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BytesToTable);

void RankTheLastPlace(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Refilled off the clock, so that every ranking meets the same table: 1500 falls between 2000
    // at place 99 and 1000 at place 100.
    FillTable();
    state.ResumeTiming();
    benchmark::DoNotOptimize(RankResult(1500));
  }
}
BENCHMARK(RankTheLastPlace);

// Saving and loading the file in a directory of its own: the save includes the flush to disk.
class InTemporaryDirectory {
 public:
  // The process id keeps simultaneous runs apart, and previous_ is read before the body changes
  // the directory.
  InTemporaryDirectory()
      : dir_(std::filesystem::temp_directory_path() /
             ("duvo-bench-scores-" + std::to_string(::getpid()))),
        previous_(std::filesystem::current_path()) {
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~InTemporaryDirectory() {
    // Going back comes first, so that the process does not stand in the directory being removed.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

void SaveTheFile(benchmark::State& state) {
  InTemporaryDirectory here;
  FillTable();
  for (auto _ : state) SaveHighScores();
}
BENCHMARK(SaveTheFile)->Unit(benchmark::kMicrosecond);

void LoadTheFile(benchmark::State& state) {
  FakeHostScope host;  // for the keys that loading discards
  InTemporaryDirectory here;
  FillTable();
  SaveHighScores();
  for (auto _ : state) LoadHighScores();
}
BENCHMARK(LoadTheFile)->Unit(benchmark::kMicrosecond);

// A file of two gigabytes (sparse) where the table should be: only its first 64 KiB are read.
void LoadAHugeFile(benchmark::State& state) {
  FakeHostScope host;
  InTemporaryDirectory here;
  { std::ofstream(HighScoreFileName, std::ios::binary); }
  // The uintmax_t matters: 2 << 30 does not fit a 32-bit int.
  std::filesystem::resize_file(HighScoreFileName, uintmax_t{2} << 30);
  for (auto _ : state) LoadHighScores();
}
BENCHMARK(LoadAHugeFile)->Unit(benchmark::kMicrosecond);

// The save that finds another program's table in the file and ranks this game's place into it.
void SaveMergingAnotherTable(benchmark::State& state) {
  FakeHostScope host;
  InTemporaryDirectory here;
  FillTable();
  SaveHighScores();
  const std::string others = HighScoreBytes();
  for (auto _ : state) {
    state.PauseTiming();
    FillTable();
    SaveHighScores();
    LoadHighScores();
    // 50500 belongs at place 51, between 51000 and 50000.
    const int place = RankResult(50500);
    NoteNewHighScore(50500, HighScoreTable[place]);
    // The temporary stream closes at the end of this statement, so the table without 50500 is in
    // the file before timing resumes.
    std::ofstream(HighScoreFileName, std::ios::binary) << others;
    state.ResumeTiming();
    SaveHighScores();
  }
}
BENCHMARK(SaveMergingAnotherTable)->Unit(benchmark::kMicrosecond);

}  // namespace
