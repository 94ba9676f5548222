#pragma once

// One item of a selection side bar: a selection display (SelectionCellDisplay) centred in the cell. A
// section heading is drawn as an upright tab: the display is 80 points shorter than it was made and its
// tab is turned a quarter turn, with the tab's text kept upright relative to the tab. The display's layer
// is rasterised at the screen's scale. Without an installed display the cell is empty and every call does
// nothing. Main thread.

#include <memory>
#include <optional>

#include "app/shell/SelectionCellDisplay.h"
#include "platform/toolkit/views/CollectionViewCell.h"

class MacSelectionCollectionViewCell : public tk::CollectionViewCell {
public:
  // How much shorter a heading's display is, top and bottom each.
  static constexpr double kSeparatorInset = 40.0;

  explicit MacSelectionCollectionViewCell(const tk::Rect& frame = tk::Rect());
  ~MacSelectionCollectionViewCell() override;

  const std::shared_ptr<tk::Object>& object() const { return m_object; }
  // Keeps the item; refresh shows it.
  void setObject(std::shared_ptr<tk::Object> object);
  SelectionCellDisplay* displayView() const { return m_display.get(); }
  // The display's bounds as it was made.
  const tk::Rect& defaultDisplayViewBounds() const { return m_defaultDisplayViewBounds; }

  // Shows the item and centres the display in the cell.
  void refresh();
  // Drops the thumbnail and refreshes, so that the thumbnail is fetched again.
  void refreshWithImage();
  // Refreshes and tints the display.
  void refreshWithTintColor(const std::optional<tk::Color>& color);

  // The display drops its thumbnail and shows nothing.
  void prepareForReuse() override;

private:
  std::unique_ptr<SelectionCellDisplay> m_display;
  std::shared_ptr<tk::Object> m_object;
  tk::Rect m_defaultDisplayViewBounds;
};
