/*
 * Checks the dotted line that runs from under a falling piece to the floor, and that it leaves the
 * picture beneath it unharmed. The screen is first filled with a pattern and copied, so that every
 * byte can be compared after drawing and erasing. The later tests go through DispatchKey, where
 * the line has to be switched, moved and removed together with the piece.
 */
#include "hud/guide_line.h"

#include <gtest/gtest.h>

#include "game/key_dispatch.h"
#include "game/pieces.h"
#include "game/play_fixture.h"
#include "game/sequence.h"
#include "graphics/screen_fixture.h"

namespace {

// The numbers in brackets are BottomOf for each box column, larger being lower and -1 meaning no
// block. For 1 2 2 the second and third columns tie, and the left one, column 1, is chosen.
TEST(GuideColumn, PicksTheBoxColumnThatReachesLowestAndTheLeftmostOnATie) {
  const struct {
    const char* what;
    int kind, rotation, column;
  } cases[] = {
      {"upright bar", 2, 1, 1},    {"flat bar", 2, 0, 0},        {"T, stem down", 0, 0, 1},
      {"Z flat (1 2 2)", 3, 0, 1}, {"Z upright (3 2)", 3, 1, 0}, {"S flat (2 2 1)", 4, 0, 0},
      {"L (-1 1 3)", 5, 2, 2},     {"J (2 2 3)", 6, 1, 2},       {"square", 1, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GuideColumn(c.kind, c.rotation), c.column) << c.what;
  // Whatever the pattern: a column with a block, none deeper, none as deep further left.
  for (int kind = 0; kind < PieceKinds; ++kind)
    for (int rotation = 0; rotation < PieceRotations; ++rotation) {
      const int chosen = GuideColumn(kind, rotation);
      ASSERT_NE(BottomOf(kind, rotation, chosen), -1);
      for (int i = 0; i < PieceBoxSize; ++i) {
        ASSERT_LE(BottomOf(kind, rotation, i), BottomOf(kind, rotation, chosen));
        if (i >= chosen) continue;
        // Strictly less on the left side is what makes the choice the leftmost of equals.
        ASSERT_LT(BottomOf(kind, rotation, i), BottomOf(kind, rotation, chosen));
      }
    }
}

class GuideLine : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    FillScreenWithPattern();
    before_ = SnapshotPlanes();
  }
  // Only plane 1 of byte column b changes, from scanline first to last, lit on every second.
  void ExpectLine(int byteColumn, int first, int last) {
    // Goes over all planes, not just the line's own bytes, so a stray write anywhere fails the
    // test. The two lowest bits are added to the pattern, which keeps its other bits.
    for (int k = 0; k < PlaneCount; ++k)
      for (int o = 0; o < PlaneSize; ++o) {
        const int line = o / BytesPerScanline;
        uint8_t want = (*before_)[k][o];
        if (k == 1 && o % BytesPerScanline == byteColumn && line >= first && line <= last &&
            (line - first) % 2 == 0)
          want = static_cast<uint8_t>(want | 0x03);
        ASSERT_EQ(Video.Planes[k][o], want)
            << "plane " << k << " byte " << o % BytesPerScanline << " line " << line;
      }
  }
  void ExpectScreenAsBefore() {
    for (int k = 0; k < PlaneCount; ++k)
      for (int o = 0; o < PlaneSize; ++o)
        ASSERT_EQ(Video.Planes[k][o], (*before_)[k][o]) << "plane " << k << " offset " << o;
  }
  // The screen as SetUp left it, the reference for both checks above.
  std::unique_ptr<Planes> before_;
};

// A line starts at scanline 13 * row + 39, where row is the one under the lowest block: row 3
// gives 78 and row 20 gives 299. Its byte column is 2 * column + 6 for player 1 and + 50 for
// player 2, so the square in column 4 has 14.
TEST_F(GuideLine, RunsFromUnderTheLowestBlockDownToTheFloorAndIsRestoredExactly) {
  const struct {
    const char* what;
    int player, kind, rotation, column, row, byteColumn, first, last;
  } cases[] = {
      // Spawned: lowest block in box row 1, the line from row 2 = scanline 65, 234 scanlines.
      {"square at spawn", 1, 1, 0, 4, 0, 14, 65, 298},
      {"T stem down, player 2", 2, 0, 0, 4, 0, 2 * 5 + 50, 78, 298},
      {"upright bar on the floor", 1, 2, 1, 0, 16, 8, 299, 299},
      {"S upright at the right", 2, 4, 3, 9, 10, 2 * 10 + 50, 13 * 13 + 39, 298},
  };
  for (const auto& c : cases) {
    SetPiece(c.player, c.kind, c.rotation, c.column, c.row);
    Player(c.player).GuideOn = true;
    DrawGuideLine(c.player);
    ExpectLine(c.byteColumn, c.first, c.last);
    // A failed ASSERT only leaves the helper it stands in, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    EraseGuideLine(c.player);
    ExpectScreenAsBefore();
    if (HasFatalFailure()) return;
  }
}

TEST_F(GuideLine, NothingIsDrawnOrRestoredWhileTheLineIsOff) {
  SetPiece(1, 0, 0, 4, 0);
  DrawGuideLine(1);
  ExpectScreenAsBefore();
  Player(1).GuideOn = true;
  DrawGuideLine(1);
  // With the line switched off first, erasing does nothing and the drawn line stays. Code that
  // turns the line off must therefore erase it before clearing GuideOn.
  Player(1).GuideOn = false;
  EraseGuideLine(1);
  ExpectLine(2 * 5 + 6, 78, 298);
}

TEST_F(GuideLine, KeysThatMoveTheLinedPieceLeaveNoTraceOnceTheLineIsOff) {
  // Two games with the same keys, one with the guide line on in between, end on the same screen.
  const char* keys = "2JJHKHJ 2";
  std::unique_ptr<Planes> screens[2];
  for (int run = 0; run < 2; ++run) {
    // The same seed gives both runs the same pieces; without it the screens could differ for
    // reasons other than the line.
    SeedRandom(5);
    NewGame();
    FillScreenWithPattern();
    for (int r = 12; r < 20; ++r) FillRow(1, r, r % 10 + 1);
    Player(1).NextPiece = 0;  // a T, whose line changes column as it turns
    SpawnPiece(1);
    SpawnPiece(2);
    for (const char* k = keys; *k != '\0'; ++k) {
      // The second run leaves out both presses of 2, so its line is never on.
      if (run == 1 && *k == '2') continue;
      host().Type(std::string(1, *k));
      DispatchKey();
    }
    EXPECT_FALSE(Player(1).GuideOn);
    screens[run] = SnapshotPlanes();
  }
  for (int k = 0; k < PlaneCount; ++k)
    for (int o = 0; o < PlaneSize; ++o)
      ASSERT_EQ((*screens[0])[k][o], (*screens[1])[k][o]) << "plane " << k << " offset " << o;
}

TEST_F(GuideLine, IsShownAtOnceWhenSwitchedOnAndFollowsThePiece) {
  SpawnPiece(1);
  SpawnPiece(2);
  const int kind = Player(1).Piece;
  host().Type("2");
  DispatchKey();
  EXPECT_TRUE(Player(1).GuideOn);
  // The piece has just spawned at column 4, row 0, so its box column is added to 4 and BottomOf
  // serves as the field row unchanged.
  const int column = FieldByteColumn(1, 4 + GuideColumn(kind, 0));
  const int first = FieldScanline(BottomOf(kind, 0, GuideColumn(kind, 0)));
  int lit = 0;
  for (int line = first; line <= 298; line += 2)
    lit += (Video.Planes[1][line * BytesPerScanline + column] & 0x03) == 0x03;
  // Every second scanline up to 298 is lit: from 65 that is 233 / 2 + 1 = 117, from 78 it is 111.
  EXPECT_EQ(lit, (298 - first) / 2 + 1);
  // The stored column is the one within the piece's box, not the field's.
  EXPECT_EQ(Player(1).GuideLineColumn, GuideColumn(kind, 0));
}

}  // namespace
