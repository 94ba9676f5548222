#include "app/utilities/PigmoraHorizontalActivityView.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <vector>

#include "app/utilities/AnimationHelpers.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/animation/Animation.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Transform3D.h"
#include "platform/toolkit/views/ImageView.h"

namespace {

constexpr double kGap = 2.0;
constexpr double kRestScale = 0.6;
constexpr double kPulseScale = 0.8;
constexpr double kPulseDuration = 0.2;
constexpr double kPulseCycle = 0.9;
constexpr double kPulseStagger = 0.3;
constexpr double kPulseGroupDuration = 100000.0;
constexpr double kSettleDuration = 0.2;
constexpr double kMergeDuration = 0.2;
constexpr double kMergeScale = 2.0;
constexpr double kMergeAlpha = 0.3333;
constexpr double kConfirmFadeDuration = 0.2;
constexpr double kConfirmHideDelay = 0.8;
constexpr double kVanishDelay = 1.0;
constexpr double kVanishDuration = 0.2;
constexpr double kVanishScale = 0.0001;
// The bar's thirds, as the single-precision values they have always been.
constexpr double kFirstThird = static_cast<double>(0.33333f);
constexpr double kSecondThird = static_cast<double>(0.66666f);
constexpr double kLastThird = static_cast<double>(0.33334f);

PigmoraHorizontalActivityView* s_sharedInstance = nullptr;

tk::Transform3D scale3D(double s) { return tk::Transform3D::makeScale(s, s, 1.0); }

std::vector<tk::Color> circleColors() {
  const ColorAnalysisPtr analysis = AppAppearance::colorAnalysis();
  if (analysis != nullptr && analysis->brightColors().size() >= 3) return analysis->brightColors();
  return {tk::Color::whiteColor(), tk::Color::whiteColor(), tk::Color::whiteColor()};
}

// A white tick on a clear square, in place of a missing check-mark resource.
tk::ImagePtr drawnConfirmImage(double side) {
  const int pixels = static_cast<int>(side * 2.0);
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, pixels * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(pixels * 0.22, pixels * 0.52);
  tick.lineTo(pixels * 0.42, pixels * 0.72);
  tick.lineTo(pixels * 0.78, pixels * 0.30);
  painter.drawPath(tick);
  painter.end();
  return tk::Image::make(image, 2.0);
}

tk::ImagePtr confirmImage(double side) {
  static tk::ImagePtr s_drawn;
  if (tk::ImagePtr named = tk::Image::named(PigmoraHorizontalActivityView::kConfirmImageName)) return named;
  if (s_drawn == nullptr) s_drawn = drawnConfirmImage(side);
  return s_drawn;
}

}  // namespace

PigmoraHorizontalActivityView::PigmoraHorizontalActivityView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(tk::Color::clear());
  const std::vector<tk::Color> colors = circleColors();
  const tk::Rect area = bounds();
  m_circleSide = (area.size.width - 4.0 * kGap) / 3.0;
  const double side = m_circleSide;
  for (int i = 0; i < 3; ++i) {
    const tk::Rect square(kGap + i * (side + kGap), 0.0, side, side);
    auto circle = tk::View::make(PositioningRectCenterY(area, square));
    circle->setClipsToBounds(true);
    circle->layer().setCornerRadius(side / 2.0);
    circle->setBackgroundColor(colors[static_cast<std::size_t>(i)]);
    m_circles[static_cast<std::size_t>(i)] = circle;
  }
  for (const tk::ViewPtr& circle : m_circles) addSubview(circle);
  setHidden(true);
  s_sharedInstance = this;
}

PigmoraHorizontalActivityView::~PigmoraHorizontalActivityView() {
  tk::MainQueue::cancelAll(this);
  for (const tk::ViewPtr& circle : m_circles) circle->layer().removeAllAnimations();
  if (s_sharedInstance == this) s_sharedInstance = nullptr;
}

PigmoraHorizontalActivityViewPtr PigmoraHorizontalActivityView::make(const tk::Rect& frame) {
  return std::make_shared<PigmoraHorizontalActivityView>(frame);
}

PigmoraHorizontalActivityViewPtr PigmoraHorizontalActivityView::activityView() {
  return make(tk::Rect(0, 0, kDefaultWidth, kDefaultHeight));
}

PigmoraHorizontalActivityView* PigmoraHorizontalActivityView::sharedInstance() { return s_sharedInstance; }

std::weak_ptr<PigmoraHorizontalActivityView> PigmoraHorizontalActivityView::weakSelf() {
  return sharedAs<PigmoraHorizontalActivityView>();
}

void PigmoraHorizontalActivityView::setCustomColor(const tk::Color& color) {
  for (const tk::ViewPtr& circle : m_circles) circle->setBackgroundColor(color);
}

void PigmoraHorizontalActivityView::startAnimating() {
  if (m_animating) return;
  m_animating = true;
  setHidden(false);
  for (const tk::ViewPtr& circle : m_circles) circle->setTransform(scale(kRestScale));
  for (std::size_t k = 0; k < m_circles.size(); ++k) {
    auto pulse = tk::BasicAnimation::make("transform");
    pulse->fromValue = scale3D(kRestScale);
    pulse->toValue = scale3D(kPulseScale);
    pulse->duration = kPulseDuration;
    pulse->autoreverses = true;
    pulse->repeatCount = 1;
    pulse->fillMode = tk::Animation::FillMode::Forwards;
    pulse->removedOnCompletion = false;
    auto cycle = tk::AnimationGroup::make();
    cycle->animations = {pulse};
    cycle->duration = kPulseCycle;
    cycle->repeatCount = tk::Animation::kInfinity;
    cycle->beginTime = kPulseStagger * static_cast<double>(k);
    auto outer = tk::AnimationGroup::make();
    outer->animations = {cycle};
    outer->duration = kPulseGroupDuration;
    m_circles[k]->layer().addAnimation(outer, kCircleAnimationKey);
  }
}

void PigmoraHorizontalActivityView::stopAnimating() {
  if (!m_animating) return;
  m_animating = false;
  for (const tk::ViewPtr& circle : m_circles) {
    auto settle = tk::BasicAnimation::make("transform");
    settle->fromValue = circle->layer().presentation().transform;
    settle->toValue = scale3D(kRestScale);
    settle->duration = kSettleDuration;
    settle->fillMode = tk::Animation::FillMode::Forwards;
    settle->removedOnCompletion = true;
    circle->layer().addAnimation(settle, kCircleAnimationKey);
    circle->setTransform(scale(kRestScale));
  }
}

void PigmoraHorizontalActivityView::setProgress(double progress) {
  if (!(progress > 0.0) || progress > 1.0) return;
  if (progress < kFirstThird) {
    fillCircle(0, progress / kFirstThird);
  } else if (progress < kSecondThird) {
    fillCircle(0, 1.0);
    fillCircle(1, (progress - kFirstThird) / kFirstThird);
  } else {
    fillCircle(0, 1.0);
    fillCircle(1, 1.0);
    fillCircle(2, (progress - kSecondThird) / kLastThird);
  }
}

void PigmoraHorizontalActivityView::fillCircle(int index, double fraction) {
  const auto i = static_cast<std::size_t>(index);
  const tk::ViewPtr& circle = m_circles[i];
  if (m_fills[i] == nullptr) {
    auto fill = tk::View::make(circle->bounds());
    const tk::Color base = circle->backgroundColor().value_or(tk::Color::whiteColor());
    fill->setBackgroundColor(AppearanceUtility::adjustColorWithHueOffset(base, 0.0, 0.25, 0.25));
    circle->addSubview(fill);
    m_fills[i] = fill;
  }
  const tk::Rect area = circle->bounds();
  m_fills[i]->setFrame(tk::Rect(0, 0, fraction * area.size.width, area.size.height));
}

tk::View* PigmoraHorizontalActivityView::progressFill(int circle) const {
  if (circle < 0 || circle > 2) return nullptr;
  return m_fills[static_cast<std::size_t>(circle)].get();
}

void PigmoraHorizontalActivityView::startAnimatingToOneCircle() {
  if (m_animating) return;
  m_animating = true;
  setHidden(false);
  // The discs share one size, so meeting at the middle disc's centre is taking its frame.
  const tk::Point middle = m_circles[1]->center();
  m_circles[0]->setCenter(middle);
  m_circles[2]->setCenter(middle);
  for (const tk::ViewPtr& circle : m_circles) {
    circle->setTransform(scale(0.0));
    circle->setAlpha(0.0);
  }
}

void PigmoraHorizontalActivityView::stopAnimatingAndTransitionToOneCircle(double delay, Completion completion) {
  if (!m_animating) return;
  auto weak = weakSelf();
  tk::MainQueue::after(delay, [weak, completion = std::move(completion)] {
    if (auto self = weak.lock()) self->animateToOneCircle(completion);
  }, this);
}

void PigmoraHorizontalActivityView::animateToOneCircle(Completion completion) {
  stopAnimating();
  auto weak = weakSelf();
  const std::array<tk::ViewPtr, 3> circles = m_circles;
  tk::View::animate(kMergeDuration, 0.0, tk::AnimationOptions::BeginFromCurrentState, [circles] {
    const tk::Point middle = circles[1]->center();
    for (const tk::ViewPtr& circle : circles) {
      circle->setTransform(scale(kMergeScale));
      circle->setCenter(middle);
      circle->setAlpha(kMergeAlpha);
    }
  }, [weak, completion = std::move(completion)](bool) {
    auto self = weak.lock();
    if (self == nullptr) return;
    for (const tk::ViewPtr& circle : self->m_circles) circle->setTransform(scale(kMergeScale));
    if (self->m_confirm != nullptr) self->m_confirm->removeFromSuperview();
    auto confirm = tk::ImageView::make(PositioningRectCenterInRect(
        self->m_circles[1]->frame(), tk::Rect(0, 0, kConfirmSide, kConfirmSide)));
    confirm->setImage(confirmImage(kConfirmSide));
    confirm->setAlpha(0.0);
    self->addSubview(confirm);
    self->m_confirm = confirm;
    tk::View::animate(kConfirmFadeDuration, [confirm] { confirm->setAlpha(1.0); });
    // Both follow the merge on the clock: the check mark shows from 0.2 to 1.0 s after it, the discs go
    // from 1.0 s.
    tk::MainQueue::after(kConfirmHideDelay, [weak, confirm] {
      tk::View::animate(kConfirmFadeDuration, [confirm] { confirm->setAlpha(0.0); }, [weak, confirm](bool) {
        confirm->removeFromSuperview();
        if (auto owner = weak.lock(); owner && owner->m_confirm == confirm) owner->m_confirm = nullptr;
      });
    }, self.get());
    tk::MainQueue::after(kVanishDelay, [weak, completion] {
      auto owner = weak.lock();
      if (owner == nullptr) return;
      const std::array<tk::ViewPtr, 3> shrinking = owner->m_circles;
      tk::View::animate(kVanishDuration, [shrinking] {
        for (const tk::ViewPtr& circle : shrinking) circle->setTransform(scale(kVanishScale));
      }, [completion](bool) {
        if (completion) completion(true);
      });
    }, self.get());
  });
}

void PigmoraHorizontalActivityView::willMoveToSuperview(tk::View* newSuperview) {
  tk::View::willMoveToSuperview(newSuperview);
  if (newSuperview == nullptr && m_animating) stopAnimating();
}
