#include "platform/toolkit/controllers/SplitViewController.h"

#include "platform/toolkit/views/View.h"

namespace tk {

SplitViewController::SplitViewController() = default;
SplitViewController::~SplitViewController() = default;
SplitViewControllerPtr SplitViewController::make() { return std::make_shared<SplitViewController>(); }

void SplitViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // The view's own defaults, unless a screen chose otherwise before the view loaded.
  if (!m_showBorderSet) m_showBorder = true;
  if (!m_displayModeSet) m_preferredDisplayMode = SplitViewDisplayMode::SecondaryOnly;
  m_border = View::make();
  m_border->setBackgroundColor(Color::black());
  layoutViewControllersIfNeeded();
}

void SplitViewController::setViewControllers(std::vector<ViewControllerPtr> controllers) {
  m_controllers = std::move(controllers);
  m_needsToLayoutNewViewControllers = true;
  layoutViewControllersIfNeeded();
}

void SplitViewController::setShowBorder(bool show) {
  m_showBorder = show;
  m_showBorderSet = true;
}

void SplitViewController::setPreferredDisplayMode(SplitViewDisplayMode mode) {
  m_preferredDisplayMode = mode;
  m_displayModeSet = true;
  if (View* v = viewIfLoaded()) {
    v->setNeedsLayout();
    v->layoutIfNeeded();
  }
}

void SplitViewController::viewWillLayoutSubviews() {
  ViewController::viewWillLayoutSubviews();
  layoutViewControllersIfNeeded();
  sizeViewControllers();
}

void SplitViewController::layoutViewControllersIfNeeded() {
  if (!m_needsToLayoutNewViewControllers) return;
  View* v = viewIfLoaded();
  if (!v || !m_border) return;
  m_needsToLayoutNewViewControllers = false;
  m_border->removeFromSuperview();
  for (std::size_t i = 0; i < m_controllers.size(); ++i) {
    if (!m_controllers[i]) continue;
    const ViewPtr& childView = m_controllers[i]->view();
    const auto& subviews = v->subviews();
    ViewPtr current = i < subviews.size() ? subviews[i] : nullptr;
    if (current == childView) continue;
    if (current) current->removeFromSuperview();
    v->insertSubview(childView, i);
  }
  v->addSubview(m_border);
  sizeViewControllers();
  v->setNeedsLayout();
  v->layoutIfNeeded();
}

void SplitViewController::sizeViewControllers() {
  View* v = viewIfLoaded();
  if (!v || !m_border) return;
  const double W = v->bounds().width(), H = v->bounds().height();
  const double M = m_maximumPrimaryColumnWidth;
  const double b = m_showBorder ? 1.0 : 0.0;
  View* primary = m_controllers.size() > 0 && m_controllers[0] ? m_controllers[0]->view().get() : nullptr;
  View* secondary = m_controllers.size() > 1 && m_controllers[1] ? m_controllers[1]->view().get() : nullptr;
  const int mode = static_cast<int>(m_preferredDisplayMode);
  if (m_primaryEdge == SplitViewPrimaryEdge::Trailing) {
    if (mode == 2) {
      if (secondary) secondary->setFrame(Rect(0, 0, W - M - b, H));
      const double sw = secondary ? secondary->bounds().width() : 0.0;
      if (primary) primary->setFrame(Rect(sw + b, 0, M, H));
    } else if (mode == 1) {
      if (secondary) secondary->setFrame(Rect(0, 0, W, H));
      if (primary) primary->setFrame(Rect(W, 0, M, H));
    }
    const double sw = secondary ? secondary->bounds().width() : 0.0;
    m_border->setFrame(Rect(sw, 0, b, H));
  } else {
    if (mode == 2) {
      if (secondary) secondary->setFrame(Rect(M + b, 0, W - M - b, H));
      if (primary) primary->setFrame(Rect(0, 0, M, H));
    } else if (mode == 1) {
      if (secondary) secondary->setFrame(Rect(0, 0, W, H));
      if (primary) primary->setFrame(Rect(-M, 0, M, H));
    }
    const double px = primary ? primary->frame().minX() : 0.0;
    const double pw = primary ? primary->bounds().width() : 0.0;
    m_border->setFrame(Rect(px + pw, 0, b, H));
  }
  m_border->setAlpha(mode == 1 ? 0.0 : 1.0);
}

}  // namespace tk
