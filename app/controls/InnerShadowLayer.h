#pragma once

// A shape layer that paints a shadow inside the edges of its bounds, falling inward from the edges
// chosen in shadowMask. Main thread.
//
// How: the layer's path is a band around its bounds, the rectangle grown by the shadow radius on each
// chosen edge with the bounds (rounded by the corner radius) cut out of it (even-odd). The layer clips
// to its bounds, so the band itself never shows; only its blurred shadow does, where it falls inside.
// The layer draws that shadow itself (a layer that clips casts no shadow of its own): the band's
// alpha in the shadow colour at the shadow opacity, blurred by the shadow radius (twice the Gaussian's
// standard deviation, as layer shadows take it) and moved by the shadow offset.
//
// It lays its path out again whenever its bounds, corner radius, shadow settings or mask change, and
// redraws with it.

#include <QPainterPath>

#include <memory>

#include "platform/toolkit/layers/ShapeLayer.h"

class InnerShadowLayer;
using InnerShadowLayerPtr = std::shared_ptr<InnerShadowLayer>;

class InnerShadowLayer : public tk::ShapeLayer, private tk::LayerDelegate {
public:
  // The edges that cast shadow (bits of shadowMask).
  static constexpr int kTop = 2;
  static constexpr int kBottom = 4;
  static constexpr int kLeft = 8;
  static constexpr int kRight = 16;
  static constexpr int kAllEdges = kTop | kBottom | kLeft | kRight;

  InnerShadowLayer();
  static InnerShadowLayerPtr make();

  int shadowMask() const { return m_shadowMask; }
  void setShadowMask(int mask);

  // Switches the implicit animations of position, bounds, contents and the shadow settings off (or on
  // again), as a layer that follows its host at once wants.
  bool implicitAnimationsDisabled() const { return m_noImplicitAnimations; }
  void setImplicitAnimationsDisabled(bool disabled) { m_noImplicitAnimations = disabled; }

  // --- The geometry, on plain values ---
  // The bounds grown by radius on each edge whose bit is set in mask.
  static tk::Rect outerRect(const tk::Rect& bounds, double radius, int mask);
  // That rectangle with the bounds (a rounded rectangle when cornerRadius is not 0) cut out, even-odd.
  static QPainterPath bandPath(const tk::Rect& bounds, double radius, int mask, double cornerRadius);

  void layoutSublayers() override;
  void drawContents(QPainter& painter, const tk::LayerState& presented, const tk::TraitCollection& traits) override;

protected:
  void didChangeValue(const std::string& key) override;

private:
  bool actionForLayer(tk::Layer& layer, const std::string& key, tk::AnimationPtr& action) override;

  int m_shadowMask = kAllEdges;
  bool m_noImplicitAnimations = false;
};
