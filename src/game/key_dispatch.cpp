#include "game/key_dispatch.h"

#include "game/key_bindings.h"
#include "game/landing.h"
#include "game/moves.h"
#include "game/piece_drawing.h"
#include "game/players.h"
#include "game/sequence.h"
#include "graphics/palettes.h"
#include "graphics/screen.h"
#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"

KeyCode CurrentKey = "  ";
uint8_t LastChar = 255;

namespace {

constexpr int SlotsPerPlayer = 7;
constexpr int SoundSlot = 14;
constexpr int PaletteSlot = 15;
constexpr int ClickTone = 2000;

enum PlayerSlot { LeftSlot, RotateSlot, RightSlot, DropSlot, YinYangSlot, PreviewSlot, GuideSlot };

void TogglePreview(int player) {
  PlayerState& p = Player(player);
  ClearPreview(player);
  p.PreviewOn = !p.PreviewOn;
  if (p.PreviewOn) DrawPreviewPiece(player);
}

// All of one key's actions for a player happen inside one erase and redraw of the piece.
void PlayerKeys(int player) {
  PlayerState& p = Player(player);
  if (p.GameOver) return;
  const int first = SlotsPerPlayer * (player - 1);
  bool matches[SlotsPerPlayer];
  bool any = false;
  for (int s = 0; s < SlotsPerPlayer; ++s) {
    matches[s] = CurrentKey == KeyBindings[first + s];
    any = any || matches[s];
  }
  if (!any) return;
  HidePiece(player);
  if (matches[LeftSlot]) MoveLeft(player);
  if (matches[RotateSlot]) Rotate(player);
  if (matches[RightSlot]) MoveRight(player);
  if (matches[DropSlot]) Drop(player);
  if (matches[YinYangSlot]) RequestYinYang(player);
  if (matches[PreviewSlot]) TogglePreview(player);
  // Erased with the old switch above and drawn with the new one below.
  if (matches[GuideSlot]) p.GuideOn = !p.GuideOn;
  ShowPiece(player);
}

}  // namespace

void DispatchKey() {
  if (!KeyWaiting()) return;
  const uint8_t c = UpperCaseKey(ReadKey());
  LastChar = c;
  CurrentKey.assign(1, static_cast<char>(c));
  // An extended key: its scan code follows, exactly as read.
  if (c == ExtendedKey) CurrentKey.push_back(static_cast<char>(ReadKey()));
  if (CurrentKey == KeyBindings[SoundSlot]) SoundOn = !SoundOn;
  if (CurrentKey == KeyBindings[PaletteSlot]) NextPalette();
  // No click while a one-shot tone of either player sounds.
  if (SoundOn && Player(1).ToneFrequency == 0 && Player(2).ToneFrequency == 0) ToneOn(ClickTone);
  PlayerKeys(1);
  PlayerKeys(2);
  // Ends the click, and silences an effect's note until its next step.
  ToneOff();
}
