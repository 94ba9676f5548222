#pragma once

// A horizontal strip of text items in a scroll view that snaps so that one item sits in the middle, like
// a wheel picker laid on its side: the canvas print's size, frame and product pickers of the sharing
// screen. The item in the middle when scrolling stops, or a tapped item, becomes the selected item: it
// gets a solid background of the picker's colour and the picker reports its text through selectedBlock.
// setSelectedItem selects without reporting.
//
// All items have one width: itemWidth, or with autoWidth the width of the last text that was wider than
// the running width, plus 40 (measured in order in the default font). The strip starts half a free width
// in, so every item can reach the middle: with a strip 320 wide and items 120 wide the first item starts
// at 100, and item i is centred at offset i x 120. Main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/ScrollView.h"

class PickerViewController;
using PickerViewControllerPtr = std::shared_ptr<PickerViewController>;

class PickerViewController : public tk::ViewController, public tk::ScrollViewDelegate {
public:
  static constexpr const char* kNibName = "PickerViewController";
  static constexpr double kDefaultItemWidth = 120.0;
  // Added to a text wider than the running item width.
  static constexpr double kTextPadding = 40.0;
  static constexpr double kCenteringDuration = 0.2;
  static constexpr int kDarknessTag = 1;
  // The picker's frame before its holder sizes it.
  static constexpr double kDefaultWidth = 320.0;
  static constexpr double kDefaultHeight = 44.0;

  using SelectedBlock = std::function<void(const std::string& item)>;

  static PickerViewControllerPtr make();
  PickerViewController();
  ~PickerViewController() override;

  // The item width for texts of these measured widths (see the file comment).
  static double itemWidthFor(const std::vector<double>& textWidths, double itemWidth, bool autoWidth);
  // The index of the item nearest offset among items whose centred offsets are given, in strip order:
  // the scan stops at the first item not strictly nearer than the best so far (ties keep the earlier).
  // -1 without items.
  static int nearestItem(double offset, const std::vector<double>& centredOffsets);

  void setItems(const std::vector<std::string>& items);
  // Selects the item with this text without reporting it; a text that is no item changes nothing.
  void setSelectedItem(const std::string& item);
  // The text of the selected item; empty when none is selected.
  std::string selectedItem() const;
  // Selects the item's button (touched: reported through selectedBlock).
  void setSelected(tk::Button* button, bool touched);
  // Selects the item nearest the middle, reported, when snapToNearestItem is set.
  void snapToNearestItem(tk::ScrollView& scrollView);

  const tk::ScrollViewPtr& scrollView() { return (view(), m_scrollView); }
  const tk::Color& pickerColor() const { return m_pickerColor; }
  void setPickerColor(const tk::Color& color);
  double pickerDarkness() const { return m_pickerDarkness; }
  void setPickerDarkness(double darkness);
  const tk::Color& itemColor() const { return m_itemColor; }
  void setItemColor(const tk::Color& color) { m_itemColor = color; }
  double itemWidth() const { return m_itemWidth; }
  void setItemWidth(double width) { m_itemWidth = width; }
  double actualItemWidth() const { return m_actualItemWidth; }
  bool autoWidth() const { return m_autoWidth; }
  void setAutoWidth(bool value) { m_autoWidth = value; }
  bool snapsToNearestItem() const { return m_snapToNearestItem; }
  void setSnapToNearestItem(bool value) { m_snapToNearestItem = value; }
  bool centerSelection() const { return m_centerSelection; }
  void setCenterSelection(bool value) { m_centerSelection = value; }
  void setSelectedBlock(SelectedBlock block) { m_selectedBlock = std::move(block); }
  tk::Button* selectedButton() const { return m_selectedButton; }
  // The item buttons by text (a later item of the same text replaces an earlier one here).
  const std::map<std::string, tk::ButtonPtr>& itemToButton() const { return m_itemToButton; }

  // --- tk::ViewController ---
  void loadView() override;
  void viewDidLoad() override;

  // --- tk::ScrollViewDelegate ---
  void scrollViewDidEndDragging(tk::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(tk::ScrollView& scrollView) override;

private:
  static std::string textOf(const tk::Button& button);

  tk::ScrollViewPtr m_scrollView;
  tk::Color m_pickerColor;
  double m_pickerDarkness = 0.0;
  tk::Color m_itemColor = tk::Color::whiteColor();
  double m_itemWidth = kDefaultItemWidth;
  double m_actualItemWidth = kDefaultItemWidth;
  bool m_autoWidth = true;
  bool m_snapToNearestItem = true;
  bool m_centerSelection = true;
  std::map<std::string, tk::ButtonPtr> m_itemToButton;
  SelectedBlock m_selectedBlock;
  tk::Button* m_selectedButton = nullptr;
};
