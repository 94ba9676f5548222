#pragma once

// What the adjustment model needs of the painting view: the one place adjustment values go to, their
// defaults, the dry-brush texture and blend mode a style chooses, and the canvas. The painting view implements it;
// tests hand the factories a recording fake instead.

#include <map>
#include <string>
#include <vector>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"

class IAdjustmentTarget {
public:
  using Values = std::map<std::string, float>;

  virtual ~IAdjustmentTarget() = default;

  virtual void setAdjustment(const std::string& name, float value) = 0;
  virtual float getAdjustment(const std::string& name) = 0;
  virtual Values defaultAdjustments() = 0;
  // Every adjustment back to its default.
  virtual void setAdjustmentDefaults() = 0;
  // Every adjustment but the excluded ones back to its default.
  virtual void setAdjustmentDefaultsExcluding(const std::vector<std::string>& excluded) = 0;
  // The defaults of every adjustment but the excluded ones.
  virtual Values adjustmentDefaultsExcluding(const std::vector<std::string>& excluded) = 0;
  virtual void setDryBrushTexture(const tk::ImagePtr& image) = 0;
  virtual void setDryBrushBlendMode(unsigned mode) = 0;
  // The canvas: its texture and density (null: none), its ground colour, and the multipliers of its relief
  // and of its shading (1 as drawn) and its sheen.
  virtual void setCanvasTexture(const tk::ImagePtr& texture, const tk::ImagePtr& density, const tk::Color& color,
                                double heightMultiplier, double strengthMultiplier, double shininess) = 0;
};
