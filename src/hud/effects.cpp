#include "hud/effects.h"

#include "game/landing.h"
#include "game/piece_drawing.h"
#include "game/players.h"
#include "game/timer_slots.h"
#include "graphics/screen.h"
#include "pc/host.h"

namespace {

constexpr int ChirpStep = 3000;
constexpr int ChirpLowNote = 1000;
constexpr int SweepLastStep = 12000;
constexpr int YinYangLastStep = 6000;
constexpr int YinYangCycles = 4;
constexpr int BottomRow = 19;

}  // namespace

int ChirpNote(int f) {
  return (f / 1000) % 2 == 1 ? f : ChirpLowNote;
}

void StepLineClearSweep(int player) {
  PlayerState& p = Player(player);
  if (!p.SweepActive) return;
  p.SweepFrequency = static_cast<int16_t>(p.SweepFrequency + ChirpStep);
  if (SoundOn) ToneOn(ChirpNote(p.SweepFrequency));
  if (p.SweepFrequency > SweepLastStep) {
    // DELIBERATE(chirp-click): the last note is switched off in the step that turns it on: only its
    // click remains.
    p.SweepFrequency = 0;
    ToneOff();
    p.SweepActive = false;
  }
  StampSlot(SweepSlot(player));
}

void StepYinYang(int player) {
  PlayerState& p = Player(player);
  if (!p.YinYangActive) return;
  // The first step of each cycle does not wait.
  if (p.YinYangFrequency != 0 && ElapsedSince(YinYangSlot(player)) < 1) return;
  p.YinYangFrequency = static_cast<int16_t>(p.YinYangFrequency + ChirpStep);
  if (SoundOn) ToneOn(ChirpNote(p.YinYangFrequency));
  if (p.YinYangFrequency > YinYangLastStep) {
    p.YinYangFrequency = 0;
    ToneOff();
    if (++p.YinYangCycle >= YinYangCycles) {
      p.YinYangCycle = 0;
      p.YinYangActive = false;
    }
    // DELIBERATE(yin-yang-any-row): the bottom row goes at the end of each cycle, full or not.
    RemoveBottomRow(player);
  }
  StampSlot(YinYangSlot(player));
}

void RemoveBottomRow(int player) {
  HidePiece(player);
  ShiftRowsDown(BottomRow, player);
  // Whatever row 19 held is gone, full or not.
  MoveRowsDown(player, BottomRow);
  ShowPiece(player);
  CountLine(player);
}

void StartTone(int player, int hz, int duration) {
  PlayerState& p = Player(player);
  p.ToneFrequency = static_cast<int16_t>(hz);
  p.ToneDuration = static_cast<int16_t>(duration);
  StampSlot(ToneSlot(player));
}

void ServiceTone(int player) {
  PlayerState& p = Player(player);
  if (p.ToneFrequency == 0) return;
  // Sent at every call, so the tone comes back after a key click or a chirp silenced it.
  ToneOn(p.ToneFrequency);
  if (ElapsedSince(ToneSlot(player)) > p.ToneDuration) {
    p.ToneFrequency = 0;
    ToneOff();
  }
}
