#include "app/editing/SelectionToolbar.h"

#include <QString>
#include <QStringList>

#include <algorithm>

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/editing/PigmoraSelectionThumbnails.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/views/View.h"

using QV::Foundation::CLog;
using QV::Graphics::CommonRenderThreading;

namespace {

// The key under which a favourites item keeps the choice-list item it stands for.
const char kFavoriteSourceKey = 0;

}  // namespace

const SelectionToolbar::ItemList SelectionToolbar::s_empty;

std::shared_ptr<SelectionToolbar> SelectionToolbar::make(SelectionToolbarHost& host,
                                                         std::shared_ptr<SelectionItemSource> source,
                                                         PigmoraAppSettings* settings) {
  return std::make_shared<SelectionToolbar>(host, std::move(source), settings);
}

SelectionToolbar::SelectionToolbar(SelectionToolbarHost& host, std::shared_ptr<SelectionItemSource> source,
                                   PigmoraAppSettings* settings)
    : m_host(host),
      m_source(source ? std::move(source) : std::make_shared<SelectionToolbarItems>()),
      m_settings(settings) {}

SelectionToolbar::~SelectionToolbar() {
  if (m_strip && m_strip->delegate() == this) m_strip->setDelegate(nullptr);
  if (m_strip && m_tap) m_strip->removeGestureRecognizer(m_tap.get());
}

bool SelectionToolbar::isListType(EditType editType) {
  return isEditType(editType) && editType != EditType::Signature;
}

bool SelectionToolbar::hasSelectionSlot(EditType editType) { return isListType(editType); }

const char* SelectionToolbar::seenKeyForEditType(EditType editType) {
  switch (editType) {
    case EditType::Brush: return kSeenBrushTypesKey;
    case EditType::Color: return kSeenColorTypesKey;
    case EditType::Canvas: return kSeenCanvasTypesKey;
    default: return nullptr;
  }
}

// --- The strip ---

void SelectionToolbar::initializeSelectionViewController(std::shared_ptr<tk::ScrollView> strip) {
  if (!strip) {
    CLog::Line("SelectionToolbar: a missing strip is refused");
    return;
  }
  if (m_strip && m_tap) m_strip->removeGestureRecognizer(m_tap.get());
  m_strip = std::move(strip);
  m_strip->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  std::weak_ptr<SelectionToolbar> weak = weak_from_this();
  m_tap = tk::TapGestureRecognizer::make([weak](tk::GestureRecognizer& recognizer) {
    if (recognizer.state() != tk::GestureRecognizer::State::Ended) return;
    if (auto toolbar = weak.lock()) toolbar->selectionViewTouched(recognizer);
  });
  m_strip->addGestureRecognizer(m_tap);
  m_strip->setDelegate(this);
}

void SelectionToolbar::ensurePool(std::size_t count) {
  const std::size_t wanted = std::max(count, m_pool.empty() ? kInitialPoolSize : m_pool.size());
  while (m_pool.size() < wanted) m_pool.push_back(PigmoraSelectionDisplayView::selectionDisplayView());
}

std::vector<PigmoraSelectionDisplayView*> SelectionToolbar::stripDisplayViews() const {
  std::vector<PigmoraSelectionDisplayView*> views;
  if (!m_strip) return views;
  for (const tk::ViewPtr& subview : m_strip->subviews()) {
    if (auto* displayView = PigmoraSelectionDisplayView::displayViewForView(subview.get())) views.push_back(displayView);
  }
  return views;
}

void SelectionToolbar::setSelectionViewsForEditType(EditType editType) {
  if (editType == EditType::Signature) {
    m_host.showSignatureEditSelection();
    return;
  }
  if (!m_strip) {
    CLog::Line("SelectionToolbar: the strip cannot be laid out before it is given");
    return;
  }
  const ItemList& entries = viewsForEditType(editType);
  ensurePool(entries.size());
  m_host.hideSignatureEditSelection();
  for (PigmoraSelectionDisplayView* displayView : stripDisplayViews()) {
    displayView->clearContentViewImage();
    displayView->view()->removeFromSuperview();
  }

  double x = (!entries.empty() && entries.front()->separator()) ? 0.0 : kStripMargin;
  const double position = scrollViewPositionForEditType(editType);
  const double stripWidth = m_strip->bounds().size.width;
  const double stripHeight = m_strip->bounds().size.height;
  const double scale = AppConstants::screenScale();
  double lastHeight = 0.0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PigmoraSelectionViewPtr& entry = entries[i];
    PigmoraSelectionDisplayView& displayView = *m_pool[i];
    tk::View& root = *displayView.view();
    root.layer().setShouldRasterize(true);
    root.layer().setRasterizationScale(scale);
    const double w = static_cast<int>(root.bounds().size.width);
    const double h = static_cast<int>(root.bounds().size.height);
    const bool nearby = x >= position - stripWidth && x <= position + stripWidth;
    displayView.setAsyncLoad(!nearby && !entry->separator());
    displayView.setSelection(entry);
    root.setFrame(tk::Rect(x, (stripHeight - h) * 0.5, w, h));
    m_strip->addSubview(displayView.view());
    x += w;
    lastHeight = h;
  }
  m_strip->setContentSize(tk::Size(x + kStripMargin, lastHeight));
  m_strip->setContentOffset(tk::Point(position, 0.0), false);

  selectFirstChoiceIfNeeded(editType);
  // Stops any scrolling still under way.
  m_strip->setContentOffset(m_strip->contentOffset(), false);
}

void SelectionToolbar::selectFirstChoiceIfNeeded(EditType editType) {
  if (!hasSelectionSlot(editType) || m_slots[editTypeIndex(editType)]) return;
  const ItemList& entries = viewsForEditType(editType);
  if (entries.empty()) return;
  std::size_t chosen = entries.front()->separator() ? 1 : 0;
  if (chosen < entries.size() && entries[chosen]->text() == kNoneText) chosen = 2;
  if (chosen < entries.size()) setSelectedEditView(entries[chosen], editType, true);
}

// --- Item lists ---

void SelectionToolbar::buildLists(EditType editType) {
  TypeLists& lists = m_lists[editTypeIndex(editType)];
  lists.built = true;
  const std::vector<std::string> newNames = m_source->newItemNames(editType);
  const char* seenKey = seenKeyForEditType(editType);
  for (const std::string& name : m_source->itemNames(editType)) {
    PigmoraSelectionView::ImageBlock thumbnail = m_source->thumbnail(editType, name);
    if (thumbnail) {
      // Only a thumbnail painted for the present picture is shown.
      thumbnail = [freshness = m_freshness, editType, name, cached = std::move(thumbnail)]() -> tk::ImagePtr {
        {
          std::lock_guard lock(freshness->mutex);
          if (freshness->tracking && freshness->current.count({editType, name}) == 0) return nullptr;
        }
        return cached();
      };
    }
    auto item = PigmoraSelectionView::selectionViewWithImage(std::move(thumbnail), name, false);
    if (!item->separator()) {
      item->setCaption(m_source->caption(editType, name));
      item->setToolTip(m_source->toolTip(editType, name));
    }
    if (seenKey != nullptr) setSelectionViewIndicator(*item, newNames, seenKey);
    if (editType == EditType::Adjust) {
      item->setUseSmallSelection(true);
      item->setUseSubtleSelection(true);
    }
    lists.full.push_back(item);
    if (!item->separator()) {
      item->setIndex(static_cast<std::uint32_t>(lists.choices.size()));
      lists.choices.push_back(item);
    }
  }
}

const SelectionToolbar::ItemList& SelectionToolbar::viewControllersForEditType(EditType editType, bool filterSeparators) {
  if (!isListType(editType)) return s_empty;
  TypeLists& lists = m_lists[editTypeIndex(editType)];
  if (!lists.built) buildLists(editType);
  return filterSeparators ? lists.choices : lists.full;
}

void SelectionToolbar::setSelectionViewIndicator(PigmoraSelectionView& item, const std::vector<std::string>& newNames,
                                                 const std::string& settingsKey) {
  if (std::find(newNames.begin(), newNames.end(), item.text()) == newNames.end()) return;
  PigmoraAppSettings& settings = m_settings != nullptr ? *m_settings : PigmoraAppSettings::sharedInstance();
  const QString key = QString::fromStdString(settingsKey);
  if (settings.valueForKey(key).toStringList().contains(QString::fromStdString(item.text()))) return;
  item.setIndicatorViewType(PigmoraSelectionView::kIndicatorNew);
  PigmoraAppSettings* settingsPointer = &settings;
  item.setSelectionBlock([settingsPointer, key](PigmoraSelectionView& selected) {
    QStringList seen = settingsPointer->valueForKey(key).toStringList();
    const QString name = QString::fromStdString(selected.text());
    if (!seen.contains(name)) {
      seen.append(name);
      settingsPointer->setValueForKey(key, seen);
      settingsPointer->saveSettings();
    }
    selected.setIndicatorViewType(PigmoraSelectionView::kIndicatorNone);
    selected.setSelectionBlock({});
  });
}

PigmoraSelectionViewPtr SelectionToolbar::selectionViewWithName(const std::string& text, EditType editType) {
  for (const PigmoraSelectionViewPtr& item : viewControllersForEditType(editType)) {
    if (item->text() == text) return item;
  }
  return nullptr;
}

void SelectionToolbar::setSelectionViewThumbnails() {
  viewControllersForEditType(EditType::Brush);
  viewControllersForEditType(EditType::Color);
}

std::vector<tk::ImagePtr> SelectionToolbar::selectionViewThumbnails() {
  std::vector<tk::ImagePtr> thumbnails;
  for (EditType editType : {EditType::Brush, EditType::Color}) {
    for (const PigmoraSelectionViewPtr& item : viewControllersForEditType(editType)) {
      thumbnails.push_back(item->image() ? item->image()() : nullptr);
    }
  }
  return thumbnails;
}

tk::ImagePtr SelectionToolbar::resizeThumbnail(const tk::ImagePtr& image, const tk::View* view, bool force) {
  if (!image || view == nullptr || (!force && !AppConstants::shouldGenerateThumbnails())) return image;
  const double scale = AppConstants::screenScale();
  const int width = static_cast<int>(view->bounds().size.width * scale);
  const int height = static_cast<int>(view->bounds().size.height * scale);
  if (width < 1 || height < 1) return image;
  const QImage covering =
      image->uprightPixels().scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  return tk::Image::make(covering, scale);
}

// --- Making thumbnails ---

void SelectionToolbar::generateThumbnails(const tk::ImagePtr& picture,
                                          std::shared_ptr<PigmoraSelectionThumbnailRenderer> renderer) {
  if (renderer) m_thumbnailRenderer = std::move(renderer);
  if (!m_thumbnailRenderer) m_thumbnailRenderer = PigmoraSelectionThumbnailRenderer::make();
  // What is shown belongs to the picture before: it goes now, not when each new thumbnail arrives.
  forgetThumbnails();
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(m_freshness->mutex);
    generation = m_freshness->generation;
  }
  const int side = static_cast<int>(PigmoraSelectionThumbnailRenderer::kThumbnailSide * AppConstants::screenScale());
  std::weak_ptr<SelectionToolbar> weak = weak_from_this();
  for (EditType editType : {EditType::Brush, EditType::Color, EditType::Canvas}) {
    std::vector<std::string> names = m_source->itemNames(editType);
    // The automatic canvas shows the thumbnail of the canvas it stands for: it has none of its own.
    if (editType == EditType::Canvas) std::erase(names, std::string(AdjustmentCanvasFactory::kAutoCanvas));
    m_thumbnailRenderer->generate(
        editType, names, picture, side,
        [weak, editType, generation](const std::string& name, const tk::ImagePtr& thumbnail) {
          auto toolbar = weak.lock();
          if (!toolbar || !thumbnail) return;
          {
            std::lock_guard lock(toolbar->m_freshness->mutex);
            // A job for an earlier picture that was under way when this one came.
            if (toolbar->m_freshness->generation != generation) return;
            toolbar->m_freshness->current.insert({editType, name});
          }
          toolbar->refreshThumbnails(editType, name);
        });
  }
}

void SelectionToolbar::forgetThumbnails() {
  // A new picture replaces what the old one still had to paint.
  if (m_thumbnailRenderer) m_thumbnailRenderer->cancel();
  {
    std::lock_guard lock(m_freshness->mutex);
    m_freshness->tracking = true;
    ++m_freshness->generation;
    m_freshness->current.clear();
  }
  for (EditType editType : {EditType::Brush, EditType::Color, EditType::Canvas}) clearShownThumbnails(editType);
}

bool SelectionToolbar::thumbnailIsCurrent(EditType editType, const std::string& name) const {
  std::lock_guard lock(m_freshness->mutex);
  return !m_freshness->tracking || m_freshness->current.count({editType, name}) != 0;
}

void SelectionToolbar::clearShownThumbnails(EditType editType) {
  auto clear = [](const ItemList& items) {
    for (const PigmoraSelectionViewPtr& item : items) {
      if (PigmoraSelectionDisplayView* displayView = item->displayView()) displayView->clearContentViewImage();
    }
  };
  if (isListType(editType) && m_lists[editTypeIndex(editType)].built)
    clear(m_lists[editTypeIndex(editType)].full);
  if (const ItemList* favorites = favoriteViewsForEditType(editType)) clear(*favorites);
}

void SelectionToolbar::refreshThumbnails(EditType editType, const std::string& name) {
  auto refresh = [&name](const ItemList& items) {
    for (const PigmoraSelectionViewPtr& item : items) {
      if (item->separator() || item->text() != name) continue;
      if (PigmoraSelectionDisplayView* displayView = item->displayView()) displayView->clearContentViewImage();
      item->setImage(item->image());
    }
  };
  refresh(viewsForEditType(editType));
  if (const ItemList* favorites = favoriteViewsForEditType(editType)) refresh(*favorites);
  if (editType == EditType::Canvas && !m_autoCanvasName.empty() && name == m_autoCanvasName)
    refreshThumbnails(editType, AdjustmentCanvasFactory::kAutoCanvas);
}

void SelectionToolbar::setAutoCanvas(const std::string& canvasName) {
  m_autoCanvasName = canvasName == AdjustmentCanvasFactory::kAutoCanvas ? std::string() : canvasName;
  const PigmoraSelectionViewPtr automatic = selectionViewWithName(AdjustmentCanvasFactory::kAutoCanvas, EditType::Canvas);
  const PigmoraSelectionViewPtr canvas = selectionViewWithName(canvasName, EditType::Canvas);
  if (!automatic || !canvas || automatic == canvas) return;
  automatic->setImage(canvas->image());
  refreshThumbnails(EditType::Canvas, AdjustmentCanvasFactory::kAutoCanvas);
}

// --- What the editing state reads ---

std::uint32_t SelectionToolbar::selectedIndex(EditType editType) const {
  const PigmoraSelectionViewPtr selected = selectedEditViewForEditType(editType);
  return selected ? selected->index() : 0;
}

std::uint32_t SelectionToolbar::selectedAssociatedIndex(EditType editType) const {
  const PigmoraSelectionViewPtr selected = selectedEditViewForEditType(editType);
  if (!selected) return 0;
  const PigmoraSelectionViewPtr source = favoriteSource(*selected);
  return source ? source->index() : selected->index();
}

std::string SelectionToolbar::selectionText(std::uint32_t index, EditType editType) {
  const PigmoraSelectionViewPtr item = selectionViewForIndex(index, editType);
  return item ? item->text() : std::string();
}

// --- Favourites ---

SelectionToolbar::ItemList* SelectionToolbar::favoriteViewsForEditType(EditType editType) {
  if (editType < EditType::Brush || editType > EditType::Canvas) return nullptr;
  return &m_favorites[editTypeIndex(editType)];
}

void SelectionToolbar::setFavoriteNames(EditType editType, const std::vector<std::string>& names) {
  ItemList* favorites = favoriteViewsForEditType(editType);
  if (favorites == nullptr) {
    CLog::Format("SelectionToolbar: edit type %d has no favourites", editTypeNumber(editType));
    return;
  }
  favorites->clear();
  if (names.empty()) return;
  auto heading = PigmoraSelectionView::selectionViewWithImage({}, std::string("~") + kFavoritesHeading, false);
  heading->setIndex(kFavoritesIndexBase);
  favorites->push_back(heading);
  for (const std::string& name : names) {
    PigmoraSelectionViewPtr source = selectionViewWithName(name, editType);
    if (!source) {
      CLog::Format("SelectionToolbar: the favourite \"%s\" is no item of edit type %d; it is left out", name.c_str(),
                   editTypeNumber(editType));
      continue;
    }
    auto favorite = PigmoraSelectionView::selectionViewWithImage(source->image(), name, false);
    favorite->setCaption(source->caption());
    favorite->setToolTip(source->toolTip());
    favorite->setAssociatedValue(&kFavoriteSourceKey, std::any(source));
    favorite->setIndex(kFavoritesIndexBase + static_cast<std::uint32_t>(favorites->size()));
    favorites->push_back(favorite);
  }
}

PigmoraSelectionViewPtr SelectionToolbar::favoriteSource(const PigmoraSelectionView& favorite) {
  const auto* source = favorite.associatedValue<PigmoraSelectionViewPtr>(&kFavoriteSourceKey);
  return source == nullptr ? nullptr : *source;
}

// --- Selection ---

PigmoraSelectionViewPtr SelectionToolbar::selectedEditViewForEditType(EditType editType) const {
  if (!hasSelectionSlot(editType)) return nullptr;
  return m_slots[editTypeIndex(editType)];
}

void SelectionToolbar::setSelectedEditView(const PigmoraSelectionViewPtr& item, EditType editType, bool shouldRender) {
  if (!item || !hasSelectionSlot(editType)) return;
  PigmoraSelectionViewPtr& slot = m_slots[editTypeIndex(editType)];
  if (slot == item) return;
  const bool update = editType == m_host.editType();
  const PigmoraSelectionViewPtr old = slot;
  if (old) old->setSelected(false, update);
  item->setSelected(true, update);
  // Again: the new item's closure may have touched the old one.
  if (old) old->setSelected(false, update);
  slot = item;
  m_host.editSelectionViewChanged(*item, editType, old != nullptr, shouldRender);
}

bool SelectionToolbar::replaceSelectedEditView(const PigmoraSelectionViewPtr& item, EditType editType) {
  if (!item || !hasSelectionSlot(editType)) {
    CLog::Format("SelectionToolbar: no item to put in the selection of edit type %d", editTypeNumber(editType));
    return false;
  }
  PigmoraSelectionViewPtr& slot = m_slots[editTypeIndex(editType)];
  if (slot == item) return true;
  if (!slot || slot->text() != item->text()) {
    CLog::Format("SelectionToolbar: \"%s\" does not stand for the selection of edit type %d", item->text().c_str(),
                 editTypeNumber(editType));
    return false;
  }
  const bool update = editType == m_host.editType();
  const PigmoraSelectionViewPtr old = slot;
  slot = item;
  old->setSelected(false, update);
  item->setSelected(true, update);
  return true;
}

PigmoraSelectionViewPtr SelectionToolbar::selectionViewForIndex(std::uint32_t index, EditType editType) {
  if (!isListType(editType)) {
    CLog::Format("SelectionToolbar: edit type %d has no items", editTypeNumber(editType));
    return nullptr;
  }
  const ItemList* list = &viewControllersForEditType(editType);
  std::uint32_t position = index;
  if (index >= kFavoritesIndexBase) {
    list = favoriteViewsForEditType(editType);
    position = index - kFavoritesIndexBase;
  }
  if (list == nullptr || position >= list->size()) {
    CLog::Format("SelectionToolbar: there is no item at index %u of edit type %d", index, editTypeNumber(editType));
    return nullptr;
  }
  return (*list)[position];
}

void SelectionToolbar::setSelectedEditViewWithIndex(std::uint32_t index, EditType editType, bool shouldRender) {
  setSelectedEditView(selectionViewForIndex(index, editType), editType, shouldRender);
}

void SelectionToolbar::selectSelectionView(const PigmoraSelectionViewPtr& item) {
  if (!item || item->separator()) return;
  std::weak_ptr<SelectionToolbar> weak = weak_from_this();
  item->selectionWillSelect([weak, item] {
    auto toolbar = weak.lock();
    if (!toolbar) return;
    toolbar->m_host.pushState();
    if (toolbar->m_host.editSelectionViewWillChange(*item)) {
      toolbar->setSelectedEditView(item, toolbar->m_host.editType(), true);
    }
    toolbar->pushStateAfterRenderQueue();
  });
}

void SelectionToolbar::pushStateAfterRenderQueue() {
  // The change reaches the painting from a main-queue block the painting view runs after the frame in
  // flight: the hop through the render queue lets that block run first, then the state is recorded.
  std::weak_ptr<SelectionToolbar> weak = weak_from_this();
  CommonRenderThreading::sharedInstance().executeBlock([weak] {
    CommonRenderThreading::sharedInstance().executeBlockOnMainThread([weak] {
      if (auto toolbar = weak.lock()) toolbar->m_host.pushState();
    });
  });
}

void SelectionToolbar::selectionViewTouched(tk::GestureRecognizer& recognizer) {
  if (!m_strip) return;
  const tk::Point location = recognizer.locationInView(m_strip.get());
  const tk::View* hit = m_strip->hitTest(location, nullptr);
  // The hit may be a part of an entry: its entry is the nearest ancestor with a display view.
  while (hit != nullptr && hit != m_strip.get() && PigmoraSelectionDisplayView::displayViewForView(hit) == nullptr) {
    hit = hit->superview();
  }
  PigmoraSelectionDisplayView* displayView = PigmoraSelectionDisplayView::displayViewForView(hit);
  if (displayView == nullptr) return;
  selectSelectionView(displayView->selection());
  autoScrollToNextSelectionView(hit);
}

void SelectionToolbar::autoScrollToNextSelectionView(const tk::View* view) {
  if (!m_strip || view == nullptr) return;
  const std::vector<PigmoraSelectionDisplayView*> entries = stripDisplayViews();
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [view](PigmoraSelectionDisplayView* entry) { return entry->view().get() == view; });
  if (found == entries.end()) return;
  const std::size_t at = static_cast<std::size_t>(found - entries.begin());
  auto isHeading = [&](std::size_t i) { return entries[i]->selection() && entries[i]->selection()->separator(); };

  const tk::View* next = nullptr;
  if (at + 1 < entries.size()) {
    std::size_t i = at + 1;
    if (isHeading(i)) ++i;
    if (i < entries.size()) next = entries[i]->view().get();
  }
  const tk::View* previous = nullptr;
  if (at >= 1) {
    std::size_t i = at - 1;
    if (isHeading(i)) {
      previous = i >= 1 ? entries[i - 1]->view().get() : nullptr;
    } else {
      previous = entries[i]->view().get();
    }
  }

  const double offset = m_strip->contentOffset().x;
  const double right = offset + m_strip->bounds().size.width;
  const double contentWidth = m_strip->contentSize().width;
  auto scrollTo = [this, contentWidth](double target) {
    if (target < 0.0 || target > contentWidth) return false;
    const double y = m_strip->contentOffset().y;
    tk::View::animate(kAutoScrollDuration, [this, target, y] { m_strip->setContentOffset(tk::Point(target, y), false); });
    return true;
  };
  if (next != nullptr && next->frame().maxX() > right) {
    if (scrollTo(offset + (next->frame().maxX() - right) - kNeighbourMargin)) return;
  }
  if (previous != nullptr && previous->frame().minX() < offset) scrollTo(previous->frame().minX() + kNeighbourMargin);
}

// --- Scroll positions ---

float SelectionToolbar::scrollViewPositionForEditType(EditType editType) const {
  if (!isEditType(editType)) return 0.0f;
  return m_scrollPositions[editTypeIndex(editType)];
}

void SelectionToolbar::setScrollViewPosition(float position, EditType editType) {
  if (!isEditType(editType)) {
    CLog::Format("SelectionToolbar: no scroll position is kept for edit type %d", editTypeNumber(editType));
    return;
  }
  m_scrollPositions[editTypeIndex(editType)] = position;
}

void SelectionToolbar::applyScrollViewPositionForEditType(EditType editType, bool animated) {
  if (!m_strip) return;
  const double limit = m_strip->contentSize().width - m_strip->bounds().size.width;
  const double x = std::max(0.0, std::min(limit, static_cast<double>(scrollViewPositionForEditType(editType))));
  m_strip->setContentOffset(tk::Point(x, 0.0), animated);
}

std::vector<float> SelectionToolbar::scrollViewPositionsForEditTypes() const {
  return {m_scrollPositions.begin(), m_scrollPositions.end()};
}

void SelectionToolbar::scrollViewDidScroll(tk::ScrollView& scrollView) {
  if (m_host.editTypeChangePending()) return;
  const EditType editType = m_host.editType();
  if (!isEditType(editType)) return;
  m_scrollPositions[editTypeIndex(editType)] = static_cast<float>(scrollView.contentOffset().x);
}
