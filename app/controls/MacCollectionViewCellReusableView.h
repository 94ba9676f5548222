#pragma once

// A section header or footer of the desktop side bars that stacks a list of cells one below the other
// and takes their height. Main thread.

#include <memory>
#include <vector>

#include "platform/toolkit/views/CollectionReusableView.h"

class MacCollectionViewCellReusableView;
using MacCollectionViewCellReusableViewPtr = std::shared_ptr<MacCollectionViewCellReusableView>;

class MacCollectionViewCellReusableView : public tk::CollectionReusableView {
public:
  explicit MacCollectionViewCellReusableView(const tk::Rect& frame = tk::Rect());
  static MacCollectionViewCellReusableViewPtr make(const tk::Rect& frame = tk::Rect());

  // Each view in turn at (xOffset, running y) at its own size, flexible in width, the running y growing
  // by its height and spacing from yOffset; the reusable view keeps its origin and width and becomes
  // the final running y high. Null views are skipped (a log line).
  void configureWithCells(const std::vector<tk::ViewPtr>& cells, double spacing, double xOffset, double yOffset);
};
