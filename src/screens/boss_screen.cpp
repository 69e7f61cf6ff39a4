#include "screens/boss_screen.h"

#include <algorithm>

#include "game/key_dispatch.h"
#include "game/pad_context.h"
#include "game/players.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "screens/boss_editor.h"
#include "screens/boss_screen_image.h"
#include "text/console.h"
#include "text/text_writer.h"

static_assert(BossTextBytes == TextColumns * TextRows * 2);
static_assert(BossTextBytes == BossScreenBytes);

uint8_t BossCursorColumn = 1;
uint8_t BossCursorRow = 1;
std::array<uint8_t, BossTextBytes> BossText = BossScreen;

namespace {

// On an EGA the text screen lands in the start of the planes, so that much of the game picture
// is kept on page 1, which play does not use.
constexpr int SavedPlaneBytes = 8192;
constexpr uint8_t LightGrey = 7;

void SaveGamePicture() {
  for (auto& plane : Video.Planes)
    std::copy_n(plane.begin(), SavedPlaneBytes, plane.begin() + PageOffset);
  MarkVideoChanged();
}

void RestoreGamePicture() {
  for (auto& plane : Video.Planes)
    std::copy_n(plane.begin() + PageOffset, SavedPlaneBytes, plane.begin());
  MarkVideoChanged();
}

}  // namespace

void ResetBossScreen() {
  BossCursorColumn = 1;
  BossCursorRow = 1;
  BossText = BossScreen;
}

void RunBossScreen() {
  if (!BothShiftsHeld()) return;
  // The editor takes typing, at the keyboard.
  SetPadContext(PadContext::None);
  SaveGamePicture();
  SetVideoMode(TextMode | KeepMemoryBit);
  SetCursorHeight(2);
  std::copy(BossText.begin(), BossText.end(), Video.Text.begin());
  MarkVideoChanged();
  // The window's title would name the game above the harmless editor.
  BossScreenShown(true);
  OpenBossEditor();
  EditBossText();

  BossCursorColumn = static_cast<uint8_t>(ConsoleColumn());
  BossCursorRow = static_cast<uint8_t>(ConsoleRow());
  ConsoleWindow(1, 1, TextColumns, TextRows);
  ConsoleTextColour(LightGrey);
  std::copy(Video.Text.begin(), Video.Text.end(), BossText.begin());
  HideCursor();
  // DELIBERATE(boss-standard-colours): the palette is not set again: the game comes back in the
  // standard colours.
  SetVideoMode(GraphicsMode | KeepMemoryBit);
  RestoreGamePicture();
  BossScreenShown(false);
  // The editor's keys are not the game's: the Exit test after this pass must find nothing.
  CurrentKey.clear();
  SetPadContext(PadContext::Game);
}
