#pragma once

// The round play button of the movie views: a dark translucent disc with a white ring and a white
// triangle pointing right, centred in the view and filling its shorter side up to kMaximumSide points (a
// button laid over a whole movie stays a button). Only the disc takes touches. A tap (a touch that ends
// inside) calls the block; the button looks pressed while the touch is down and returns to its normal look
// afterwards. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controls/Control.h"

class VideoButtonView;
using VideoButtonViewPtr = std::shared_ptr<VideoButtonView>;

class VideoButtonView : public tk::Control {
public:
  using Block = std::function<void()>;

  static constexpr double kMaximumSide = 70.0;

  explicit VideoButtonView(const tk::Rect& frame = tk::Rect());
  static VideoButtonViewPtr make(const tk::Rect& frame = tk::Rect());

  const Block& block() const { return m_block; }
  void setBlock(Block block) { m_block = std::move(block); }

  void draw(QPainter& painter, const tk::Rect& rect) override;
  bool pointInside(const tk::Point& point, const tk::Event* event) const override;
  // The disc's centre and radius in the view's coordinates.
  tk::Point discCentre() const;
  double discRadius() const;

private:
  Block m_block;
};
