#pragma once

// The small cells the desktop side bars are assembled from. Main thread.
// - MacCollectionViewCell: a left-aligned title, optionally with a separator line three quarters down
//   (centred when the title is empty), and room for one content view.
// - MacButtonCollectionViewCell: one desktop button across the side bar's width, centred in the cell.
// - MacDropDownButtonCollectionViewCell: the same, whose button opens a menu built afresh each time.
// - ExpandableCollectionViewCell: the plain demonstration cell of the expandable lists.
// Cells that show colours fixed at the moment they were applied (button shadows) restyle themselves when
// their traits change.

#include <functional>
#include <memory>
#include <string>

#include "app/controls/MacButton.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/CollectionViewCell.h"
#include "platform/toolkit/views/Label.h"

class MacCollectionViewCell : public tk::CollectionViewCell {
public:
  explicit MacCollectionViewCell(const tk::Rect& frame = tk::Rect());

  // The semibold system font at 17 of the side bars' cells.
  static tk::Font defaultCollectionCellFont();

  const tk::LabelPtr& label() const { return m_label; }
  // Present while showLine is true.
  const tk::ViewPtr& lineView() const { return m_lineView; }
  bool showLine() const { return m_lineView != nullptr; }
  void setShowLine(bool show);
  void setText(const std::string& text);
  // Adds the view over the cell's bounds.
  void setCellView(const tk::ViewPtr& view);

  void layoutSubviews() override;
  void prepareForReuse() override;

private:
  tk::LabelPtr m_label;
  tk::ViewPtr m_lineView;
};

class MacButtonCollectionViewCell : public tk::CollectionViewCell {
public:
  using ButtonBlock = std::function<void()>;

  explicit MacButtonCollectionViewCell(const tk::Rect& frame = tk::Rect());

  const MacButtonPtr& button() const { return m_button; }
  // The title for the normal state, and the block run when the button is pressed (replacing the last).
  void setButtonText(const std::string& title, ButtonBlock block);
  // True makes the button the small height; false leaves it as it is.
  void setUseSmallButton(bool small);
  void setButtonColor(const tk::Color& color);
  void setEnabled(bool enabled);
  bool hasTitle() const;

  void layoutSubviews() override;
  void traitCollectionDidChange(const tk::TraitCollection& previous) override;

protected:
  MacButtonPtr m_button;
  tk::Control::ActionId m_blockAction = 0;
};

class MacDropDownButtonCollectionViewCell : public MacButtonCollectionViewCell {
public:
  // Builds the menu each time it is about to open.
  using MenuBlock = std::function<tk::MenuPtr(tk::Action* action)>;

  explicit MacDropDownButtonCollectionViewCell(const tk::Rect& frame = tk::Rect());

  // The title, and the block that builds the button's menu; the button shows its menu when pressed.
  void setButtonText(const std::string& title, MenuBlock menuBlock);
  using MacButtonCollectionViewCell::setButtonText;
  // Keeps the button centred.
  void setUseSmallButton(bool small);

  void prepareForReuse() override;

private:
  tk::Control::ActionId m_menuAction = 0;
};

class ExpandableCollectionViewCell : public tk::CollectionViewCell {
public:
  static constexpr const char* kText = "Test";

  explicit ExpandableCollectionViewCell(const tk::Rect& frame = tk::Rect());
  const tk::LabelPtr& label() const { return m_label; }

private:
  tk::LabelPtr m_label;
};
