#include "app/editing/SelectionSideBarViewController.h"

#include <algorithm>

#include "app/editing/PigmoraEditViewController.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"
#include "platform/toolkit/MainQueue.h"

using QV::Foundation::CLog;

namespace {

// Set by the first selection of a favourite at start-up; never cleared outside the tests.
bool g_favoriteSelected = false;

// Rows further down than this load their thumbnails in the background.
constexpr double kNearbyRowsHeight = 1200.0;

}  // namespace

SelectionSideBarViewController::SelectionSideBarViewController(std::weak_ptr<PigmoraEditViewController> screen,
                                                               std::weak_ptr<SelectionToolbar> toolbar, int editType,
                                                               std::string name)
    : m_screen(std::move(screen)), m_toolbar(std::move(toolbar)), m_editType(editType), m_name(std::move(name)) {}

SelectionSideBarViewController::~SelectionSideBarViewController() {
  if (m_selectionObserver != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_selectionObserver);
  if (m_list && m_tap) m_list->removeGestureRecognizer(m_tap.get());
  // The items outlive the side bar; they must not point at its display views.
  for (const PigmoraSelectionDisplayViewPtr& displayView : m_displayViews) {
    if (displayView) displayView->setSelection(nullptr);
  }
}

std::shared_ptr<SelectionSideBarViewController> SelectionSideBarViewController::make(
    std::weak_ptr<PigmoraEditViewController> screen, std::weak_ptr<SelectionToolbar> toolbar, int editType,
    std::string name) {
  if (editType < SelectionToolbar::kEditTypeBrush || editType > SelectionToolbar::kEditTypeCanvas) {
    CLog::Format("SelectionSideBarViewController: edit type %d has no selection side bar", editType);
    return nullptr;
  }
  return std::make_shared<SelectionSideBarViewController>(std::move(screen), std::move(toolbar), editType,
                                                          std::move(name));
}

void SelectionSideBarViewController::resetFavoriteSelectionForTesting() { g_favoriteSelected = false; }

void SelectionSideBarViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setAutoresizingMask(tk::AutoresizingMask::FlexibleHeight);
  root.setBackgroundColor(AppAppearance::defaultDarkColor());
  m_list = std::make_shared<tk::ScrollView>(root.bounds());
  m_list->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_list->setBackgroundColor(AppAppearance::defaultDarkColor());
  m_list->setShowsHorizontalScrollIndicator(false);
  m_list->setAlwaysBounceVertical(true);
  root.addSubview(m_list);
  std::weak_ptr<tk::Object> weak = weak_from_this();
  m_tap = tk::TapGestureRecognizer::make([this, weak](tk::GestureRecognizer& recognizer) {
    if (weak.expired() || recognizer.state() != tk::GestureRecognizer::State::Ended) return;
    listTapped(recognizer);
  });
  m_list->addGestureRecognizer(m_tap);
  m_selectionObserver = tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraEditViewController::kEditTypeAdjustmentChangedNotification, nullptr,
      [this](const tk::Notification& notification) {
        const auto found = notification.userInfo.find(PigmoraEditViewController::kEditTypeKey);
        if (found == notification.userInfo.end()) return;
        const unsigned* type = std::any_cast<unsigned>(&found->second);
        if (type == nullptr || int(*type) != m_editType) return;
        std::weak_ptr<tk::Object> weak = weak_from_this();
        tk::MainQueue::async([this, weak] {
          if (!weak.expired()) scrollToSelectedIndexIfNotVisible();
        });
      });
  buildObjects();
}

void SelectionSideBarViewController::buildObjects() {
  for (const PigmoraSelectionDisplayViewPtr& displayView : m_displayViews) {
    if (displayView) displayView->setSelection(nullptr);
  }
  for (const tk::ViewPtr& row : m_rows) row->removeFromSuperview();
  m_objects.clear();
  m_displayViews.clear();
  m_headings.clear();
  m_rows.clear();
  m_favoritesCount = 0;

  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  if (!toolbar) {
    CLog::Line("SelectionSideBarViewController: the selection strip is gone; the list stays empty");
    return;
  }
  m_objects = toolbar->viewsForEditType(m_editType);
  if (const SelectionToolbar::ItemList* favorites = toolbar->favoriteViewsForEditType(m_editType);
      favorites != nullptr && !favorites->empty()) {
    const std::size_t at = std::min(favoritesIndex(), m_objects.size());
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(at), favorites->begin(), favorites->end());
    m_favoritesCount = favorites->size();
  }

  const double width = view()->bounds().size.width;
  double y = kTopInset;
  for (const PigmoraSelectionViewPtr& item : m_objects) {
    if (item->separator()) {
      auto row = tk::View::make(tk::Rect(0, y, width, kHeadingHeight));
      row->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
      auto heading = tk::Label::make(tk::Rect(kHeadingMargin, 0, width - 2 * kHeadingMargin, kHeadingHeight));
      heading->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
      heading->setText(item->text());
      heading->setFont(AppAppearance::defaultFontOfSize(13.0, tk::Font::kWeightSemibold));
      heading->setTextColor(AppAppearance::defaultSecondaryTintColor());
      row->addSubview(heading);
      m_list->addSubview(row);
      m_rows.push_back(row);
      m_headings.push_back(heading);
      m_displayViews.push_back(nullptr);
      y += kHeadingHeight;
      continue;
    }
    PigmoraSelectionDisplayViewPtr displayView = PigmoraSelectionDisplayView::selectionDisplayView();
    displayView->setAsyncLoad(y > kNearbyRowsHeight);
    displayView->setSelection(item);
    tk::View& entry = *displayView->view();
    const tk::Size size = entry.bounds().size;
    entry.setFrame(tk::Rect((width - size.width) / 2.0, y + (kItemHeight - size.height) / 2.0, size.width,
                            size.height));
    entry.setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleRightMargin);
    m_list->addSubview(displayView->view());
    m_rows.push_back(displayView->view());
    m_displayViews.push_back(displayView);
    y += kItemHeight;
  }
  m_list->setContentSize(tk::Size(width, y + kBottomInset));
  // The selected item takes its type's tint.
  if (auto screen = m_screen.lock()) screen->setTintColorForSelectionViews();
}

void SelectionSideBarViewController::reloadObjects() {
  if (!isViewLoaded()) return;
  buildObjects();
}

tk::View* SelectionSideBarViewController::rowView(std::size_t position) const {
  return position < m_rows.size() ? m_rows[position].get() : nullptr;
}

std::size_t SelectionSideBarViewController::selectedObjectIndex() const {
  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  if (!toolbar) return std::string::npos;
  const PigmoraSelectionViewPtr selected = toolbar->selectedEditViewForEditType(m_editType);
  if (!selected) return std::string::npos;
  const auto found = std::find(m_objects.begin(), m_objects.end(), selected);
  return found == m_objects.end() ? std::string::npos : static_cast<std::size_t>(found - m_objects.begin());
}

int SelectionSideBarViewController::steppingSelectedObject() const {
  const std::size_t selected = selectedObjectIndex();
  return selected == std::string::npos ? -1 : static_cast<int>(selected);
}

bool SelectionSideBarViewController::steppingItemIsSeparator(int item) const {
  if (item < 1 || item > static_cast<int>(m_objects.size())) return false;
  const PigmoraSelectionViewPtr& object = m_objects[static_cast<std::size_t>(item - 1)];
  return object && object->separator();
}

void SelectionSideBarViewController::steppingSelectItem(int item) {
  if (item < 0 || item > static_cast<int>(m_objects.size())) {
    CLog::Format("SelectionSideBarViewController: there is no item %d to step to", item);
    return;
  }
  if (item == 0) {
    // The header: the list goes back to its top.
    if (m_list) m_list->setContentOffset(tk::Point(0.0, 0.0), true);
    return;
  }
  selectObjectAtIndex(static_cast<std::size_t>(item - 1));
  scrollToSelectedIndexIfNotVisible();
}

void SelectionSideBarViewController::selectObjectAtIndex(std::size_t position) {
  if (position >= m_objects.size()) {
    CLog::Format("SelectionSideBarViewController: there is no item %zu in the \"%s\" list", position, m_name.c_str());
    return;
  }
  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  std::shared_ptr<PigmoraEditViewController> screen = m_screen.lock();
  if (!toolbar || !screen) {
    CLog::Line("SelectionSideBarViewController: the editing screen is gone; nothing is selected");
    return;
  }
  if (screen->editType() != m_editType) {
    CLog::Format("SelectionSideBarViewController: the \"%s\" list is not the current one; nothing is selected",
                 m_name.c_str());
    return;
  }
  toolbar->selectSelectionView(m_objects[position]);
}

void SelectionSideBarViewController::listTapped(tk::GestureRecognizer& recognizer) {
  if (!m_list) return;
  const tk::Point location = recognizer.locationInView(m_list.get());
  for (std::size_t position = 0; position < m_rows.size(); ++position) {
    if (!m_displayViews[position]) continue;
    if (m_rows[position]->frame().contains(location)) {
      selectObjectAtIndex(position);
      return;
    }
  }
}

void SelectionSideBarViewController::scrollToSelectedIndexIfNotVisible() {
  if (!m_list || m_list->contentSize().height <= 0.0) return;
  const std::size_t selected = selectedObjectIndex();
  tk::View* row = rowView(selected);
  if (row == nullptr) return;
  const tk::Rect visible = m_list->bounds();
  const tk::Rect frame = row->frame();
  if (frame.minY() >= visible.minY() && frame.maxY() <= visible.maxY()) return;
  const double limit = std::max(0.0, m_list->contentSize().height - visible.size.height);
  const double y = std::clamp(frame.midY() - visible.size.height / 2.0, 0.0, limit);
  m_list->setContentOffset(tk::Point(0.0, y), false);
}

void SelectionSideBarViewController::selectFavoriteIfNeeded() {
  if (g_favoriteSelected) return;
  g_favoriteSelected = true;
  if (m_editType != SelectionToolbar::kEditTypeBrush || m_favoritesCount < 2) return;
  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  if (!toolbar) return;
  toolbar->selectSelectionView(m_objects[favoritesIndex() + 1]);
  StateController::sharedInstance().clear();
}

void SelectionSideBarViewController::didMoveToParentViewController(tk::ViewController* parent) {
  tk::ViewController::didMoveToParentViewController(parent);
  if (parent == nullptr) return;
  loadViewIfNeeded();
  selectFavoriteIfNeeded();
  if (auto screen = m_screen.lock()) screen->setTintColorForSelectionViews();
  m_scrollPending = true;
}

void SelectionSideBarViewController::viewDidLayoutSubviews() {
  if (!m_scrollPending || view()->bounds().size.height <= 0.0) return;
  m_scrollPending = false;
  scrollToSelectedIndexIfNotVisible();
}
