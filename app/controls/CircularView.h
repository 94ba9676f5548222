#pragma once

// A circular push button with an image or a short text inside the circle, a caption below it, a dark
// veil that dims the circle, and an optional soft drop shadow that lives in another view (the host).
// The share screen shows a row of them. Main thread.
//
// The touches go to an inner button laid over the view: touch down raises the circle to full opacity;
// a touch lifted inside puts the circle back to its resting opacity (buttonAlpha) and then calls the
// selector with this view; a touch lifted outside or cancelled only puts the circle back. The view
// itself is fully opaque; the opacity it was declared with becomes the circle's resting opacity.
//
// Parts: the inner button fills the bounds, round (corner radius half the width) and clipping; the veil
// (the inner button's subview with tag 1, black at buttonDarkness) covers it; the image view is the
// bounds less 5 points a side, centred; the caption is (0, height, width, 28), just below the circle
// (the view does not clip); the inner text is centred on the view. An image hides the inner text and a
// text hides the image.
//
// The shadow: a black view at alpha 0.08, round and clipping, 2 % larger than the circle, grown about its
// centre and moved 2 points right, placed in the host; it follows the view's frame, hidden state and
// transform, survives changes of the view's superview, and a new host replaces it. Frame, transform and
// hidden changes must be made through this class (its setters) for the shadow to follow.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class CircularView;
using CircularViewPtr = std::shared_ptr<CircularView>;

class CircularView : public tk::Control {
public:
  using Selector = std::function<void(CircularView& sender)>;

  static constexpr int kVeilTag = 1;
  static constexpr double kDefaultDarkness = 0.15;
  static constexpr double kCaptionHeight = 28.0;
  static constexpr double kImageInset = 5.0;
  static constexpr double kShadowAlpha = 0.08;

  // declaredAlpha: the opacity the view was declared with (an interface file's); the circle rests at it.
  explicit CircularView(const tk::Rect& frame = tk::Rect(), double declaredAlpha = 1.0);
  ~CircularView() override;
  static CircularViewPtr make(const tk::Rect& frame = tk::Rect(), double declaredAlpha = 1.0);

  // --- Content (handed straight to the parts) ---
  void setImage(tk::ImagePtr image);
  void setViewText(const std::string& text);
  void setText(const std::string& caption);
  void setTextColor(const tk::Color& color);
  void setImage(tk::ImagePtr image, const std::string& caption);
  void setImage(tk::ImagePtr image, const std::string& caption, const tk::ViewPtr& shadowHost);
  void setButtonColor(const tk::Color& color);

  // --- Look ---
  double buttonAlpha() const { return m_buttonAlpha; }
  void setButtonAlpha(double alpha);
  double buttonDarkness() const { return m_buttonDarkness; }
  void setButtonDarkness(double darkness);

  // --- Shadow ---
  tk::ViewPtr shadowView() const { return m_shadowHost.lock(); }
  // A null host only removes the shadow.
  void setShadowView(const tk::ViewPtr& host);
  void setShadowFrame();
  const tk::ViewPtr& shadow() const { return m_shadow; }

  // --- Action ---
  const void* target() const { return m_target; }
  void setTarget(const void* target, Selector selector);

  // --- Geometry that the shadow follows ---
  void setFrame(const tk::Rect& frame);
  void setTransform(const tk::AffineTransform& transform);
  void setHidden(bool hidden);
  void layoutSubviews() override;

  // --- Parts ---
  const tk::ButtonPtr& button() const { return m_button; }
  const tk::ImageViewPtr& buttonImageView() const { return m_buttonImageView; }
  const tk::LabelPtr& label() const { return m_label; }
  const tk::LabelPtr& viewLabel() const { return m_viewLabel; }

private:
  void layoutParts();
  void buttonTouchDown();
  void buttonTouched();
  void buttonTouchCancel();

  double m_buttonAlpha = 1.0;
  double m_buttonDarkness = kDefaultDarkness;
  std::weak_ptr<tk::View> m_shadowHost;
  tk::ButtonPtr m_button;
  tk::ImageViewPtr m_buttonImageView;
  tk::LabelPtr m_label;
  tk::LabelPtr m_viewLabel;
  tk::ViewPtr m_shadow;
  const void* m_target = nullptr;
  Selector m_selector;
};
