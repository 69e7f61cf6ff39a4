// Shared setup for the text-screen tests: a fake host and a freshly switched text screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../support/fake_host.h"
#include "pc/video/video.h"
#include "text/console.h"
#include "text/text_writer.h"

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVideoMode(TextMode);
    InitTextWriter();
    ResetConsole();
  }

  // The characters of a screen row (counted from 0) from a column on.
  static std::string RowText(int row, int column = 0, int length = -1) {
    if (length < 0) length = TextColumns - column;
    std::string s;
    for (int c = column; c < column + length; ++c) s += static_cast<char>(TextChar(c, row));
    return s;
  }

  // Puts a letter in every cell, one letter per row (row 0 'a', row 1 'b', ...), attribute 7.
  static void FillRowsWithLetters() {
    for (int r = 0; r < TextRows; ++r)
      for (int c = 0; c < TextColumns; ++c) WriteTextCell(c, r, static_cast<uint8_t>('a' + r), 7);
  }

  static void ExpectCursorAt(int column, int row) {
    EXPECT_EQ(Video.CursorColumn, column);
    EXPECT_EQ(Video.CursorRow, row);
  }

  FakeHostScope fake;
};
