#include "app/editing/EditingSelectionStrip.h"

#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/shell/StateController.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controls/Button.h"

using QV::Foundation::CLog;

namespace {

std::vector<EditStateHost::SelectionItem> itemsOf(const SelectionToolbar::ItemList& list) {
  std::vector<EditStateHost::SelectionItem> items;
  items.reserve(list.size());
  for (const PigmoraSelectionViewPtr& item : list) {
    if (item) items.push_back({item->text(), unsigned(item->index())});
  }
  return items;
}

}  // namespace

EditingSelectionStrip::EditingSelectionStrip(PigmoraEditViewController& screen,
                                             std::shared_ptr<SelectionItemSource> source,
                                             std::shared_ptr<PigmoraSelectionThumbnailRenderer> renderer)
    : m_screen(screen), m_toolbar(SelectionToolbar::make(*this, std::move(source))), m_renderer(std::move(renderer)) {}

void EditingSelectionStrip::attachStrip() {
  if (m_attached) return;
  tk::View* panel = m_screen.toolbarBackgroundView();
  if (panel == nullptr) {
    CLog::Format("EditingSelectionStrip: the screen has no toolbar panel yet; the strip waits");
    return;
  }
  m_attached = true;
  const tk::Rect bounds = panel->bounds();
  const double rowHeight = std::min(kButtonRowHeight, bounds.size.height);
  const double stripHeight = bounds.size.height - rowHeight;
  auto strip = std::make_shared<tk::ScrollView>(tk::Rect(0, 0, bounds.size.width, stripHeight));
  strip->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  strip->setShowsHorizontalScrollIndicator(false);
  panel->addSubview(strip);
  // The buttons keep their columns and move to the row under the strip.
  for (EditType type : kEditTypes) {
    if (tk::Button* button = m_screen.buttonForEditType(type)) {
      tk::Rect frame = button->frame();
      frame.origin.y = stripHeight;
      frame.size.height = rowHeight;
      button->setFrame(frame);
      button->setAutoresizingMask(button->autoresizingMask() | tk::AutoresizingMask::FlexibleTopMargin);
    }
  }
  m_toolbar->initializeSelectionViewController(strip);
}

void EditingSelectionStrip::layoutItemsForEditType(EditType editType) {
  if (m_inWindow) {
    m_toolbar->selectFirstChoiceIfNeeded(editType);
    return;
  }
  attachStrip();
  m_toolbar->setSelectionViewsForEditType(editType);
}

void EditingSelectionStrip::leaveStripForWindow() {
  if (m_inWindow) return;
  m_inWindow = true;
  for (PigmoraSelectionDisplayView* displayView : m_toolbar->stripDisplayViews()) {
    displayView->setSelection(nullptr);
    displayView->view()->removeFromSuperview();
  }
}

bool EditingSelectionStrip::prepareThumbnails() {
  GraphicsContentViewController* content = m_screen.graphicsContentViewController();
  if (content == nullptr || !content->previewSizedImage()) return false;
  // The thumbnails are painted by a pipeline of their own in the background; the painting view keeps the
  // picture, so the screen has nothing to hand back.
  m_toolbar->generateThumbnails(content->previewSizedImage(), m_renderer);
  return false;
}

void EditingSelectionStrip::forgetThumbnails() { m_toolbar->forgetThumbnails(); }

void EditingSelectionStrip::tintSelectedItem(EditType editType, const tk::Color& color) {
  const PigmoraSelectionViewPtr item = m_toolbar->selectedEditViewForEditType(editType);
  if (item && item->displayView()) item->displayView()->setTintColor(color);
}

void EditingSelectionStrip::autoCanvasChanged(const std::string& canvasName) { m_toolbar->setAutoCanvas(canvasName); }

unsigned EditingSelectionStrip::selectedIndex(EditType editType) const { return m_toolbar->selectedIndex(editType); }

unsigned EditingSelectionStrip::selectedAssociatedIndex(EditType editType) const {
  return m_toolbar->selectedAssociatedIndex(editType);
}

std::vector<EditStateHost::SelectionItem> EditingSelectionStrip::fullList(EditType editType) const {
  return itemsOf(m_toolbar->viewControllersForEditType(editType, true));
}

std::vector<EditStateHost::SelectionItem> EditingSelectionStrip::favoritesList(EditType editType) const {
  const SelectionToolbar::ItemList* favorites = m_toolbar->favoriteViewsForEditType(editType);
  return favorites ? itemsOf(*favorites) : std::vector<EditStateHost::SelectionItem>();
}

std::string EditingSelectionStrip::selectionText(unsigned index, EditType editType) const {
  return m_toolbar->selectionText(index, editType);
}

void EditingSelectionStrip::selectIndex(unsigned index, EditType editType) {
  m_toolbar->setSelectedEditViewWithIndex(index, editType, false);
}

float EditingSelectionStrip::scrollViewPosition(EditType editType) const {
  return m_toolbar->scrollViewPositionForEditType(editType);
}

void EditingSelectionStrip::setScrollViewPosition(float position, EditType editType) {
  m_toolbar->setScrollViewPosition(position, editType);
}

void EditingSelectionStrip::applyScrollViewPosition(EditType editType, bool animated) {
  m_toolbar->applyScrollViewPositionForEditType(editType, animated);
}

EditType EditingSelectionStrip::editType() const { return m_screen.editType(); }

bool EditingSelectionStrip::editTypeChangePending() const { return m_screen.editTypeChangePending(); }

bool EditingSelectionStrip::editSelectionViewWillChange(PigmoraSelectionView& item) {
  return m_screen.editSelectionViewWillChange(item.text());
}

void EditingSelectionStrip::editSelectionViewChanged(PigmoraSelectionView& item, EditType editType,
                                                     bool adjustmentChanged, bool shouldRender) {
  m_screen.editSelectionViewChanged(item.text(), editType, adjustmentChanged, shouldRender);
}

void EditingSelectionStrip::pushState() { StateController::sharedInstance().pushStateAfterRenderQueue(); }
