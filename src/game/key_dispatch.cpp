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

constexpr int SoundSlot = 14;
constexpr int PaletteSlot = 15;
constexpr int ClickTone = 2000;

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
  bool matches[SlotsPerPlayer];
  bool any = false;
  for (int s = 0; s < SlotsPerPlayer; ++s) {
    matches[s] = CurrentKey == KeyBindings[BindingSlot(player, static_cast<PlayerSlot>(s))];
    any = any || matches[s];
  }
  if (!any) return;
  const auto matched = [&](PlayerSlot slot) { return matches[static_cast<int>(slot)]; };
  HidePiece(player);
  if (matched(PlayerSlot::Left)) MoveLeft(player);
  if (matched(PlayerSlot::Rotate)) Rotate(player);
  if (matched(PlayerSlot::Right)) MoveRight(player);
  if (matched(PlayerSlot::Drop)) Drop(player);
  if (matched(PlayerSlot::YinYang)) RequestYinYang(player);
  if (matched(PlayerSlot::Preview)) TogglePreview(player);
  // Erased with the old switch above and drawn with the new one below.
  if (matched(PlayerSlot::Guide)) p.GuideOn = !p.GuideOn;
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
