#include "app/controls/StyleDetailView.h"

#include <cmath>
#include <numbers>

#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"

using QV::Foundation::CLog;

namespace {

// The circle's top stands this far above the bottom edge before it is raised.
constexpr double kCircleRise = 56.0;
// How far the circle is raised.
constexpr double kCircleLift = 30.0;
// The white dots inside the level buttons, as parts of the button's side: the first the biggest.
constexpr double kFirstInnerPart = 0.3;
constexpr double kInnerPartStep = 0.05;

}  // namespace

StyleDetailView::StyleDetailView(const tk::Rect& frame) : tk::View(frame) { initialize(); }

StyleDetailViewPtr StyleDetailView::make(const tk::Rect& frame) { return std::make_shared<StyleDetailView>(frame); }

void StyleDetailView::initialize() {
  setBackgroundColor(tk::Color::clear());
  m_arcView = tk::View::make(bounds());
  addSubview(m_arcView);
  m_circularView = tk::View::make();
  m_circularView->setUserInteractionEnabled(false);
  addSubview(m_circularView);

  m_selectionView = tk::View::make(tk::Rect(0, 0, kSelectionSide, kSelectionSide));
  m_selectionView->layer().setCornerRadius(kSelectionSide / 2.0);
  m_selectionView->setUserInteractionEnabled(false);
  setSelectionColor(AppearanceUtility::colorWithHexString("cf7849"));
  m_circularView->addSubview(m_selectionView);

  for (int tag = 1; tag <= kLevelCount; ++tag) {
    auto button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kButtonSide, kButtonSide));
    button->setTag(tag);
    button->setBackgroundColor(tk::Color::clear());
    button->layer().setCornerRadius(kButtonSide / 2.0);
    button->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control& sender, const tk::Event*) {
      setSelectedButton(static_cast<tk::Button*>(&sender), true);
    });
    addSubview(button);
    m_buttonViews.push_back(button);

    const double side = (kFirstInnerPart - kInnerPartStep * (tag - 1)) * kButtonSide;
    auto inner = tk::View::make(tk::Rect(0, 0, side, side));
    inner->setBackgroundColor(tk::Color::whiteColor());
    inner->layer().setCornerRadius(side / 2.0);
    inner->setUserInteractionEnabled(false);
    button->addSubview(inner);
    PositioningUtility::positionViewAtCenter(inner.get());
    m_innerButtonViews.push_back(inner);
  }

  auto pan = tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& r) { handlePanGesture(r); });
  m_panRecognizer = pan;
  addGestureRecognizer(pan);
}

double StyleDetailView::circleRadius(double width) { return width * width / 448.0 + 28.0; }

double StyleDetailView::setCircularView(tk::View* circle, const tk::View* container, bool addShapeLayer) {
  const tk::Size size = container->bounds().size;
  const double r = circleRadius(size.width);
  circle->setFrame(tk::Rect(0, 0, 2.0 * r, 2.0 * r));
  circle->setCenter(tk::Point(size.width / 2.0, size.height - kCircleRise + r - kCircleLift));
  if (addShapeLayer) {
    tk::ShapeLayer* shape = nullptr;
    if (!circle->layer().sublayers().empty()) shape = dynamic_cast<tk::ShapeLayer*>(circle->layer().sublayers().front().get());
    if (!shape) {
      auto made = tk::ShapeLayer::make();
      made->setFillColor(tk::Color::rgb(1, 1, 0));
      shape = made.get();
      circle->layer().addSublayer(made);
    }
    shape->setFrame(circle->bounds());
    QPainterPath oval;
    oval.addEllipse(circle->bounds().toQt());
    shape->setPath(oval);
  }
  return r;
}

tk::ShapeLayer* StyleDetailView::arcLayer() const {
  const auto& layers = m_arcView->layer().sublayers();
  return layers.empty() ? nullptr : dynamic_cast<tk::ShapeLayer*>(layers.front().get());
}

void StyleDetailView::layoutSubviews() {
  tk::View::layoutSubviews();
  const tk::Size size = bounds().size;
  if (size == m_laidOutSize) return;
  m_laidOutSize = size;
  m_arcView->setFrame(bounds());

  m_circularView->setTransform(tk::AffineTransform());
  const double r = setCircularView(m_circularView.get(), this, false);
  const tk::Point c = m_circularView->center();
  const double top = m_circularView->frame().minY();

  double spread = 0.0;
  for (std::size_t i = 0; i + 1 < m_buttonViews.size(); ++i) spread += m_buttonViews[i]->frame().size.width + kButtonGap;
  const tk::Point start(size.width / 2.0 - spread / 2.0, top - kDistanceFromCircle);
  const tk::Point end(size.width / 2.0 + spread / 2.0, top - kDistanceFromCircle);
  PositioningUtility::positionViewsAlongCircle({m_buttonViews.begin(), m_buttonViews.end()}, c, r, start, end,
                                               kDistanceFromCircle);

  tk::ShapeLayer* band = arcLayer();
  if (!band) {
    auto made = tk::ShapeLayer::make();
    made->setFillColor(tk::Color::clear());
    made->setStrokeColor(AppearanceUtility::colorWithHexString("272b30"));
    made->setLineWidth(kButtonSide);
    made->setLineCap(tk::ShapeLayer::LineCap::Round);
    made->setCornerRadius(6.0);
    band = made.get();
    m_arcView->layer().addSublayer(made);
  }
  // Each direction seen from the centre: the angle from the point to the centre, turned half way.
  const double a1 =
      PositioningUtility::angleBetweenPoints(tk::Point(start.x - kBandOverhang, start.y), c) + std::numbers::pi;
  const double a2 = PositioningUtility::angleBetweenPoints(tk::Point(end.x + kBandOverhang, end.y), c) + std::numbers::pi;
  // The path is drawn about the layer's origin; the bounds around it keep the whole band inside.
  const double reach = r + kButtonSide;
  band->setBounds(tk::Rect(-reach, -reach, 2.0 * reach, 2.0 * reach));
  band->setPosition(tk::Point(c.x, c.y - kDistanceFromCircle));
  QPainterPath path;
  const QRectF circleRect(-r, -r, 2.0 * r, 2.0 * r);
  // Angles on screen grow clockwise (y downwards); the painter's grow the other way.
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  path.arcMoveTo(circleRect, -a1 * kDegrees);
  path.arcTo(circleRect, -a1 * kDegrees, -(a2 - a1) * kDegrees);
  band->setPath(path);

  m_angleRange =
      PositioningUtility::angleBetweenPoints(end, c) - PositioningUtility::angleBetweenPoints(start, c);

  m_selectionView->setCenter(tk::Point(m_circularView->bounds().midX(), -m_selectionView->frame().size.height / 2.0));
  setTransformForSelectionView();
}

double StyleDetailView::rotationForButton(const tk::Button& button) const {
  return -m_angleRange / 2.0 + (button.tag() - 1) * m_angleRange / 4.0;
}

void StyleDetailView::setTransformForSelectionView() { setTransformForSelectionView(m_selectedButtonView); }

void StyleDetailView::setTransformForSelectionView(const tk::Button* button) {
  if (!button) return;
  m_circularView->setTransform(tk::AffineTransform::makeRotation(rotationForButton(*button)));
}

void StyleDetailView::animateSpring(std::function<void()> changes) {
  tk::View::animateSpring(kSpringDuration, 0.0, kSpringDamping, kSpringVelocity, tk::AnimationOptions::AllowUserInteraction,
                          std::move(changes));
}

tk::Button* StyleDetailView::buttonForLevel(long level) const {
  if (level < 0 || level >= kLevelCount) return nullptr;
  return m_buttonViews[static_cast<std::size_t>(level)].get();
}

long StyleDetailView::selectedLevel() const { return m_selectedButtonView ? m_selectedButtonView->tag() - 1 : -1; }

long StyleDetailView::dragLevel() const { return m_panView ? m_panView->tag() - 1 : -1; }

void StyleDetailView::setSelected(long level, bool animated, bool raiseBlock) {
  tk::Button* button = buttonForLevel(level);
  if (!button) {
    CLog::Format("StyleDetailView: no level %li; the selection is empty", level);
    m_selectedButtonView = nullptr;
    return;
  }
  setSelectedButton(button, animated, raiseBlock);
}

void StyleDetailView::setSelectedButton(tk::Button* button, bool animated, bool raiseBlock) {
  m_selectedButtonView = button;
  if (!button) return;
  if (raiseBlock) {
    // The block may release the arc.
    if (Block block = m_block) block(button->tag() - 1);
  }
  if (!animated) {
    setTransformForSelectionView(button);
    return;
  }
  button->setTransform(tk::AffineTransform::makeScale(kPressedScale, kPressedScale));
  std::weak_ptr<tk::Button> weakButton = button->sharedAs<tk::Button>();
  animateSpring([this, weakButton] {
    auto alive = weakButton.lock();
    if (!alive) return;
    alive->setTransform(tk::AffineTransform());
    setTransformForSelectionView(alive.get());
  });
}

tk::Color StyleDetailView::selectionColor() const {
  return m_selectionView->backgroundColor().value_or(tk::Color::clear());
}

void StyleDetailView::setSelectionColor(const tk::Color& color) { m_selectionView->setBackgroundColor(color); }

void StyleDetailView::handlePanGesture(tk::GestureRecognizer& recognizer) {
  switch (recognizer.state()) {
    case tk::GestureRecognizerState::Began:
      panningDidStart();
      panningDidChange(recognizer.locationInView(this));
      break;
    case tk::GestureRecognizerState::Changed:
      panningDidChange(recognizer.locationInView(this));
      break;
    case tk::GestureRecognizerState::Ended:
    case tk::GestureRecognizerState::Cancelled:
    case tk::GestureRecognizerState::Failed:
      panningDidFinish();
      break;
    default:
      break;
  }
}

void StyleDetailView::panningDidStart() { m_panView = m_selectedButtonView; }

void StyleDetailView::panningDidChange(const tk::Point& point) {
  tk::Button* nearest = nullptr;
  double nearestDistance = 0.0;
  for (const tk::ButtonPtr& button : m_buttonViews) {
    const tk::Point centre = button->center();
    const double distance = std::hypot(centre.x - point.x, centre.y - point.y);
    // A later button wins only when strictly nearer.
    if (!nearest || distance < nearestDistance) {
      nearest = button.get();
      nearestDistance = distance;
    }
  }
  if (!nearest || nearest == m_panView) return;
  m_panView = nearest;
  animateSpring([this, level = nearest->tag() - 1] { setTransformForSelectionView(buttonForLevel(level)); });
}

void StyleDetailView::panningDidFinish() {
  tk::Button* button = m_panView;
  if (button) setSelectedButton(button, true);
  m_panView = nullptr;
}
