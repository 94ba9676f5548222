#pragma once

// The bounding box of the marked pixels of an 8-bit image, on the CPU: the smallest axis-aligned rectangle
// holding every pixel whose tested byte lies strictly above (or strictly below) a threshold.
//
// The image is height rows of width pixels, bytesPerPixel bytes each, rows without gaps, row 0 first; the
// tested byte of pixel (x, y) is data[byteOffset + (y width + x) bytesPerPixel]. The box is (first column,
// last column, first row, last row), all inclusive: one marked pixel at (x, y) gives (x, x, y, y).
//
// Each side is found by a scan that stops at its first hit, so ink near the borders costs only thin strips;
// nothing is allocated and the data is only read.

#include "math/CIVector.h"

namespace QV::Shaders {

// True with the box when some pixel is marked. False with (0, 0, 0, 0) when none is, which is also the
// answer for an image without pixels; unusable arguments (no data for a non-empty image, a pixel of fewer
// than one byte, a byte offset outside the pixel) give false with a log line.
bool BoundingBox(int width, int height, int bytesPerPixel, int byteOffset, int threshold, bool above,
                 const unsigned char* data, QV::Math::CIVector4<int>& box);

// The box alone: (0, 0, 0, 0) when no pixel is marked, as for a single marked pixel at (0, 0); callers that
// must tell the two apart use the form above.
QV::Math::CIVector4<int> BoundingBox(int width, int height, int bytesPerPixel, int byteOffset, int threshold,
                                     bool above, const unsigned char* data);

}  // namespace QV::Shaders
