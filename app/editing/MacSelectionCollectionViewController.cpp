#include "app/editing/MacSelectionCollectionViewController.h"

#include <algorithm>

#include "app/editing/PigmoraEditViewController.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

// Set by the first selection of a favourite at start-up; never cleared outside the tests.
bool g_favoriteSelected = false;

// Rows further down than this load their thumbnails in the background.
constexpr double kNearbyRowsHeight = 1200.0;

}  // namespace

MacSelectionCollectionViewController::MacSelectionCollectionViewController(std::weak_ptr<PigmoraEditViewController> screen,
                                                               std::weak_ptr<SelectionToolbar> toolbar, EditType editType,
                                                               std::string name, PigmoraAppSettings* settings)
    : m_screen(std::move(screen)),
      m_toolbar(std::move(toolbar)),
      m_editType(editType),
      m_name(std::move(name)),
      m_settings(settings != nullptr ? settings : &PigmoraAppSettings::sharedInstance()) {}

MacSelectionCollectionViewController::~MacSelectionCollectionViewController() {
  if (m_selectionObserver != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_selectionObserver);
  if (m_list && m_tap) m_list->removeGestureRecognizer(m_tap.get());
  if (m_list && m_press) m_list->removeGestureRecognizer(m_press.get());
  if (m_list && m_contextMenu) tk::ContextMenuInteraction::detach(*m_list);
  // The items outlive the side bar; they must not point at its display views.
  for (const PigmoraSelectionDisplayViewPtr& displayView : m_displayViews) {
    if (displayView) displayView->setSelection(nullptr);
  }
}

std::shared_ptr<MacSelectionCollectionViewController> MacSelectionCollectionViewController::make(
    std::weak_ptr<PigmoraEditViewController> screen, std::weak_ptr<SelectionToolbar> toolbar, EditType editType,
    std::string name, PigmoraAppSettings* settings) {
  if (editType < EditType::Brush || editType > EditType::Canvas) {
    CLog::Format("MacSelectionCollectionViewController: edit type %d has no selection side bar", editTypeNumber(editType));
    return nullptr;
  }
  return std::make_shared<MacSelectionCollectionViewController>(std::move(screen), std::move(toolbar), editType,
                                                          std::move(name), settings);
}

void MacSelectionCollectionViewController::resetFavoriteSelectionForTesting() { g_favoriteSelected = false; }

void MacSelectionCollectionViewController::viewDidLoad() {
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
  m_press = tk::LongPressGestureRecognizer::make([this, weak](tk::GestureRecognizer& recognizer) {
    if (!weak.expired()) listPressed(recognizer);
  });
  m_press->setDelegate(this);
  m_list->addGestureRecognizer(m_press);
  m_contextMenu = tk::ContextMenuInteraction::make(this);
  tk::ContextMenuInteraction::attach(*m_list, m_contextMenu);
  m_selectionObserver = tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraEditViewController::kEditTypeAdjustmentChangedNotification, nullptr,
      [this](const tk::Notification& notification) {
        const auto found = notification.userInfo.find(PigmoraEditViewController::kEditTypeKey);
        if (found == notification.userInfo.end()) return;
        const unsigned* type = std::any_cast<unsigned>(&found->second);
        if (type == nullptr || editTypeFromNumber(*type) != m_editType) return;
        std::weak_ptr<tk::Object> weak = weak_from_this();
        tk::MainQueue::async([this, weak] {
          if (!weak.expired()) scrollToSelectedIndexIfNotVisible();
        });
      });
  buildObjects();
}

void MacSelectionCollectionViewController::buildObjects() {
  for (const PigmoraSelectionDisplayViewPtr& displayView : m_displayViews) {
    if (displayView) displayView->setSelection(nullptr);
  }
  for (const tk::ViewPtr& row : m_rows) row->removeFromSuperview();
  m_objects.clear();
  m_displayViews.clear();
  m_headings.clear();
  m_rows.clear();
  m_itemFrames.clear();
  m_favoritesCount = 0;

  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  if (!toolbar) {
    CLog::Line("MacSelectionCollectionViewController: the selection strip is gone; the list stays empty");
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
  const double column = std::max(0.0, width - 2 * kSideInset);
  double y = kTopInset;
  m_itemFrames.push_back(tk::Rect(kSideInset, y, column, kHeaderHeight));
  y += kHeaderHeight;
  for (const PigmoraSelectionViewPtr& item : m_objects) {
    if (item->separator()) {
      auto row = tk::View::make(tk::Rect(kSideInset, y, column, kHeadingHeight));
      row->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
      // The caption sits on the lower part of the row, over the items it heads.
      auto heading = tk::Label::make(tk::Rect(kHeadingMargin - kSideInset, kHeadingHeight / 2.0,
                                              std::max(0.0, column - 2 * (kHeadingMargin - kSideInset)),
                                              kHeadingHeight / 2.0));
      heading->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
      heading->setText(item->text());
      heading->setFont(AppAppearance::defaultFontOfSize(13.0, tk::Font::kWeightSemibold));
      heading->setTextColor(AppAppearance::defaultSecondaryTintColor());
      row->addSubview(heading);
      m_list->addSubview(row);
      m_rows.push_back(row);
      m_headings.push_back(heading);
      m_displayViews.push_back(nullptr);
      m_itemFrames.push_back(row->frame());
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
    m_itemFrames.push_back(tk::Rect(kSideInset, y, column, kItemHeight));
    y += kItemHeight;
  }
  m_list->setContentSize(tk::Size(width, y + kBottomInset));
  // The selected item takes its type's tint.
  if (auto screen = m_screen.lock()) screen->setTintColorForSelectionViews();
}

void MacSelectionCollectionViewController::reloadObjects() {
  if (!isViewLoaded()) return;
  buildObjects();
}

tk::View* MacSelectionCollectionViewController::rowView(std::size_t position) const {
  return position < m_rows.size() ? m_rows[position].get() : nullptr;
}

std::size_t MacSelectionCollectionViewController::selectedObjectIndex() const {
  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  if (!toolbar) return std::string::npos;
  const PigmoraSelectionViewPtr selected = toolbar->selectedEditViewForEditType(m_editType);
  if (!selected) return std::string::npos;
  const auto found = std::find(m_objects.begin(), m_objects.end(), selected);
  return found == m_objects.end() ? std::string::npos : static_cast<std::size_t>(found - m_objects.begin());
}

int MacSelectionCollectionViewController::steppingSelectedObject() const {
  const std::size_t selected = selectedObjectIndex();
  return selected == std::string::npos ? -1 : static_cast<int>(selected);
}

bool MacSelectionCollectionViewController::steppingItemIsSeparator(int item) const {
  if (item < 1 || item > static_cast<int>(m_objects.size())) return false;
  const PigmoraSelectionViewPtr& object = m_objects[static_cast<std::size_t>(item - 1)];
  return object && object->separator();
}

void MacSelectionCollectionViewController::steppingSelectItem(int item) {
  if (item < 0 || item > static_cast<int>(m_objects.size())) {
    CLog::Format("MacSelectionCollectionViewController: there is no item %d to step to", item);
    return;
  }
  if (item == 0) {
    // The header: the list goes back to its top.
    if (m_list) m_list->setContentOffset(tk::Point(0.0, 0.0), true);
    return;
  }
  selectObjectAtIndex(static_cast<std::size_t>(item - 1));
  scrollToItem(selectedItem(), true);
}

void MacSelectionCollectionViewController::selectObjectAtIndex(std::size_t position) {
  if (position >= m_objects.size()) {
    CLog::Format("MacSelectionCollectionViewController: there is no item %zu in the \"%s\" list", position, m_name.c_str());
    return;
  }
  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  std::shared_ptr<PigmoraEditViewController> screen = m_screen.lock();
  if (!toolbar || !screen) {
    CLog::Line("MacSelectionCollectionViewController: the editing screen is gone; nothing is selected");
    return;
  }
  if (screen->editType() != m_editType) {
    CLog::Format("MacSelectionCollectionViewController: the \"%s\" list is not the current one; nothing is selected",
                 m_name.c_str());
    return;
  }
  toolbar->selectSelectionView(m_objects[position]);
}

void MacSelectionCollectionViewController::listTapped(tk::GestureRecognizer& recognizer) {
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

void MacSelectionCollectionViewController::scrollToSelectedIndexIfNotVisible() {
  if (!m_list || m_list->contentSize().height <= 0.0) return;
  const std::size_t selected = selectedObjectIndex();
  tk::View* row = rowView(selected);
  if (row == nullptr) return;
  const tk::Rect visible = m_list->bounds();
  const tk::Rect frame = row->frame();
  if (frame.minY() >= visible.minY() && frame.maxY() <= visible.maxY()) return;
  scrollToItem(static_cast<int>(selected) + 1, false);
}

void MacSelectionCollectionViewController::scrollToItem(int item, bool animated) {
  if (!m_list || item < 1 || item > static_cast<int>(m_objects.size())) return;
  const tk::Rect visible = m_list->bounds();
  const double limit = std::max(0.0, m_list->contentSize().height - visible.size.height);
  const double y = std::clamp(itemFrame(item).midY() - visible.size.height / 2.0, 0.0, limit);
  m_list->setContentOffset(tk::Point(0.0, y), animated);
}

void MacSelectionCollectionViewController::selectFavoriteIfNeeded() {
  if (g_favoriteSelected) return;
  g_favoriteSelected = true;
  if (m_editType != EditType::Brush || m_favoritesCount < 2) return;
  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  if (!toolbar) return;
  toolbar->selectSelectionView(m_objects[favoritesIndex() + 1]);
  StateController::sharedInstance().clear();
}

void MacSelectionCollectionViewController::didMoveToParentViewController(tk::ViewController* parent) {
  tk::ViewController::didMoveToParentViewController(parent);
  if (parent == nullptr) return;
  loadViewIfNeeded();
  selectFavoriteIfNeeded();
  if (auto screen = m_screen.lock()) screen->setTintColorForSelectionViews();
  m_scrollPending = true;
}

void MacSelectionCollectionViewController::viewDidLayoutSubviews() {
  if (!m_scrollPending || view()->bounds().size.height <= 0.0) return;
  m_scrollPending = false;
  scrollToSelectedIndexIfNotVisible();
}

// --- Rows ---

double MacSelectionCollectionViewController::heightForItem(int item) const {
  if (item == 0) return kHeaderHeight;
  if (item < 0 || item > static_cast<int>(m_objects.size())) return 0.0;
  return m_objects[static_cast<std::size_t>(item - 1)]->separator() ? kHeadingHeight : kItemHeight;
}

tk::Rect MacSelectionCollectionViewController::itemFrame(int item) const {
  if (item < 0 || static_cast<std::size_t>(item) >= m_itemFrames.size()) return tk::Rect();
  const double width = m_list ? m_list->bounds().size.width : 0.0;
  const tk::Rect& stored = m_itemFrames[static_cast<std::size_t>(item)];
  return tk::Rect(kSideInset, stored.minY(), std::max(0.0, width - 2 * kSideInset), stored.size.height);
}

int MacSelectionCollectionViewController::itemAtPoint(const tk::Point& point) const {
  for (std::size_t item = 0; item < m_itemFrames.size(); ++item) {
    const tk::Rect frame = itemFrame(static_cast<int>(item));
    if (point.y >= frame.minY() && point.y < frame.maxY() && point.x >= frame.minX() && point.x < frame.maxX()) {
      return static_cast<int>(item);
    }
  }
  return -1;
}

int MacSelectionCollectionViewController::selectedItem() const {
  const std::size_t selected = selectedObjectIndex();
  return selected == std::string::npos ? -1 : static_cast<int>(selected) + 1;
}

// --- Favourites ---

std::vector<std::string> MacSelectionCollectionViewController::favoriteNames() const {
  QStringList stored;
  switch (m_editType) {
    case EditType::Brush: stored = m_settings->favoriteBrushTypes(); break;
    case EditType::Color: stored = m_settings->favoriteColorTypes(); break;
    case EditType::Canvas: stored = m_settings->favoriteCanvasTypes(); break;
    default: break;
  }
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(stored.size()));
  for (const QString& each : stored) names.push_back(each.toStdString());
  return names;
}

void MacSelectionCollectionViewController::setFavorites(const std::vector<std::string>& names) {
  QStringList stored;
  for (const std::string& name : names) stored.push_back(QString::fromStdString(name));
  switch (m_editType) {
    case EditType::Brush: m_settings->setFavoriteBrushTypes(stored); break;
    case EditType::Color: m_settings->setFavoriteColorTypes(stored); break;
    case EditType::Canvas: m_settings->setFavoriteCanvasTypes(stored); break;
    default: return;
  }
  if (!m_settings->saveSettings()) CLog::Line("MacSelectionCollectionViewController: the favourites were not saved");
}

void MacSelectionCollectionViewController::storeFavorites(const std::vector<std::string>& names) {
  setFavorites(names);
  setFavoriteNames(names);
  if (m_favoritesChanged) m_favoritesChanged();
}

void MacSelectionCollectionViewController::setFavoriteNames(const std::vector<std::string>& names) {
  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  if (!toolbar) {
    CLog::Line("MacSelectionCollectionViewController: the selection strip is gone; the favourites stay as they were");
    return;
  }
  const PigmoraSelectionViewPtr selected = toolbar->selectedEditViewForEditType(m_editType);
  toolbar->setFavoriteNames(m_editType, names);
  // A selected favourite is handed over to its new copy.
  if (selected && selected->index() >= SelectionToolbar::kFavoritesIndexBase) {
    if (const SelectionToolbar::ItemList* favorites = toolbar->favoriteViewsForEditType(m_editType)) {
      for (const PigmoraSelectionViewPtr& entry : *favorites) {
        if (entry->separator() || entry->text() != selected->text()) continue;
        replaceSelection(entry);
        break;
      }
    }
  }
  reloadObjects();
}

bool MacSelectionCollectionViewController::addFavoriteName(const std::string& name) {
  std::vector<std::string> names = favoriteNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) return false;
  names.push_back(name);
  storeFavorites(names);
  return true;
}

bool MacSelectionCollectionViewController::removeFavoriteName(const std::string& name) {
  std::vector<std::string> names = favoriteNames();
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
  storeFavorites(names);
  return true;
}

MacSelectionCollectionViewController::FavoriteState MacSelectionCollectionViewController::favoriteStateForItem(int item) const {
  FavoriteState state;
  if (item <= 0 || item > static_cast<int>(m_objects.size())) return state;
  const PigmoraSelectionViewPtr& object = m_objects[static_cast<std::size_t>(item - 1)];
  state.text = object->text();
  const auto at = static_cast<std::size_t>(item);
  const bool inBlock = at > favoritesIndex() && at <= favoritesIndex() + m_favoritesCount;
  const std::vector<std::string> names = favoriteNames();
  state.favoriteOutsideBlock = !inBlock && std::find(names.begin(), names.end(), state.text) != names.end();
  state.selectable = !object->separator() && at > favoritesIndex();
  state.favorite = inBlock || state.favoriteOutsideBlock;
  const std::size_t selected = selectedObjectIndex();
  state.wasSelected = selected != std::string::npos && at - 1 == selected;
  if (!state.wasSelected && state.favoriteOutsideBlock && selected != std::string::npos) {
    // The item's favourite copy may be the selection.
    for (std::size_t k = 1; k < m_favoritesCount; ++k) {
      const std::size_t position = favoritesIndex() + k;
      if (m_objects[position]->text() != state.text) continue;
      state.wasSelected = position == selected;
      break;
    }
  }
  return state;
}

bool MacSelectionCollectionViewController::canAddFavoriteAtItem(int item) const {
  const FavoriteState state = favoriteStateForItem(item);
  return state.selectable && !state.favorite;
}

bool MacSelectionCollectionViewController::canRemoveFavoriteAtItem(int item) const {
  const FavoriteState state = favoriteStateForItem(item);
  return state.selectable && state.favorite;
}

void MacSelectionCollectionViewController::addFavoriteAtItem(int item) {
  const FavoriteState state = favoriteStateForItem(item);
  if (!state.selectable || state.favorite) {
    CLog::Format("MacSelectionCollectionViewController: item %d cannot be added to the favourites", item);
    return;
  }
  const tk::Point offset = m_list ? m_list->contentOffset() : tk::Point();
  if (!addFavoriteName(state.text)) return;
  // The rows in view stay where they were, below the grown block.
  if (m_list && offset.y > 0.0) m_list->setContentOffset(tk::Point(offset.x, offset.y + kItemHeight), false);
}

void MacSelectionCollectionViewController::removeFavoriteAtItem(int item) {
  const FavoriteState state = favoriteStateForItem(item);
  if (!state.selectable || !state.favorite) {
    CLog::Format("MacSelectionCollectionViewController: item %d is no favourite to remove", item);
    return;
  }
  const tk::Point offset = m_list ? m_list->contentOffset() : tk::Point();
  removeFavoriteName(state.text);
  if (m_list && state.favoriteOutsideBlock && offset.y > 0.0) {
    m_list->setContentOffset(tk::Point(offset.x, std::max(0.0, offset.y - kItemHeight)), false);
  }
  if (!state.wasSelected) return;
  // The removed favourite was the selection: the list's own item of that name takes its place.
  for (const PigmoraSelectionViewPtr& object : m_objects) {
    if (object->separator() || object->text() != state.text) continue;
    replaceSelection(object);
    break;
  }
}

void MacSelectionCollectionViewController::replaceSelection(const PigmoraSelectionViewPtr& item) {
  std::shared_ptr<SelectionToolbar> toolbar = m_toolbar.lock();
  if (!toolbar) return;
  if (toolbar->replaceSelectedEditView(item, m_editType)) {
    if (auto screen = m_screen.lock()) screen->setTintColorForSelectionViews();
  }
}

tk::ContextMenuConfigurationPtr MacSelectionCollectionViewController::contextMenuConfigurationForItem(int item) {
  const FavoriteState state = favoriteStateForItem(item);
  if (!state.selectable) return nullptr;
  std::weak_ptr<tk::Object> weak = weak_from_this();
  const bool remove = state.favorite;
  const std::string title = remove ? kRemoveFavoriteTitle : kAddFavoriteTitle;
  tk::ImagePtr image = tk::Image::named(remove ? kRemoveFavoriteImageName : kAddFavoriteImageName);
  tk::ActionPtr action = tk::Action::make(title, image, title, [this, weak, item, remove](tk::Action&) {
    if (weak.expired()) return;
    if (remove) removeFavoriteAtItem(item);
    else addFavoriteAtItem(item);
  });
  return tk::ContextMenuConfiguration::make(std::to_string(item), {},
                                            [action](const std::vector<tk::MenuElementPtr>&) {
                                              return tk::Menu::make(std::string(), {action});
                                            });
}

tk::ContextMenuConfigurationPtr MacSelectionCollectionViewController::contextMenuConfigurationForLocation(
    tk::ContextMenuInteraction& interaction, const tk::Point& location) {
  (void)interaction;
  return contextMenuConfigurationForItem(itemAtPoint(location));
}

// --- Reordering ---

bool MacSelectionCollectionViewController::canMoveItem(int item) const {
  const auto first = static_cast<int>(favoritesIndex()) + 1;
  const auto last = static_cast<int>(favoritesIndex() + m_favoritesCount);
  return item > first && item <= last;
}

int MacSelectionCollectionViewController::targetItemForMove(int from, int proposed) const {
  return canMoveItem(proposed) ? proposed : from;
}

void MacSelectionCollectionViewController::moveItem(int from, int to) {
  if (!canMoveItem(from) || !canMoveItem(to)) {
    CLog::Format("MacSelectionCollectionViewController: item %d cannot move to item %d", from, to);
    return;
  }
  if (from == to) return;
  const std::string moved = m_objects[static_cast<std::size_t>(from - 1)]->text();
  const std::string target = m_objects[static_cast<std::size_t>(to - 1)]->text();
  std::vector<std::string> names = favoriteNames();
  const auto found = std::find(names.begin(), names.end(), target);
  std::size_t destination = static_cast<std::size_t>(found - names.begin());
  names.erase(std::remove(names.begin(), names.end(), moved), names.end());
  destination = std::min(destination, names.size());
  names.insert(names.begin() + static_cast<std::ptrdiff_t>(destination), moved);
  storeFavorites(names);
}

double MacSelectionCollectionViewController::moveGapOffset(int item, int from, int to, double rowHeight) {
  if (item == from || from == to) return 0.0;
  if (from < to && item > from && item <= to) return -rowHeight;
  if (to < from && item >= to && item < from) return rowHeight;
  return 0.0;
}

void MacSelectionCollectionViewController::makeRoomForMove(int target) {
  if (target == m_moveTarget || m_movingItem < 0) return;
  m_moveTarget = target;
  const int first = static_cast<int>(favoritesIndex()) + 2;
  const int last = static_cast<int>(favoritesIndex() + m_favoritesCount);
  std::vector<std::pair<tk::View*, double>> moves;
  for (int item = first; item <= last; ++item) {
    if (item == m_movingItem) continue;
    tk::View* row = rowView(static_cast<std::size_t>(item - 1));
    if (row == nullptr) continue;
    moves.emplace_back(row, itemFrame(item).midY() + moveGapOffset(item, m_movingItem, target));
  }
  tk::View::animate(kMakeRoomDuration, [moves] {
    for (const auto& [row, centreY] : moves) row->setCenter(tk::Point(row->center().x, centreY));
  });
}

bool MacSelectionCollectionViewController::shouldReceiveTouch(tk::GestureRecognizer& recognizer, const tk::Touch& touch) {
  if (&recognizer != m_press.get() || !m_list) return true;
  return canMoveItem(itemAtPoint(touch.locationIn(m_list.get())));
}

void MacSelectionCollectionViewController::listPressed(tk::GestureRecognizer& recognizer) {
  if (!m_list) return;
  const tk::Point location = recognizer.locationInView(m_list.get());
  using State = tk::GestureRecognizer::State;
  switch (recognizer.state()) {
    case State::Began: {
      const int item = itemAtPoint(location);
      if (!canMoveItem(item)) return;
      m_movingItem = item;
      m_moveTarget = item;
      tk::View* row = rowView(static_cast<std::size_t>(item - 1));
      if (row == nullptr) return;
      // The row is lifted and follows the pointer.
      m_list->bringSubviewToFront(row);
      row->setAlpha(0.7);
      return;
    }
    case State::Changed: {
      if (m_movingItem < 0) return;
      tk::View* row = rowView(static_cast<std::size_t>(m_movingItem - 1));
      if (row == nullptr) return;
      tk::Point centre = row->center();
      centre.y = location.y;
      row->setCenter(centre);
      // The others make room where it would land.
      makeRoomForMove(targetItemForMove(m_movingItem, itemAtPoint(location)));
      return;
    }
    case State::Ended: {
      if (m_movingItem < 0) return;
      const int from = m_movingItem;
      m_movingItem = -1;
      m_moveTarget = -1;
      const int to = targetItemForMove(from, itemAtPoint(location));
      if (to != from) {
        moveItem(from, to);
        return;
      }
      reloadObjects();
      return;
    }
    default:
      if (m_movingItem < 0) return;
      m_movingItem = -1;
      m_moveTarget = -1;
      reloadObjects();
      return;
  }
}
