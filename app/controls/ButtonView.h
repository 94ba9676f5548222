#pragma once

// A round button that toggles a showing state: a filled disc (the view's width) with a title or a
// picture inside it (inset by 10 points) and an optional caption just below the view. Each touch lifted
// inside flips showing with a short cross-fade of the disc; every change of showing, by touch or by code,
// is told to block with the animated flag. The setters hand their values to the subviews and keep no
// copy. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class ButtonView;
using ButtonViewPtr = std::shared_ptr<ButtonView>;

class ButtonView : public tk::View {
public:
  using Block = std::function<void(bool showing, bool animated)>;

  static constexpr double kImageInset = 10.0;
  static constexpr double kCaptionHeight = 30.0;
  static constexpr double kTransitionDuration = 0.3;

  explicit ButtonView(const tk::Rect& frame = tk::Rect());
  static ButtonViewPtr make(const tk::Rect& frame = tk::Rect());

  bool isShowing() const { return m_showing; }
  // The same as setShowing(showing, true).
  void setShowing(bool showing) { setShowing(showing, true); }
  // Stores the state and tells block (even when it does not change).
  void setShowing(bool showing, bool animated);
  void toggleShowing() { toggleShowing(true); }
  void toggleShowing(bool animated) { toggleShowing(animated, {}); }
  // Flips showing, then cross-fades the disc (0.3 s, none when not animated); completion hears the state
  // at the end.
  void toggleShowing(bool animated, Block completion);

  const Block& block() const { return m_block; }
  void setBlock(Block block) { m_block = std::move(block); }

  void setTitle(const std::string& title);
  void setImage(tk::ImagePtr image);
  // The caption below the view, made on first use.
  void setText(const std::string& text);

  const tk::ButtonPtr& button() const { return m_button; }
  const tk::ImageViewPtr& imageView() const { return m_imageView; }
  // Null until the first setText.
  const tk::LabelPtr& label() const { return m_label; }

private:
  void initialize();

  bool m_showing = false;
  Block m_block;
  tk::ButtonPtr m_button;
  tk::ImageViewPtr m_imageView;
  tk::LabelPtr m_label;
};
