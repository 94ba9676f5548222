#pragma once

// The round play button of the movie views: a dark translucent disc with a white ring and a white
// triangle pointing right, drawn at the view's size (the disc fills the shorter side, centred). A tap (a
// touch that ends inside) calls the block; the button looks pressed while the touch is down and returns to
// its normal look afterwards. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/Control.h"

class VideoButtonView;
using VideoButtonViewPtr = std::shared_ptr<VideoButtonView>;

class VideoButtonView : public tk::Control {
public:
  using Block = std::function<void()>;

  explicit VideoButtonView(const tk::Rect& frame = tk::Rect());
  static VideoButtonViewPtr make(const tk::Rect& frame = tk::Rect());

  const Block& block() const { return m_block; }
  void setBlock(Block block) { m_block = std::move(block); }

  void draw(QPainter& painter, const tk::Rect& rect) override;

private:
  Block m_block;
};
