#pragma once

// The programs the line pass draws strokes and the signature image with, written at run time and compiled
// on the current device.
//
// Line style 1 (anti-aliased strokes): the stroke and stroke-mask programs measure, in the vertex stage,
// each body vertex's distance to its partner across the stroke (a vertex with alpha 0 to the next record,
// any other to the previous one), in clip-space units times the render size (two units a pixel); across a
// quad the smaller of the two interpolated distances is 0 at both edges and half the width at the centre
// line, and coverage is min(0.45 × distance, 1). The cap and cap-mask programs measure a centre vertex's
// distance to its rim vertex, coverage min(0.5 × distance, 1): one pixel inside the rim is fully covered.
// The ramp program writes the stroke colour with the vertex alpha as it stands (draw mode 5). The mask
// programs write the coverage into red only (draw mode 4).
// Line style 2 (textured overlay): one program darkens the source on unit 0 under the stroke by an overlay
// of its square over itself.
// Both styles: the image program colours the signature image's red channel as coverage; the image-mask
// program writes it into red.
//
// Rules: Build fills only empty slots (a second call does nothing); Delete empties every slot through the
// current device. Uniforms: "uModelViewProjectionMatrix" on all, "uTextureDimensions" (the render size) on
// the four distance programs, "uColor" on stroke, ramp, cap and image, "uTextureTransformMatrix" on the
// line style 2 stroke program.

namespace QV::Graphics {
class IShaderProgram;
}

#include "math/CVector.h"

struct StrokeLinePrograms {
  QV::Graphics::IShaderProgram* stroke = nullptr;
  QV::Graphics::IShaderProgram* strokeMask = nullptr;
  QV::Graphics::IShaderProgram* ramp = nullptr;
  QV::Graphics::IShaderProgram* cap = nullptr;
  QV::Graphics::IShaderProgram* capMask = nullptr;
  QV::Graphics::IShaderProgram* image = nullptr;
  QV::Graphics::IShaderProgram* imageMask = nullptr;

  // The coverage factor of body edges, and of cap and dot rims.
  static constexpr float kBodyCoverageFactor = 0.45f;
  static constexpr float kCapCoverageFactor = 0.5f;

  // When the stroke program does not exist yet: the style's stroke programs (style 1: stroke, stroke mask,
  // ramp, cap, cap mask; style 2: the textured stroke; any other style none), then the two image programs,
  // each with its starting uniforms (colour, uTextureDimensions (1, 1)). False when a program could not be
  // built (the device logs why); the slots that were filled stay filled.
  bool Build(int lineStyle, const QV::Math::CVector4<float>& color);
  // Deletes every program through the current device and empties the slots.
  void Delete();
  // Whether every program of the style (and both image programs) exists.
  bool Complete(int lineStyle) const;
  // Each existing slot, in the order above, for operations on all of them.
  template <typename F>
  void ForEach(F f) const {
    for (QV::Graphics::IShaderProgram* p : {stroke, strokeMask, ramp, cap, capMask, image, imageMask})
      if (p) f(p);
  }
};
