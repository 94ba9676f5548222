#pragma once

// The level-set (constant-time) bilateral filter's level count, shared by its drivers and its CPU
// reference. One group of CRender (shaders/core/QVRender.h).

namespace QV::Shaders {

struct CRenderYangBilateral {
  // The number of intensity levels for a range sigma: with c = ceil(1 / sigma), 30 when c is 30 or more,
  // else max(c, 1) + 1, so always 2 to 30 (a sigma of 0 or not a number gives 30, a negative one 2).
  static int YangBilateralN(double rangeSigma);
};

}  // namespace QV::Shaders
