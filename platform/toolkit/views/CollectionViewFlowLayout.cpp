#include "platform/toolkit/views/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/values/Assign.h"

namespace tk {

namespace {

// The flow layout works in two directions: "along" is the direction in which lines stack (down when
// vertical, right when horizontal) and "across" the direction of a line.
struct Axes {
  bool vertical = true;
  double along(const Size& s) const { return vertical ? s.height : s.width; }
  double across(const Size& s) const { return vertical ? s.width : s.height; }
  Rect rect(double alongPos, double acrossPos, double alongLen, double acrossLen) const {
    return vertical ? Rect(acrossPos, alongPos, acrossLen, alongLen) : Rect(alongPos, acrossPos, alongLen, acrossLen);
  }
  double alongStart(const EdgeInsets& e) const { return vertical ? e.top : e.left; }
  double alongEnd(const EdgeInsets& e) const { return vertical ? e.bottom : e.right; }
  double acrossStart(const EdgeInsets& e) const { return vertical ? e.left : e.top; }
  double acrossEnd(const EdgeInsets& e) const { return vertical ? e.right : e.bottom; }
  double minAlong(const Rect& r) const { return vertical ? r.minY() : r.minX(); }
  double maxAlong(const Rect& r) const { return vertical ? r.maxY() : r.maxX(); }
  Rect withAlong(const Rect& r, double alongPos) const {
    return vertical ? Rect(r.minX(), alongPos, r.width(), r.height()) : Rect(alongPos, r.minY(), r.width(), r.height());
  }
};

double clean(double value) { return std::isfinite(value) && value > 0 ? value : 0.0; }

}  // namespace

CollectionViewFlowLayout::CollectionViewFlowLayout() = default;
CollectionViewFlowLayout::~CollectionViewFlowLayout() = default;

CollectionViewFlowLayoutPtr CollectionViewFlowLayout::make() { return std::make_shared<CollectionViewFlowLayout>(); }

void CollectionViewFlowLayout::setItemSize(const Size& size) {
  if (assignChanged(m_itemSize, size)) invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
  if (assignChanged(m_lineSpacing, spacing)) invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
  if (assignChanged(m_interitemSpacing, spacing)) invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& inset) {
  if (assignChanged(m_sectionInset, inset)) invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(const Size& size) {
  if (assignChanged(m_headerSize, size)) invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(const Size& size) {
  if (assignChanged(m_footerSize, size)) invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
  if (assignChanged(m_direction, direction)) invalidateLayout();
}

void CollectionViewFlowLayout::setSectionHeadersPinToVisibleBounds(bool pin) {
  if (assignChanged(m_pinHeaders, pin)) invalidateLayout();
}

void CollectionViewFlowLayout::setSectionFootersPinToVisibleBounds(bool pin) {
  if (assignChanged(m_pinFooters, pin)) invalidateLayout();
}

CollectionViewDelegateFlowLayout* CollectionViewFlowLayout::flowDelegate() const {
  CollectionView* view = collectionView();
  return view ? dynamic_cast<CollectionViewDelegateFlowLayout*>(view->delegate()) : nullptr;
}

Size CollectionViewFlowLayout::sizeForItem(const IndexPath& path) const {
  std::optional<Size> size;
  if (auto* d = flowDelegate()) size = d->sizeForItem(*collectionView(), const_cast<CollectionViewFlowLayout&>(*this), path);
  const Size s = size.value_or(m_itemSize);
  return {clean(s.width), clean(s.height)};
}

EdgeInsets CollectionViewFlowLayout::insetForSection(int section) const {
  std::optional<EdgeInsets> inset;
  if (auto* d = flowDelegate())
    inset = d->insetForSection(*collectionView(), const_cast<CollectionViewFlowLayout&>(*this), section);
  return inset.value_or(m_sectionInset);
}

double CollectionViewFlowLayout::lineSpacingForSection(int section) const {
  std::optional<double> spacing;
  if (auto* d = flowDelegate())
    spacing = d->minimumLineSpacingForSection(*collectionView(), const_cast<CollectionViewFlowLayout&>(*this), section);
  return spacing.value_or(m_lineSpacing);
}

double CollectionViewFlowLayout::interitemSpacingForSection(int section) const {
  std::optional<double> spacing;
  if (auto* d = flowDelegate())
    spacing = d->minimumInteritemSpacingForSection(*collectionView(), const_cast<CollectionViewFlowLayout&>(*this),
                                                   section);
  return spacing.value_or(m_interitemSpacing);
}

Size CollectionViewFlowLayout::headerSizeForSection(int section) const {
  std::optional<Size> size;
  if (auto* d = flowDelegate())
    size = d->referenceSizeForHeaderInSection(*collectionView(), const_cast<CollectionViewFlowLayout&>(*this), section);
  const Size s = size.value_or(m_headerSize);
  return {clean(s.width), clean(s.height)};
}

Size CollectionViewFlowLayout::footerSizeForSection(int section) const {
  std::optional<Size> size;
  if (auto* d = flowDelegate())
    size = d->referenceSizeForFooterInSection(*collectionView(), const_cast<CollectionViewFlowLayout&>(*this), section);
  const Size s = size.value_or(m_footerSize);
  return {clean(s.width), clean(s.height)};
}

void CollectionViewFlowLayout::prepareLayout() {
  m_sections.clear();
  m_contentSize = Size();
  CollectionView* view = collectionView();
  if (!view) return;
  const Axes axes{m_direction == CollectionViewScrollDirection::Vertical};
  const EdgeInsets contentInset = view->adjustedContentInset();
  const double width = std::max(0.0, axes.across(view->bounds().size) - axes.acrossStart(contentInset) -
                                         axes.acrossEnd(contentInset));
  double along = 0.0;
  const int sections = view->numberOfSections();
  m_sections.resize(static_cast<std::size_t>(std::max(0, sections)));
  for (int s = 0; s < sections; ++s) {
    SectionGeometry& geometry = m_sections[s];
    const double sectionStart = along;
    const double headerDepth = axes.along(headerSizeForSection(s));
    if (headerDepth > 0) geometry.header = axes.rect(along, 0, headerDepth, width);
    along += headerDepth;
    const int count = view->numberOfItemsInSection(s);
    if (count > 0) {
      const EdgeInsets inset = insetForSection(s);
      const double lineSpacing = lineSpacingForSection(s);
      const double interitem = interitemSpacingForSection(s);
      const double room = std::max(0.0, width - axes.acrossStart(inset) - axes.acrossEnd(inset));
      along += axes.alongStart(inset);
      geometry.items.resize(static_cast<std::size_t>(count));
      int first = 0;
      bool firstLine = true;
      while (first < count) {
        // Fill a line: at least one item, then as many as fit with the minimum spacing.
        std::vector<Size> sizes{sizeForItem(IndexPath(s, first))};
        double used = axes.across(sizes[0]);
        int end = first + 1;
        while (end < count) {
          const Size next = sizeForItem(IndexPath(s, end));
          if (used + interitem + axes.across(next) > room + 1e-9) break;
          used += interitem + axes.across(next);
          sizes.push_back(next);
          ++end;
        }
        if (!firstLine) along += lineSpacing;
        firstLine = false;
        double depth = 0.0;
        double sum = 0.0;
        for (const Size& size : sizes) {
          depth = std::max(depth, axes.along(size));
          sum += axes.across(size);
        }
        const int n = end - first;
        double position = axes.acrossStart(inset);
        double gap = interitem;
        if (n == 1)
          position += std::max(0.0, (room - sum) / 2);
        else
          gap = (room - sum) / (n - 1);
        for (int i = 0; i < n; ++i) {
          const Size& size = sizes[i];
          const double offset = (depth - axes.along(size)) / 2;
          geometry.items[first + i] = axes.rect(along + offset, position, axes.along(size), axes.across(size));
          position += axes.across(size) + gap;
        }
        along += depth;
        first = end;
      }
      along += axes.alongEnd(inset);
    }
    const double footerDepth = axes.along(footerSizeForSection(s));
    if (footerDepth > 0) geometry.footer = axes.rect(along, 0, footerDepth, width);
    along += footerDepth;
    geometry.frame = axes.rect(sectionStart, 0, along - sectionStart, width);
  }
  m_contentSize = axes.vertical ? Size(width, along) : Size(along, width);
}

Size CollectionViewFlowLayout::collectionViewContentSize() const { return m_contentSize; }

Rect CollectionViewFlowLayout::placedHeader(const SectionGeometry& section) const {
  CollectionView* view = collectionView();
  if (!m_pinHeaders || !view || section.header.isEmpty()) return section.header;
  const Axes axes{m_direction == CollectionViewScrollDirection::Vertical};
  const double visibleStart = axes.vertical ? view->contentOffset().y + view->adjustedContentInset().top
                                            : view->contentOffset().x + view->adjustedContentInset().left;
  // Pushed away by the end of the section's items (the footer's start).
  const double bodyEnd = section.footer.isEmpty() ? axes.maxAlong(section.frame) : axes.minAlong(section.footer);
  const double depth = axes.maxAlong(section.header) - axes.minAlong(section.header);
  const double natural = axes.minAlong(section.header);
  const double position = std::max(natural, std::min(visibleStart, bodyEnd - depth));
  return axes.withAlong(section.header, position);
}

Rect CollectionViewFlowLayout::placedFooter(const SectionGeometry& section) const {
  CollectionView* view = collectionView();
  if (!m_pinFooters || !view || section.footer.isEmpty()) return section.footer;
  const Axes axes{m_direction == CollectionViewScrollDirection::Vertical};
  const Rect bounds = view->bounds();
  const double visibleEnd = axes.vertical ? bounds.maxY() - view->adjustedContentInset().bottom
                                          : bounds.maxX() - view->adjustedContentInset().right;
  const double bodyStart = section.header.isEmpty() ? axes.minAlong(section.frame) : axes.maxAlong(section.header);
  const double depth = axes.maxAlong(section.footer) - axes.minAlong(section.footer);
  const double natural = axes.minAlong(section.footer);
  const double position = std::min(natural, std::max(visibleEnd - depth, bodyStart));
  return axes.withAlong(section.footer, position);
}

CollectionViewLayoutAttributes CollectionViewFlowLayout::supplementaryAttributes(const std::string& kind,
                                                                                 int section) const {
  const bool header = kind == CollectionElementKind::SectionHeader;
  const SectionGeometry& geometry = m_sections[section];
  auto attributes = CollectionViewLayoutAttributes::forSupplementaryView(kind, IndexPath(section, 0));
  attributes.setFrame(header ? placedHeader(geometry) : placedFooter(geometry));
  const bool pinned = header ? m_pinHeaders : m_pinFooters;
  attributes.setZIndex(pinned ? kPinnedZIndex : kSupplementaryZIndex);
  return attributes;
}

LayoutAttributesList CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
  LayoutAttributesList list;
  for (int s = 0; s < static_cast<int>(m_sections.size()); ++s) {
    const SectionGeometry& geometry = m_sections[s];
    if (!geometry.frame.intersects(rect) && !(geometry.frame.isEmpty() && rect.contains(geometry.frame.origin)))
      continue;
    if (!geometry.header.isEmpty()) {
      auto header = supplementaryAttributes(CollectionElementKind::SectionHeader, s);
      if (header.frame().intersects(rect)) list.push_back(header);
    }
    for (int i = 0; i < static_cast<int>(geometry.items.size()); ++i) {
      if (!geometry.items[i].intersects(rect)) continue;
      auto cell = CollectionViewLayoutAttributes::forCell(IndexPath(s, i));
      cell.setFrame(geometry.items[i]);
      list.push_back(cell);
    }
    if (!geometry.footer.isEmpty()) {
      auto footer = supplementaryAttributes(CollectionElementKind::SectionFooter, s);
      if (footer.frame().intersects(rect)) list.push_back(footer);
    }
  }
  return list;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& path) const {
  if (path.section < 0 || path.section >= static_cast<int>(m_sections.size())) return std::nullopt;
  const auto& items = m_sections[path.section].items;
  if (path.item < 0 || path.item >= static_cast<int>(items.size())) return std::nullopt;
  auto cell = CollectionViewLayoutAttributes::forCell(path);
  cell.setFrame(items[path.item]);
  return cell;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& path) const {
  if (path.section < 0 || path.section >= static_cast<int>(m_sections.size())) return std::nullopt;
  const SectionGeometry& geometry = m_sections[path.section];
  if (kind == CollectionElementKind::SectionHeader && !geometry.header.isEmpty())
    return supplementaryAttributes(kind, path.section);
  if (kind == CollectionElementKind::SectionFooter && !geometry.footer.isEmpty())
    return supplementaryAttributes(kind, path.section);
  return std::nullopt;
}

}  // namespace tk
