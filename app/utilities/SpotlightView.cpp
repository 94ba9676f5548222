#include "app/utilities/SpotlightView.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include "app/utilities/AppConstants.h"
#include "app/utilities/DebounceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

constexpr double kImageSideFactor = 0.2;
constexpr double kGradientRadiusFactor = 0.3125;
constexpr double kOuterAlpha = 0.7;

bool& throttling() {
  static bool enabled = true;
  return enabled;
}

std::weak_ptr<SpotlightView> weakSpotlight(SpotlightView* spotlight) {
  return spotlight ? spotlight->sharedAs<SpotlightView>() : std::shared_ptr<SpotlightView>();
}

// One fade of several spotlights in one block animation.
void fadeNow(const std::vector<std::weak_ptr<SpotlightView>>& spotlights, bool showing, double duration,
             SpotlightView::Completion completion) {
  tk::View::animate(
      duration, 0.0, tk::AnimationOptions::AllowUserInteraction | tk::AnimationOptions::BeginFromCurrentState,
      [spotlights, showing] {
        for (const auto& weak : spotlights)
          if (auto spotlight = weak.lock()) spotlight->setAlpha(showing ? SpotlightView::kShownAlpha : 0.0);
      },
      std::move(completion));
}

}  // namespace

SpotlightView::SpotlightView(const tk::Rect& frame, const tk::Point& spotlightLocation)
    : tk::View(tk::Rect(frame.origin, tk::Size(2.0 * AppConstants::contentPreviewSize(),
                                               2.0 * AppConstants::contentPreviewSize()))),
      m_imageView(tk::ImageView::make()) {
  setUserInteractionEnabled(false);
  setBackgroundColor(tk::Color::clear());
  setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  setContentMode(tk::ContentMode::Redraw);

  m_imageView->setFrame(bounds());
  m_imageView->setContentMode(tk::ContentMode::ScaleToFill);
  m_imageView->setUserInteractionEnabled(false);
  m_imageView->setCenter(PositioningRectCenter(bounds()));
  m_imageView->setImage(createSpotlightImage());
  addSubview(m_imageView);

  setSpotlightLocation(spotlightLocation);
}

SpotlightViewPtr SpotlightView::spotlightWithFrame(const tk::Rect& frame, const tk::Point& spotlightLocation) {
  return std::make_shared<SpotlightView>(frame, spotlightLocation);
}

void SpotlightView::setSpotlightLocation(const tk::Point& point) {
  const double p = AppConstants::contentPreviewSize();
  setTransform(tk::AffineTransform::makeTranslation(point.x - p, point.y - p));
}

tk::ImagePtr SpotlightView::createSpotlightImage() {
  const int side = std::max(1, int(std::lround(kImageSideFactor * AppConstants::contentPreviewSize())));
  QImage pixels(side, side, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  QPainter painter(&pixels);
  painter.fillRect(pixels.rect(), QBrush(newSpotlightGradient(side)));
  painter.end();
  return tk::Image::make(pixels);
}

QRadialGradient SpotlightView::newSpotlightGradient(double side) {
  const QPointF centre(side / 2.0, side / 2.0);
  QRadialGradient gradient(centre, kGradientRadiusFactor * side);
  gradient.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, 0));
  gradient.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, float(kOuterAlpha)));
  gradient.setSpread(QGradient::PadSpread);
  return gradient;
}

std::vector<SpotlightView*> SpotlightView::spotlightsInView(const tk::View* view) {
  std::vector<SpotlightView*> spotlights;
  if (view == nullptr) return spotlights;
  for (const tk::ViewPtr& subview : view->subviews())
    if (auto* spotlight = dynamic_cast<SpotlightView*>(subview.get())) spotlights.push_back(spotlight);
  return spotlights;
}

SpotlightView* SpotlightView::firstSpotlightInView(const tk::View* view) {
  const std::vector<SpotlightView*> spotlights = spotlightsInView(view);
  return spotlights.empty() ? nullptr : spotlights.front();
}

void SpotlightView::moveFirstSpotlightInView(const tk::View* view, const tk::Point& point) {
  if (SpotlightView* spotlight = firstSpotlightInView(view)) spotlight->setSpotlightLocation(point);
}

SpotlightView* SpotlightView::addSpotlightInView(tk::View* view, const tk::Point& point, double duration) {
  if (view == nullptr) {
    CLog::Line("SpotlightView: no view to add a spotlight to");
    return nullptr;
  }
  auto spotlight = spotlightWithFrame(view->bounds(), point);
  view->addSubview(spotlight);
  showSpotlight(spotlight.get(), point, duration);
  return spotlight.get();
}

SpotlightView* SpotlightView::showSpotlightInView(tk::View* view, const tk::Point& point, double duration) {
  SpotlightView* spotlight = firstSpotlightInView(view);
  if (spotlight == nullptr) return addSpotlightInView(view, point, duration);
  showSpotlight(spotlight, point, duration);
  return spotlight;
}

void SpotlightView::showSpotlight(SpotlightView* spotlight, const tk::Point& point, double duration) {
  if (spotlight == nullptr) {
    CLog::Line("SpotlightView: no spotlight to show");
    return;
  }
  spotlight->setAlpha(0.0);
  spotlight->setSpotlightLocation(point);
  animateSpotlight(spotlight, true, duration);
}

void SpotlightView::hideSpotlightsInView(tk::View* view, bool remove) {
  std::vector<std::weak_ptr<SpotlightView>> spotlights;
  for (SpotlightView* spotlight : spotlightsInView(view)) spotlights.push_back(weakSpotlight(spotlight));
  if (spotlights.empty()) return;
  runFade([spotlights, remove] {
    fadeNow(spotlights, false, kDefaultDuration, [spotlights, remove](bool) {
      if (!remove) return;
      for (const auto& weak : spotlights)
        if (auto spotlight = weak.lock()) spotlight->removeFromSuperview();
    });
  });
}

void SpotlightView::animateSpotlight(SpotlightView* spotlight, bool showing, double duration, Completion completion) {
  if (spotlight == nullptr) {
    CLog::Line("SpotlightView: no spotlight to fade");
    return;
  }
  runFade([weak = weakSpotlight(spotlight), showing, duration, completion = std::move(completion)] {
    fadeNow({weak}, showing, duration, completion);
  });
}

void SpotlightView::setThrottledAnimationsEnabled(bool enabled) { throttling() = enabled; }

bool SpotlightView::throttledAnimationsEnabled() { return throttling(); }

void SpotlightView::runFade(std::function<void()> fade) {
  if (throttling())
    DebounceUtility::executeBlock(std::move(fade), kThrottleIdentifier, kThrottleInterval);
  else
    fade();
}
