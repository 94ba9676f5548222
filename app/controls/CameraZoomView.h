#pragma once

// One round zoom button of the camera screen, showing a normalised zoom scale ("0.5x", "1x", "2.5x"):
// a tap calls zoomViewTappedBlock with index 0, a drag calls zoomTranslationWillBegin as it begins and
// zoomTranslation on every later change, with a value in 0...1 read from the touch's place in the
// reference view (the button's superview, or the container's superview for a button in a
// CameraZoomContainerView): with the camera button at the side, the vertical place within a 200-point
// band about the reference view's middle (top 0, bottom 1); otherwise the horizontal place over the
// reference view's width. Touches hit the button within its bounds grown by 8 points on every side.
//
// The label formats the scale with one decimal, dropping a trailing ".0", and appends "x". Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class CameraZoomView;
using CameraZoomViewPtr = std::shared_ptr<CameraZoomView>;

class CameraZoomView : public tk::View {
public:
  using TappedBlock = std::function<void(int index)>;
  using TranslationBlock = std::function<void(double value)>;

  static constexpr double kSide = 36.0;
  static constexpr double kTouchMargin = 8.0;
  static constexpr double kFontSize = 14.0;
  static constexpr double kBackgroundAlpha = 0.7;
  static constexpr double kDragBand = 200.0;

  // A new button with the frame (0, 0, 36, 36).
  static CameraZoomViewPtr zoomView();
  explicit CameraZoomView(const tk::Rect& frame = tk::Rect());
  ~CameraZoomView() override;

  // "1x", "0.5x", "2.2x" for 2.25 ("%.1f" of it), "10x".
  static std::string zoomScaleText(double scale);
  // The drag value of a touch at location in a reference view of size referenceSize.
  static double dragValue(const tk::Point& location, const tk::Size& referenceSize, bool sideCameraButton);

  virtual void setZoomScale(double scale);

  const tk::LabelPtr& label() const { return m_label; }
  const TappedBlock& zoomViewTappedBlock() const { return m_tappedBlock; }
  void setZoomViewTappedBlock(TappedBlock block) { m_tappedBlock = std::move(block); }
  const TranslationBlock& zoomTranslationWillBegin() const { return m_translationWillBegin; }
  void setZoomTranslationWillBegin(TranslationBlock block) { m_translationWillBegin = std::move(block); }
  const TranslationBlock& zoomTranslation() const { return m_translation; }
  void setZoomTranslation(TranslationBlock block) { m_translation = std::move(block); }

  bool pointInside(const tk::Point& point, const tk::Event* event) const override;

  // What a tap and a drag do (the recognisers call these; public so that a screen can drive them).
  void handleTap();
  void handlePan(tk::GestureRecognizerState state, const tk::Point& locationInReference);
  // The view whose coordinates a drag is read in.
  tk::View* referenceView() const;

protected:
  struct ContainerTag {};
  // For the container: the round look without label or recognisers.
  CameraZoomView(const tk::Rect& frame, ContainerTag);

private:
  void initialize(bool withLabelAndGestures);

  tk::LabelPtr m_label;
  TappedBlock m_tappedBlock;
  TranslationBlock m_translationWillBegin;
  TranslationBlock m_translation;
};
