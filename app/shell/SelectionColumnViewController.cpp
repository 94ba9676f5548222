#include "app/shell/SelectionColumnViewController.h"

#include "app/controls/MacAppAppearance.h"
#include "app/shell/NotAvailableViewController.h"
#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"

#include <algorithm>

using QV::Foundation::CLog;

namespace selection_column {

// Style, colour and canvas have side bars; their types are the first three.
bool hasSideBar(EditType type) {
  return isEditType(type) && editTypeIndex(type) < SelectionColumnViewController::kSideBarCount;
}

}  // namespace selection_column

SelectionColumnViewController::SelectionColumnViewController()
    : m_adjustPanel(NotAvailableViewController::make(kAdjustTitle, kAdjustDetail)) {}

std::shared_ptr<SelectionColumnViewController> SelectionColumnViewController::make() {
  return std::make_shared<SelectionColumnViewController>();
}

double SelectionColumnViewController::width() { return MacAppAppearance::sideBarSelectionViewWidth(); }

void SelectionColumnViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  // What the strip and the list leave uncovered (an edit type without a list) shows the split view's colour.
  root.setBackgroundColor(MacAppAppearance::selectionSplitViewControllerBackgroundColor());
  setEdgesForExtendedLayout(tk::RectEdge::None);
  m_background = tk::View::make(tk::Rect(0.0, 0.0, width(), root.bounds().size.height));
  m_background->setBackgroundColor(tk::Color::clear());
  m_background->setAutoresizingMask(tk::AutoresizingMask::FlexibleHeight);
  root.addSubview(m_background);
  if (m_strip) m_background->addSubview(m_strip);
  // The Adjust tab's panel in the colours of the lists it stands among.
  m_adjustPanel->loadViewIfNeeded();
  m_adjustPanel->view()->setBackgroundColor(AppAppearance::defaultDarkColor());
  m_adjustPanel->nameLabel()->setTextColor(AppAppearance::defaultForegroundColor());
  m_adjustPanel->messageLabel()->setTextColor(AppAppearance::defaultSecondaryTintColor());
  if (m_adjustPanel->detailLabel()) m_adjustPanel->detailLabel()->setTextColor(AppAppearance::defaultSecondaryTintColor());
}

void SelectionColumnViewController::setEditTypeStrip(tk::ViewPtr strip) {
  if (strip == m_strip) return;
  if (m_strip) m_strip->removeFromSuperview();
  m_strip = std::move(strip);
  if (m_strip && m_background) m_background->addSubview(m_strip);
  layoutColumn();
}

void SelectionColumnViewController::setSelectionSideBar(EditType editType, tk::ViewControllerPtr sideBar) {
  if (!selection_column::hasSideBar(editType)) {
    CLog::Format("SelectionColumnViewController: no selection side bar for edit type %d", editTypeNumber(editType));
    return;
  }
  tk::ViewControllerPtr& slot = m_sideBars[editTypeIndex(editType)];
  if (slot == sideBar) return;
  const bool current = m_current && m_current == slot;
  slot = std::move(sideBar);
  if (current) setCurrentEditType(editType);
}

tk::ViewControllerPtr SelectionColumnViewController::selectionSideBar(EditType editType) const {
  if (editType == EditType::Adjust) return m_adjustPanel;
  if (!selection_column::hasSideBar(editType)) return nullptr;
  return m_sideBars[editTypeIndex(editType)];
}

void SelectionColumnViewController::setCurrentEditType(EditType editType) {
  loadViewIfNeeded();
  tk::ViewControllerPtr next = selectionSideBar(editType);
  if (m_current && m_current != next) {
    if (tk::View* old = m_current->viewIfLoaded()) old->removeFromSuperview();
    m_current->removeFromParentViewController();
  }
  if (next && next != m_current) {
    addChildViewController(next);
    m_background->addSubview(next->view());
    next->didMoveToParentViewController(this);
  }
  m_current = std::move(next);
  layoutColumn();
}

void SelectionColumnViewController::viewDidLayoutSubviews() { layoutColumn(); }

void SelectionColumnViewController::layoutColumn() {
  if (!m_background) return;
  const double height = view()->bounds().size.height;
  m_background->setFrame(tk::Rect(0.0, 0.0, width(), height));
  double stripHeight = 0.0;
  if (m_strip) {
    stripHeight = m_strip->frame().size.height;
    m_strip->setFrame(tk::Rect(0.0, 0.0, width(), stripHeight));
  }
  if (m_current) {
    m_current->view()->setFrame(tk::Rect(0.0, stripHeight, width(), std::max(0.0, height - stripHeight)));
  }
}
