#pragma once

// A row of a table view: a collection view cell with the table's standard content. Main thread.
//
// Standard content, made on first use and laid out by the cell: an image view at the leading edge, the
// text label beside it, and (for the subtitle and value styles) a detail text label under it or at the
// trailing edge; an accessory at the trailing edge (the check mark and the other toolkit types, or an
// accessory view of the screen's own, which wins). The cell has a selected-background view of the
// toolkit's light grey from the start; screens may replace it. A thin separator runs along the bottom,
// from the separator inset, while the table shows separators.
//
// While the table is editing, a delete control appears at the leading edge and the content moves aside
// for it; tapping the control asks the table to commit the deletion of the row.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/CollectionViewCell.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

namespace tk {

class Button;
class TableViewCell;
using TableViewCellPtr = std::shared_ptr<TableViewCell>;

// The toolkit's cell styles.
enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
// The toolkit's accessory types.
enum class TableViewCellAccessoryType {
  None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3, DetailButton = 4
};
// The toolkit's selection styles: None shows no selected background.
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

class TableViewCell : public CollectionViewCell {
public:
  static constexpr double kAccessoryWidth = 38.0;
  static constexpr double kEditingControlWidth = 38.0;
  static constexpr double kMargin = 16.0;

  explicit TableViewCell(const Rect& frame = Rect(0, 0, 320, 44), TableViewCellStyle style = TableViewCellStyle::Default);
  // A cell made by hand under a reuse identifier (queued for reuse like a registered one).
  TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier);
  ~TableViewCell() override;
  static TableViewCellPtr make(TableViewCellStyle style = TableViewCellStyle::Default,
                               const std::string& reuseIdentifier = {});

  TableViewCellStyle style() const { return m_style; }

  // --- Standard content ---
  Label& textLabel();
  // Null in the default style.
  Label* detailTextLabel();
  ImageView& imageView();

  TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
  void setAccessoryType(TableViewCellAccessoryType type);
  const ViewPtr& accessoryView() const { return m_accessoryView; }
  // The accessory the cell shows: the screen's own view, else the drawn one of the type, else null.
  View* displayedAccessoryView() const { return m_accessoryView ? m_accessoryView.get() : m_standardAccessory.get(); }
  void setAccessoryView(ViewPtr view);
  TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
  void setSelectionStyle(TableViewCellSelectionStyle style);

  // --- Set by the table ---
  bool isEditing() const { return m_editing; }
  void setEditing(bool editing, bool animated);
  bool showsSeparator() const { return m_showsSeparator; }
  void setSeparator(bool shown, const Color& color, const EdgeInsets& inset);

  void layoutSubviews() override;
  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;

private:
  friend class TableView;
  class AccessoryMark;
  void updateAccessory();
  void updateSelectedBackgroundVisibility();

  TableViewCellStyle m_style;
  LabelPtr m_textLabel;
  LabelPtr m_detailTextLabel;
  ImageViewPtr m_imageView;
  TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
  ViewPtr m_accessoryView;
  ViewPtr m_standardAccessory;  // the drawn accessory of the type
  TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
  bool m_editing = false;
  std::shared_ptr<Button> m_deleteControl;
  std::function<void(TableViewCell&)> m_onDelete;  // set by the table
  bool m_showsSeparator = false;
  EdgeInsets m_separatorInset;
  ViewPtr m_separator;
};

}  // namespace tk
