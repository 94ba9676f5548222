#pragma once

// The payload of a picture that is rendered when asked for: a recipe that draws it (a filter chain, a
// composition) and the size of its extent. uiImage renders the whole extent now, at scale 1, upright;
// there is no pixel hand-over (data() never calls back), so a memory-mapped payload made from it is empty.

#include "app/media/ImageData.h"

class RenderedImageData : public ImageData {
public:
  using Recipe = std::function<QImage()>;

  // An empty recipe makes a payload that holds nothing; its size is then zero.
  static std::shared_ptr<RenderedImageData> make(Recipe recipe, const tk::Size& extent);

  bool hasData() const override { return static_cast<bool>(m_recipe); }
  // The rendered picture; null (with a log line) when the recipe draws nothing.
  tk::ImagePtr uiImage() const override;
  void data(const PixelHandler&) const override {}

private:
  Recipe m_recipe;
};
