// Both players at game pads: the real program and SDL host with SDL's virtual pads (see
// pad_play.h). Each test runs the program in a child process, which ends with status 0 once its
// whole script came about and reports the first step that did not otherwise.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pad_play.h"
#include "game/key_bindings.h"
#include "hosts/sdl/title_texts.h"
#include "support/high_score_files.h"
#include "support/scratch_dir.h"

namespace {

using pad_play::DrivenHost;
using pad_play::VirtualPad;

constexpr int64_t Budget = 5000;  // game milliseconds for a step to come about

std::string ScreenRow(int row) {
  std::string text;
  for (int column = 0; column < TextColumns; ++column)
    text += static_cast<char>(TextChar(column, row));
  return text;
}

// The blocks in a player's field: one piece more placed, four more (no row is completed here).
// The sequence position cannot tell pieces apart: it moves when the sequence is compacted.
int Placed(int player) {
  int blocks = 0;
  for (const uint8_t cell : Field(player).Cells) blocks += cell;
  return blocks;
}

// What the checks compare of a player.
struct Piece {
  int Column;
  int Rotation;
  int Placed;
  bool Preview;
  bool Guide;
  bool Dropped;
  bool operator==(const Piece&) const = default;
};

Piece PieceOf(int player) {
  const PlayerState& p = Player(player);
  return {p.Column, p.Rotation, Placed(player), p.PreviewOn, p.GuideOn, p.Dropped};
}

// Down as far as it goes, or placed already and the next piece there.
bool Dropped(const Piece& before, const Piece& now) {
  return now.Dropped || now.Placed != before.Placed;
}

// The steps of a script, in the words of what a player does and sees. The steps outlive it.
class Script {
 public:
  explicit Script(DrivenHost& host) : host_(host) {}

  void Do(const std::string& name, std::function<void()> act) {
    host_.Add({name,
               [act] {
                 act();
                 return true;
               },
               0});
  }
  void Until(const std::string& name, std::function<bool()> done, int64_t budgetMs = Budget) {
    host_.Add({name, std::move(done), budgetMs});
  }
  // After ms of game time, holds must hold.
  void After(const std::string& name, int64_t ms, std::function<bool()> holds) {
    auto since = std::make_shared<int64_t>(-1);
    host_.Add({name,
               [host = &host_, since, ms, holds] {
                 if (*since < 0) *since = host->NowMs();
                 if (host->NowMs() - *since < ms) return false;
                 if (!holds()) pad_play::Fail("not so");
                 return true;
               },
               ms + Budget});
  }
  void TitleReads(const std::string& text) {
    Until("the window's title reads \"DUVO - " + text + "\"",
          [text] { return pad_play::WindowTitle() == "DUVO - " + text; });
  }
  void Context(const std::string& name, PadContext context) {
    Until(name, [host = &host_, context] { return host->Pads.Context == context; });
  }
  // The action changes the player's piece as expected, and nothing of the other player's. Where
  // gravity brings either of them a new piece meanwhile, the action is done again on it.
  void Changes(const std::string& name, int player, std::function<void()> act,
               std::function<bool(const Piece& before, const Piece& now)> expected) {
    struct Pieces {
      Piece Mine{};
      Piece Others{};
      bool Acted = false;
    };
    auto before = std::make_shared<Pieces>();
    const int other = 3 - player;
    Until(name, [before, player, other, act, expected] {
      const Piece mine = PieceOf(player);
      const Piece others = PieceOf(other);
      if (before->Acted && others.Placed == before->Others.Placed && !(others == before->Others))
        pad_play::Fail("the other player's piece changed");
      if (before->Acted && expected(before->Mine, mine)) return true;
      if (!before->Acted || mine.Placed != before->Mine.Placed ||
          others.Placed != before->Others.Placed) {
        *before = {mine, others, true};
        act();
      }
      return false;
    });
  }
  // Nothing at all happens to either piece for a while, and no key reaches the game.
  void NothingHappens(const std::string& name, std::function<void()> act) {
    auto before = std::make_shared<std::array<Piece, 3>>();
    auto keys = std::make_shared<int64_t>();
    Do(name, [host = &host_, before, keys, act] {
      (*before)[1] = PieceOf(1);
      (*before)[2] = PieceOf(2);
      *keys = host->KeysRead;
      act();
    });
    After(name, 300, [host = &host_, before, keys] {
      return host->KeysRead == *keys && PieceOf(1) == (*before)[1] && PieceOf(2) == (*before)[2];
    });
  }
  void StartAGame(VirtualPad& title, VirtualPad& greeting) {
    Context("the title", PadContext::Title);
    Do("Start on the title", [&title] { title.Tap(SDL_CONTROLLER_BUTTON_START); });
    Context("the greeting", PadContext::Prompt);
    Do("Start on the greeting", [&greeting] { greeting.Tap(SDL_CONTROLLER_BUTTON_START); });
    Until("the game runs", [host = &host_] {
      return host->Pads.Context == PadContext::Game && Player(1).SeqPos >= 0 &&
             Player(2).SeqPos >= 0;
    });
  }
  void End() {
    Do("the end", [] { EndProgram(ExitStatus::Ok); });
    host_.EndsTheProgram();
  }

 private:
  DrivenHost& host_;
};

auto Tap(VirtualPad& pad, SDL_GameControllerButton button) {
  return [&pad, button] { pad.Tap(button); };
}
// On the same piece.
auto Moved(int by) {
  return [by](const Piece& before, const Piece& now) {
    return now.Placed == before.Placed && now.Column == before.Column + by;
  };
}
bool Rotated(const Piece& before, const Piece& now) {
  return now.Placed == before.Placed && now.Rotation == (before.Rotation + 1) % 4;
}

VirtualPad PadOne{"DUVO Testpad Eins", 1};
VirtualPad PadTwo{"DUVO Testpad Zwei", 2};
VirtualPad PadThree{"DUVO Testpad Drei", 3};

const std::string BothPads = "Spieler 1: DUVO Testpad Eins, Spieler 2: DUVO Testpad Zwei";

// Held, the D-pad moves on at the keyboard's pace, and stops when let go; B turns the piece
// once however long it is held.
void HeldButtons(Script& s) {
  auto column = std::make_shared<int>();
  s.Do("player 1 holds the D-pad right", [column] {
    *column = Player(1).Column;
    PadOne.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  });
  s.Until("the piece moves on by itself", [column] { return Player(1).Column >= *column + 3; });
  s.Do("player 1 lets go", [column] {
    PadOne.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    *column = Player(1).Column;
  });
  s.After("the piece stays", 700, [column] { return Player(1).Column == *column; });
  auto turns = std::make_shared<int>();
  auto rotation = std::make_shared<int>();
  s.Do("player 2 holds B", [turns, rotation] {
    *turns = 0;
    *rotation = Player(2).Rotation;
    PadTwo.Set(SDL_CONTROLLER_BUTTON_B, true);
  });
  s.Until(
      "a second of real time passes",
      [turns, rotation, start = std::make_shared<Uint64>(0)] {
        if (*start == 0) *start = SDL_GetTicks64();
        if (Player(2).Rotation != *rotation) ++*turns;
        *rotation = Player(2).Rotation;
        return SDL_GetTicks64() - *start > 1000;
      },
      60000);
  s.Do("player 2 lets go", [turns] {
    PadTwo.Set(SDL_CONTROLLER_BUTTON_B, false);
    if (*turns != 1) pad_play::Fail(std::to_string(*turns) + " turns, not one");
  });
}

// A tap of each button does its one thing to its own player's piece.
void TappedButtons(Script& s) {
  s.Changes("player 1's D-pad left", 1, Tap(PadOne, SDL_CONTROLLER_BUTTON_DPAD_LEFT), Moved(-1));
  s.Changes("player 2's D-pad right", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Moved(1));
  s.Changes(
      "player 2's stick left", 2,
      [] {
        PadTwo.Stick(-30000);
        PadTwo.Stick(0);
      },
      Moved(-1));
  s.Changes("player 1's B", 1, Tap(PadOne, SDL_CONTROLLER_BUTTON_B), Rotated);
  s.Changes("player 2's D-pad up", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_DPAD_UP), Rotated);
  s.Changes("player 1's X", 1, Tap(PadOne, SDL_CONTROLLER_BUTTON_X),
            [](const Piece& before, const Piece& now) { return now.Preview != before.Preview; });
  s.Changes("player 2's Y", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_Y),
            [](const Piece& before, const Piece& now) { return now.Guide != before.Guide; });
}

// Back and Start together are the boss key; on the boss screen only the keyboard counts.
void BossKeyOnAPad(Script& s) {
  s.Do("Back and Start on player 2's pad", [] {
    PadTwo.Set(SDL_CONTROLLER_BUTTON_BACK, true);
    PadTwo.Set(SDL_CONTROLLER_BUTTON_START, true);
  });
  s.Until("the boss screen", [] { return Video.Mode == TextMode; });
  s.NothingHappens("pads do nothing on the boss screen", [] {
    PadTwo.Set(SDL_CONTROLLER_BUTTON_BACK, false);
    PadTwo.Set(SDL_CONTROLLER_BUTTON_START, false);
    PadOne.Tap(SDL_CONTROLLER_BUTTON_START);
    PadOne.Tap(SDL_CONTROLLER_BUTTON_A);
  });
  s.Do("Esc on the keyboard", [] { pad_play::PressKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); });
  s.Until("the game is back", [] { return Video.Mode == GraphicsMode; });
  s.Changes("player 2's A", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_A), Dropped);
}

void EachPadPlaysForItsOwnPlayer(DrivenHost& host) {
  Script s(host);
  s.Do("two pads plugged in before the start", [] {
    PadOne.PlugIn();
    PadTwo.PlugIn();
  });
  s.TitleReads(BothPads);
  s.StartAGame(PadOne, PadTwo);
  HeldButtons(s);
  TappedButtons(s);
  BossKeyOnAPad(s);
  s.End();
}

void ARemappedKeyIsFollowed(DrivenHost& host) {
  Script s(host);
  s.Do("two pads", [] {
    PadOne.PlugIn();
    PadTwo.PlugIn();
  });
  s.Context("the title", PadContext::Title);
  s.Do("T on the keyboard", [] { pad_play::TypeText("t"); });
  s.Context("the remapping", PadContext::None);
  // Each player's left and right change places; player 2 drops with X.
  s.Do("player 1's keys", [] {
    pad_play::TypeText("KJH ");
    pad_play::PressKey(SDLK_TAB, SDL_SCANCODE_TAB);
    pad_play::TypeText("12");
  });
  s.Until("player 1's keys are bound", [] { return KeyBindings[6] == "2"; });
  s.Do("player 2's keys", [] {
    pad_play::PressKey(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP);
    pad_play::PressKey(SDLK_UP, SDL_SCANCODE_UP);
    pad_play::PressKey(SDLK_HOME, SDL_SCANCODE_HOME);
    pad_play::TypeText("x/*-");
  });
  s.Until("player 2's keys are bound", [] { return KeyBindings[13] == "-"; });
  s.Do("the shared keys", [] {
    pad_play::TypeText("sp");
    pad_play::PressKey(SDLK_F10, SDL_SCANCODE_F10);
  });
  s.StartAGame(PadTwo, PadOne);
  s.Changes("player 1's D-pad left, now K", 1, Tap(PadOne, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
            Moved(-1));
  s.Changes("player 1's D-pad right, now H", 1, Tap(PadOne, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
            Moved(1));
  s.Changes("player 2's D-pad left, now PgUp", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
            Moved(-1));
  s.Changes(
      "player 2's stick right, now Home", 2,
      [] {
        PadTwo.Stick(32767);
        PadTwo.Stick(0);
      },
      Moved(1));
  s.Changes("player 2's A, now X", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_A), Dropped);
  s.End();
}

void PadsComeAndGoDuringAGame(DrivenHost& host) {
  Script s(host);
  s.Do("one pad", [] { PadOne.PlugIn(); });
  s.TitleReads("Spieler 1: DUVO Testpad Eins, Spieler 2: kein Gamepad");
  s.StartAGame(PadOne, PadOne);
  s.Do("a second pad comes", [] { PadTwo.PlugIn(); });
  s.TitleReads(BothPads);
  s.Changes("player 2's new pad", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Moved(1));
  s.Do("player 1's pad is pulled out", [] { PadOne.PullOut(); });
  s.TitleReads("Spieler 1: kein Gamepad, Spieler 2: DUVO Testpad Zwei");
  s.Changes("player 2 plays on", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_DPAD_LEFT), Moved(-1));
  s.Do("player 2's pad is pulled out too", [] { PadTwo.PullOut(); });
  s.TitleReads("Spieler 1: kein Gamepad, Spieler 2: kein Gamepad");
  s.Do("player 2's pad is plugged in again", [] { PadTwo.PlugIn(); });
  s.TitleReads("Spieler 1: kein Gamepad, Spieler 2: DUVO Testpad Zwei");
  s.Changes("it is player 2's again", 2, Tap(PadTwo, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Moved(1));
  s.Do("another pad comes", [] { PadThree.PlugIn(); });
  s.TitleReads("Spieler 1: DUVO Testpad Drei, Spieler 2: DUVO Testpad Zwei");
  s.Changes("it takes the free place", 1, Tap(PadThree, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
            Moved(-1));
  s.Do("the first pad comes back", [] { PadOne.PlugIn(); });
  s.TitleReads(
      "Spieler 1: DUVO Testpad Drei, Spieler 2: DUVO Testpad Zwei, ohne Platz: DUVO Testpad Eins");
  s.NothingHappens("a pad without a place does nothing", [] {
    PadOne.Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    PadOne.Tap(SDL_CONTROLLER_BUTTON_A);
    PadOne.Tap(SDL_CONTROLLER_BUTTON_START);
  });
  s.Do("the third pad goes", [] { PadThree.PullOut(); });
  s.TitleReads(
      "Spieler 1: kein Gamepad, Spieler 2: DUVO Testpad Zwei, ohne Platz: DUVO Testpad Eins "
      "(Start druecken)");
  s.Do("Start on the waiting pad", [] { PadOne.Tap(SDL_CONTROLLER_BUTTON_START); });
  s.TitleReads(BothPads);
  s.Changes("the waiting pad plays for player 1", 1, Tap(PadOne, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
            Moved(1));
  // Four seconds of real time after the last change, however much game time that is.
  s.Until(
      "the title shows the window's keys again",
      [] {
        return pad_play::WindowTitle() ==
               std::string("DUVO - ") + WindowKeysHelp + " - " + PadKeysHelp;
      },
      30000);
  s.End();
}

// Both players drop every piece at once until both are out; then the names are typed at the
// keyboard, the pads leave the tables, and Back ends the program on the title.
void AWholeGameAtTwoPads(DrivenHost& host) {
  Script s(host);
  s.Do("two pads", [] {
    PadOne.PlugIn();
    PadTwo.PlugIn();
  });
  s.StartAGame(PadTwo, PadOne);
  auto dropped = std::make_shared<std::array<int, 3>>(std::array<int, 3>{-1, -1, -1});
  s.Until(
      "both players drop piece after piece until both are out",
      [dropped] {
        VirtualPad* pads[3] = {nullptr, &PadOne, &PadTwo};
        for (int player = 1; player <= 2; ++player) {
          const PlayerState& p = Player(player);
          // Once for each piece.
          if (p.GameOver || Placed(player) == (*dropped)[static_cast<size_t>(player)]) continue;
          pads[player]->Tap(SDL_CONTROLLER_BUTTON_A);
          (*dropped)[static_cast<size_t>(player)] = Placed(player);
        }
        return Player(1).GameOver && Player(2).GameOver;
      },
      30000);
  auto askedForName = [&host] {
    return Video.Mode == TextMode && host.Pads.Context == PadContext::Name &&
           Video.CursorStart < CursorHiddenStart;
  };
  s.Until(
      "the report that there was no table", [] { return ScreenRow(0).starts_with("Achtung !"); },
      10000);
  s.Do("a key on the keyboard", [] { pad_play::TypeText(" "); });
  s.Until("player 1's name is asked for", askedForName);
  s.NothingHappens("pads do nothing in the name entry", [] {
    PadOne.Tap(SDL_CONTROLLER_BUTTON_START);
    PadOne.Tap(SDL_CONTROLLER_BUTTON_A);
    PadTwo.Tap(SDL_CONTROLLER_BUTTON_START);
  });
  s.Do("player 1 types a name", [] {
    pad_play::TypeText("Eins");
    pad_play::PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
  });
  s.Context("player 1's table", PadContext::Prompt);
  s.Do("Start on player 1's pad", [] { PadOne.Tap(SDL_CONTROLLER_BUTTON_START); });
  s.Until("player 2's name is asked for", askedForName);
  s.Do("player 2 types a name", [] {
    pad_play::TypeText("Zwei");
    pad_play::PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
  });
  s.Context("player 2's table", PadContext::Prompt);
  s.Do("Start on player 2's pad", [] { PadTwo.Tap(SDL_CONTROLLER_BUTTON_START); });
  s.Context("the title again", PadContext::Title);
  s.Do("Back on player 1's pad", [] { PadOne.Tap(SDL_CONTROLLER_BUTTON_BACK); });
  host.EndsTheProgram();
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

constexpr const char* Done = "pad play: all [0-9]+ steps done";

TEST(PadPlay, EachPadPlaysForItsOwnPlayer) {
  const std::filesystem::path dir = NewScratchDir("pads");
  EXPECT_EXIT(pad_play::Run(dir, EachPadPlaysForItsOwnPlayer), testing::ExitedWithCode(0), Done);
}

TEST(PadPlay, ARemappedKeyIsFollowed) {
  const std::filesystem::path dir = NewScratchDir("pads");
  EXPECT_EXIT(pad_play::Run(dir, ARemappedKeyIsFollowed), testing::ExitedWithCode(0), Done);
}

TEST(PadPlay, PadsComeAndGoDuringAGame) {
  const std::filesystem::path dir = NewScratchDir("pads");
  EXPECT_EXIT(pad_play::Run(dir, PadsComeAndGoDuringAGame), testing::ExitedWithCode(0), Done);
}

TEST(PadPlay, AWholeGameAtTwoPads) {
  const std::filesystem::path dir = NewScratchDir("pads");
  EXPECT_EXIT(pad_play::Run(dir, AWholeGameAtTwoPads), testing::ExitedWithCode(0), Done);
  // Both results are above the default table's: the first two places, in either order.
  const std::string table = Slurp(dir / "dhigh.duv");
  std::set<std::string> names;
  for (const int place : {1, 2}) {
    const std::vector<std::string> fields = FieldsOfPlace(table, place);
    ASSERT_EQ(fields.size(), 6u) << "place " << place;
    names.insert(fields[2]);
  }
  EXPECT_EQ(names, (std::set<std::string>{"Eins", "Zwei"}));
  EXPECT_NE(Slurp(dir / "stdout").find("Danke, daß Ihr DUVO gespielt habt !"), std::string::npos);
}

}  // namespace
