#include "app/controls/MacCollectionViewCellReusableView.h"

#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"

MacCollectionViewCellReusableView::MacCollectionViewCellReusableView(const tk::Rect& frame)
    : tk::CollectionReusableView(frame) {
  setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
}

MacCollectionViewCellReusableViewPtr MacCollectionViewCellReusableView::make(const tk::Rect& frame) {
  return std::make_shared<MacCollectionViewCellReusableView>(frame);
}

void MacCollectionViewCellReusableView::configureWithCells(const std::vector<tk::ViewPtr>& cells, double spacing,
                                                           double xOffset, double yOffset) {
  double y = yOffset;
  for (const tk::ViewPtr& cell : cells) {
    if (!cell) {
      QV::Foundation::CLog::Line("MacCollectionViewCellReusableView::configureWithCells: a cell is null; skipped");
      continue;
    }
    const tk::Size size = cell->bounds().size;
    cell->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
    cell->setFrame(tk::Rect(xOffset, y, size.width, size.height));
    addSubview(cell);
    y += size.height + spacing;
  }
  const tk::Rect own = frame();
  setFrame(tk::Rect(own.origin.x, own.origin.y, own.size.width, y));
}
