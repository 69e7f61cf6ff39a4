#include "shell/program.h"

#include "game/game_loop.h"
#include "game/key_bindings.h"
#include "game/players.h"
#include "pc/dos/random.h"
#include "pc/video/video.h"
#include "scores/high_score_screen.h"
#include "screens/title_screen.h"
#include "shell/command_line.h"
#include "shell/detect_vga.h"
#include "shell/info_lines.h"
#include "text/text_writer.h"

namespace {

void StartUp() {
  InitTextWriter();
  RandomizeFromClock();
  DetectVga();
  BuildInfoLines();
  CheckCommandLine();
  CopyDefaultBindings();
}

// One pass of the main cycle; the program leaves it only from the title screen.
void MainCyclePass() {
  NewGame();
  SetVideoMode(GraphicsMode);
  TitleScreen();
  RunGame();
  SetVideoMode(TextMode);
  RunHighScoreScreen(1);
  RunHighScoreScreen(2);
}

}  // namespace

void RunProgram() {
  StartUp();
  for (;;) MainCyclePass();
}
