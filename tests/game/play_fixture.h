// A fresh game on the graphics screen with a fake host whose clock the test sets, and helpers to
// build playfields and to find pieces and pictures on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/key_bindings.h"
#include "game/piece_drawing.h"
#include "game/players.h"
#include "game/timer_slots.h"
#include "graphics/pictures.h"
#include "pc/dos/random.h"
#include "pc/video/video.h"
#include "support/fake_host.h"

class PlayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetVideoMode(GraphicsMode);
    CopyDefaultBindings();
    SeedRandom(11);
    NewGame();
  }

  // The next clock read gives this many hundredths after noon.
  void ClockTo(int64_t hundredths) { host().Ms = 12 * 3600 * 1000 + hundredths * 10 - 1; }
  void StampAt(uint8_t slot, int64_t hundredths) {
    ClockTo(hundredths);
    StampSlot(slot);
  }

  FakeHost& host() { return scope_.Host; }

  static void FillRow(int player, int row, int gapColumn = 0) {
    for (int c = 1; c <= 10; ++c) Field(player).Cell(c, row) = c == gapColumn ? 0 : 1;
  }
  static void SetPiece(int player, int kind, int rotation, int column, int row) {
    PlayerState& p = Player(player);
    p.Piece = static_cast<int16_t>(kind);
    p.Rotation = static_cast<int16_t>(rotation);
    p.Column = static_cast<int16_t>(column);
    p.Row = static_cast<int16_t>(row);
  }
  static int FilledCells(int player) {
    int n = 0;
    for (int c = 1; c <= 10; ++c)
      for (int r = 0; r < 20; ++r) n += Field(player).Cell(c, r);
    return n;
  }

  // Every byte that the piece image draws is on the screen at that place.
  static testing::AssertionResult ShowsImage(int kind, int rotation, int byteColumn, int scanline) {
    const uint8_t* image = PieceImage(kind, rotation);
    for (int k = 0; k < PlaneCount; ++k)
      for (int j = 0; j < PieceImageHeight; ++j)
        for (int i = 0; i < PieceImageWidth; ++i) {
          const uint8_t v = image[(k * PieceImageHeight + j) * PieceImageWidth + i];
          const uint8_t got = Video.Planes[k][(scanline + j) * BytesPerScanline + byteColumn + i];
          if (v != 0 && got != v)
            return testing::AssertionFailure()
                   << "kind " << kind << " rotation " << rotation << ": plane " << k << " line "
                   << j << " byte " << i << " is " << int(got) << ", not " << int(v);
        }
    return testing::AssertionSuccess();
  }
  static testing::AssertionResult ShowsPiece(int player, int kind, int rotation, int column,
                                             int row) {
    return ShowsImage(kind, rotation, FieldByteColumn(player, column), FieldScanline(row));
  }

  // Whether the opaque picture (W x H bytes, four planes) stands at this place on page 0.
  static bool ShowsPicture(const uint8_t* picture, int width, int height, int byteColumn,
                           int scanline) {
    for (int k = 0; k < PlaneCount; ++k)
      for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
          if (Video.Planes[k][(scanline + j) * BytesPerScanline + byteColumn + i] !=
              picture[(k * height + j) * width + i])
            return false;
    return true;
  }

 private:
  FakeHostScope scope_;
};
