#pragma once

// The renderer hands vectors and matrices to code that expects a four-lane float vector and a 4x4 float
// matrix of four column vectors. Linux has no such platform types, so these two plain structs take their
// place: the same floats in the same order (x, y, z, w; four columns of four), aligned like a SIMD register
// so that CVector4<float> and CMatrix4<float> convert to them by a straight copy.

namespace QV::Math {

struct alignas(16) sFloat4 {
  float x, y, z, w;
};

struct sFloat4x4 {
  sFloat4 columns[4];
};

static_assert(sizeof(sFloat4) == 4 * sizeof(float));
static_assert(sizeof(sFloat4x4) == 16 * sizeof(float));

}  // namespace QV::Math
