/*
 * Holds a two-player falling-block game to its own rules after each pass and compares video memory
 * with what the game state says it should show. CheckState tests ranges, walls, the piece sequence
 * and the falling pieces; CheckScreen then rebuilds the expected plane bytes and compares them.
 * CheckState has to come first, because the screen checks index image tables with the piece,
 * rotation and next piece it has ranged. StartGame keeps a copy of page 0 as background, and
 * copies of the last seen player records and fields let CheckScreen skip displays whose values
 * have not changed. The first failure is kept, and both entry points return at once when there is
 * one.
 */
#include "soak/soak_checks.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "game/piece_drawing.h"
#include "game/pieces.h"
#include "game/sequence.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "hud/guide_line.h"
#include "pc/video/fonts.h"
#include "shell/detect_vga.h"

namespace {

constexpr int Green = 2;
constexpr int LightGrey = 7;
constexpr int DarkGrey = 8;
constexpr int White = 15;
constexpr int Black = 0;

constexpr int WallLeft = 0;
constexpr int WallRight = 11;
constexpr int SlackColumn = 12;
// Column and row numbers count cells of the playfield, walls included, so the playing area is
// columns 1 to 10 and rows 0 to 19, with the floor just below it.
constexpr int FloorRow = 20;
constexpr int SlackRow = 21;
constexpr int PlayRows = 20;

constexpr int DistanceRow = 19;
constexpr int DistanceFirstCell = 37;  // a five-digit distance reaches from 37 to 43
constexpr int DistanceLastCell = 43;
constexpr int ScoreRow = 22;
constexpr int LinesRow = 23;
constexpr int NumberCells = 6;

constexpr int FieldTopBlockRow = 3;
// Scanlines 39 to 298 are 260 lines, which is 13 for each of the 20 playing rows.
constexpr int LastFieldScanline = 298;
constexpr int FirstFieldScanline = 39;
// The two low bits are the two rightmost of the eight pixels a plane byte covers.
constexpr uint8_t GuideBits = 0x03;

constexpr int PreviewScanline = 65;
constexpr int BannerScanline = 150;
constexpr int BannerSteps = 26;
constexpr int CounterSlots = 5;
constexpr int CounterBottomSlotScanline = 251;
// Slots are counted from the bottom, so slots 0 to 4 start at scanlines 251, 207, 163, 119 and 75.
constexpr int CounterSlotPitch = 44;
constexpr int CounterTextRow = 4;
constexpr int CounterTextCells = 6;  // "+ 240 " is the longest
// Five slots of up to three symbols each; a count above this is continued as a number.
constexpr int MostSymbols = 15;

constexpr int LowestPosition = -32767;

std::string Name(int player) {
  return "player " + std::to_string(player);
}

// There is no bounds check, so callers must have ranged the position first. A text cell is one
// byte wide, so a text column serves directly as the byte column.
uint8_t& PlaneByte(int plane, int scanline, int byteColumn) {
  return Video.Planes[plane][scanline * BytesPerScanline + byteColumn];
}

// What text cell (column, row) of page 0 holds in one plane and line when it shows the character
// in these colours.
uint8_t GlyphByte(uint8_t character, int line, int plane, int foreground, int background) {
  // Each plane carries one bit of the colour. For green (2) on dark grey (8), plane 1 holds the
  // glyph itself, plane 3 its inverse, and planes 0 and 2 hold zero.
  const uint8_t glyph = Font8x14[character][line];
  const uint8_t fg = ((foreground >> plane) & 1) != 0 ? 0xFF : 0x00;
  const uint8_t bg = ((background >> plane) & 1) != 0 ? 0xFF : 0x00;
  return static_cast<uint8_t>((glyph & fg) | (~glyph & bg));
}

// Compares every scanline in every plane, so the right character in a wrong colour does not match.
bool CellShows(int column, int row, uint8_t character, int foreground, int background) {
  for (int plane = 0; plane < PlaneCount; ++plane)
    for (int line = 0; line < GraphicsCellHeight; ++line)
      if (PlaneByte(plane, row * GraphicsCellHeight + line, column) !=
          GlyphByte(character, line, plane, foreground, background))
        return false;
  return true;
}

// The cell shows nothing but its background colour, as a blank of any print leaves it.
bool CellIsBlank(int column, int row, int background) {
  // With equal foreground and background the glyph drops out of the result, so the comparison does
  // not depend on the font's blank.
  return CellShows(column, row, ' ', background, background);
}

// What a cell shows, for the reports.
std::string CellDescription(int column, int row, int foreground, int background) {
  // Tries the printable ASCII characters in order and only in the given colours, so a right
  // character in other colours is reported as "something else".
  for (int c = 32; c < 127; ++c)
    if (CellShows(column, row, static_cast<uint8_t>(c), foreground, background))
      return std::string("'") + static_cast<char>(c) + "'";
  return "something else";
}

// Whether the planar picture (width x height bytes, all of plane 0 first) stands at this place.
bool ShowsPicture8(const uint8_t* picture, int height, int firstRow, int rows, int byteColumn,
                   int scanline) {
  for (int plane = 0; plane < PlaneCount; ++plane)
    for (int j = 0; j < rows; ++j) {
      uint64_t want = 0;
      uint64_t shown = 0;
      // The offset uses the full picture height even when only some rows are compared, because
      // each plane is stored whole. Copying into a word avoids an unaligned read, and byte order
      // does not matter for a test of equality.
      std::memcpy(&want, picture + (plane * height + firstRow + j) * 8, 8);
      std::memcpy(&shown, &PlaneByte(plane, scanline + j, byteColumn), 8);
      if (want != shown) return false;
    }
  return true;
}

// firstRow and rows select a horizontal slice of the picture, and scanline is where the slice's
// first row stands, not the picture's. Width 8 takes the word-sized path; other widths go through
// memcmp.
bool ShowsPicture(const uint8_t* picture, int width, int height, int firstRow, int rows,
                  int byteColumn, int scanline) {
  if (width == 8) return ShowsPicture8(picture, height, firstRow, rows, byteColumn, scanline);
  for (int plane = 0; plane < PlaneCount; ++plane)
    for (int j = 0; j < rows; ++j) {
      const uint8_t* source = picture + (plane * height + firstRow + j) * width;
      const uint8_t* target = &PlaneByte(plane, scanline + j, byteColumn);
      if (std::memcmp(source, target, width) != 0) return false;
    }
  return true;
}

// Maps 1 to 2 and 2 to 1; valid for those two numbers only.
int Other(int player) {
  return 3 - player;
}

// Field column 0 is the left wall, so the interior starts at column 1.
int FirstInteriorByte(int player) {
  return FieldByteColumn(player, 1);
}

// Whether every block of the falling piece lies in the playing area.
bool PieceCellsInField(const PlayerState& p) {
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i) {
      // Empty cells of the box may hang over a wall or the floor; only filled ones are held to the
      // limits.
      if (PieceCell(p.Piece, p.Rotation, j, i) == 0) continue;
      const int c = p.Column + i;
      const int r = p.Row + j;
      if (c < 1 || c > 10 || r < 0 || r >= PlayRows) return false;
    }
  return true;
}

// A strip one byte wide, running down Count scanlines from FirstScanline.
struct GuideStrip {
  int ByteColumn;
  int FirstScanline;
  int Count;
};

// Where the player's guide line stands for the present piece, worked out as the draw does.
GuideStrip StripOf(int player) {
  const PlayerState& p = Player(player);
  // Takes the column stored when the line was drawn, not a freshly computed one. CheckGuideLine
  // compares the two before it relies on this strip.
  const int boxColumn = p.GuideLineColumn;
  const int firstRow = p.Row + BottomOf(p.Piece, p.Rotation, boxColumn);
  // At 13 scanlines a row, firstRow 18 gives scanline 273 and a count of 26. For firstRow 20 the
  // start is 299 and the difference 0, which the maximum raises to 1, so at least one scanline is
  // looked at.
  const int first = BlockHeight * (firstRow + FieldTopBlockRow);
  return {FieldByteColumn(player, p.Column + boxColumn), first,
          std::max(1, LastFieldScanline + 1 - first)};
}

// Gives the number left-aligned in six cells, so 42 becomes "42" and four blanks. The clamp keeps
// the text within six characters, counting the minus sign; without it to_chars could fail and
// leave the cells unspecified.
std::string ShownNumber(int32_t value) {
  value = std::clamp<int32_t>(value, -99999, 999999);
  char cells[NumberCells];
  std::memset(cells, ' ', NumberCells);
  // to_chars writes no terminator and leaves the cells after the last digit alone, so the blanks
  // set before remain as padding.
  std::to_chars(cells, cells + NumberCells, value);
  return std::string(cells, NumberCells);
}

}  // namespace

// Players are numbered 1 and 2, so element 0 of both arrays is spare. Its bytes are kept here and
// compared in CheckState, which shows up writes made with a player number of 0.
SoakChecker::SoakChecker() {
  std::memcpy(unusedPlayer_.data(), &Players[0], sizeof(PlayerState));
  std::memcpy(unusedField_.data(), &Fields[0], sizeof(Playfield));
}

// Keeps only the first message, so a check may go on after a failure without hiding its cause.
void SoakChecker::Fail(const std::string& what) {
  if (failure_.empty()) failure_ = what;
}

// Call this when page 0 holds the game picture but no distance or Nastarovje number yet: the copy
// is what the cells beside those numbers are later compared with.
void SoakChecker::StartGame() {
  for (int plane = 0; plane < PlaneCount; ++plane)
    std::memcpy(background_[plane].data(), Video.Planes[plane].data(), PageOffset);
  // Everything is looked at after the first pass.
  seenPlayers_ = {};
  // A valid field has walls of 1, so it cannot equal a zeroed copy. The first CheckScreen
  // therefore gets past its early return even when all is false.
  seenFields_ = {};
}

namespace {

// Walls, floor and slack have fixed contents; the playing area holds 0 or 1.
struct FieldRule {
  // Fixed is a mask, 0xFF where the cell must equal Value and 0 in the playing area, where Value
  // is not consulted.
  std::array<uint8_t, FieldCells> Fixed{};
  std::array<uint8_t, FieldCells> Value{};
};

FieldRule MakeFieldRule() {
  FieldRule rule;
  for (int c = 0; c < FieldColumns; ++c)
    for (int r = 0; r < FieldRows; ++r) {
      // Cells are stored column by column, as the index shows; the rule must use the same order as
      // Playfield for the word-wise comparison to line up.
      const int i = c * FieldRows + r;
      // Slack is tested before walls and floor, so the corners (0, 21) and (12, 20) must be 0
      // although they also lie on a wall column or the floor row.
      if (c == SlackColumn || r == SlackRow) {
        rule.Fixed[i] = 0xFF;
      } else if (c == WallLeft || c == WallRight || r == FloorRow) {
        rule.Fixed[i] = 0xFF;
        rule.Value[i] = 1;
      }
    }
  return rule;
}

const FieldRule TheFieldRule = MakeFieldRule();

}  // namespace

// Works in two passes: a quick one that only finds out whether some cell is wrong, and a slow one,
// run only then, that finds the first wrong cell for the report.
void SoakChecker::CheckField(int player) {
  const Playfield& field = Field(player);
  // Eight cells at a time: no cell above 1, every fixed cell at its value.
  constexpr uint64_t HighBits = 0xFEFEFEFEFEFEFEFEull;
  uint64_t bad = 0;
  int i = 0;
  for (; i + 8 <= FieldCells; i += 8) {
    uint64_t cells = 0;
    uint64_t fixed = 0;
    uint64_t value = 0;
    std::memcpy(&cells, &field.Cells[i], 8);
    std::memcpy(&fixed, &TheFieldRule.Fixed[i], 8);
    std::memcpy(&value, &TheFieldRule.Value[i], 8);
    // The first term catches any value above 1, the second a fixed cell with the wrong value. A 2
    // in the playing area leaves 2 & 0xFE = 2; a wall cell of 0 leaves (0 ^ 1) & 0xFF = 1.
    bad |= (cells & HighBits) | ((cells ^ value) & fixed);
  }
  // Takes the cells left over when the number of cells is not a multiple of eight, by the same
  // test one byte at a time.
  for (; i < FieldCells; ++i)
    bad |=
        static_cast<uint64_t>((field.Cells[i] & 0xFE) |
                              ((field.Cells[i] ^ TheFieldRule.Value[i]) & TheFieldRule.Fixed[i]));
  if (bad == 0) return;
  for (int c = 0; c < FieldColumns; ++c)
    for (int r = 0; r < FieldRows; ++r) {
      const uint8_t v = field.Cell(c, r);
      // This repeats the rule of MakeFieldRule, including slack before walls. Change both
      // together, or the quick pass may find an error that this loop cannot name.
      int want = -1;  // -1: 0 or 1
      if (c == SlackColumn || r == SlackRow) {
        want = 0;
      } else if (c == WallLeft || c == WallRight || r == FloorRow) {
        want = 1;
      }
      if ((want == -1 && v > 1) || (want != -1 && v != want)) {
        const char* what = want == 0   ? "slack"
                           : want == 1 ? (r == FloorRow ? "floor" : "wall")
                                       : "playing area";
        Fail(Name(player) + ": " + what + " cell (" + std::to_string(c) + ", " + std::to_string(r) +
             ") holds " + std::to_string(v));
        return;
      }
    }
}

namespace {

// The suffix common to all sequence failures, read at the time of the report.
std::string Positions() {
  return " (SeqPos " + std::to_string(Player(1).SeqPos) + " and " +
         std::to_string(Player(2).SeqPos) + ", SeqLast " + std::to_string(SeqLast) + ")";
}

// Where the two players stand in the sequence; empty when that is as the rules have it.
std::string PositionsWrong() {
  const int larger = std::max(Player(1).SeqPos, Player(2).SeqPos);
  const int smaller = std::min(Player(1).SeqPos, Player(2).SeqPos);
  // This range is tested first because EntriesWrong later reads the sequence up to SeqLast. With
  // the next test it also proves that the larger SeqPos is not negative.
  if (SeqLast < 0 || SeqLast >= SequenceCapacity) return "SeqLast outside the sequence";
  if (SeqLast != larger) return "SeqLast is not the larger SeqPos";
  // One position is never above 0 and the other never below, so their distance is the sum of
  // their sizes.
  if (smaller > 0 || smaller < LowestPosition)
    return "the smaller SeqPos is not between -32767 and 0";
  // A player in play who is not ahead has just taken entry 0: everything before it is dropped.
  for (int player = 1; player <= 2; ++player) {
    const PlayerState& p = Player(player);
    const PlayerState& o = Player(Other(player));
    // With positions 4 and 0 both players may be in play. With 4 and -3 the one at -3 must be game
    // over, since a player in play who is behind or level has to stand at 0.
    if (!p.GameOver && p.SeqPos <= o.SeqPos && p.SeqPos != 0)
      return Name(player) + " in play and not ahead stands elsewhere than at entry 0";
  }
  return "";
}

// Whether entries 0 to SeqLast are all kinds of piece, eight entries at a time: adding 121 to a
// kind below 7 leaves bit 7 clear, and bit 7 of an entry of 128 or more is set already.
bool AllKindsFit() {
  // The constant 0x79 is 128 - 7, so a different number of kinds needs a different constant.
  static_assert(PieceKinds == 7);
  uint64_t high = 0;
  int first = 0;
  for (; first + 8 <= SeqLast + 1; first += 8) {
    uint64_t w = 0;
    std::memcpy(&w, &PieceSequence[first], 8);
    // Kind 6 gives 6 + 121 = 127 with bit 7 clear, and 7 gives 128 with it set. An entry such as
    // 200 gives 321, which loses its own bit 7 and carries into the next byte, so the word itself
    // is OR-ed in. A carry cannot cause a false alarm, because it arises only from an entry that
    // is already bad.
    high |= (w + 0x7979797979797979ull) | w;
  }
  bool kindsOk = (high & 0x8080808080808080ull) == 0;
  // Checks singly the entries that do not fill a word, which also keeps the word reads from going
  // past SeqLast.
  for (int i = first; i <= SeqLast; ++i) kindsOk = kindsOk && PieceSequence[i] < PieceKinds;
  return kindsOk;
}

// The entries of the sequence, and the next piece of each player against the entry it stands at.
std::string EntriesWrong() {
  // The loop runs only when the quick test has failed, and then names the first bad entry.
  if (!AllKindsFit())
    for (int i = 0; i <= SeqLast; ++i)
      if (PieceSequence[i] >= PieceKinds)
        return "sequence entry " + std::to_string(i) + " is kind " +
               std::to_string(PieceSequence[i]);
  for (int player = 1; player <= 2; ++player) {
    const PlayerState& p = Player(player);
    // A negative SeqPos has no entry to compare with. The upper end needs no test here, because
    // PositionsWrong has tied the larger position to SeqLast.
    if (p.SeqPos >= 0 && PieceSequence[p.SeqPos] != p.NextPiece)
      return Name(player) + ": the next piece " + std::to_string(p.NextPiece) +
             " is not the sequence entry at its SeqPos, " + std::to_string(PieceSequence[p.SeqPos]);
  }
  return "";
}

}  // namespace

void SoakChecker::CheckSequence() {
  std::string failure = PositionsWrong();
  // The entries are read only once the positions are known to be good, since SeqLast and SeqPos
  // are used as indexes there.
  if (failure.empty()) failure = EntriesWrong();
  if (!failure.empty()) Fail(failure + Positions());
}

void SoakChecker::CheckFallingPiece(int player) {
  const PlayerState& p = Player(player);
  // Piece and rotation are ranged before PieceCell uses them, and for a finished player too,
  // because NextPiece is still looked up in the sequence check.
  if (p.Piece < 0 || p.Piece >= PieceKinds || p.NextPiece < 0 || p.NextPiece >= PieceKinds ||
      p.Rotation < 0 || p.Rotation >= PieceRotations) {
    Fail(Name(player) + ": piece " + std::to_string(p.Piece) + " rotation " +
         std::to_string(p.Rotation) + " next " + std::to_string(p.NextPiece) + " out of range");
    return;
  }
  // The tests below concern a piece in play, so a finished player's last position is not held to
  // them.
  if (p.GameOver) return;
  auto where = [&] {
    return " at column " + std::to_string(p.Column) + ", row " + std::to_string(p.Row) + " (kind " +
           std::to_string(p.Piece) + ", rotation " + std::to_string(p.Rotation) + ")";
  };
  // This must precede the overlap test, which reads the field at the positions of the blocks and
  // relies on their lying inside it.
  if (!PieceCellsInField(p)) {
    Fail(Name(player) + ": the falling piece leaves the playing area" + where());
    return;
  }
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i)
      if (PieceCell(p.Piece, p.Rotation, j, i) != 0 &&
          Field(player).Cell(p.Column + i, p.Row + j) != 0) {
        Fail(Name(player) + ": the falling piece overlaps the stack" + where());
        return;
      }
  if (p.GuideLineColumn >= PieceBoxSize) Fail(Name(player) + ": guide line column out of range");
}

// Needs no screen contents. Within a player's turn of the loop the later tests still run after a
// failure, which does no harm because Fail keeps the first message.
void SoakChecker::CheckState() {
  if (Failed()) return;
  if (std::memcmp(unusedPlayer_.data(), &Players[0], sizeof(PlayerState)) != 0)
    Fail("the unused player record 0 was written");
  if (std::memcmp(unusedField_.data(), &Fields[0], sizeof(Playfield)) != 0)
    Fail("the unused playfield 0 was written");
  for (int player = 1; player <= 2 && !Failed(); ++player) {
    CheckField(player);
    CheckFallingPiece(player);
    const PlayerState& p = Player(player);
    // FillRows counts the banner rows shown, from 0 up to 26, and must stay 0 while the player is
    // in play.
    if (p.FillRows > BannerSteps) Fail(Name(player) + ": banner beyond its last step");
    if (!p.GameOver && p.FillRows != 0) Fail(Name(player) + ": banner while in play");
    if (p.Lines < 0) Fail(Name(player) + ": negative line count");
  }
  if (!Failed()) CheckSequence();
  if (NumberText.size() > 5)
    Fail("NumberText holds " + std::to_string(NumberText.size()) + " characters");
  // Without a VGA there is no grey alternative.
  if (PaletteIndex >= (VgaPresent ? PaletteSets.size() : PaletteSets.size() - 1))
    Fail("palette index " + std::to_string(PaletteIndex) + (VgaPresent ? "" : " without a VGA"));
  if (LeaderPhase >= 4) Fail("leader phase " + std::to_string(LeaderPhase));
  if (Video.Mode != GraphicsMode || Video.DisplayedPage != 0)
    Fail("the game is not on the graphics screen's page 0");
}

// Works out which cells the present distance occupies, checks their characters, and then checks
// that the remaining cells from 37 to 43 hold no leftover digit.
void SoakChecker::CheckDistanceDisplay() {
  const int d = SequenceDistance();
  std::string text = "   ";
  int first = 39;
  if (d != 0) {
    const std::string number = std::to_string(d);
    text = " " + number + " ";
    // The number has a blank on either side and is centred by integer division: 7 fills cells 39
    // to 41, 12 fills 38 to 41 and 12345 fills 37 to 43. Distance 0 shows as three blanks from
    // cell 39.
    first = 39 - static_cast<int>(number.size()) / 2;
  }
  const int last = first + static_cast<int>(text.size()) - 1;
  // Six digits would start at cell 36, outside the place kept for the number.
  if (first < DistanceFirstCell || last > DistanceLastCell) {
    Fail("distance " + std::to_string(d) + " too long for its place");
    return;
  }
  for (int column = DistanceFirstCell; column <= DistanceLastCell; ++column) {
    if (column >= first && column <= last) {
      const uint8_t want = static_cast<uint8_t>(text[column - first]);
      if (!CellShows(column, DistanceRow, want, Green, DarkGrey)) {
        Fail("the distance display shows " + CellDescription(column, DistanceRow, Green, DarkGrey) +
             " in cell " + std::to_string(column) + " where distance " + std::to_string(d) +
             " puts '" + static_cast<char>(want) + "'");
        return;
      }
      continue;
    }
    // Beside the number: a blank that a longer number left, or the untouched background.
    bool background = true;
    // Compares the cell with the copy made by StartGame in every plane; one differing byte is
    // enough to call it written to.
    for (int plane = 0; plane < PlaneCount && background; ++plane)
      for (int line = 0; line < GraphicsCellHeight; ++line) {
        const int offset = (DistanceRow * GraphicsCellHeight + line) * BytesPerScanline + column;
        if (Video.Planes[plane][offset] != background_[plane][offset]) {
          background = false;
          break;
        }
      }
    // A cell that was written to is accepted only as a blank in the print's background colour, so
    // when 100 shrinks to 99 the cell it gave up must have been wiped.
    if (!background && !CellIsBlank(column, DistanceRow, DarkGrey)) {
      Fail("the distance display shows " + CellDescription(column, DistanceRow, Green, DarkGrey) +
           " in cell " + std::to_string(column) + " beside distance " + std::to_string(d));
      return;
    }
  }
}

// All six cells are compared, trailing blanks included, so a digit left from a longer number is
// found as well.
void SoakChecker::CheckNumberDisplays(int player) {
  const PlayerState& p = Player(player);
  const int column = player == 1 ? 19 : 63;
  const struct {
    const char* name;
    int32_t value;
    int row;
  } shown[] = {{"score", p.Score, ScoreRow}, {"lines", p.Lines, LinesRow}};
  for (const auto& s : shown) {
    const std::string text = ShownNumber(s.value);
    for (int i = 0; i < NumberCells; ++i)
      if (!CellShows(column + i, s.row, static_cast<uint8_t>(text[i]), White, LightGrey)) {
        Fail(Name(player) + ": the " + s.name + " display shows " +
             CellDescription(column + i, s.row, White, LightGrey) + " in its cell " +
             std::to_string(i) + " for " + std::to_string(s.value));
        return;
      }
  }
}

static_assert(PieceImageWidth == 8, "the piece checks compare a scanline of an image as one word");

// Checks that the image stands at the piece's column and row. Piece and rotation index the mask
// table directly, so they must have passed CheckFallingPiece.
void SoakChecker::CheckPieceImage(int player) {
  const PlayerState& p = Player(player);
  // Which bytes of each image the drawing writes: its nonzero ones.
  static const auto masks = [] {
    // Built once, on the first call, for every kind and rotation; later calls only look the mask
    // up.
    std::array<std::array<uint8_t, PieceImageBytes>, PieceKinds * PieceRotations> m{};
    for (int kind = 0; kind < PieceKinds; ++kind)
      for (int rotation = 0; rotation < PieceRotations; ++rotation) {
        const uint8_t* image = PieceImage(kind, rotation);
        for (int i = 0; i < PieceImageBytes; ++i)
          m[kind * PieceRotations + rotation][i] = image[i] != 0 ? 0xFF : 0x00;
      }
    return m;
  }();
  const uint8_t* image = PieceImage(p.Piece, p.Rotation);
  const uint8_t* mask = masks[p.Piece * PieceRotations + p.Rotation].data();
  const int byteColumn = FieldByteColumn(player, p.Column);
  const int scanline = FieldScanline(p.Row);
  for (int plane = 0; plane < PlaneCount; ++plane)
    for (int j = 0; j < PieceImageHeight; ++j) {
      const int offset = (plane * PieceImageHeight + j) * PieceImageWidth;
      uint64_t want = 0;
      uint64_t bytes = 0;
      uint64_t shown = 0;
      std::memcpy(&want, image + offset, 8);
      std::memcpy(&bytes, mask + offset, 8);
      std::memcpy(&shown, &PlaneByte(plane, scanline + j, byteColumn), 8);
      // Bytes that are zero in the image are left out, because the stack may show through there.
      // Where the image has 0x3C the screen must hold exactly 0x3C. want needs no mask, since it
      // is zero wherever the mask is.
      if ((shown & bytes) != want) {
        Fail(Name(player) + ": the falling piece's image is not where the piece is (plane " +
             std::to_string(plane) + ", line " + std::to_string(j) + ")");
        return;
      }
    }
}

void SoakChecker::CheckGuideLine(int player) {
  const PlayerState& p = Player(player);
  // If the stored column is out of date, the strip computed from it would not be where the present
  // piece's line belongs, so this is settled first.
  if (p.GuideLineColumn != GuideColumn(p.Piece, p.Rotation)) {
    Fail(Name(player) + ": the guide line was drawn in box column " +
         std::to_string(p.GuideLineColumn) + ", not the one the present piece gives");
    return;
  }
  const GuideStrip strip = StripOf(player);
  const auto& save = GuideLineSave[player - 1];
  // Up to now nothing but the line itself has changed the strip since it was drawn.
  for (int k = 0; k < strip.Count; ++k) {
    const uint8_t shown = PlaneByte(1, strip.FirstScanline + k, strip.ByteColumn);
    // The line sets its two bits on every other scanline, beginning with the first. Over a saved
    // 0x10 an even k must show 0x13 and an odd k 0x10. Only plane 1 carries the line.
    const uint8_t want = k % 2 == 0 ? static_cast<uint8_t>(save[k] | GuideBits) : save[k];
    if (shown != want) {
      Fail(Name(player) + ": guide line scanline " + std::to_string(strip.FirstScanline + k) +
           " shows " + std::to_string(shown) + " over a saved " + std::to_string(save[k]));
      return;
    }
  }
}

namespace {

// The falling piece's box and the guide line's strip as the screen shows them, and the guide
// line's store, before the piece is taken away.
struct PieceSnapshot {
  // ShownStrip is filled only when the guide line is on; the functions that compare strips return
  // early when it is off.
  int Box = 0;  // byte column of the piece's box
  int Top = 0;  // its first scanline
  std::array<uint8_t, PlaneCount * PieceImageHeight * PieceImageWidth> Piece{};
  GuideStrip Strip{};
  std::array<uint8_t, GuideLineSaveSize> SavedStore{};
  std::array<uint8_t, GuideLineSaveSize> ShownStrip{};
};

// Rows lie plane after plane, in the same layout as the piece images.
uint8_t* BoxLine(PieceSnapshot& s, int plane, int j) {
  return &s.Piece[(plane * PieceImageHeight + j) * PieceImageWidth];
}

// Must be taken before HidePiece, which changes both the screen and possibly the guide line's
// strip.
PieceSnapshot SnapshotPiece(int player) {
  const PlayerState& p = Player(player);
  PieceSnapshot s;
  s.Box = FieldByteColumn(player, p.Column);
  s.Top = FieldScanline(p.Row);
  for (int plane = 0; plane < PlaneCount; ++plane)
    for (int j = 0; j < PieceImageHeight; ++j)
      std::memcpy(BoxLine(s, plane, j), &PlaneByte(plane, s.Top + j, s.Box), PieceImageWidth);
  s.Strip = StripOf(player);
  s.SavedStore = GuideLineSave[player - 1];
  if (p.GuideOn)
    for (int k = 0; k < s.Strip.Count; ++k)
      s.ShownStrip[k] = PlaneByte(1, s.Strip.FirstScanline + k, s.Strip.ByteColumn);
  return s;
}

// With the piece taken away, the guide line's strip shows what its store kept; empty when it does.
std::string GuideLineNotErased(int player, const PieceSnapshot& s) {
  // Meaningful only between HidePiece and ShowPiece, while the line is supposed to be gone.
  if (!Player(player).GuideOn) return "";
  for (int k = 0; k < s.Strip.Count; ++k)
    if (PlaneByte(1, s.Strip.FirstScanline + k, s.Strip.ByteColumn) != s.SavedStore[k])
      return Name(player) + ": erasing the guide line did not put back scanline " +
             std::to_string(s.Strip.FirstScanline + k);
  return "";
}

// The 20 bytes of playfield row r's ten cells, OR-ed over its scanlines and all planes.
std::array<uint8_t, 20> RowPicture(int player, int r) {
  // Ten cells of two bytes make 20 bytes, read as 8 + 8 + 4 so that neither wall is included.
  // OR-ing the planes and scanlines leaves a byte zero only if nothing is drawn in it.
  const int first = FirstInteriorByte(player);
  uint64_t a0 = 0;
  uint64_t a1 = 0;
  uint32_t a2 = 0;
  for (int line = 0; line < BlockHeight; ++line)
    for (int plane = 0; plane < PlaneCount; ++plane) {
      const uint8_t* bytes = &PlaneByte(plane, FirstFieldScanline + BlockHeight * r + line, first);
      uint64_t w0 = 0;
      uint64_t w1 = 0;
      uint32_t w2 = 0;
      std::memcpy(&w0, bytes, 8);
      std::memcpy(&w1, bytes + 8, 8);
      std::memcpy(&w2, bytes + 16, 4);
      a0 |= w0;
      a1 |= w1;
      a2 |= w2;
    }
  std::array<uint8_t, 20> acc{};
  std::memcpy(acc.data(), &a0, 8);
  std::memcpy(acc.data() + 8, &a1, 8);
  std::memcpy(acc.data() + 16, &a2, 4);
  return acc;
}

// An empty cell of row r is blank in all planes, a filled one is not; empty when that holds.
std::string RowNotTheStack(int player, int r) {
  const std::array<uint8_t, 20> acc = RowPicture(player, r);
  for (int c = 1; c <= 10; ++c) {
    // Cell c covers bytes 2c - 2 and 2c - 1: cell 1 is bytes 0 and 1, cell 10 bytes 18 and 19.
    const bool drawn = (acc[2 * c - 2] | acc[2 * c - 1]) != 0;
    const bool filled = Field(player).Cell(c, r) != 0;
    if (drawn != filled)
      return Name(player) + ": playfield cell (" + std::to_string(c) + ", " + std::to_string(r) +
             ") is " +
             (filled ? "filled but blank on the screen" : "empty but drawn on the screen");
  }
  return "";
}

// Put back, the piece's box, the guide line's strip and its store are as they were; empty when
// they are.
std::string PieceNotRestored(int player, PieceSnapshot& s) {
  // Compares the whole box, including bytes where the piece has no pixels, so damage to the stack
  // around the piece is found too.
  for (int plane = 0; plane < PlaneCount; ++plane)
    for (int j = 0; j < PieceImageHeight; ++j)
      if (std::memcmp(BoxLine(s, plane, j), &PlaneByte(plane, s.Top + j, s.Box), PieceImageWidth) !=
          0)
        return Name(player) + ": taking the piece away and back changed plane " +
               std::to_string(plane) + " line " + std::to_string(j) + " of its box";
  if (!Player(player).GuideOn) return "";
  for (int k = 0; k < s.Strip.Count; ++k) {
    if (PlaneByte(1, s.Strip.FirstScanline + k, s.Strip.ByteColumn) != s.ShownStrip[k])
      return Name(player) + ": drawing the guide line again changed scanline " +
             std::to_string(s.Strip.FirstScanline + k);
    // Drawing the line again must save the same bytes as before; a differing store would put wrong
    // pixels back at the next erase.
    if (GuideLineSave[player - 1][k] != s.SavedStore[k])
      return Name(player) + ": the guide line's store differs after drawing it again, entry " +
             std::to_string(k);
  }
  return "";
}

}  // namespace

// With the piece and its guide line taken away, the picture of the playing area is the stack:
// an empty cell is blank in all planes, a filled one is not. Putting them back must restore
// every byte, and the guide line's store must come out as it was. Only playfield rows firstRow
// to lastRow are looked at.
void SoakChecker::CheckStackPicture(int player, int firstRow, int lastRow) {
  PieceSnapshot before = SnapshotPiece(player);
  // This works on the real video memory, not on a copy, so each call must be paired with the
  // ShowPiece below.
  HidePiece(player);
  std::string failure = GuideLineNotErased(player, before);
  // The limits are clamped, so callers may pass rows above or below the field. The loop ends at
  // the first failure but does not return, so that the piece is still put back.
  for (int r = std::max(0, firstRow); r <= std::min(PlayRows - 1, lastRow) && failure.empty(); ++r)
    failure = RowNotTheStack(player, r);
  ShowPiece(player);
  if (failure.empty()) failure = PieceNotRestored(player, before);
  if (!failure.empty()) Fail(failure);
}

void SoakChecker::CheckPreview(int player) {
  const PlayerState& p = Player(player);
  const int boxColumn = player == 1 ? 30 : 42;
  // What the box shows with the preview on: cleared, then the next piece drawn into it.
  static std::array<std::array<uint8_t, PieceImageBytes>, 2 * PieceKinds> shown{};
  static std::array<bool, 2 * PieceKinds> built{};
  // Player and kind give an index from 0 to 13. Each expected picture is built at its first use
  // and kept for the rest of the run.
  const int index = (player - 1) * PieceKinds + p.NextPiece;
  if (!built[index]) {
    built[index] = true;
    const PreviewSpot spot = PreviewOf(p.NextPiece);
    // The second player's box lies 12 byte columns to the right of the first's (42 against 30),
    // and the image moves with it.
    const int imageColumn = spot.ByteColumn + (player == 1 ? 0 : 12);
    const uint8_t* image = PieceImage(p.NextPiece, 0);
    for (int plane = 0; plane < PlaneCount; ++plane)
      for (int j = 0; j < PieceImageHeight; ++j)
        for (int i = 0; i < PieceImageWidth; ++i) {
          // Turns a place in the box into a place in the image. If the image starts one byte to
          // the right of the box, box byte 0 gives -1 and must be blank, and box byte 1 gives
          // image byte 0.
          const int ii = boxColumn + i - imageColumn;
          const int jj = PreviewScanline + j - spot.Scanline;
          uint8_t v = 0;
          if (ii >= 0 && ii < PieceImageWidth && jj >= 0 && jj < PieceImageHeight)
            v = image[(plane * PieceImageHeight + jj) * PieceImageWidth + ii];
          shown[index][(plane * PieceImageHeight + j) * PieceImageWidth + i] = v;
        }
  }
  static const std::array<uint8_t, PieceImageBytes> empty{};
  // With the preview off, the whole box must be zero in every plane.
  const uint8_t* want = p.PreviewOn ? shown[index].data() : empty.data();
  if (!ShowsPicture(want, PieceImageWidth, PieceImageHeight, 0, PieceImageHeight, boxColumn,
                    PreviewScanline))
    Fail(Name(player) + (p.PreviewOn ? ": the preview does not show the next piece"
                                     : ": the preview is off but its box is not empty"));
}

// The banner comes in from its bottom edge: with 3 rows shown, scanlines 150 to 152 hold the
// picture's last three rows, and each further row moves them one line down.
void SoakChecker::CheckBanner(int player) {
  const int rows = Player(player).FillRows;
  if (rows == 0) return;
  const int byteColumn = player == 1 ? 9 : 53;
  if (!ShowsPicture(GameOverBanner.data(), BannerWidth, BannerHeight, BannerHeight - rows, rows,
                    byteColumn, BannerScanline))
    Fail(Name(player) + ": the banner does not show its bottom " + std::to_string(rows) + " rows");
}

// Up to 15 Nastarovjes show as symbols alone, and the excess as a number: 17 gives "+ 2 " in
// white, followed by two cells that must be blank or untouched. With 15 or fewer the text is empty
// and all six cells must be so.
void SoakChecker::CheckCounter(int player) {
  const int n = Player(player).Nastarovjes;
  const int textColumn = player == 1 ? 2 : 74;
  const int byteColumn = player == 1 ? 0 : BytesPerScanline - CounterImageWidth;
  std::string text;
  int textColour = Black;
  if (n > MostSymbols) {
    text = "+ " + std::to_string(n - MostSymbols) + " ";
    textColour = White;
  }
  for (int i = 0; i < CounterTextCells; ++i) {
    const int column = textColumn + i;
    if (i < static_cast<int>(text.size())) {
      if (!CellShows(column, CounterTextRow, static_cast<uint8_t>(text[i]), textColour, DarkGrey)) {
        Fail(Name(player) + ": the Nastarovje number shows " +
             CellDescription(column, CounterTextRow, textColour, DarkGrey) + " in its cell " +
             std::to_string(i) + " for " + std::to_string(n));
        return;
      }
      continue;
    }
    // Blanks of an earlier count, or the background before the first.
    bool background = true;
    for (int plane = 0; plane < PlaneCount && background; ++plane)
      for (int line = 0; line < GraphicsCellHeight; ++line) {
        const int offset = (CounterTextRow * GraphicsCellHeight + line) * BytesPerScanline + column;
        if (Video.Planes[plane][offset] != background_[plane][offset]) {
          background = false;
          break;
        }
      }
    if (!background && !CellIsBlank(column, CounterTextRow, DarkGrey)) {
      Fail(Name(player) + ": a digit is left beside the Nastarovje number " + std::to_string(n));
      return;
    }
  }
  // The column of symbols; the game screen's own picture shows the empty slots.
  const int symbols = std::min(n, MostSymbols);
  // For a count of 7, full is 2 and rest is 1: slots 0 and 1 show stage 3, slot 2 stage 1, and
  // slots 3 and 4 stage 0. At 15 all five slots are full and rest is not used.
  const int full = symbols / 3;
  const int rest = symbols % 3;
  for (int slot = 0; slot < CounterSlots; ++slot) {
    const int stage = slot < full ? 3 : slot == full ? rest : 0;
    // Each player has four consecutive images, one for each stage from 0 to 3.
    if (!ShowsPicture(CounterImages[4 * (player - 1) + stage].data(), CounterImageWidth,
                      CounterImageHeight, 0, CounterImageHeight, byteColumn,
                      CounterBottomSlotScanline - CounterSlotPitch * slot)) {
      Fail(Name(player) + ": Yin-Yang slot " + std::to_string(slot) + " is wrong for " +
           std::to_string(n) + " Nastarovjes");
      return;
    }
  }
}

// With all set, every display that applies to a player's state is checked; otherwise only those
// whose values differ from the copies of the last look. Call it after CheckState has passed.
void SoakChecker::CheckScreen(bool all) {
  if (Failed()) return;
  PlayerState seen[3];
  bool moved[3] = {false, false, false};
  bool fieldChanged[3] = {false, false, false};
  for (int player = 1; player <= 2; ++player) {
    // The seen records are kept as bytes; copying them into a PlayerState lets single members be
    // compared below.
    std::memcpy(&seen[player], seenPlayers_[player].data(), sizeof(PlayerState));
    moved[player] =
        std::memcmp(seenPlayers_[player].data(), &Players[player], sizeof(PlayerState)) != 0;
    fieldChanged[player] =
        std::memcmp(seenFields_[player].data(), &Fields[player], sizeof(Playfield)) != 0;
  }
  // Returning here leaves ScreenChecks alone, so it counts only the calls that went on to look.
  if (!all && !moved[1] && !moved[2] && !fieldChanged[1] && !fieldChanged[2]) return;
  ++ScreenChecks;
  // Each display is looked at when what it shows has changed, and all of them now and then, so
  // that a stray write anywhere is found soon.
  if (all || seen[1].SeqPos != Player(1).SeqPos || seen[2].SeqPos != Player(2).SeqPos)
    CheckDistanceDisplay();
  for (int player = 1; player <= 2 && !Failed(); ++player) {
    const PlayerState& p = Player(player);
    const PlayerState& was = seen[player];
    if (all || was.Score != p.Score || was.Lines != p.Lines) CheckNumberDisplays(player);
    if (!Failed() && (all || was.Nastarovjes != p.Nastarovjes)) CheckCounter(player);
    if (p.GameOver) {
      // A finished player has the banner checked in place of the preview, piece, guide line and
      // stack.
      if (!Failed() && (all || was.FillRows != p.FillRows)) CheckBanner(player);
    } else if (all || moved[player] || fieldChanged[player]) {
      if (!Failed() && (all || was.PreviewOn != p.PreviewOn || was.NextPiece != p.NextPiece))
        CheckPreview(player);
      if (!Failed()) CheckPieceImage(player);
      // This has to come before CheckStackPicture, which erases and redraws the line and so would
      // renew the strip and its store.
      if (!Failed() && p.GuideOn) CheckGuideLine(player);
      // A move alone changes the picture around the piece only.
      const bool whole = all || fieldChanged[player];
      // The rows begin one above the piece because a piece that has just dropped a row may have
      // left pixels there.
      if (!Failed())
        CheckStackPicture(player, whole ? 0 : p.Row - 1, whole ? PlayRows - 1 : p.Row + 4);
    }
    // The copies are renewed after the checks, so the next call compares with the state last
    // looked at.
    std::memcpy(seenPlayers_[player].data(), &Players[player], sizeof(PlayerState));
    std::memcpy(seenFields_[player].data(), &Fields[player], sizeof(Playfield));
  }
}

// Call this before the boss screen draws anything, since the copy is taken from page 0 as it
// stands.
void SoakChecker::BossEnter() {
  for (int plane = 0; plane < PlaneCount; ++plane)
    std::memcpy(bossSaved_[plane].data(), Video.Planes[plane].data(), PageOffset);
  bossSavedValid_ = true;
}

void SoakChecker::BossLeft() {
  // Does nothing unless BossEnter came first. Clearing the flag makes each saved picture count for
  // one comparison, so an old copy is not held against a later game picture.
  if (!bossSavedValid_) return;
  bossSavedValid_ = false;
  for (int plane = 0; plane < PlaneCount; ++plane)
    if (std::memcmp(bossSaved_[plane].data(), Video.Planes[plane].data(), PageOffset) != 0) {
      Fail("the boss screen did not give back plane " + std::to_string(plane) +
           " of the game picture");
      return;
    }
}
