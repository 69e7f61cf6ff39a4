// Opaque copy of part of a planar picture onto page 0, shared by the status pictures.
#pragma once

#include <cstdint>

// Copies picture rows firstRow to firstRow + rows - 1 of a width x height planar picture to the
// screen at (byteColumn, scanline), every byte of all four planes replaced.
void CopyPictureRows(const uint8_t* picture, int width, int height, int firstRow, int rows,
                     int byteColumn, int scanline);
