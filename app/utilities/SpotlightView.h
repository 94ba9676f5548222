#pragma once

// A spotlight hint: a view that darkens its host softly everywhere except around one point, to draw
// the eye there, plus the class operations that find, add, move, show and hide the hints of a host
// view. Main thread.
//
// A spotlight is a square of twice the content preview size (AppConstants), made at the origin of the
// frame it is given, showing one image stretched over it: clear at its centre, fading to 70 % black at
// 0.3125 of its side from the centre and staying so beyond. Its position is a translation of the view
// that brings its centre onto the spotlight's location; made with its host's bounds as frame, it is
// centred on the point in host coordinates. It takes no touches and resizes with its host.
//
// Fades: shown spotlights reach alpha kShownAlpha (the image carries the darkness); hidden ones alpha 0.
// A hint darkens softly: at kShownAlpha the far parts of the host keep about four fifths of their
// brightness, so that a painting under the hint can still be judged (at full alpha they kept 30 %).
// While throttling is on (at start), a fade does not start at once: it waits kThrottleInterval seconds,
// and of the fades asked for meanwhile only the latest runs. Spotlights debounce under an identifier of
// their own, so they never cut short other debounced work, and hiding all the spotlights of a view is one
// request, so none of them is left out.

#include <QRadialGradient>

#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

class SpotlightView;
using SpotlightViewPtr = std::shared_ptr<SpotlightView>;

class SpotlightView : public tk::View {
public:
  using Completion = std::function<void(bool finished)>;

  static constexpr double kDefaultDuration = 0.2;
  static constexpr double kThrottleInterval = 0.2;
  static constexpr double kShownAlpha = 0.3;
  static constexpr const char* kThrottleIdentifier = "SpotlightView";

  SpotlightView(const tk::Rect& frame, const tk::Point& spotlightLocation);
  static SpotlightViewPtr spotlightWithFrame(const tk::Rect& frame, const tk::Point& spotlightLocation);

  // Moves the clear centre onto point (coordinates of the superview, for a spotlight made with its
  // host's bounds), at once.
  void setSpotlightLocation(const tk::Point& point);
  const tk::ImageViewPtr& imageView() const { return m_imageView; }

  // --- The image ---
  // A square of 0.2 × the content preview size (pixels) with the gradient centred in it.
  static tk::ImagePtr createSpotlightImage();
  // Transparent black at the centre to black at 0.7 alpha at 0.3125 × side, padded beyond.
  static QRadialGradient newSpotlightGradient(double side);

  // --- Spotlights of a host ---
  // A null host has none (logged where it matters).
  static std::vector<SpotlightView*> spotlightsInView(const tk::View* view);
  static SpotlightView* firstSpotlightInView(const tk::View* view);
  static void moveFirstSpotlightInView(const tk::View* view, const tk::Point& point);
  static SpotlightView* addSpotlightInView(tk::View* view, const tk::Point& point,
                                           double duration = kDefaultDuration);
  static SpotlightView* showSpotlightInView(tk::View* view, const tk::Point& point,
                                            double duration = kDefaultDuration);
  static void showSpotlight(SpotlightView* spotlight, const tk::Point& point, double duration);
  static void hideSpotlightsInView(tk::View* view, bool remove = false);
  static void removeSpotlightsInView(tk::View* view) { hideSpotlightsInView(view, true); }
  static void animateSpotlight(SpotlightView* spotlight, bool showing, double duration, Completion completion = {});

  static void setThrottledAnimationsEnabled(bool enabled);
  static bool throttledAnimationsEnabled();

private:
  // Runs a fade now, or throttled.
  static void runFade(std::function<void()> fade);

  tk::ImageViewPtr m_imageView;
};
