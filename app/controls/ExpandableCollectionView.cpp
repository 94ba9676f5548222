#include "app/controls/ExpandableCollectionView.h"

#include <sstream>

#include "foundation/CLog.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"

using QV::Foundation::CLog;
using tk::IndexPath;

ExpandableCollectionView::ExpandableCollectionView(const tk::Rect& frame, tk::CollectionViewLayoutPtr layout)
    : tk::CollectionView(frame, std::move(layout)) {
  m_tap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) { handleTapGesture(recognizer); });
  m_tap->setDelegate(this);
  addGestureRecognizer(m_tap);
  tk::CollectionView::setDataSource(this);
}

ExpandableCollectionView::~ExpandableCollectionView() {
  m_tap->setDelegate(nullptr);
  tk::CollectionView::setDataSource(nullptr);
  tk::CollectionView::setDelegate(nullptr);
}

ExpandableCollectionViewPtr ExpandableCollectionView::make(const tk::Rect& frame, tk::CollectionViewLayoutPtr layout) {
  return std::make_shared<ExpandableCollectionView>(frame, std::move(layout));
}

void ExpandableCollectionView::setDataSource(tk::CollectionViewDataSource* dataSource) {
  m_expandableDataSource = dataSource;
  tk::CollectionView::setDataSource(this);
}

void ExpandableCollectionView::setDelegate(ExpandableCollectionViewDelegate* delegate) {
  m_expandableDelegate = delegate;
  tk::CollectionView::setDelegate(delegate);
}

// --- Section states ---

const std::vector<bool>& ExpandableCollectionView::expandedSections() {
  if (!m_expandedSectionsBuilt) {
    m_expandedSectionsBuilt = true;
    const int count = m_expandableDataSource ? m_expandableDataSource->numberOfSections(*this) : 0;
    m_expandedSections.assign(static_cast<std::size_t>(std::max(count, 0)), false);
  }
  return m_expandedSections;
}

bool ExpandableCollectionView::isExpandedSection(int section) {
  const std::vector<bool>& states = expandedSections();
  return section >= 0 && section < static_cast<int>(states.size()) && states[static_cast<std::size_t>(section)];
}

void ExpandableCollectionView::addExpandedSection(bool expanded) {
  expandedSections();
  m_expandedSections.push_back(expanded);
}

void ExpandableCollectionView::insertExpandedSection(bool expanded, int index) {
  expandedSections();
  if (index < 0 || index > static_cast<int>(m_expandedSections.size())) {
    CLog::Format("ExpandableCollectionView::insertExpandedSection: index %d lies past the %zu sections; ignored",
                 index, m_expandedSections.size());
    return;
  }
  m_expandedSections.insert(m_expandedSections.begin() + index, expanded);
}

void ExpandableCollectionView::collapseAllSections() {
  m_expandedSections.clear();
  m_expandedSectionsBuilt = false;
}

// --- Index paths ---

int ExpandableCollectionView::realItemCount(int section) {
  return m_expandableDataSource ? m_expandableDataSource->numberOfItemsInSection(*this, section) : 0;
}

std::vector<IndexPath> ExpandableCollectionView::indexPathsForSection(int section) {
  std::vector<IndexPath> paths;
  const int count = realItemCount(section);
  for (int item = 1; item < count; ++item) paths.emplace_back(section, item);
  return paths;
}

std::vector<IndexPath> ExpandableCollectionView::expandedSectionIndexPaths() {
  std::vector<IndexPath> headers;
  if (m_allowsMultipleExpandedSections) return headers;
  const std::vector<bool>& states = expandedSections();
  for (std::size_t section = 0; section < states.size(); ++section) {
    if (states[section]) headers.emplace_back(static_cast<int>(section), 0);
  }
  return headers;
}

std::vector<IndexPath> ExpandableCollectionView::collapseIndexPathsForSectionIndexPaths(
    const std::vector<IndexPath>& headers) {
  std::vector<IndexPath> paths;
  for (const IndexPath& header : headers) {
    const std::vector<IndexPath> items = indexPathsForSection(header.section);
    paths.insert(paths.end(), items.begin(), items.end());
  }
  return paths;
}

void ExpandableCollectionView::updateExpandedSectionsForSectionIndexPaths(const std::vector<IndexPath>& headers) {
  expandedSections();
  for (const IndexPath& header : headers) {
    if (header.section >= 0 && header.section < static_cast<int>(m_expandedSections.size())) {
      m_expandedSections[static_cast<std::size_t>(header.section)] = false;
    }
  }
}

void ExpandableCollectionView::didCollapseItemsForSectionIndexPaths(const std::vector<IndexPath>& headers) {
  if (!m_expandableDelegate || !m_expandableDelegate->answersDidCollapseItem()) return;
  for (const IndexPath& header : headers) m_expandableDelegate->collectionViewDidCollapseItem(*this, header);
}

// --- Toggling ---

std::optional<double> ExpandableCollectionView::expandScrollOffset(double top, double bottom, double offsetY,
                                                                   double boundsHeight) {
  if (!(bottom - offsetY > boundsHeight)) return std::nullopt;
  return boundsHeight < bottom - top ? top : bottom - boundsHeight;
}

void ExpandableCollectionView::expandCollapseSectionAtIndexPath(const IndexPath& path, bool animated) {
  if (path.item != 0 || path.section < 0 || path.section >= tk::CollectionView::numberOfSections()) return;
  const int section = path.section;
  const bool wasExpanded = isExpandedSection(section);
  const std::vector<IndexPath> items = indexPathsForSection(section);
  const std::vector<IndexPath> others = wasExpanded ? std::vector<IndexPath>() : expandedSectionIndexPaths();

  tk::View::animate(animated ? kToggleAnimationDuration : 0.0, [&] {
    performBatchUpdates([&] {
      if (wasExpanded) {
        deleteItems(items);
      } else {
        deleteItems(collapseIndexPathsForSectionIndexPaths(others));
        insertItems(items);
      }
      updateExpandedSectionsForSectionIndexPaths(others);
      expandedSections();
      if (section < static_cast<int>(m_expandedSections.size())) {
        m_expandedSections[static_cast<std::size_t>(section)] = !wasExpanded;
      }
    });
  });

  if (wasExpanded) {
    if (m_expandableDelegate && m_expandableDelegate->answersDidCollapseItem()) {
      m_expandableDelegate->collectionViewDidCollapseItem(*this, path);
    }
    return;
  }
  // Where the section lies, from the layout: items below the visible part have no cells yet.
  const auto header = layoutAttributesForItem(path);
  const auto last = layoutAttributesForItem(items.empty() ? path : items.back());
  const double top = header ? header->frame().origin.y : 0.0;
  const double bottom = last ? last->frame().maxY() : 0.0;
  if (const auto offset = expandScrollOffset(top, bottom, contentOffset().y, bounds().size.height)) {
    setContentOffset(tk::Point(0, *offset), true);
  }
  if (m_expandableDelegate && m_expandableDelegate->answersDidExpandItem()) {
    didCollapseItemsForSectionIndexPaths(others);
    m_expandableDelegate->collectionViewDidExpandItem(*this, path);
  }
}

// --- Data source answers ---

int ExpandableCollectionView::numberOfSections(tk::CollectionView&) {
  return m_expandableDataSource ? m_expandableDataSource->numberOfSections(*this) : 0;
}

int ExpandableCollectionView::numberOfItemsInSection(tk::CollectionView&, int section) {
  const int count = realItemCount(section);
  return isExpandedSection(section) || count < 1 ? count : 1;
}

tk::CollectionViewCellPtr ExpandableCollectionView::cellForItem(tk::CollectionView&, const IndexPath& path) {
  if (m_expandableDataSource) return m_expandableDataSource->cellForItem(*this, path);
  return tk::CollectionViewCell::make();
}

tk::CollectionReusableViewPtr ExpandableCollectionView::viewForSupplementaryElement(tk::CollectionView&,
                                                                                    const std::string& kind,
                                                                                    const IndexPath& path) {
  return m_expandableDataSource ? m_expandableDataSource->viewForSupplementaryElement(*this, kind, path) : nullptr;
}

bool ExpandableCollectionView::canMoveItem(tk::CollectionView&, const IndexPath& path) {
  return m_expandableDataSource && m_expandableDataSource->canMoveItem(*this, path);
}

void ExpandableCollectionView::moveItem(tk::CollectionView&, const IndexPath& from, const IndexPath& to) {
  if (m_expandableDataSource) m_expandableDataSource->moveItem(*this, from, to);
}

// --- Taps ---

bool ExpandableCollectionView::shouldReceiveTouch(tk::GestureRecognizer& recognizer, const tk::Touch& touch) {
  if (&recognizer != m_tap.get()) return true;
  if (recognizer.state() != tk::GestureRecognizerState::Possible) return false;
  const auto path = indexPathForItemAtPoint(touch.locationIn(this));
  return path && path->item == 0 && realItemCount(path->section) >= 2;
}

void ExpandableCollectionView::handleTapGesture(tk::GestureRecognizer& recognizer) {
  if (recognizer.state() != tk::GestureRecognizerState::Recognized || !m_allowsInteractiveCollapseExpand) return;
  if (const auto path = indexPathForItemAtPoint(recognizer.locationInView(this))) {
    expandCollapseSectionAtIndexPath(*path, true);
  }
}
