#include "app/help/HelpCardViews.h"

#include <QDir>

#include <cmath>
#include <vector>

#include "app/help/HelpCardPictures.h"
#include "app/sharing/PrintStoreSettings.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/Pi.h"

namespace {

using tk::AffineTransform;

AffineTransform helpMove(double x, double y) { return AffineTransform::makeTranslation(x, y); }
AffineTransform helpTurn(double angle) { return AffineTransform::makeRotation(angle); }
AffineTransform helpScale(double s) { return AffineTransform::makeScale(s, s); }
// A turn, then a move, then a scale.
AffineTransform helpTurnMoveScale(double angle, double x, double y, double s) {
  return helpTurn(angle).concat(helpMove(x, y)).concat(helpScale(s));
}

// One repeating keyframe animation of total length, starting now; its completion does nothing.
void runHelpKeyframes(double total, const std::function<void()>& keys) {
  tk::View::animateKeyframes(total, 0.0, tk::AnimationOptions::Repeat, keys, [](bool) {});
}

void helpKey(double start, double length, const std::function<void()>& change) {
  tk::View::addKeyframe(start, length, change);
}

tk::ImageViewPtr addHelpImageView(tk::View& root, const tk::Rect& frame, const tk::ImagePtr& image) {
  tk::ImageViewPtr imageView = tk::ImageView::make(frame);
  imageView->setImage(image);
  imageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  root.addSubview(imageView);
  return imageView;
}

constexpr double kHelpSignFactor = 3.6;
constexpr double kHelpPanFactor = 3.0;
constexpr double kHelpUndoShakeFactor = 1.5;
constexpr double kHelpUndoResetFactor = 2.4;
constexpr float kHelpVideoFactor = 1.8f;
constexpr double kHelpIntroFactor = 2.5;
constexpr double kHelpShipFactor = 2.5;
constexpr double kHelpShakeAngle = 0.2356194583819102;
constexpr double kHelpVideoSmallTurn = 0.0785398175100793;
constexpr double kHelpIntroFirstTurn = 0.4363323125;
constexpr double kHelpIntroSecondTurn = 0.2617993875;
constexpr double kHelpContinueDissolve = 0.2;

}  // namespace

// --- Swipe ---

HelpSwipeView::Wave HelpSwipeView::wave(double width) {
  const double left = kWaveInset;
  const double right = width - kWaveInset;
  const double middle = left + (right - left) / 2.0;
  return {tk::Point(left, kWaveY), tk::Point((left + middle) / 2.0, kWaveY - kWaveRise), tk::Point(middle, kWaveY),
          tk::Point((middle + right) / 2.0, kWaveY + kWaveRise), tk::Point(right, kWaveY)};
}

QPainterPath HelpSwipeView::wavePath(double width) {
  const Wave points = wave(width);
  QPainterPath path;
  path.moveTo(points.start.x, points.start.y);
  path.quadTo(points.firstControl.x, points.firstControl.y, points.middle.x, points.middle.y);
  path.quadTo(points.secondControl.x, points.secondControl.y, points.end.x, points.end.y);
  return path;
}

HelpSwipeView::~HelpSwipeView() {
  for (const tk::LayerPtr& layer : {tk::LayerPtr(m_line), m_dot}) {
    if (layer == nullptr) continue;
    layer->removeAllAnimations();
    layer->removeFromSuperlayer();
  }
}

void HelpSwipeView::beginAnimation() {
  if (m_line != nullptr) return;
  tk::Layer& root = view()->layer();
  const QPainterPath wave = wavePath(view()->bounds().size.width);

  m_line = tk::ShapeLayer::make();
  m_line->setFrame(view()->bounds());
  m_line->setPath(wave);
  m_line->setStrokeColor(tk::Color::white(1.0, 1.0));
  m_line->setFillColor(tk::Color::clear());
  m_line->setLineWidth(2.0);
  m_line->setLineCap(tk::ShapeLayer::LineCap::Round);
  root.addSublayer(m_line);

  m_dot = tk::Layer::make();
  m_dot->setBounds(tk::Rect(0.0, 0.0, kDotSide, kDotSide));
  m_dot->setPosition(tk::Point(kWaveInset, kWaveY));
  m_dot->setCornerRadius(kDotSide / 2.0);
  m_dot->setBorderWidth(1.0);
  m_dot->setBorderColor(tk::Color::whiteColor());
  if (std::optional<tk::Color> color = nextColor()) m_dot->setBackgroundColor(*color);
  root.addSublayer(m_dot);

  const auto keep = [](tk::Animation& animation) {
    animation.removedOnCompletion = false;
    animation.fillMode = tk::Animation::FillMode::Forwards;
  };
  m_position = tk::KeyframeAnimation::make("position");
  m_position->path = wave;
  m_position->rotationMode = tk::KeyframeAnimation::RotationMode::Auto;
  m_position->duration = duration;
  keep(*m_position);

  // A kept animation of the key from one value to the other, lasting length from begin on.
  const auto basic = [&keep](const char* key, double from, double to, double length, double begin) {
    auto animation = tk::BasicAnimation::make(key);
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = length;
    animation->beginTime = begin;
    keep(*animation);
    return animation;
  };
  auto dotFadeOut = basic("opacity", 1.0, 0.0, opacityOutDuration, duration - opacityOutDuration);
  auto fadeIn = basic("opacity", 0.0, 1.0, opacityInDuration, 0.0);
  auto stroke = basic(tk::ShapeLayer::kStrokeEndKey, 0.0, 1.0, duration, 0.0);
  auto lineFadeOut = basic("opacity", 1.0, 0.0, opacityOutDuration,
                           duration - (opacityOutDuration + opacityOutDuration));

  m_dotGroup = tk::AnimationGroup::make();
  m_dotGroup->duration = duration + delayBetweenRepeat;
  m_dotGroup->animations = {fadeIn, m_position, dotFadeOut};
  keep(*m_dotGroup);
  // The loop must not keep the card: the closure holds it weakly.
  std::weak_ptr<HelpSwipeView> weak = sharedAs<HelpSwipeView>();
  m_dotGroup->onStop = [weak](bool finished) {
    if (std::shared_ptr<HelpSwipeView> card = weak.lock()) card->dotPassEnded(finished);
  };

  auto lineGroup = tk::AnimationGroup::make();
  lineGroup->duration = duration + delayBetweenRepeat;
  lineGroup->animations = {fadeIn, stroke, lineFadeOut};
  lineGroup->repeatCount = tk::Animation::kInfinity;
  keep(*lineGroup);

  m_dot->addAnimation(m_dotGroup, kCircleAnimationKey);
  m_line->addAnimation(lineGroup, kPathAnimationKey);
}

void HelpSwipeView::dotPassEnded(bool finished) {
  if (!finished || m_dot == nullptr || m_line == nullptr) return;
  std::optional<tk::Color> color = nextColor();
  m_dot->setBackgroundColor(color ? *color : tk::Color::clear());
  m_dot->removeAllAnimations();
  // The wave the other way, for the dot and for the line that draws it.
  m_position->path = m_position->path.toReversed();
  m_line->setPath(m_position->path);
  m_dot->addAnimation(m_dotGroup, kCircleAnimationKey);
}

// --- Signature ---

HelpSignView::~HelpSignView() {
  removeAnimatedSubviews();
  m_signature.reset();
}

void HelpSignView::beginAnimation() {
  m_signature = addHelpImageView(*view(), tk::Rect(84.0, 75.0, 90.0, 23.0), HelpCardPictures::signature());
  tk::View* signature = m_signature.get();
  runHelpKeyframes(kHelpSignFactor * duration, [signature] {
    helpKey(0.0, 0.1, [signature] { signature->setTransform(helpMove(-20.0, -20.0)); });
    helpKey(0.1, 0.1, [signature] { signature->setTransform(AffineTransform()); });
    helpKey(0.3, 0.1, [signature] { signature->setTransform(helpScale(double(1.4f))); });
    helpKey(0.6, 0.1, [signature] { signature->setTransform(AffineTransform()); });
    helpKey(0.7, 0.1, [signature] { signature->setTransform(helpMove(-0.01, -0.01)); });
    helpKey(0.8, 0.1, [signature] { signature->setTransform(helpMove(30.0, -30.0)); });
    helpKey(0.9, 0.1, [signature] { signature->setTransform(AffineTransform()); });
  });
}

// --- Zoom and pan ---

HelpPanView::~HelpPanView() {
  removeAnimatedSubviews();
  m_first.reset();
  m_second.reset();
}

void HelpPanView::beginAnimation() {
  const std::optional<tk::Color> color = nextColor();
  m_first = makeDot(tk::Rect(90.0, 80.0, 32.0, 32.0), color);
  m_second = makeDot(tk::Rect(130.0, 80.0, 32.0, 32.0), color);
  view()->addSubview(m_first);
  view()->addSubview(m_second);
  tk::View* a = m_first.get();
  tk::View* b = m_second.get();
  runHelpKeyframes(kHelpPanFactor * duration, [a, b] {
    helpKey(0.0, 0.1, [a, b] {
      a->setTransform(helpMove(-20.0, -20.0));
      b->setTransform(helpMove(20.0, 20.0));
    });
    helpKey(0.1, 0.1, [a, b] {
      a->setTransform(AffineTransform());
      b->setTransform(AffineTransform());
    });
    helpKey(0.3, 0.2, [a, b] {
      a->setTransform(helpMove(-40.0, -40.0));
      b->setTransform(helpMove(-40.0, -40.0));
    });
    helpKey(0.7, 0.2, [a, b] {
      a->setTransform(helpMove(40.0, -40.0));
      b->setTransform(helpMove(40.0, -40.0));
    });
    helpKey(0.8, 0.2, [a, b] {
      a->setTransform(helpMove(0.0, 0.0));
      b->setTransform(helpMove(0.0, 0.0));
    });
    helpKey(0.9, 0.1, [a, b] {
      a->setTransform(AffineTransform());
      b->setTransform(AffineTransform());
    });
  });
}

// --- Undo ---

HelpUndoView::~HelpUndoView() {
  if (m_undoImageView != nullptr) {
    m_undoImageView->layer().removeAllAnimations();
    m_undoImageView->removeFromSuperview();
  }
  removeAnimatedSubviews();
  m_undoImageView.reset();
  m_dot.reset();
}

void HelpUndoView::viewDidLoad() {
  HelpView::viewDidLoad();
  const bool tablet = DeviceUtility::isIPad();
  addTitleAndDescription(tablet ? kResetTitle : kShakeTitle, tablet ? kResetDescription : kShakeDescription);
  m_undoImageView = addHelpImageView(*view(), tk::Rect(90.0, 68.0, 56.0, 56.0), HelpCardPictures::undo());
}

void HelpUndoView::beginAnimation() {
  if (DeviceUtility::isIPad()) {
    beginResetAnimation();
  } else {
    beginShakeAnimation();
  }
}

void HelpUndoView::beginShakeAnimation() {
  tk::View* image = m_undoImageView.get();
  runHelpKeyframes(kHelpUndoShakeFactor * duration, [image] {
    helpKey(0.0, 0.1, [image] { image->setTransform(helpTurn(kHelpShakeAngle)); });
    helpKey(0.1, 0.1, [image] { image->setTransform(helpTurn(-kHelpShakeAngle)); });
    helpKey(0.3, 0.1, [image] { image->setTransform(helpTurn(kHelpShakeAngle)); });
    helpKey(0.4, 0.1, [image] { image->setTransform(helpTurn(-kHelpShakeAngle)); });
    helpKey(0.5, 0.1, [image] { image->setTransform(helpTurn(kHelpShakeAngle)); });
    helpKey(0.6, 0.4, [image] { image->setTransform(AffineTransform()); });
  });
}

void HelpUndoView::beginResetAnimation() {
  m_dot = makeDot(tk::Rect(90.0, 80.0, 32.0, 32.0), nextColor());
  view()->addSubview(m_dot);
  m_dot->setTransform(helpMove(-20.0, 20.0));
  tk::View* dot = m_dot.get();
  tk::View* image = m_undoImageView.get();
  runHelpKeyframes(kHelpUndoResetFactor * duration, [dot, image] {
    helpKey(0.05, 0.1, [dot] { dot->setTransform(AffineTransform()); });
    helpKey(0.15, 0.4, [dot] { dot->setTransform(helpScale(0.98)); });
    helpKey(0.0, 0.15, [image] { image->setAlpha(1.0); });
    helpKey(0.15, 0.05, [image] { image->setAlpha(0.5); });
    helpKey(0.6, 0.05, [image] { image->setTransform(helpTurn(-kPi / 2.0)); });
    helpKey(0.65, 0.05, [image] { image->setTransform(helpTurn(-kPi)); });
    helpKey(0.7, 0.05, [image] { image->setTransform(helpTurn(-3.0 * kPi / 2.0)); });
    helpKey(0.75, 0.05, [image] { image->setTransform(helpTurn(-2.0 * kPi)); });
    helpKey(0.7, 0.15, [image] { image->setAlpha(1.0); });
    helpKey(0.55, 0.2, [dot] { dot->setTransform(helpMove(-20.0, 20.0)); });
  });
}

// --- Video ---

HelpVideoView::~HelpVideoView() {
  removeAnimatedSubviews();
  m_videoImageView.reset();
  m_videoInnerImageView.reset();
}

void HelpVideoView::viewDidLoad() {
  HelpView::viewDidLoad();
  m_videoImageView = addHelpImageView(*view(), tk::Rect(80.0, 30.0, 100.0, 84.0), HelpCardPictures::video());
  m_videoInnerImageView = addHelpImageView(*view(), tk::Rect(98.0, 48.0, 64.0, 48.0), HelpCardPictures::videoInner());
}

void HelpVideoView::beginAnimation() {
  tk::View* inner = m_videoInnerImageView.get();
  runHelpKeyframes(double(kHelpVideoFactor) * duration, [inner] {
    helpKey(0.0, 0.1, [inner] { inner->setTransform(helpTurn(-kPi / 16.0)); });
    helpKey(0.1, 0.1, [inner] { inner->setTransform(helpTurn(-kHelpVideoSmallTurn)); });
    helpKey(0.3, 0.1, [inner] { inner->setTransform(helpTurn(-kHelpVideoSmallTurn)); });
    helpKey(0.6, 0.1, [inner] { inner->setTransform(helpTurn(kHelpVideoSmallTurn)); });
    helpKey(0.7, 0.1, [inner] { inner->setTransform(helpTurn(kPi / 16.0)); });
    helpKey(0.8, 0.1, [inner] { inner->setTransform(helpTurn(-kPi / 16.0)); });
    helpKey(0.9, 0.1, [inner] { inner->setTransform(AffineTransform()); });
  });
}

// --- Intro ---

HelpIntroView::~HelpIntroView() { m_introImageView.reset(); }

void HelpIntroView::viewDidLoad() {
  HelpView::viewDidLoad();
  m_introImageView = addHelpImageView(*view(), tk::Rect(80.0, 30.0, 100.0, 80.0), HelpCardPictures::intro());
  m_introImageView->setAlpha(0.0);
  view()->setClipsToBounds(true);
}

void HelpIntroView::beginAnimation() {
  tk::View* image = m_introImageView.get();
  runHelpKeyframes(kHelpIntroFactor * duration, [image] {
    helpKey(0.0, 0.1, [image] { image->setAlpha(1.0); });
    helpKey(0.0, 0.2, [image] { image->setTransform(AffineTransform()); });
    helpKey(0.2, 0.1, [image] { image->setTransform(helpTurnMoveScale(kHelpIntroFirstTurn, 0.0, 0.0, 0.8)); });
    helpKey(0.8, 0.2, [image] { image->setTransform(helpTurnMoveScale(kHelpIntroSecondTurn, 200.0, -200.0, 0.6)); });
    helpKey(0.9, 0.1, [image] { image->setAlpha(0.0); });
  });
}

// --- Ship ---

HelpShipView::~HelpShipView() {
  if (m_shipImageView != nullptr) m_shipImageView->layer().removeAllAnimations();
  m_shipImageView.reset();
}

void HelpShipView::loadView() { setView(tk::View::make(tk::Rect(0.0, 0.0, kShipCardWidth, kShipCardHeight))); }

void HelpShipView::viewDidLoad() {
  HelpView::viewDidLoad();
  m_shipImageView = addHelpImageView(*view(), tk::Rect((kShipCardWidth - 110.0) / 2.0, 22.0, 110.0, 74.0),
                                     HelpCardPictures::ship());
  const double top = 110.0;
  const QString words = text(PrintStoreSettings::storeConfigured(), PigmoraAppSettings::sharedInstance().filePath());
  setLabel(addLabel(tk::Rect(kTextMargin, top, kShipCardWidth - 2.0 * kTextMargin, kShipCardHeight - top - kTextMargin),
                    words.toStdString(), 0));
  placeShipOffCard();
}

QString HelpShipView::text(bool storeNamed, const QString& settingsPath) {
  if (storeNamed) return QString::fromStdString(HelpLocalizedString(kText));
  QString path = settingsPath;
  const QString home = QDir::homePath();
  if (!home.isEmpty() && home != QLatin1String("/") && path.startsWith(home + QLatin1Char('/')))
    path = QLatin1Char('~') + path.mid(home.size());
  return QString::fromStdString(HelpLocalizedString(kNoStoreText)).arg(path);
}

void HelpShipView::placeShipOffCard() {
  m_shipImageView->setTransform(helpMove(-200.0, 0.0));
  m_shipImageView->setAlpha(0.0);
}

void HelpShipView::beginAnimation() {
  placeShipOffCard();
  view()->setClipsToBounds(true);
  tk::View* ship = m_shipImageView.get();
  runHelpKeyframes(kHelpShipFactor * duration, [ship] {
    helpKey(0.0, 0.1, [ship] { ship->setAlpha(1.0); });
    helpKey(0.0, 0.2, [ship] { ship->setTransform(AffineTransform()); });
    helpKey(0.2, 0.6, [ship] { ship->setTransform(AffineTransform()); });
    helpKey(0.8, 0.2, [ship] { ship->setTransform(helpMove(200.0, 0.0)); });
    helpKey(0.9, 0.1, [ship] { ship->setAlpha(0.0); });
  });
}

// --- Welcome ---

HelpNewView::~HelpNewView() {
  if (m_observer != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_observer);
  m_continueView.reset();
}

void HelpNewView::loadView() {
  const double width = m_small ? kNewSmallCardWidth : kNewCardWidth;
  const double height = m_small ? kNewSmallCardHeight : kNewCardHeight;
  setView(tk::View::make(tk::Rect(0.0, 0.0, width, height)));
}

void HelpNewView::viewDidLoad() {
  HelpView::viewDidLoad();
  const double width = view()->bounds().size.width - 2.0 * kTextMargin;
  const double height = view()->bounds().size.height;
  m_titleLabel = addLabel(tk::Rect(kTextMargin, kTextMargin, width, 30.0), HelpLocalizedString(kTitle), 1);
  m_titleLabel->setFont(AppAppearance::defaultFontOfSize(24.0));
  m_descriptionLabel = addLabel(tk::Rect(kTextMargin, 52.0, width, height - 52.0 - 56.0), HelpLocalizedString(kDescription), 0);
  m_continueView = addLabel(tk::Rect(kTextMargin, height - 46.0, width, 30.0), HelpLocalizedString(kContinueText), 1);
  // For as long as the card lives.
  m_observer = tk::NotificationCenter::defaultCenter().addObserver(
      AppAppearance::kColorAnalysisChangedNotification, nullptr, [this](const tk::Notification&) { colorAnalysisChanged(); },
      this);
  colorAnalysisChanged();
}

void HelpNewView::colorAnalysisChanged() {
  if (m_continueView == nullptr) return;
  tk::Label* label = m_continueView.get();
  tk::View::transition(label, kHelpContinueDissolve, tk::AnimationOptions::TransitionCrossDissolve,
                       [label] { label->setTextColor(AppAppearance::defaultHighlightColor()); });
}
