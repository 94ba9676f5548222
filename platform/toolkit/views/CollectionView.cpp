#include "platform/toolkit/views/CollectionView.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Assign.h"
#include "platform/toolkit/views/CollectionViewUpdateMap.h"

using QV::Foundation::CLog;

namespace tk {

namespace {

std::size_t gInconsistentUpdates = 0;

CollectionViewLayoutAttributes faded(CollectionViewLayoutAttributes attributes) {
  attributes.setAlpha(0.0);
  return attributes;
}

// The attributes a view shows now (for a view that leaves without the layout saying where it was).
CollectionViewLayoutAttributes currentAttributes(const View& view, const CollectionViewLayoutAttributes& base) {
  CollectionViewLayoutAttributes attributes = base;
  attributes.setCenter(view.center());
  attributes.setSize(view.bounds().size);
  attributes.setTransform(view.transform());
  attributes.setAlpha(view.alpha());
  return attributes;
}

// The completions of an update run on the next main-queue turn, as those of its animation would.
void completeOnNextTurn(std::vector<CollectionView::Completion> completions, bool finished) {
  if (completions.empty()) return;
  MainQueue::async([completions = std::move(completions), finished] {
    for (const CollectionView::Completion& completion : completions) completion(finished);
  });
}


// Takes every view that keep does not want out of views and hands it (with its key) to enqueue, in key
// order.
template <class Views, class Keep, class Enqueue>
void recycleUnwanted(Views& views, const Keep& keep, const Enqueue& enqueue) {
  for (auto it = views.begin(); it != views.end();) {
    if (keep(it->first, it->second)) {
      ++it;
      continue;
    }
    const auto key = it->first;
    auto view = it->second;
    it = views.erase(it);
    enqueue(key, view);
  }
}

// Where an item stands on one axis of the content.
struct ItemSpan {
  double min, mid, max, length;
};

// How scrolling to an item places it on one axis: not at all, as little as needed to show the whole item
// within the visible length (its leading edge when it is larger), or at the visible length's leading
// edge, middle or trailing edge.
enum class ItemPlacement { Keep, Minimal, Leading, Centered, Trailing };

// The offset on one axis that places item so, inset being the leading inset of that axis.
double offsetPlacing(double offset, const ItemSpan& item, double inset, double visible, ItemPlacement placement) {
  switch (placement) {
    case ItemPlacement::Keep:
      break;
    case ItemPlacement::Minimal:
      if (item.min < offset + inset || item.length > visible) return item.min - inset;
      if (item.max > offset + inset + visible) return item.max - inset - visible;
      break;
    case ItemPlacement::Leading:
      return item.min - inset;
    case ItemPlacement::Centered:
      return item.mid - inset - visible / 2;
    case ItemPlacement::Trailing:
      return item.max - inset - visible;
  }
  return offset;
}

}  // namespace

struct CollectionView::PendingBatch {
  std::vector<CollectionViewUpdateItem> updates;
  std::vector<Completion> completions;
};

struct CollectionView::Leaving {
  CollectionReusableViewPtr view;
  std::string kind;  // empty: a cell
  IndexPath path;    // before the update
};

// --- Creation ---

// Asks the delegate for the menu of the item under a secondary click or a press held still, and for
// the views the menu rises from and goes back into.
class CollectionView::ItemContextMenus : public ContextMenuInteractionDelegate {
public:
  explicit ItemContextMenus(CollectionView& view) : m_view(view) {}
  ContextMenuConfigurationPtr contextMenuConfigurationForLocation(ContextMenuInteraction&, const Point& location) override {
    if (m_view.m_delegate == nullptr) return nullptr;
    const std::optional<IndexPath> item = m_view.itemUnder(location);
    if (!item) return nullptr;
    return m_view.m_delegate->contextMenuConfigurationForItem(m_view, *item, location);
  }
  void contextMenuWillPerformPreviewAction(ContextMenuInteraction&, ContextMenuConfiguration& configuration,
                                           ContextMenuAnimator& animator) override {
    if (m_view.m_delegate != nullptr)
      m_view.m_delegate->contextMenuWillPerformPreviewAction(m_view, configuration, animator);
  }
  TargetedPreviewPtr previewForHighlightingMenu(ContextMenuInteraction&, ContextMenuConfiguration& configuration) override {
    return m_view.m_delegate != nullptr ? m_view.m_delegate->previewForHighlightingContextMenu(m_view, configuration)
                                        : nullptr;
  }
  TargetedPreviewPtr previewForDismissingMenu(ContextMenuInteraction&, ContextMenuConfiguration& configuration) override {
    return m_view.m_delegate != nullptr ? m_view.m_delegate->previewForDismissingContextMenu(m_view, configuration)
                                        : nullptr;
  }

private:
  CollectionView& m_view;
};

CollectionView::CollectionView(const Rect& frame, CollectionViewLayoutPtr layout)
    : ScrollView(frame), m_itemContextMenus(std::make_unique<ItemContextMenus>(*this)) {
  auto itemMenus = ContextMenuInteraction::make(m_itemContextMenus.get());
  itemMenus->setOpensOnLongPress(true);
  ContextMenuInteraction::attach(*this, itemMenus);
  if (!layout) {
    CLog::Line("CollectionView: made without a layout; it shows nothing until it gets one");
    layout = std::make_shared<CollectionViewLayout>();
  }
  m_layout = std::move(layout);
  if (m_layout->m_collectionView && m_layout->m_collectionView != this)
    CLog::Line("CollectionView: a layout serves one collection view at a time; it leaves the other");
  m_layout->m_collectionView = this;
  m_layout->m_valid = false;
}

CollectionView::~CollectionView() {
  ContextMenuInteraction::detach(*this);
  if (m_layout && m_layout->m_collectionView == this) m_layout->m_collectionView = nullptr;
}

CollectionViewPtr CollectionView::make(const Rect& frame, CollectionViewLayoutPtr layout) {
  return std::make_shared<CollectionView>(frame, std::move(layout));
}

// --- Layout ---

void CollectionView::setCollectionViewLayout(CollectionViewLayoutPtr layout, bool animated) {
  if (!layout) {
    CLog::Line("CollectionView: a null layout is refused");
    return;
  }
  if (layout == m_layout) return;
  if (m_movement) cancelInteractiveMovement();
  auto swap = [this, &layout] {
    if (m_layout->m_collectionView == this) m_layout->m_collectionView = nullptr;
    m_layout = std::move(layout);
    m_layout->m_collectionView = this;
    m_layout->m_valid = false;
  };
  if (animated) {
    // The elements are in step with the old layout when the batch begins, and move to the new one.
    performBatchUpdates(swap);
  } else {
    swap();
    View::performWithoutAnimation([this] { updateVisibleElements(); });
  }
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(const IndexPath& path) {
  prepareLayout();
  return m_layout->layoutAttributesForItemAtIndexPath(path);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForSupplementaryElement(
    const std::string& kind, const IndexPath& path) {
  prepareLayout();
  return m_layout->layoutAttributesForSupplementaryView(kind, path);
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
  if (assignChanged(m_dataSource, dataSource)) reloadData();
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate) {
  if (delegate == m_delegate) return;
  m_delegate = delegate;
  ScrollView::setDelegate(delegate);
  // A flow layout's sizes may come from the delegate.
  m_layout->invalidateLayout();
}

// --- Reuse ---

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
  if (!factory) {
    CLog::Format("CollectionView: an empty factory for cells \"%s\" is refused", identifier.c_str());
    return;
  }
  m_cellFactories[identifier] = std::move(factory);
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                               ReusableViewFactory factory) {
  if (!factory) {
    CLog::Format("CollectionView: an empty factory for %s views \"%s\" is refused", kind.c_str(), identifier.c_str());
    return;
  }
  m_supplementaryFactories[{kind, identifier}] = std::move(factory);
}

CollectionViewCellPtr CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath& path) {
  const std::optional<CollectionViewLayoutAttributes> attributes = layoutAttributesForItem(path);
  CollectionViewCellPtr cell;
  auto& queue = m_cellQueues[identifier];
  if (!queue.empty()) {
    cell = std::static_pointer_cast<CollectionViewCell>(queue.back());
    queue.pop_back();
    cell->prepareForReuse();
  } else {
    const Rect frame = attributes ? attributes->frame() : Rect();
    auto factory = m_cellFactories.find(identifier);
    if (factory == m_cellFactories.end()) {
      CLog::Format("CollectionView: no cell is registered as \"%s\"; a plain cell stands in", identifier.c_str());
      cell = CollectionViewCell::make(frame);
    } else {
      cell = factory->second(frame);
      if (!cell) {
        CLog::Format("CollectionView: the factory of \"%s\" made no cell; a plain cell stands in", identifier.c_str());
        cell = CollectionViewCell::make(frame);
      }
    }
    cell->m_reuseIdentifier = identifier;
  }
  if (attributes) View::performWithoutAnimation([&] { applyAttributes(*cell, *attributes); });
  return cell;
}

CollectionReusableViewPtr CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                          const std::string& identifier,
                                                                          const IndexPath& path) {
  const auto attributes = layoutAttributesForSupplementaryElement(kind, path);
  CollectionReusableViewPtr view;
  auto& queue = m_supplementaryQueues[{kind, identifier}];
  if (!queue.empty()) {
    view = queue.back();
    queue.pop_back();
    view->prepareForReuse();
  } else {
    const Rect frame = attributes ? attributes->frame() : Rect();
    auto factory = m_supplementaryFactories.find({kind, identifier});
    if (factory != m_supplementaryFactories.end()) view = factory->second(frame);
    if (!view) {
      CLog::Format("CollectionView: no %s view is registered as \"%s\"; a plain one stands in", kind.c_str(),
                   identifier.c_str());
      view = CollectionReusableView::make(frame);
    }
    view->m_reuseIdentifier = identifier;
  }
  if (attributes) View::performWithoutAnimation([&] { applyAttributes(*view, *attributes); });
  return view;
}

// --- Data ---

std::vector<int> CollectionView::readCounts() {
  std::vector<int> counts;
  if (!m_dataSource) return counts;
  int sections = m_dataSource->numberOfSections(*this);
  if (sections < 0) {
    CLog::Format("CollectionView: the data source answered %d sections; taken as none", sections);
    sections = 0;
  }
  counts.reserve(static_cast<std::size_t>(sections));
  for (int s = 0; s < sections; ++s) {
    int items = m_dataSource->numberOfItemsInSection(*this, s);
    if (items < 0) {
      CLog::Format("CollectionView: the data source answered %d items in section %d; taken as none", items, s);
      items = 0;
    }
    counts.push_back(items);
  }
  return counts;
}

void CollectionView::loadCountsIfNeeded() {
  if (m_countsLoaded) return;
  m_countsLoaded = true;
  m_counts = readCounts();
}

int CollectionView::numberOfSections() {
  loadCountsIfNeeded();
  return static_cast<int>(m_counts.size());
}

int CollectionView::numberOfItemsInSection(int section) {
  loadCountsIfNeeded();
  if (section < 0 || section >= static_cast<int>(m_counts.size())) return 0;
  return m_counts[section];
}

bool CollectionView::isValidItem(const IndexPath& path) {
  return path.item >= 0 && path.item < numberOfItemsInSection(path.section);
}

void CollectionView::reloadData() {
  if (m_movement) {
    m_movement.reset();  // the moving cell goes back to the queue with the others
  }
  if (m_batch) m_batch->updates.clear();  // the reload covers them
  m_countsLoaded = false;
  m_selected.clear();
  m_lastSelected.reset();
  if (m_tracking) m_tracking.reset();
  discardAllElements();
  m_layout->invalidateLayout();
  setNeedsLayout();
}

void CollectionView::record(const CollectionViewUpdateItem& item) {
  if (m_batchDepth > 0) {
    m_batch->updates.push_back(item);
    return;
  }
  performBatchUpdates([&] { record(item); });
}

void CollectionView::insertSections(const std::set<int>& sections) {
  performBatchUpdates([&] {
    for (int s : sections) record(CollectionViewUpdateItem::insert(IndexPath::forSection(s)));
  });
}

void CollectionView::deleteSections(const std::set<int>& sections) {
  performBatchUpdates([&] {
    for (int s : sections) record(CollectionViewUpdateItem::remove(IndexPath::forSection(s)));
  });
}

void CollectionView::reloadSections(const std::set<int>& sections) {
  performBatchUpdates([&] {
    for (int s : sections) record(CollectionViewUpdateItem::reload(IndexPath::forSection(s)));
  });
}

void CollectionView::moveSection(int section, int newSection) {
  record(CollectionViewUpdateItem::move(IndexPath::forSection(section), IndexPath::forSection(newSection)));
}

void CollectionView::insertItems(const std::vector<IndexPath>& paths) {
  performBatchUpdates([&] {
    for (const IndexPath& p : paths) record(CollectionViewUpdateItem::insert(p));
  });
}

void CollectionView::deleteItems(const std::vector<IndexPath>& paths) {
  performBatchUpdates([&] {
    for (const IndexPath& p : paths) record(CollectionViewUpdateItem::remove(p));
  });
}

void CollectionView::reloadItems(const std::vector<IndexPath>& paths) {
  performBatchUpdates([&] {
    for (const IndexPath& p : paths) record(CollectionViewUpdateItem::reload(p));
  });
}

void CollectionView::moveItem(const IndexPath& from, const IndexPath& to) {
  record(CollectionViewUpdateItem::move(from, to));
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, Completion completion) {
  if (m_batchDepth == 0) {
    if (m_movement) cancelInteractiveMovement();
    // The state before: the counts the view knows and its elements in step with them.
    updateVisibleElements();
    m_batch = std::make_unique<PendingBatch>();
  }
  if (completion) m_batch->completions.push_back(std::move(completion));
  ++m_batchDepth;
  if (updates) updates();
  --m_batchDepth;
  if (m_batchDepth > 0) return;
  std::unique_ptr<PendingBatch> batch = std::move(m_batch);
  applyBatch(std::move(batch->updates), std::move(batch->completions));
}

std::size_t CollectionView::inconsistentUpdateCount() { return gInconsistentUpdates; }

void CollectionView::faultInconsistentUpdate(const std::string& what, std::vector<Completion> completions) {
  ++gInconsistentUpdates;
  CLog::Line("CollectionView: INCONSISTENT UPDATE, a fault of the caller: " + what +
             ". Everything is reloaded from the data source.");
  reloadData();
  updateVisibleElements();
  completeOnNextTurn(std::move(completions), false);
}

void CollectionView::applyBatch(std::vector<CollectionViewUpdateItem> updates, std::vector<Completion> completions) {
  if (!m_countsLoaded) {
    // A reload happened inside the block: it stands for everything.
    updateVisibleElements();
    completeOnNextTurn(std::move(completions), true);
    return;
  }
  const std::vector<int> newCounts = readCounts();
  const CollectionViewUpdateMap map(m_counts, updates, newCounts);
  if (!map.isConsistent()) {
    faultInconsistentUpdate(map.inconsistency(), std::move(completions));
    return;
  }

  // Where elements near the visible part were, for cells that come into view from there.
  const Rect before = bounds();
  std::map<IndexPath, CollectionViewLayoutAttributes> oldCells;
  std::map<SupplementaryKey, CollectionViewLayoutAttributes> oldSupplementaries;
  for (const auto& a : m_layout->layoutAttributesForElementsInRect(before.insetBy(-before.width(), -before.height()))) {
    if (a.isCell())
      oldCells[a.indexPath()] = a;
    else
      oldSupplementaries[{a.representedElementKind(), a.indexPath()}] = a;
  }
  std::map<IndexPath, CollectionViewCellPtr> cells = std::move(m_cells);
  std::map<SupplementaryKey, CollectionReusableViewPtr> supplementaries = std::move(m_supplementaries);
  m_cells.clear();
  m_supplementaries.clear();

  // Selection follows its items.
  std::set<IndexPath> selected;
  for (const IndexPath& p : m_selected)
    if (auto q = map.newIndexPath(p)) selected.insert(*q);
  m_selected = std::move(selected);
  if (m_lastSelected) m_lastSelected = map.newIndexPath(*m_lastSelected);

  ++m_updateDepth;
  m_counts = newCounts;
  m_layout->prepareForCollectionViewUpdates(updates);
  m_layout->m_valid = false;
  prepareLayout();

  std::vector<std::pair<CollectionReusableViewPtr, CollectionViewLayoutAttributes>> targets;
  std::vector<Leaving> leaving;
  std::vector<CollectionViewLayoutAttributes> leavingTargets;
  auto leave = [&](const CollectionReusableViewPtr& view, const std::string& kind, const IndexPath& path,
                   const std::optional<CollectionViewLayoutAttributes>& final,
                   const std::optional<CollectionViewLayoutAttributes>& old) {
    const auto base = kind.empty() ? CollectionViewLayoutAttributes::forCell(path)
                                   : CollectionViewLayoutAttributes::forSupplementaryView(kind, path);
    leaving.push_back({view, kind, path});
    leavingTargets.push_back(final ? *final : faded(old ? *old : currentAttributes(*view, base)));
  };

  for (auto& [path, cell] : cells) {
    const std::optional<IndexPath> next = map.newIndexPath(path);
    std::optional<CollectionViewLayoutAttributes> target;
    if (next && !map.isReloaded(path)) target = m_layout->layoutAttributesForItemAtIndexPath(*next);
    if (target) {
      m_cells[*next] = cell;
      targets.emplace_back(cell, *target);
    } else {
      auto old = oldCells.find(path);
      leave(cell, {}, path, m_layout->finalLayoutAttributesForDisappearingItemAtIndexPath(path),
            old == oldCells.end() ? std::nullopt : std::optional(old->second));
    }
  }
  for (auto& [key, view] : supplementaries) {
    const auto& [kind, path] = key;
    const std::optional<int> section = map.newSection(path.section);
    std::optional<CollectionViewLayoutAttributes> target;
    // A reloaded section asks for its supplementary views again.
    if (section && !map.isSectionReloaded(path.section))
      target = m_layout->layoutAttributesForSupplementaryView(kind, IndexPath(*section, path.item));
    if (target) {
      m_supplementaries[{kind, IndexPath(*section, path.item)}] = view;
      targets.emplace_back(view, *target);
    } else {
      auto old = oldSupplementaries.find(key);
      leave(view, kind, path, m_layout->finalLayoutAttributesForDisappearingSupplementaryElement(kind, path),
            old == oldSupplementaries.end() ? std::nullopt : std::optional(old->second));
    }
  }

  placeAppearingElements(map, oldCells, oldSupplementaries, targets);

  for (const Leaving& l : leaving) m_leaving.push_back(l);
  std::vector<const CollectionReusableView*> leavingViews;
  for (const Leaving& l : leaving) leavingViews.push_back(l.view.get());
  std::weak_ptr<CollectionView> weak = sharedAs<CollectionView>();
  View::animate(
      kUpdateAnimationDuration,
      [&] {
        for (const auto& [view, attributes] : targets) applyAttributes(*view, attributes);
        for (std::size_t i = 0; i < leaving.size(); ++i) applyAttributes(*leaving[i].view, leavingTargets[i]);
      },
      [weak, leavingViews, completions = std::move(completions)](bool finished) {
        if (auto self = weak.lock()) {
          self->finishLeaving(leavingViews);
          self->updateVisibleElements();
        }
        for (const Completion& completion : completions) completion(finished);
      });
  m_layout->finalizeCollectionViewUpdates();
  orderByZIndex();
  --m_updateDepth;
}

// New elements in the visible part, made outside the animation and placed where they come from.
void CollectionView::placeAppearingElements(
    const CollectionViewUpdateMap& map, const std::map<IndexPath, CollectionViewLayoutAttributes>& oldCells,
    const std::map<SupplementaryKey, CollectionViewLayoutAttributes>& oldSupplementaries,
    std::vector<std::pair<CollectionReusableViewPtr, CollectionViewLayoutAttributes>>& targets) {
  const Rect after = bounds();
  for (const auto& a : m_layout->layoutAttributesForElementsInRect(after)) {
    if (a.isCell()) {
      const IndexPath& path = a.indexPath();
      if (m_cells.count(path) || !isValidItem(path)) continue;
      CollectionViewCellPtr cell = makeCell(path);
      std::optional<CollectionViewLayoutAttributes> initial;
      const std::optional<IndexPath> old = map.oldIndexPath(path);
      if (old && !map.isReloaded(*old)) {
        auto found = oldCells.find(*old);
        initial = found != oldCells.end() ? found->second : a;
      } else {
        initial = m_layout->initialLayoutAttributesForAppearingItemAtIndexPath(path);
        if (!initial) initial = faded(a);
      }
      View::performWithoutAnimation([&] { applyAttributes(*cell, *initial); });
      m_cells[path] = cell;
      cell->setSelected(m_selected.count(path) != 0);
      cell->setHighlighted(false);
      if (m_delegate) m_delegate->willDisplayCell(*this, *cell, path);
      targets.emplace_back(cell, a);
    } else {
      const SupplementaryKey key{a.representedElementKind(), a.indexPath()};
      if (m_supplementaries.count(key)) continue;
      CollectionReusableViewPtr view = makeSupplementary(key.first, key.second);
      if (!view) continue;
      std::optional<CollectionViewLayoutAttributes> initial;
      const std::optional<int> oldSection = map.oldSection(key.second.section);
      auto found = oldSection ? oldSupplementaries.find({key.first, IndexPath(*oldSection, key.second.item)})
                              : oldSupplementaries.end();
      if (found != oldSupplementaries.end()) {
        initial = found->second;
      } else {
        initial = m_layout->initialLayoutAttributesForAppearingSupplementaryElement(key.first, key.second);
        if (!initial) initial = faded(a);
      }
      View::performWithoutAnimation([&] { applyAttributes(*view, *initial); });
      m_supplementaries[key] = view;
      if (m_delegate) m_delegate->willDisplaySupplementaryView(*this, *view, key.first, key.second);
      targets.emplace_back(view, a);
    }
  }
}

void CollectionView::finishLeaving(const std::vector<const CollectionReusableView*>& views) {
  for (const CollectionReusableView* view : views) {
    auto it = std::find_if(m_leaving.begin(), m_leaving.end(), [&](const Leaving& l) { return l.view.get() == view; });
    if (it == m_leaving.end()) continue;  // a reload queued it already
    const Leaving l = *it;
    m_leaving.erase(it);
    if (l.kind.empty())
      enqueueCell(l.path, std::static_pointer_cast<CollectionViewCell>(l.view));
    else
      enqueueSupplementary({l.kind, l.path}, l.view);
  }
}

// --- Visible elements ---

void CollectionView::prepareLayout() {
  loadCountsIfNeeded();
  if (m_layout->isValid() && bounds() != m_layout->preparedBounds() &&
      m_layout->shouldInvalidateLayoutForBoundsChange(bounds()))
    m_layout->m_valid = false;
  if (m_layout->isValid()) return;
  m_layout->prepareIfNeeded();
  const Size size = m_layout->collectionViewContentSize();
  if (size != contentSize()) {
    ++m_updateDepth;  // a content size that pulls the offset back must not start a layout pass inside this one
    setContentSize(size);
    --m_updateDepth;
  }
}

void CollectionView::applyAttributes(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes) {
  view.setBounds(Rect(view.bounds().origin, attributes.size()));
  view.setCenter(attributes.center());
  view.setTransform(attributes.transform());
  view.setAlpha(attributes.alpha());
  view.setHidden(attributes.isHidden());
  view.m_zIndex = attributes.zIndex();
  view.applyLayoutAttributes(attributes);
}

CollectionViewCellPtr CollectionView::makeCell(const IndexPath& path) {
  CollectionViewCellPtr cell = m_dataSource ? m_dataSource->cellForItem(*this, path) : nullptr;
  if (!cell) {
    CLog::Line("CollectionView: the data source gave no cell for item " + describe(path) + "; an empty cell shows");
    cell = CollectionViewCell::make();
  }
  if (cell->superview() != this) addSubview(cell);
  return cell;
}

CollectionReusableViewPtr CollectionView::makeSupplementary(const std::string& kind, const IndexPath& path) {
  CollectionReusableViewPtr view = m_dataSource ? m_dataSource->viewForSupplementaryElement(*this, kind, path) : nullptr;
  if (view && view->superview() != this) addSubview(view);
  return view;
}

void CollectionView::enqueueCell(const IndexPath& path, const CollectionViewCellPtr& cell) {
  if (m_delegate) m_delegate->didEndDisplayingCell(*this, *cell, path);
  cell->removeFromSuperview();
  if (!cell->reuseIdentifier().empty()) m_cellQueues[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::enqueueSupplementary(const SupplementaryKey& key, const CollectionReusableViewPtr& view) {
  view->removeFromSuperview();
  if (!view->reuseIdentifier().empty()) m_supplementaryQueues[{key.first, view->reuseIdentifier()}].push_back(view);
}

void CollectionView::discardAllElements() {
  auto cells = std::move(m_cells);
  auto supplementaries = std::move(m_supplementaries);
  auto leaving = std::move(m_leaving);
  m_cells.clear();
  m_supplementaries.clear();
  m_leaving.clear();
  for (auto& [path, cell] : cells) enqueueCell(path, cell);
  for (auto& [key, view] : supplementaries) enqueueSupplementary(key, view);
  for (Leaving& l : leaving) {
    if (l.kind.empty())
      enqueueCell(l.path, std::static_pointer_cast<CollectionViewCell>(l.view));
    else
      enqueueSupplementary({l.kind, l.path}, l.view);
  }
}

void CollectionView::updateVisibleElements() {
  if (m_updatingVisible || m_updateDepth > 0) return;
  m_updatingVisible = true;
  prepareLayout();
  const LayoutAttributesList list = m_layout->layoutAttributesForElementsInRect(bounds());
  std::set<IndexPath> wantedCells;
  std::set<SupplementaryKey> wantedSupplementaries;
  for (const auto& a : list) {
    if (a.isCell())
      wantedCells.insert(a.indexPath());
    else
      wantedSupplementaries.insert({a.representedElementKind(), a.indexPath()});
  }
  // Those that left first, so that the new ones can reuse them.
  const CollectionViewCell* moving = m_movement ? m_movement->cell.get() : nullptr;
  recycleUnwanted(
      m_cells,
      [&](const IndexPath& path, const CollectionViewCellPtr& cell) {
        return wantedCells.count(path) > 0 || cell.get() == moving;
      },
      [this](const IndexPath& path, const CollectionViewCellPtr& cell) { enqueueCell(path, cell); });
  recycleUnwanted(
      m_supplementaries,
      [&](const SupplementaryKey& key, const CollectionReusableViewPtr&) { return wantedSupplementaries.count(key) > 0; },
      [this](const SupplementaryKey& key, const CollectionReusableViewPtr& view) { enqueueSupplementary(key, view); });
  for (const auto& a : list) {
    if (a.isCell()) {
      const IndexPath& path = a.indexPath();
      auto found = m_cells.find(path);
      if (found != m_cells.end()) {
        if (found->second.get() != moving) applyAttributes(*found->second, a);
        continue;
      }
      if (!isValidItem(path)) continue;
      CollectionViewCellPtr cell = makeCell(path);
      View::performWithoutAnimation([&] { applyAttributes(*cell, a); });
      m_cells[path] = cell;
      cell->setSelected(m_selected.count(path) != 0);
      cell->setHighlighted(false);
      if (m_delegate) m_delegate->willDisplayCell(*this, *cell, path);
    } else {
      const SupplementaryKey key{a.representedElementKind(), a.indexPath()};
      auto found = m_supplementaries.find(key);
      if (found != m_supplementaries.end()) {
        applyAttributes(*found->second, a);
        continue;
      }
      CollectionReusableViewPtr view = makeSupplementary(key.first, key.second);
      if (!view) continue;
      View::performWithoutAnimation([&] { applyAttributes(*view, a); });
      m_supplementaries[key] = view;
      if (m_delegate) m_delegate->willDisplaySupplementaryView(*this, *view, key.first, key.second);
    }
  }
  orderByZIndex();
  m_updatingVisible = false;
}

void CollectionView::orderByZIndex() {
  // The elements in their current order, then sorted by z-index (stable); the moving cell on top.
  std::vector<CollectionReusableView*> elements;
  const CollectionViewCell* moving = m_movement ? m_movement->cell.get() : nullptr;
  for (const ViewPtr& view : subviews()) {
    auto* element = dynamic_cast<CollectionReusableView*>(view.get());
    if (element) elements.push_back(element);
  }
  auto key = [&](const CollectionReusableView* v) { return v == moving ? INT32_MAX : v->m_zIndex; };
  std::vector<CollectionReusableView*> sorted = elements;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const CollectionReusableView* a, const CollectionReusableView* b) { return key(a) < key(b); });
  if (sorted == elements) return;
  for (CollectionReusableView* view : sorted) bringSubviewToFront(view);
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  updateVisibleElements();
}

void CollectionView::contentOffsetDidChange() {
  if (m_updateDepth == 0) updateVisibleElements();
}

Point CollectionView::targetContentOffsetAfterDrag(const Point& proposed, const Point& velocity) const {
  return m_layout->targetContentOffsetForProposedContentOffset(proposed, velocity);
}

std::optional<IndexPath> CollectionView::itemUnder(const Point& point) {
  prepareLayout();
  std::optional<IndexPath> best;
  int bestZ = INT32_MIN;
  for (const auto& a : m_layout->layoutAttributesForElementsInRect(Rect(point.x - 0.5, point.y - 0.5, 1, 1))) {
    if (!a.isCell() || a.isHidden() || !a.transformedFrame().contains(point) || !isValidItem(a.indexPath())) continue;
    if (!best || a.zIndex() >= bestZ) {
      best = a.indexPath();
      bestZ = a.zIndex();
    }
  }
  return best;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const Point& point) { return itemUnder(point); }

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<IndexPath> paths;
  for (const auto& [path, cell] : m_cells) paths.push_back(path);
  return paths;
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() const {
  std::vector<CollectionViewCell*> cells;
  for (const auto& [path, cell] : m_cells) cells.push_back(cell.get());
  return cells;
}

CollectionViewCell* CollectionView::cellForItem(const IndexPath& path) const {
  auto it = m_cells.find(path);
  return it == m_cells.end() ? nullptr : it->second.get();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
  for (const auto& [path, visible] : m_cells)
    if (visible.get() == cell) return path;
  return std::nullopt;
}

CollectionReusableView* CollectionView::supplementaryView(const std::string& kind, const IndexPath& path) const {
  auto it = m_supplementaries.find({kind, path});
  return it == m_supplementaries.end() ? nullptr : it->second.get();
}

// --- Selection ---

void CollectionView::setAllowsSelection(bool allows) { m_allowsSelection = allows; }

void CollectionView::setAllowsMultipleSelection(bool allows) {
  if (allows == m_allowsMultipleSelection) return;
  m_allowsMultipleSelection = allows;
  if (allows) return;
  const std::set<IndexPath> selected = m_selected;
  for (const IndexPath& p : selected)
    if (p != m_lastSelected) setSelectedState(p, false);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
  return std::vector<IndexPath>(m_selected.begin(), m_selected.end());
}

void CollectionView::setSelectedState(const IndexPath& path, bool selected) {
  if (selected) {
    m_selected.insert(path);
    m_lastSelected = path;
  } else {
    m_selected.erase(path);
    if (m_lastSelected == path) m_lastSelected.reset();
  }
  if (CollectionViewCell* cell = cellForItem(path)) cell->setSelected(selected);
}

void CollectionView::selectItem(const std::optional<IndexPath>& path, bool animated, unsigned scrollPosition) {
  if (!path) {
    const std::set<IndexPath> selected = m_selected;
    for (const IndexPath& p : selected) setSelectedState(p, false);
    return;
  }
  if (!isValidItem(*path)) {
    CLog::Line("CollectionView: cannot select item " + describe(*path) + ", which does not exist");
    return;
  }
  if (!m_allowsSelection) return;
  if (!m_allowsMultipleSelection) {
    const std::set<IndexPath> selected = m_selected;
    for (const IndexPath& p : selected)
      if (p != *path) setSelectedState(p, false);
  }
  setSelectedState(*path, true);
  if (scrollPosition != CollectionViewScrollPosition::None) scrollToItem(*path, scrollPosition, animated);
}

void CollectionView::deselectItem(const IndexPath& path, bool) {
  if (m_selected.count(path)) setSelectedState(path, false);
}

// --- Scrolling ---

void CollectionView::scrollToItem(const IndexPath& path, unsigned position, bool animated) {
  const std::optional<CollectionViewLayoutAttributes> attributes =
      isValidItem(path) ? layoutAttributesForItem(path) : std::nullopt;
  if (!attributes) {
    CLog::Line("CollectionView: cannot scroll to item " + describe(path) + ", which does not exist");
    return;
  }
  const Rect frame = attributes->frame();
  const unsigned vertical = position & (CollectionViewScrollPosition::Top | CollectionViewScrollPosition::CenteredVertically |
                                        CollectionViewScrollPosition::Bottom);
  const unsigned horizontal = position & (CollectionViewScrollPosition::Left |
                                          CollectionViewScrollPosition::CenteredHorizontally |
                                          CollectionViewScrollPosition::Right);
  const EdgeInsets inset = adjustedContentInset();
  const Size size = bounds().size;
  const double visibleWidth = size.width - inset.left - inset.right;
  const double visibleHeight = size.height - inset.top - inset.bottom;
  // Each axis by its own bits; with none on either, as little as needed on both.
  auto placement = [&](unsigned bits, unsigned leading, unsigned centered, unsigned trailing) {
    if (!vertical && !horizontal) return ItemPlacement::Minimal;
    if (bits & leading) return ItemPlacement::Leading;
    if (bits & centered) return ItemPlacement::Centered;
    if (bits & trailing) return ItemPlacement::Trailing;
    return ItemPlacement::Keep;
  };
  Point offset = contentOffset();
  offset.y = offsetPlacing(offset.y, {frame.minY(), frame.midY(), frame.maxY(), frame.height()}, inset.top, visibleHeight,
                           placement(vertical, CollectionViewScrollPosition::Top,
                                     CollectionViewScrollPosition::CenteredVertically, CollectionViewScrollPosition::Bottom));
  offset.x = offsetPlacing(offset.x, {frame.minX(), frame.midX(), frame.maxX(), frame.width()}, inset.left, visibleWidth,
                           placement(horizontal, CollectionViewScrollPosition::Left,
                                     CollectionViewScrollPosition::CenteredHorizontally, CollectionViewScrollPosition::Right));
  const Point low = minimumContentOffset();
  const Point high = maximumContentOffset();
  offset.x = std::clamp(offset.x, low.x, std::max(low.x, high.x));
  offset.y = std::clamp(offset.y, low.y, std::max(low.y, high.y));
  setContentOffset(offset, animated);
}

// --- Touches ---

void CollectionView::touchesBegan(const TouchSet& touches, const Event& event) {
  if (m_tracking || touches.empty() || !m_allowsSelection || m_movement) {
    ScrollView::touchesBegan(touches, event);
    return;
  }
  const TouchPtr& touch = touches.front();
  // The cell the touch began in.
  View* view = touch->view();
  while (view && view->superview() != this) view = view->superview();
  auto* cell = dynamic_cast<CollectionViewCell*>(view);
  const std::optional<IndexPath> path = cell ? indexPathForCell(cell) : std::nullopt;
  if (!path) {
    ScrollView::touchesBegan(touches, event);
    return;
  }
  TouchTracking tracking;
  tracking.touch = touch.get();
  tracking.cell = cell->sharedAs<CollectionViewCell>();
  if (!m_delegate || m_delegate->shouldHighlightItem(*this, *path)) {
    tracking.highlighted = true;
    cell->setHighlighted(true);
    m_tracking = tracking;
    if (m_delegate) m_delegate->didHighlightItem(*this, *path);
  } else {
    m_tracking = tracking;
  }
}

void CollectionView::touchesMoved(const TouchSet& touches, const Event& event) {
  if (!m_tracking) ScrollView::touchesMoved(touches, event);
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (!m_tracking) {
    ScrollView::touchesEnded(touches, event);
    return;
  }
  for (const TouchPtr& touch : touches) {
    if (touch.get() != m_tracking->touch) continue;
    const TouchTracking tracking = *m_tracking;
    m_tracking.reset();
    finishTap(tracking);
    return;
  }
}

void CollectionView::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (!m_tracking) {
    ScrollView::touchesCancelled(touches, event);
    return;
  }
  const TouchTracking tracking = *m_tracking;
  m_tracking.reset();
  CollectionViewCellPtr cell = tracking.cell.lock();
  if (!cell || !tracking.highlighted) return;
  cell->setHighlighted(false);
  const std::optional<IndexPath> path = indexPathForCell(cell.get());
  if (path && m_delegate) m_delegate->didUnhighlightItem(*this, *path);
}

void CollectionView::finishTap(const TouchTracking& tracking) {
  CollectionViewCellPtr cell = tracking.cell.lock();
  const std::optional<IndexPath> found = cell ? indexPathForCell(cell.get()) : std::nullopt;
  if (!found || !tracking.highlighted) return;
  const IndexPath path = *found;
  const bool deselecting = m_allowsMultipleSelection && isItemSelected(path);
  const bool proceed = deselecting ? (!m_delegate || m_delegate->shouldDeselectItem(*this, path))
                                   : (!m_delegate || m_delegate->shouldSelectItem(*this, path));
  cell->setHighlighted(false);
  std::vector<IndexPath> released;
  if (proceed) {
    if (deselecting) {
      setSelectedState(path, false);
    } else {
      if (!m_allowsMultipleSelection)
        for (const IndexPath& p : m_selected)
          if (p != path) released.push_back(p);
      for (const IndexPath& p : released) setSelectedState(p, false);
      setSelectedState(path, true);
    }
  }
  if (!m_delegate) return;
  m_delegate->didUnhighlightItem(*this, path);
  if (!proceed) return;
  for (const IndexPath& p : released) m_delegate->didDeselectItem(*this, p);
  if (deselecting)
    m_delegate->didDeselectItem(*this, path);
  else
    m_delegate->didSelectItem(*this, path);
}

// --- Interactive movement ---

bool CollectionView::beginInteractiveMovementForItem(const IndexPath& path) {
  if (m_movement || !isValidItem(path) || !m_dataSource || !m_dataSource->canMoveItem(*this, path)) return false;
  updateVisibleElements();
  auto it = m_cells.find(path);
  if (it == m_cells.end()) return false;
  if (m_tracking) touchesCancelled({}, Event());
  m_movement = Movement{path, path, it->second};
  orderByZIndex();
  return true;
}

void CollectionView::updateInteractiveMovementTargetPosition(const Point& point) {
  if (!m_movement) return;
  View::performWithoutAnimation([&] { m_movement->cell->setCenter(point); });
  const std::optional<IndexPath> proposed = itemUnder(point);
  if (!proposed) return;
  IndexPath target = m_delegate ? m_delegate->targetIndexPathForMove(*this, m_movement->original, *proposed) : *proposed;
  const IndexPath current = m_movement->current;
  const int room = numberOfItemsInSection(target.section) + (target.section == current.section ? 0 : 1);
  if (target.section < 0 || target.section >= numberOfSections() || target.item < 0 || target.item >= room) return;
  if (target == current) return;
  relocateMovingItem(target);
}

void CollectionView::relocateMovingItem(const IndexPath& target) {
  const IndexPath current = m_movement->current;
  std::vector<int> counts = m_counts;
  if (target.section != current.section) {
    --counts[current.section];
    ++counts[target.section];
  }
  const CollectionViewUpdateMap map(m_counts, {CollectionViewUpdateItem::move(current, target)}, counts);
  if (!map.isConsistent()) return;
  std::map<IndexPath, CollectionViewCellPtr> cells;
  for (auto& [path, cell] : m_cells)
    if (auto next = map.newIndexPath(path)) cells[*next] = cell;
  m_cells = std::move(cells);
  std::set<IndexPath> selected;
  for (const IndexPath& p : m_selected)
    if (auto next = map.newIndexPath(p)) selected.insert(*next);
  m_selected = std::move(selected);
  if (m_lastSelected) m_lastSelected = map.newIndexPath(*m_lastSelected);
  m_counts = counts;
  m_movement->current = target;
  m_layout->m_valid = false;
  ++m_updateDepth;
  prepareLayout();
  --m_updateDepth;
  const CollectionViewCell* moving = m_movement->cell.get();
  View::animate(kMoveAnimationDuration, [&] {
    for (auto& [path, cell] : m_cells) {
      if (cell.get() == moving) continue;
      if (auto a = m_layout->layoutAttributesForItemAtIndexPath(path)) applyAttributes(*cell, *a);
    }
  });
  updateVisibleElements();
}

void CollectionView::endInteractiveMovement() {
  if (!m_movement) return;
  const Movement movement = *m_movement;
  m_movement.reset();
  if (auto a = layoutAttributesForItem(movement.current))
    View::animate(kMoveAnimationDuration, [&] { applyAttributes(*movement.cell, *a); });
  if (movement.original != movement.current && m_dataSource) {
    m_dataSource->moveItem(*this, movement.original, movement.current);
    if (m_countsLoaded && readCounts() != m_counts) {
      faultInconsistentUpdate("after moving item " + describe(movement.original) + " to " + describe(movement.current) +
                                  " the data source's counts differ from the view's",
                              {});
      return;
    }
  }
  orderByZIndex();
  updateVisibleElements();
}

void CollectionView::cancelInteractiveMovement() {
  if (!m_movement) return;
  if (m_movement->current != m_movement->original) relocateMovingItem(m_movement->original);
  const Movement movement = *m_movement;
  m_movement.reset();
  if (auto a = layoutAttributesForItem(movement.original))
    View::animate(kMoveAnimationDuration, [&] { applyAttributes(*movement.cell, *a); });
  orderByZIndex();
  updateVisibleElements();
}

void CollectionView::setInstallsStandardGestureForInteractiveMovement(bool installs) {
  if (installs == (m_reorderGesture != nullptr)) return;
  if (!installs) {
    removeGestureRecognizer(m_reorderGesture.get());
    m_reorderGesture.reset();
    return;
  }
  m_reorderGesture = LongPressGestureRecognizer::make([this](GestureRecognizer& r) { handleReorderGesture(r); });
  m_reorderGesture->setMinimumPressDuration(kReorderPressDuration);
  addGestureRecognizer(m_reorderGesture);
}

void CollectionView::handleReorderGesture(GestureRecognizer& recognizer) {
  const Point point = recognizer.locationInView(this);
  switch (recognizer.state()) {
    case GestureRecognizer::State::Began:
      if (auto path = itemUnder(point)) beginInteractiveMovementForItem(*path);
      break;
    case GestureRecognizer::State::Changed:
      updateInteractiveMovementTargetPosition(point);
      break;
    case GestureRecognizer::State::Ended:
      endInteractiveMovement();
      break;
    default:
      cancelInteractiveMovement();
      break;
  }
}

}  // namespace tk
