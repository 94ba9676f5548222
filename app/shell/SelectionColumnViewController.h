#pragma once

// The left column of the desktop window: the editing screen's strip of edit-type buttons at the top, and
// under it the selection side bar of the current edit type (styles, colours or canvases). All three side
// bars are made once; switching the edit type swaps which one hangs below the strip. Main thread.
//
// Geometry: the background view is kWidth wide and as high as the column; the strip keeps its own height
// b at the top, and the current side bar takes (0, b, kWidth, height - b). The adjust edit type (4) has
// no list on the desktop yet (a drag on the painting changes its first item; choosing another comes
// later): its place shows a panel that says so and points to the adjustment sliders. Any other edit type
// without a side bar (the signature's, values outside 0..4) leaves the column with the strip alone.

#include <array>
#include <cstddef>
#include <memory>

#include "app/utilities/EditType.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/View.h"

class NotAvailableViewController;

class SelectionColumnViewController : public tk::ViewController {
public:
  // Side bars of the types with a list: style, colour, canvas.
  static constexpr std::size_t kSideBarCount = 3;
  static constexpr const char* kAdjustTitle = "Adjust";
  static constexpr const char* kAdjustDetail =
      "Dragging left or right on the painting changes Realism here, and in Paint, Color and Canvas the "
      "strength of that tab. Choosing another adjustment to drag comes later; meanwhile the Adjustments "
      "column on the right (View > Show Adjustments) has a slider for each.";

  SelectionColumnViewController();
  static std::shared_ptr<SelectionColumnViewController> make();

  static double width();

  // The strip over the lists (null: none, the lists start at the top).
  void setEditTypeStrip(tk::ViewPtr strip);
  const tk::ViewPtr& editTypeStrip() const { return m_strip; }
  // The side bar of an edit type (0 style, 1 colour, 2 canvas); other types are refused (a log line).
  void setSelectionSideBar(EditType editType, tk::ViewControllerPtr sideBar);
  // The side bar of the edit type (the adjust type's panel for 4), or null (other types outside 0..2).
  tk::ViewControllerPtr selectionSideBar(EditType editType) const;
  // Puts the edit type's side bar into the column; for a type without one the current one leaves and
  // none shows.
  void setCurrentEditType(EditType editType);
  // The side bar in the column, or null.
  const tk::ViewControllerPtr& currentSideBar() const { return m_current; }

  const tk::ViewPtr& backgroundView() const { return m_background; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

private:
  void layoutColumn();

  tk::ViewPtr m_background;
  tk::ViewPtr m_strip;
  std::array<tk::ViewControllerPtr, kSideBarCount> m_sideBars;
  std::shared_ptr<NotAvailableViewController> m_adjustPanel;
  tk::ViewControllerPtr m_current;
};
