#pragma once

// The left column of the desktop window: the editing screen's strip of edit-type buttons at the top, and
// under it the selection side bar of the current edit type (styles, colours or canvases). All three side
// bars are made once; switching the edit type swaps which one hangs below the strip. Main thread.
//
// Geometry: the background view is kWidth wide and as high as the column; the strip keeps its own height
// b at the top, and the current side bar takes (0, b, kWidth, height - b). An edit type without a side
// bar (outside 0..2) leaves the column with the strip alone.

#include <array>
#include <memory>

#include "platform/toolkit/View.h"
#include "platform/toolkit/ViewController.h"

class SelectionColumnViewController : public tk::ViewController {
public:
  static constexpr int kEditTypeCount = 3;

  SelectionColumnViewController();
  static std::shared_ptr<SelectionColumnViewController> make();

  static double width();

  // The strip over the lists (null: none, the lists start at the top).
  void setEditTypeStrip(tk::ViewPtr strip);
  const tk::ViewPtr& editTypeStrip() const { return m_strip; }
  // The side bar of an edit type (0 style, 1 colour, 2 canvas); other types are refused (a log line).
  void setSelectionSideBar(int editType, tk::ViewControllerPtr sideBar);
  // The side bar of the edit type, or null (also for types outside 0..2).
  tk::ViewControllerPtr selectionSideBar(int editType) const;
  // Puts the edit type's side bar into the column; outside 0..2 the current one leaves and none shows.
  void setCurrentEditType(int editType);
  // The side bar in the column, or null.
  const tk::ViewControllerPtr& currentSideBar() const { return m_current; }

  const tk::ViewPtr& backgroundView() const { return m_background; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

private:
  void layoutColumn();

  tk::ViewPtr m_background;
  tk::ViewPtr m_strip;
  std::array<tk::ViewControllerPtr, kEditTypeCount> m_sideBars;
  tk::ViewControllerPtr m_current;
};
