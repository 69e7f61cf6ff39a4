/*
 * Plays a batch of whole games on a virtual clock and checks the state and the screen after each
 * pass. RunBatch sets up one host and one checker, then makes a SoakGame per seed, which connects
 * the host's hooks, waits, starts and plays. Between passes the clock moves on, and the shared
 * keys and both players queue presses in the host for the next GamePass. They are handed the
 * game's one generator, so the order and number of draws are part of what a seed means: one more
 * draw changes the rest of the game.
 */
#include "soak/soak_game.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "game/game_loop.h"
#include "game/key_bindings.h"
#include "game/key_dispatch.h"
#include "game/players.h"
#include "game/sequence.h"
#include "graphics/palettes.h"
#include "pc/dos/console_echo.h"
#include "pc/dos/random.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/video.h"
#include "screens/title_screen.h"
#include "shell/detect_vga.h"
#include "shell/info_lines.h"
#include "soak/soak_checks.h"
#include "soak/soak_host.h"
#include "soak/soak_players.h"
#include "text/text_writer.h"

namespace {

constexpr int64_t Ms = 1000;
constexpr int64_t Second = 1000 * Ms;
constexpr int64_t Minute = 60 * Second;
constexpr int64_t Hour = 60 * Minute;
constexpr int64_t Day = 24 * Hour;

constexpr int SoundSlot = 14;
constexpr int PaletteSlot = 15;
constexpr uint8_t ExitScan = ScanF10;
constexpr int ScreenCheckEvery = 32;  // passes between looks at everything on the screen
constexpr int LowestPosition = -32767;

// The SplitMix64 step. Games of a batch have consecutive seeds, and this spreads them to unrelated
// generator states; its steps can be undone, so two seeds never mix to the same value.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Hours are not wrapped and microseconds are cut off: 3725004000 gives 1:02:05.004.
std::string Clock(int64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(us / Hour),
                static_cast<long long>(us / Minute % 60), static_cast<long long>(us / Second % 60),
                static_cast<long long>(us / Ms % 1000));
  return text;
}

// Everything at the keyboard that is not one player's: sound, palette, stray keys, the boss
// screen, both players pausing, the machine stalling, and the Exit key.
class SharedKeys {
 public:
  SharedKeys(SoakHost& host, SoakRandom& rng, SoakPlayer& p1, SoakPlayer& p2)
      : host_(host), rng_(rng), p1_(p1), p2_(p2) {}

  // Draws new mean intervals for each game, so that some games are crowded with an event another
  // hardly sees. Due times are absolute, so this must run once the clock stands at the game's
  // start.
  void NewGame(bool shortGame) {
    const int64_t now = host_.NowUs();
    soundMean_ = rng_.Range(20, 180) * Second;
    paletteMean_ = rng_.Range(15, 120) * Second;
    strayMean_ = rng_.Range(2, 60) * Second;
    bossMean_ = rng_.Range(30, 400) * Second;
    pauseMean_ = rng_.Range(30, 300) * Second;
    stallMean_ = rng_.Range(20, 600) * Second;
    nextSound_ = now + rng_.Exponential(soundMean_);
    nextPalette_ = now + rng_.Exponential(paletteMean_);
    nextStray_ = now + rng_.Exponential(strayMean_);
    nextBoss_ = now + rng_.Exponential(bossMean_);
    nextPause_ = now + rng_.Exponential(pauseMean_);
    nextStall_ = now + rng_.Exponential(stallMean_);
    // Most games end by themselves; some are left early; none goes on for ever.
    exitAt_ = rng_.Chance(0.06) ? now + rng_.Range(5 * Second, 10 * Minute) : INT64_MAX;
    // Nine games in ten may last an hour, the rest six. A short game makes one more draw, which
    // shifts the numbers drawn after it, so a replay needs the same --short.
    int64_t cap = rng_.Chance(0.9) ? Hour : 6 * Hour;
    if (shortGame) cap = rng_.Range(1 * Minute, 4 * Minute);
    capAt_ = now + cap;
    Capped = false;
  }

  // Called once between passes. Each kind of event happens at most once per call and is
  // rescheduled from now, so a long stall leaves no backlog of presses.
  void Act() {
    const int64_t now = host_.NowUs();
    if (now >= nextSound_) {
      PressSlot(host_, rng_, SoundSlot, now);
      nextSound_ = now + rng_.Exponential(soundMean_);
    }
    if (now >= nextPalette_) {
      PressSlot(host_, rng_, PaletteSlot, now);
      nextPalette_ = now + rng_.Exponential(paletteMean_);
    }
    if (now >= nextStray_) {
      PressStray(now);
      nextStray_ = now + rng_.Exponential(strayMean_);
    }
    if (now >= nextBoss_) {
      // The boss screen comes up only if the game asks for the Shifts before this time runs out.
      host_.HoldShiftsUntil(now + rng_.Range(10 * Ms, 3 * Second));
      nextBoss_ = now + rng_.Exponential(bossMean_);
    }
    if (now >= nextPause_) {
      const int64_t until = now + rng_.Range(Second, 30 * Second);
      p1_.PauseUntil(until);
      p2_.PauseUntil(until);
      nextPause_ = now + rng_.Exponential(pauseMean_);
    }
    if (now >= nextStall_) {
      // Time jumps with no pass in between, so the game meets a gap of up to two seconds instead
      // of a few milliseconds.
      host_.Advance(rng_.Range(50 * Ms, 2 * Second));
      nextStall_ = now + rng_.Exponential(stallMean_);
    }
    if (now >= std::min(exitAt_, capAt_)) {
      // Kept once set: capAt_ is moved out of reach below, so a repeated press would otherwise
      // clear it. A game whose early exit came first stays uncounted for the same reason.
      Capped = Capped || now >= capAt_;
      PressSlot(host_, rng_, ExitSlot, now);
      // Pressed again in case the boss screen's editor took it.
      exitAt_ = now + Second;
      capAt_ = INT64_MAX;
    }
  }

  // The boss screen's editor reads keys until Esc; the title's greeting waits for any key.
  void KeyNeeded() {
    const int64_t now = host_.NowUs();
    if (IsGraphicsMode()) {
      host_.Press(rng_.Chance(0.5) ? KeyEnter : KeySpace, now + rng_.Range(100 * Ms, 2 * Second));
      return;
    }
    const int64_t at = now + std::max<int64_t>(20 * Ms, rng_.Exponential(150 * Ms));
    // The keys granted to this visit are used up, so Esc ends it. Esc itself is not counted in
    // EditorKeys.
    if (editorKeysLeft_ <= 0) {
      host_.Press(KeyEsc, at);
      return;
    }
    --editorKeysLeft_;
    ++EditorKeys;
    const int pick = rng_.Below(100);
    static constexpr uint8_t Moves[] = {ScanHome, ScanUp,   ScanLeft, ScanRight,
                                        ScanEnd,  ScanDown, ScanIns,  ScanDel};
    // Of 100 picks, 55 are printable characters, 7 Enter, 8 Backspace, 2 Tab, 20 cursor and
    // editing keys, 5 arbitrary characters and 3 arbitrary scan codes.
    if (pick < 55) {
      host_.Press(static_cast<uint8_t>(rng_.Range(32, 126)), at);
    } else if (pick < 62) {
      host_.Press(KeyEnter, at);
    } else if (pick < 70) {
      host_.Press(KeyBackspace, at);
    } else if (pick < 72) {
      host_.Press(KeyTab, at);
    } else if (pick < 92) {
      host_.PressExtended(Moves[rng_.Below(8)], at);
    } else if (pick < 97) {
      uint8_t c = static_cast<uint8_t>(rng_.Range(1, 255));
      // Esc would leave the editor before its granted keys are used up.
      if (c == KeyEsc) c = 'x';
      host_.Press(c, at);
    } else {
      host_.PressExtended(static_cast<uint8_t>(rng_.Range(1, 255)), at);
    }
  }

  void BossEntered() {
    // One visit in five is left with the first key asked for. Keys already queued when the screen
    // comes up are read first and do not count against this number.
    editorKeysLeft_ = rng_.Chance(0.2) ? 0 : static_cast<int>(rng_.Range(1, 60));
  }

  bool Capped = false;
  int64_t EditorKeys = 0;

 private:
  void PressStray(int64_t now) {
    if (rng_.Chance(0.8)) {
      const uint8_t c = static_cast<uint8_t>(rng_.Range(1, 255));
      host_.Press(c, now);
      return;
    }
    uint8_t scan = static_cast<uint8_t>(rng_.Range(1, 255));
    // A stray Exit key would end the game outside the schedule of exitAt_ and capAt_.
    if (scan == ExitScan) scan = ExitScan + 1;
    host_.PressExtended(scan, now);
  }

  SoakHost& host_;
  SoakRandom& rng_;
  SoakPlayer& p1_;
  SoakPlayer& p2_;
  int64_t soundMean_ = 0, paletteMean_ = 0, strayMean_ = 0, bossMean_ = 0, pauseMean_ = 0,
          stallMean_ = 0;
  int64_t nextSound_ = 0, nextPalette_ = 0, nextStray_ = 0, nextBoss_ = 0, nextPause_ = 0,
          nextStall_ = 0;
  // INT64_MAX stands for not at all, in both limits.
  int64_t exitAt_ = INT64_MAX;
  int64_t capAt_ = INT64_MAX;
  int editorKeysLeft_ = 0;
};

const char* StyleName(const SoakPlayer& p) {
  switch (p.style()) {
    case SoakPlayer::Style::Masher:
      return "masher";
    case SoakPlayer::Style::Bot:
      return "bot";
    case SoakPlayer::Style::Idle:
      return "idle";
  }
  return "?";
}

// The setup is done once per process, however many batches it runs.
void StartProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  SetEchoSink([](std::string_view) {}, false);
  InitTextWriter();
  BuildInfoLines();
  CopyDefaultBindings();
}

// The machine of a batch: a date, a time of day and a display card of its own.
void StartBatchMachine(SoakHost& host, uint64_t firstSeed) {
  // The machine has a generator of its own, so what is drawn here does not shift the numbers of
  // the batch's first game, which has the same seed.
  SoakRandom batchRng(Mix(firstSeed));
  // Braces fix the order of the three draws. Days stop at 28 so that the date exists in any month.
  const Date start{static_cast<int>(batchRng.Range(1990, 2030)),
                   static_cast<int>(batchRng.Range(1, 12)),
                   static_cast<int>(batchRng.Range(1, 28))};
  // The latest start is 86399999 ms, the last millisecond of the day.
  host.StartClock(start, batchRng.Range(0, Day / Ms - 1), true);
  Video.VgaPresent = batchRng.Chance(0.8);
  DetectVga();
}

// The command line that plays a batch again up to and including its game g.
std::string ReplayCommand(const BatchOptions& options, int g) {
  return "duvo_soak --seed " + std::to_string(options.FirstSeed) + " --games " +
         std::to_string(g + 1) + (options.ShortGames ? " --short" : "");
}

// What a game went through that only shows from one pass to the next.
struct GameSightings {
  bool FullSequence = false;
  bool LowestPosition = false;
  int64_t LargestDistance = 0;
  uint8_t Nastarovjes[3] = {0, 0, 0};
  bool YinYang[3] = {false, false, false};
  int64_t PaletteKeys = 0;
  int64_t SoundKeys = 0;
};

// One game of a batch, from the pause before it to its last pass, with random numbers, players
// and shared keys of its own, so that its seed alone plays it again.
class SoakGame {
 public:
  SoakGame(SoakHost& host, SoakChecker& checker, uint64_t seed)
      : host_(host),
        checker_(checker),
        seed_(seed),
        rng_(Mix(seed) ^ 0x5D0A4Bull),
        p1_(1, rng_),
        p2_(2, rng_),
        shared_(host, rng_, p1_, p2_) {}

  // The hooks hold this game's address. The next game's Connect replaces them before the host is
  // used again, and RunBatch clears them after the last game.
  void Connect() {
    host_.onKeyNeeded = [this] { shared_.KeyNeeded(); };
    host_.onBossEnter = [this] {
      shared_.BossEntered();
      checker_.BossEnter();
    };
    host_.onBossLeft = [this] { checker_.BossLeft(); };
  }

  // The high-score screens between games take a while; now and then a game starts just
  // before midnight.
  void WaitBeforeIt() {
    host_.Advance(rng_.Range(3 * Second, 60 * Second));
    if (rng_.Chance(0.05)) {
      // At 23:00 an hour is left; with a lead of 2 minutes the clock moves on 58. If less than the
      // lead is left, it stays put.
      const int64_t toMidnight = (Day / Ms - host_.MsSinceMidnight()) * Ms;
      const int64_t lead = rng_.Range(Second, 5 * Minute);
      if (toMidnight > lead) host_.Advance(toMidnight - lead);
    }
    host_.SetPcTicks(rng_.Chance(0.8));
    // Keys and held Shifts left over from the game before would otherwise act in this one.
    host_.ClearKeys();
    host_.HoldShiftsUntil(0);
    // The game's own random numbers follow from the seed too, or a replay would differ.
    SeedRandom(static_cast<uint32_t>(rng_.Next()));
  }

  // The main cycle's new game and title, then the players' first pieces.
  void Start(bool shortGames) {
    // The host counts over the whole batch, so CountFinished needs the values at the start. They
    // are taken before the title, whose key is therefore counted.
    bossBefore_ = host_.BossEntries;
    keysBefore_ = host_.KeysRead;
    NewGame();
    SetVideoMode(GraphicsMode);
    host_.Press(rng_.Chance(0.5) ? KeyEnter : KeySpace, host_.NowUs() + rng_.Range(0, 3 * Second));
    TitleScreen();
    // Must stand between the title and the first SpawnPiece: the checker expects the untouched
    // game screen here.
    checker_.StartGame();
    gameStart_ = host_.NowUs();
    startDay_ = host_.DayNumber();
    // Now and then one player races ahead while the other crawls.
    SoakPlayer::Role roles[3] = {SoakPlayer::Role::Any, SoakPlayer::Role::Any,
                                 SoakPlayer::Role::Any};
    if (rng_.Chance(0.04)) {
      const int racer = 1 + rng_.Below(2);
      roles[racer] = SoakPlayer::Role::Racer;
      // 3 - racer is the other player: 2 for 1, 1 for 2.
      roles[3 - racer] = SoakPlayer::Role::Crawler;
    }
    p1_.NewGame(gameStart_, roles[1]);
    p2_.NewGame(gameStart_, roles[2]);
    shared_.NewGame(shortGames);
    SpawnPiece(1);
    SpawnPiece(2);
  }

  // Passes until the game is over, each one checked; false at the first violation, described
  // in failure with the command that plays it again.
  bool Play(SoakStats& stats, const std::string& replay, std::string& failure) {
    // Pass 0 is checked as well, so a fault in the starting position is not blamed on the first
    // pass.
    bool ok = Check(replay, failure);
    while (ok) {
      // Key presses are counted by their effect, so two sound switches within one pass would
      // cancel out unseen.
      const bool soundOn = SoundOn;
      const uint8_t palette = PaletteIndex;
      GamePass();
      ++pass_;
      ok = Check(replay, failure);
      if (SoundOn != soundOn) ++seen_.SoundKeys;
      if (PaletteIndex != palette) ++seen_.PaletteKeys;
      LookAtPass(stats);
      if (!ok || GameFinished()) break;
      host_.Advance(rng_.Range(2500, 6500));
      // The shared keys go first, so that a joint pause reaches both players before they act.
      shared_.Act();
      p1_.Act(host_);
      p2_.Act(host_);
    }
    return ok;
  }

  // Counted for every game, the one that failed too.
  void CountPasses(SoakStats& stats) const {
    const int64_t length = Length();
    stats.Passes += pass_;
    stats.VirtualUs += length;
    stats.LongestGameUs = std::max(stats.LongestGameUs, length);
    stats.LargestDistance = std::max(stats.LargestDistance, seen_.LargestDistance);
  }

  void CountFinished(SoakStats& stats) const {
    ++stats.Games;
    const bool exited = Exited();
    stats.GamesExited += exited;
    stats.GamesOver += !exited;
    // A game that reached its cap can still end by itself before the Exit key is read, so both
    // conditions are needed.
    stats.GamesCapped += exited && shared_.Capped;
    for (int player = 1; player <= 2; ++player) {
      stats.PlayersOut += Player(player).GameOver;
      stats.Lines += Player(player).Lines;
      stats.HighestLevel = std::max<int64_t>(stats.HighestLevel, Player(player).Level);
    }
    stats.BossScreens += host_.BossEntries - bossBefore_;
    stats.BossKeys += shared_.EditorKeys;
    stats.Keys += host_.KeysRead - keysBefore_;
    stats.PaletteKeys += seen_.PaletteKeys;
    stats.SoundKeys += seen_.SoundKeys;
    stats.Midnights += host_.DayNumber() != startDay_;
    stats.FullSequences += seen_.FullSequence;
    stats.LowestPositions += seen_.LowestPosition;
  }

  void Describe() const {
    std::printf("seed %llu: %s, %lld passes, %s %d and %s %d lines, distance up to %lld%s\n",
                static_cast<unsigned long long>(seed_), Clock(Length()).c_str(),
                static_cast<long long>(pass_), StyleName(p1_), Player(1).Lines, StyleName(p2_),
                Player(2).Lines, static_cast<long long>(seen_.LargestDistance),
                Exited() ? ", exited" : "");
  }

 private:
  bool Check(const std::string& replay, std::string& failure) {
    checker_.CheckState();
    // The screen is compared with the state, so it is looked at only when the state holds. Passes
    // 0, 32, 64 and so on look at both players, changed or not.
    if (!checker_.Failed()) checker_.CheckScreen(pass_ % ScreenCheckEvery == 0);
    if (!checker_.Failed()) return true;
    failure = "seed " + std::to_string(seed_) + ", pass " + std::to_string(pass_) + " (" +
              Clock(Length()) + " into the game): " + checker_.Failure() + "\n  replay: " + replay;
    return false;
  }

  void LookAtPass(SoakStats& stats) {
    seen_.FullSequence = seen_.FullSequence || SeqLast == SequenceCapacity - 1;
    seen_.LowestPosition =
        seen_.LowestPosition || std::min(Player(1).SeqPos, Player(2).SeqPos) == LowestPosition;
    seen_.LargestDistance = std::max<int64_t>(seen_.LargestDistance, SequenceDistance());
    for (int player = 1; player <= 2; ++player) {
      const PlayerState& p = Player(player);
      // Only rises count, and the remembered value follows a fall: 2, 0, 1 adds one at the last
      // step.
      if (p.Nastarovjes > seen_.Nastarovjes[player])
        stats.Nastarovjes += p.Nastarovjes - seen_.Nastarovjes[player];
      seen_.Nastarovjes[player] = p.Nastarovjes;
      // Counted when it starts, not for each pass it lasts.
      if (p.YinYangActive && !seen_.YinYang[player]) ++stats.YinYangs;
      seen_.YinYang[player] = p.YinYangActive;
    }
  }

  int64_t Length() const { return host_.NowUs() - gameStart_; }
  bool Exited() const { return CurrentKey == KeyBindings[ExitSlot]; }

  SoakHost& host_;
  SoakChecker& checker_;
  uint64_t seed_;
  // Must stay declared before the players and shared keys, which are constructed with it.
  SoakRandom rng_;
  SoakPlayer p1_;
  SoakPlayer p2_;
  SharedKeys shared_;
  int64_t bossBefore_ = 0;
  int64_t keysBefore_ = 0;
  int64_t gameStart_ = 0;
  int64_t startDay_ = 0;
  int64_t pass_ = 0;
  GameSightings seen_;
};

}  // namespace

// Counts add up, while the last three are extremes and take the larger value. A new field of
// SoakStats needs its line here, or totals over several batches leave it out.
void SoakStats::Add(const SoakStats& o) {
  Games += o.Games;
  Passes += o.Passes;
  VirtualUs += o.VirtualUs;
  ScreenChecks += o.ScreenChecks;
  Violations += o.Violations;
  GamesOver += o.GamesOver;
  GamesExited += o.GamesExited;
  GamesCapped += o.GamesCapped;
  PlayersOut += o.PlayersOut;
  Lines += o.Lines;
  Nastarovjes += o.Nastarovjes;
  YinYangs += o.YinYangs;
  BossScreens += o.BossScreens;
  BossKeys += o.BossKeys;
  Keys += o.Keys;
  PaletteKeys += o.PaletteKeys;
  SoundKeys += o.SoundKeys;
  Midnights += o.Midnights;
  FullSequences += o.FullSequences;
  LowestPositions += o.LowestPositions;
  LongestGameUs = std::max(LongestGameUs, o.LongestGameUs);
  LargestDistance = std::max(LargestDistance, o.LargestDistance);
  HighestLevel = std::max(HighestLevel, o.HighestLevel);
}

SoakStats RunBatch(const BatchOptions& options, std::string& failure) {
  StartProgram();
  SoakStats stats;
  auto host = std::make_unique<SoakHost>();
  auto checker = std::make_unique<SoakChecker>();
  SetHost(host.get());
  StartBatchMachine(*host, options.FirstSeed);
  for (int g = 0; g < options.Games; ++g) {
    SoakGame game(*host, *checker, options.FirstSeed + static_cast<uint64_t>(g));
    game.Connect();
    game.WaitBeforeIt();
    game.Start(options.ShortGames);
    const bool ok = game.Play(stats, ReplayCommand(options, g), failure);
    // Comes before the test of ok, so the passes of a failed game count while the game itself does
    // not.
    game.CountPasses(stats);
    if (!ok) {
      stats.Violations = 1;
      break;
    }
    game.CountFinished(stats);
    if (options.Verbose) game.Describe();
    SetVideoMode(TextMode);
  }
  // The checker lives as long as the batch, so its count is already the sum over the games.
  stats.ScreenChecks = checker->ScreenChecks;
  // The last game is gone by now, and the hooks still point to it.
  host->onKeyNeeded = nullptr;
  host->onBossEnter = nullptr;
  host->onBossLeft = nullptr;
  SetHost(nullptr);
  return stats;
}
