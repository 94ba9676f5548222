#pragma once

// The short flight between the painting and the crop screen: a picture of the painting flies from the
// place of one view to the place of another inside a container, while the screen being shown fades in
// (or the one being left fades out). The editing screen's adapter runs it when the crop screen comes
// over the painting (forward: painting to crop rectangle) and when it goes (reverse). Main thread; the
// animations are the toolkit's, so tests drive it with the manual clock.
//
// Rules:
// - start: the to-view (when given) is put at the back of the container with the container's frame and
//   laid out; then prepare runs (the crop screen applies its stored crop there), and only then are the
//   source and destination asked for, so they are measured as laid out.
// - With animateToView the to-view starts transparent and fades in over half the duration; without it
//   the from-view (when given) fades out over half the duration, then gets its alpha back and leaves its
//   superview unless wasCancelled answers true.
// - The flying picture starts on the source's frame and springs (damping 1, initial velocity 1) onto the
//   destination's frame over the duration, both converted into the container; a missing view or
//   superview gives a zero rectangle. Aspect fill forward, the destination's content mode in reverse;
//   it clips to its bounds. Source and destination are transparent during the flight.
// - When the flight lands the destination shows again and the picture fades out with the same spring;
//   then the source shows again, the picture goes and completion runs, once.
// - finish ends a running transition at once as if it had run out (alphas back, the picture gone, the
//   from-view handled, completion run); the animations still under way then change nothing more.

#include <functional>
#include <memory>

#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

class CropPresentationTransition : public std::enable_shared_from_this<CropPresentationTransition> {
public:
  static constexpr double kDuration = 0.3;

  struct Setup {
    tk::View* container = nullptr;
    // Faded out and removed without animateToView; may be null.
    tk::ViewPtr fromView;
    // Put at the back of the container and, with animateToView, faded in; may be null.
    tk::ViewPtr toView;
    // Asked for after toView was laid out and prepare ran; either may answer null.
    std::function<tk::View*()> source;
    std::function<tk::View*()> destination;
    std::function<void()> prepare;
    tk::ImagePtr image;
    bool reverse = false;
    double duration = kDuration;
    std::function<bool()> wasCancelled;
    std::function<void()> completion;
    bool animateToView = true;
  };

  // Starts the transition; null (and a log line) without a container.
  static std::shared_ptr<CropPresentationTransition> start(Setup setup);

  bool isRunning() const { return m_running; }
  // The flying picture while it is in the container.
  const tk::ImageViewPtr& imageView() const { return m_imageView; }
  const tk::Rect& sourceFrame() const { return m_sourceFrame; }
  const tk::Rect& destinationFrame() const { return m_destinationFrame; }
  void finish();

private:
  explicit CropPresentationTransition(Setup setup) : m_setup(std::move(setup)) {}
  void run();
  void landed();
  void fromViewFaded();
  void done();

  Setup m_setup;
  std::weak_ptr<tk::View> m_source;
  std::weak_ptr<tk::View> m_destination;
  tk::ImageViewPtr m_imageView;
  tk::Rect m_sourceFrame;
  tk::Rect m_destinationFrame;
  bool m_running = false;
  bool m_fromViewHandled = false;
};

using CropPresentationTransitionPtr = std::shared_ptr<CropPresentationTransition>;
