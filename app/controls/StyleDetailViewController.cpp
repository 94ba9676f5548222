#include "app/controls/StyleDetailViewController.h"

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "foundation/CLog.h"

#include <optional>

using QV::Foundation::CLog;

// --- Geometry ---

tk::Point StyleDetailGeometry::buttonCenter(const tk::Size& rootSize) {
  return {rootSize.width / 2.0, rootSize.height - kButtonLift};
}

tk::Point StyleDetailGeometry::anchorPoint(const tk::Point& buttonCenter, const tk::Size& rootSize) {
  if (rootSize.width <= 0.0 || rootSize.height <= 0.0) return {0.5, 0.5};
  return {buttonCenter.x / rootSize.width, buttonCenter.y / rootSize.height};
}

tk::AffineTransform StyleDetailGeometry::hiddenTransform() {
  // The builder puts the new step first: scale, then move.
  return tk::AffineTransform::makeTranslation(0.0, kHiddenDrop).scaled(kHiddenScale, kHiddenScale);
}

tk::Rect StyleDetailGeometry::arcFrame(const tk::Size& containerSize, double buttonCenterY, double rootHeight) {
  return {0.0, buttonCenterY - rootHeight, containerSize.width, containerSize.height};
}

// --- Root view ---

tk::View* StyleDetailViewBackgroundView::hitTest(const tk::Point& point, const tk::Event* event) {
  if (!subviews().empty()) {
    tk::View* container = subviews().front().get();
    const tk::Point local = container->convertPointFrom(point, this);
    if (container->bounds().contains(local)) return container->hitTest(local, event);
  }
  return tk::View::hitTest(point, event);
}

// --- Controller ---

StyleDetailViewController::StyleDetailViewController() = default;

StyleDetailViewController::~StyleDetailViewController() {
  if (m_colorObserver != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_colorObserver);
}

StyleDetailViewControllerPtr StyleDetailViewController::make() { return std::make_shared<StyleDetailViewController>(); }

void StyleDetailViewController::loadView() {
  setView(std::make_shared<StyleDetailViewBackgroundView>(tk::Rect(0, 0, kDefaultViewWidth, kDefaultViewHeight)));
}

void StyleDetailViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  tk::View& root = *view();
  m_containerView = tk::View::make(root.bounds());
  m_containerView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  root.addSubview(m_containerView);

  using StyleDetailGeometry::kButtonSide;
  m_styleButton = StyleDetailButtonView::make(tk::Rect(0, 0, kButtonSide, kButtonSide));
  m_styleButton->setColor(AppearanceUtility::colorWithHexString("272b30"));
  // The views may outlive the controller in a window that still shows them.
  std::weak_ptr<tk::Object> weak = weak_from_this();
  m_styleButton->setBlock([this, weak](bool, bool) {
    if (auto alive = weak.lock()) toggleStyleDetail(true);
  });
  m_containerView->addSubview(m_styleButton);

  m_colorObserver = tk::NotificationCenter::defaultCenter().addObserver(
      AppAppearance::kColorAnalysisChangedNotification, nullptr,
      [this](const tk::Notification&) { colorAnalysisChanged(); }, this);
}

void StyleDetailViewController::colorAnalysisChanged() {
  if (m_styleDetailView) m_styleDetailView->setSelectionColor(AppAppearance::defaultHighlightColor());
}

void StyleDetailViewController::viewWillLayoutSubviews() {
  tk::ViewController::viewWillLayoutSubviews();
  tk::View* root = viewIfLoaded();
  if (!root || !m_containerView) return;
  const tk::Size size = root->bounds().size;
  const tk::Point centre = StyleDetailGeometry::buttonCenter(size);
  m_styleButton->setCenter(centre);
  // The container turns about the switch's centre; moving its position with its anchor keeps it in place.
  const tk::Point anchor = StyleDetailGeometry::anchorPoint(centre, size);
  if (m_containerView->layer().anchorPoint() != anchor) {
    m_containerView->layer().setAnchorPoint(anchor);
    m_containerView->setCenter(centre);
  }
}

void StyleDetailViewController::setDetailViewAngle(double radians) {
  m_detailViewAngle = radians;
  loadViewIfNeeded();
  m_containerView->setTransform(tk::AffineTransform::makeRotation(radians));
  m_styleButton->setRotationAngle(-radians);
}

void StyleDetailViewController::setDetailViewLevel(long level, bool) {
  if (m_styleDetailView) m_styleDetailView->setSelected(level, false, false);
}

tk::Rect StyleDetailViewController::openArcBounds() {
  loadViewIfNeeded();
  tk::View& root = *view();
  root.layoutIfNeeded();
  // An arc laid out as the real one is, open (without the folded pose), in the turned container.
  const tk::Rect frame = StyleDetailGeometry::arcFrame(m_containerView->bounds().size, m_styleButton->center().y,
                                                       root.bounds().size.height);
  const StyleDetailViewPtr arc = StyleDetailView::make(frame);
  arc->setHidden(true);
  m_containerView->insertSubviewBelow(arc, m_styleButton.get());
  arc->layoutIfNeeded();
  std::optional<tk::Rect> reach;
  const auto take = [&](const tk::Rect& rect) { reach = reach ? reach->unionWith(rect) : rect; };
  for (const tk::ButtonPtr& button : arc->buttonViews()) take(button->convertRect(button->bounds(), &root));
  if (const tk::ShapeLayer* band = arc->arcLayer(); band != nullptr && !band->path().isEmpty()) {
    const QRectF box = band->path().boundingRect().adjusted(-band->lineWidth() / 2.0, -band->lineWidth() / 2.0,
                                                            band->lineWidth() / 2.0, band->lineWidth() / 2.0);
    take(band->convertRectTo(tk::Rect(box.x(), box.y(), box.width(), box.height()), &root.layer()));
  }
  arc->removeFromSuperview();
  return reach.value_or(tk::Rect());
}

void StyleDetailViewController::makeStyleDetailView() {
  tk::View& root = *view();
  const tk::Rect frame = StyleDetailGeometry::arcFrame(m_containerView->bounds().size, m_styleButton->center().y,
                                                       root.bounds().size.height);
  m_styleDetailView = StyleDetailView::make(frame);
  m_containerView->insertSubviewBelow(m_styleDetailView, m_styleButton.get());
  // The arc places its buttons when it is laid out.
  m_styleDetailView->layoutIfNeeded();
  m_styleDetailView->setSelected(static_cast<long>(AppConstants::detailLevel()), false, false);
  std::weak_ptr<tk::Object> weak = weak_from_this();
  m_styleDetailView->setBlock([this, weak](long level) {
    if (!weak.lock()) return;
    CLog::Format("%li", level);
    if (Block block = m_block) block(level);
  });
  m_styleButton->setPanDidBeginBlock([this, weak](const tk::Point&) {
    if (weak.lock()) m_styleDetailView->panningDidStart();
  });
  // The switch reports points in its own coordinates, which its press bounce leaves alone.
  m_styleButton->setPanChangedBlock([this, weak](const tk::Point& point) {
    if (weak.lock())
      m_styleDetailView->panningDidChange(m_styleButton->convertPoint(point, m_styleDetailView.get()));
  });
  m_styleButton->setPanDidFinishBlock([this, weak](const tk::Point&) {
    if (!weak.lock()) return;
    m_styleDetailView->panningDidFinish();
    m_styleButton->toggleShowing();
  });
  m_styleDetailView->setSelectionColor(AppAppearance::defaultHighlightColor());
}

bool StyleDetailViewController::foldArc() {
  if (!m_styleButton || !m_styleButton->isShowing()) return false;
  m_styleButton->toggleShowing();
  return true;
}

void StyleDetailViewController::toggleStyleDetail(bool) {
  if (!m_styleButton) return;
  if (m_styleButton->isShowing()) {
    if (!m_styleDetailView) makeStyleDetailView();
    animateStyleDetailView(true);
    m_styleDetailView->setAlpha(1.0);
  } else if (m_styleDetailView) {
    animateStyleDetailView(false, [arc = std::weak_ptr<StyleDetailView>(m_styleDetailView)](bool) {
      if (auto view = arc.lock()) view->setAlpha(0.0);
    });
  }
}

void StyleDetailViewController::animateStyleDetailView(bool show, tk::View::Completion completion) {
  if (!m_styleDetailView) return;
  m_styleButton->setUserInteractionEnabled(false);
  const tk::AffineTransform hidden = StyleDetailGeometry::hiddenTransform();
  m_styleDetailView->setTransform(show ? hidden : tk::AffineTransform());
  std::weak_ptr<tk::View> button = m_styleButton;
  StyleDetailView* arc = m_styleDetailView.get();
  tk::View::animateSpring(
      kAnimationDuration, 0.0, 0.8, 1.0, 0,
      [arc, show, hidden] {
        arc->setAlpha(show ? 1.0 : 0.0);
        arc->setTransform(show ? tk::AffineTransform() : hidden);
      },
      [button, completion = std::move(completion)](bool finished) {
        if (completion) completion(finished);
        if (auto view = button.lock()) view->setUserInteractionEnabled(true);
      });
}
