#pragma once

// The play button laid over movies and movie thumbnails: the 70-point play image over a small blurred,
// lightly tinted 40-point backing, both centred in the view. The backing darkens while the button is
// pressed (touch down, or a drag back onto it) and returns to its normal tint when the touch leaves or
// ends; a release on the image runs the block. Touches are taken wherever the visible subviews are,
// also outside the view's own bounds (a small view still answers over its whole play image), and
// nowhere else. setButtonScale scales the backing and the image about their centres. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/VisualEffectView.h"

class VideoButtonView;
using VideoButtonViewPtr = std::shared_ptr<VideoButtonView>;

class VideoButtonView : public tk::View {
public:
  using Block = std::function<void()>;

  static constexpr double kButtonSide = 70.0;
  static constexpr double kEffectSide = 40.0;
  // How strongly the white over the blur shows.
  static constexpr double kVibrancyAlpha = 0.15;

  explicit VideoButtonView(const tk::Rect& frame = tk::Rect());
  ~VideoButtonView() override;
  static VideoButtonViewPtr make(const tk::Rect& frame = tk::Rect());
  // A button of 70 by 70 points, and the same scaled.
  static VideoButtonViewPtr videoButton();
  static VideoButtonViewPtr videoButtonWithScale(double scale);

  const Block& block() const { return m_block; }
  void setBlock(Block block) { m_block = std::move(block); }
  const tk::ButtonPtr& button() const { return m_button; }
  void setButton(tk::ButtonPtr button) { m_button = std::move(button); }
  const tk::VisualEffectViewPtr& effectView() const { return m_effectView; }
  void setEffectView(tk::VisualEffectViewPtr view) { m_effectView = std::move(view); }

  void setButtonScale(double scale);

  // White 0.2 at alpha 0.3, and black at alpha 0.4 while pressed.
  static tk::Color defaultEffectViewColor();
  static tk::Color defaultPressedEffectViewColor();

  void cameraButtonTouchDown();
  void cameraButtonTouchCancel();
  void cameraButtonTouched();

  void layoutSubviews() override;
  bool pointInside(const tk::Point& point, const tk::Event* event) const override;

private:
  void initialize();
  void setBackingColor(const tk::Color& color);

  tk::ButtonPtr m_button;
  tk::VisualEffectViewPtr m_effectView;
  tk::ViewPtr m_tintView;
  Block m_block;
};
