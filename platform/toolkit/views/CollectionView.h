#pragma once

// A collection view: a scroll view that shows items in sections as cells, placed by a layout, made and
// filled by a data source, with supplementary views (section headers and footers), selection, animated
// batch updates and interactive reordering. Main thread.
//
// Cells and reuse: the data source registers a factory per reuse identifier (registerCell,
// registerSupplementaryView) and answers cellForItem with dequeueReusableCell. Only the elements whose
// layout frames meet the visible part (the bounds) exist as views; as the view scrolls, elements that
// leave it go to a reuse queue per identifier (didEndDisplayingCell), and new ones are asked for
// (willDisplayCell). A dequeued view from the queue hears prepareForReuse first.
//
// Data: the collection view keeps the counts of sections and items it last read from the data source.
// reloadData forgets them and every cell, clears the selection and lays out again from the data source.
// Insertions, deletions, moves and reloads (alone or grouped in performBatchUpdates) change the data in
// step with the data source: the source changes its model first (inside the updates block, or before a
// single call), and the collection view checks that its counts afterwards equal the counts before plus
// insertions minus deletions (CollectionViewUpdateMap). A mismatch is the caller's fault: it is logged
// loudly, counted (inconsistentUpdateCount, which tests watch), and everything is reloaded so that
// nothing stale shows; the completion then runs with finished false.
//
// Batch updates animate over kUpdateAnimationDuration on the toolkit clock (or with the block animation
// they are made in, or at once when view animations are off): surviving cells move to their new places;
// inserted cells come from the layout's initial attributes (or fade in in place); deleted and reloaded
// ones go to its final attributes (or fade out in place) and are queued for reuse once the animation
// ends. The completion runs once, after the animation.
//
// Selection: by code (selectItem, deselectItem: no delegate calls), or by a tap, which goes through the
// delegate in the toolkit's order: on touch down shouldHighlightItem, the cell highlighted,
// didHighlightItem; on touch up shouldSelectItem (shouldDeselectItem for a selected item of a multiple
// selection), the cell's new states, didUnhighlightItem, then didDeselectItem for the items a single
// selection lets go, then didSelectItem (didDeselectItem). A touch cancelled (the view starts to scroll)
// only unhighlights. An item that may not highlight is not selected by a tap. Selection follows items
// through updates.
//
// Interactive movement: begin with an item the data source lets move, update with the point the item is
// dragged to (content coordinates), end or cancel. While it runs the moving cell follows the point and
// the other items make room where the delegate's targetIndexPathForMove settles the move; at the end the
// data source hears moveItem (from where it started to where it ends); cancelling puts everything back.
// With installsStandardGestureForInteractiveMovement a long press on an item drives it.
//
// Scrolling to an item: the toolkit's scroll positions (CollectionViewScrollPosition) place the item's
// frame within the visible part (the bounds less the content inset), one vertical and one horizontal
// position at most; the offset stays within the scroll range. None scrolls as little as needed to show
// the item within the visible part.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/toolkit/views/CollectionViewCell.h"
#include "platform/toolkit/views/CollectionViewLayout.h"
#include "platform/toolkit/views/CollectionViewUpdateItem.h"
#include "platform/toolkit/values/IndexPath.h"
#include "platform/toolkit/input/ContextMenuAnimator.h"
#include "platform/toolkit/input/ContextMenuConfiguration.h"
#include "platform/toolkit/input/TargetedPreview.h"
#include "platform/toolkit/views/ScrollView.h"

namespace tk {

class CollectionView;
class CollectionViewUpdateMap;
class LongPressGestureRecognizer;
using CollectionViewPtr = std::shared_ptr<CollectionView>;

// The toolkit's scroll positions (bits: one vertical and one horizontal may be combined).
struct CollectionViewScrollPosition {
  static constexpr unsigned None = 0;
  static constexpr unsigned Top = 1u << 0;
  static constexpr unsigned CenteredVertically = 1u << 1;
  static constexpr unsigned Bottom = 1u << 2;
  static constexpr unsigned Left = 1u << 3;
  static constexpr unsigned CenteredHorizontally = 1u << 4;
  static constexpr unsigned Right = 1u << 5;
};

// Where a collection view's data comes from. Not owned by the view. The defaults are the answers of a
// data source that does not answer.
class CollectionViewDataSource {
public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSections(CollectionView&) { return 1; }
  virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
  // A cell from dequeueReusableCell; null is a fault (logged; an empty cell shows instead).
  virtual CollectionViewCellPtr cellForItem(CollectionView&, const IndexPath& path) = 0;
  // A view from dequeueReusableSupplementaryView, or null: none.
  virtual CollectionReusableViewPtr viewForSupplementaryElement(CollectionView&, const std::string& /*kind*/,
                                                                const IndexPath&) {
    return nullptr;
  }
  // Whether the item may be moved interactively (false when the source does not say).
  virtual bool canMoveItem(CollectionView&, const IndexPath&) { return false; }
  // The end of an interactive move: the model must move the item from one place to the other.
  virtual void moveItem(CollectionView&, const IndexPath& /*from*/, const IndexPath& /*to*/) {}
};

// What a collection view tells and asks its delegate, besides the scroll view's calls. Not owned.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
  virtual bool shouldHighlightItem(CollectionView&, const IndexPath&) { return true; }
  virtual void didHighlightItem(CollectionView&, const IndexPath&) {}
  virtual void didUnhighlightItem(CollectionView&, const IndexPath&) {}
  virtual bool shouldSelectItem(CollectionView&, const IndexPath&) { return true; }
  virtual bool shouldDeselectItem(CollectionView&, const IndexPath&) { return true; }
  virtual void didSelectItem(CollectionView&, const IndexPath&) {}
  virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
  virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual void willDisplaySupplementaryView(CollectionView&, CollectionReusableView&, const std::string& /*kind*/,
                                            const IndexPath&) {}
  // During an interactive move: where the item that started at original goes when dragged over
  // proposed. The proposed path by default.
  virtual IndexPath targetIndexPathForMove(CollectionView&, const IndexPath& /*original*/, const IndexPath& proposed) {
    return proposed;
  }
  // A context menu (a secondary click, or a press held still) on the item at point (the collection
  // view's coordinates), or null: no menu there.
  virtual ContextMenuConfigurationPtr contextMenuConfigurationForItem(CollectionView&, const IndexPath& /*item*/,
                                                                      const Point& /*point*/) {
    return nullptr;
  }
  // The preview of an item's menu was chosen (see ContextMenuInteraction.h).
  virtual void contextMenuWillPerformPreviewAction(CollectionView&, ContextMenuConfiguration&, ContextMenuAnimator&) {}
  // The views an item's menu rises from and goes back into (see ContextMenuInteraction.h); none by default.
  virtual TargetedPreviewPtr previewForHighlightingContextMenu(CollectionView&, ContextMenuConfiguration&) {
    return nullptr;
  }
  virtual TargetedPreviewPtr previewForDismissingContextMenu(CollectionView&, ContextMenuConfiguration&) {
    return nullptr;
  }
};

class CollectionView : public ScrollView {
public:
  using CellFactory = std::function<CollectionViewCellPtr(const Rect& frame)>;
  using ReusableViewFactory = std::function<CollectionReusableViewPtr(const Rect& frame)>;
  using Completion = std::function<void(bool finished)>;

  static constexpr double kUpdateAnimationDuration = 0.3;
  static constexpr double kMoveAnimationDuration = 0.25;

  // --- Creation ---
  // A null layout is replaced by an empty base layout (a log line).
  CollectionView(const Rect& frame, CollectionViewLayoutPtr layout);
  ~CollectionView() override;
  static CollectionViewPtr make(const Rect& frame, CollectionViewLayoutPtr layout);

  // --- Layout ---
  const CollectionViewLayoutPtr& collectionViewLayout() const { return m_layout; }
  // Every element goes to its place in the new layout (animated: over kUpdateAnimationDuration).
  void setCollectionViewLayout(CollectionViewLayoutPtr layout, bool animated = false);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& path);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryElement(const std::string& kind,
                                                                                       const IndexPath& path);

  // --- Data source and delegate (not owned) ---
  CollectionViewDataSource* dataSource() const { return m_dataSource; }
  void setDataSource(CollectionViewDataSource* dataSource);
  CollectionViewDelegate* delegate() const { return m_delegate; }
  // Also the scroll view's delegate.
  void setDelegate(CollectionViewDelegate* delegate);

  // --- Reuse ---
  void registerCell(const std::string& identifier, CellFactory factory);
  template <class T>
  void registerCellClass(const std::string& identifier) {
    registerCell(identifier, [](const Rect& frame) { return std::make_shared<T>(frame); });
  }
  void registerSupplementaryView(const std::string& kind, const std::string& identifier, ReusableViewFactory factory);
  template <class T>
  void registerSupplementaryViewClass(const std::string& kind, const std::string& identifier) {
    registerSupplementaryView(kind, identifier, [](const Rect& frame) { return std::make_shared<T>(frame); });
  }
  // A queued cell (after prepareForReuse) or a new one, placed for path. Never null: an identifier that
  // was not registered gives a plain cell and a log line.
  CollectionViewCellPtr dequeueReusableCell(const std::string& identifier, const IndexPath& path);
  CollectionReusableViewPtr dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier,
                                                             const IndexPath& path);

  // --- Data ---
  int numberOfSections();
  // 0 for a section that does not exist.
  int numberOfItemsInSection(int section);
  void reloadData();
  void insertSections(const std::set<int>& sections);
  void deleteSections(const std::set<int>& sections);
  void reloadSections(const std::set<int>& sections);
  void moveSection(int section, int newSection);
  void insertItems(const std::vector<IndexPath>& paths);
  void deleteItems(const std::vector<IndexPath>& paths);
  void reloadItems(const std::vector<IndexPath>& paths);
  void moveItem(const IndexPath& from, const IndexPath& to);
  // Runs updates (which may call the calls above and change the data source's model), then animates the
  // whole change at once. Calls may nest: the outermost call applies them. The completion runs once.
  void performBatchUpdates(const std::function<void()>& updates, Completion completion = {});
  // Process-wide: how many updates did not match the data source (each was logged and reloaded).
  static std::size_t inconsistentUpdateCount();

  // --- Visible elements ---
  // The item whose cell lies under point (content coordinates), or none.
  std::optional<IndexPath> indexPathForItemAtPoint(const Point& point);
  // Sorted by index path.
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  std::vector<CollectionViewCell*> visibleCells() const;
  // Null when the item has no cell on screen.
  CollectionViewCell* cellForItem(const IndexPath& path) const;
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
  CollectionReusableView* supplementaryView(const std::string& kind, const IndexPath& path) const;

  // --- Selection ---
  bool allowsSelection() const { return m_allowsSelection; }
  void setAllowsSelection(bool allows);
  bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
  // Turning it off keeps the last selected item only.
  void setAllowsMultipleSelection(bool allows);
  std::vector<IndexPath> indexPathsForSelectedItems() const;
  bool isItemSelected(const IndexPath& path) const { return m_selected.count(path) != 0; }
  // No delegate calls. None deselects everything; a path that does not exist is ignored (a log line).
  // A single selection lets go of the other items. Then scrolls to the item by position.
  void selectItem(const std::optional<IndexPath>& path, bool animated, unsigned scrollPosition);
  void deselectItem(const IndexPath& path, bool animated);

  // --- Scrolling ---
  void scrollToItem(const IndexPath& path, unsigned scrollPosition, bool animated);
  // The desktop's arrow and page keys do not scroll collection views; the flag is kept for the screens
  // that turn it off.
  bool allowsKeyboardScrolling() const { return m_allowsKeyboardScrolling; }
  void setAllowsKeyboardScrolling(bool allows) { m_allowsKeyboardScrolling = allows; }

  // --- Interactive movement ---
  // False (nothing starts) when a movement runs already, the item does not exist, has no cell on screen
  // or may not move.
  bool beginInteractiveMovementForItem(const IndexPath& path);
  void updateInteractiveMovementTargetPosition(const Point& point);
  void endInteractiveMovement();
  void cancelInteractiveMovement();
  bool isMovingItemInteractively() const { return m_movement.has_value(); }
  bool installsStandardGestureForInteractiveMovement() const { return m_reorderGesture != nullptr; }
  // Adds (or removes) a long press (kReorderPressDuration) that moves the item under it.
  void setInstallsStandardGestureForInteractiveMovement(bool installs);
  static constexpr double kReorderPressDuration = 0.5;

  // --- View ---
  void layoutSubviews() override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
  void contentOffsetDidChange() override;
  Point targetContentOffsetAfterDrag(const Point& proposed, const Point& velocity) const override;

private:
  class ItemContextMenus;
  using SupplementaryKey = std::pair<std::string, IndexPath>;
  struct Movement {
    IndexPath original;
    IndexPath current;
    CollectionViewCellPtr cell;
  };
  struct TouchTracking {
    const Touch* touch = nullptr;
    std::weak_ptr<CollectionViewCell> cell;
    bool highlighted = false;
  };
  struct PendingBatch;
  struct Leaving;

  // Counts and layout.
  void loadCountsIfNeeded();
  std::vector<int> readCounts();
  void prepareLayout();
  bool isValidItem(const IndexPath& path);
  // Brings the views on screen in step with the layout for the bounds.
  void updateVisibleElements();
  void applyAttributes(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes);
  void orderByZIndex();
  CollectionViewCellPtr makeCell(const IndexPath& path);
  CollectionReusableViewPtr makeSupplementary(const std::string& kind, const IndexPath& path);
  void enqueueCell(const IndexPath& path, const CollectionViewCellPtr& cell);
  void enqueueSupplementary(const SupplementaryKey& key, const CollectionReusableViewPtr& view);
  void discardAllElements();

  // Updates.
  void record(const CollectionViewUpdateItem& item);
  void applyBatch(std::vector<CollectionViewUpdateItem> updates, std::vector<Completion> completions);
  void placeAppearingElements(
      const CollectionViewUpdateMap& map, const std::map<IndexPath, CollectionViewLayoutAttributes>& oldCells,
      const std::map<SupplementaryKey, CollectionViewLayoutAttributes>& oldSupplementaries,
      std::vector<std::pair<CollectionReusableViewPtr, CollectionViewLayoutAttributes>>& targets);
  void faultInconsistentUpdate(const std::string& what, std::vector<Completion> completions);
  void finishLeaving(const std::vector<const CollectionReusableView*>& views);

  // Selection.
  void setSelectedState(const IndexPath& path, bool selected);
  void finishTap(const TouchTracking& tracking);

  // Movement.
  void relocateMovingItem(const IndexPath& target);
  void handleReorderGesture(GestureRecognizer& recognizer);
  std::optional<IndexPath> itemUnder(const Point& point);

  CollectionViewLayoutPtr m_layout;
  CollectionViewDataSource* m_dataSource = nullptr;
  CollectionViewDelegate* m_delegate = nullptr;

  std::map<std::string, CellFactory> m_cellFactories;
  std::map<std::pair<std::string, std::string>, ReusableViewFactory> m_supplementaryFactories;
  std::map<std::string, std::vector<CollectionReusableViewPtr>> m_cellQueues;
  std::map<std::pair<std::string, std::string>, std::vector<CollectionReusableViewPtr>> m_supplementaryQueues;

  std::vector<int> m_counts;
  bool m_countsLoaded = false;
  std::map<IndexPath, CollectionViewCellPtr> m_cells;
  std::map<SupplementaryKey, CollectionReusableViewPtr> m_supplementaries;
  // Views animating out after an update, queued when it ends.
  std::vector<Leaving> m_leaving;
  Size m_lastLayoutSize;
  bool m_updatingVisible = false;
  int m_updateDepth = 0;  // applying an update: scrolling does not lay out

  std::unique_ptr<PendingBatch> m_batch;
  int m_batchDepth = 0;

  bool m_allowsKeyboardScrolling = true;
  bool m_allowsSelection = true;
  bool m_allowsMultipleSelection = false;
  std::set<IndexPath> m_selected;
  std::optional<IndexPath> m_lastSelected;
  std::optional<TouchTracking> m_tracking;

  std::optional<Movement> m_movement;
  std::shared_ptr<LongPressGestureRecognizer> m_reorderGesture;
  std::unique_ptr<ItemContextMenus> m_itemContextMenus;
};

}  // namespace tk
