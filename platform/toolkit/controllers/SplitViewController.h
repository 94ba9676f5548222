#pragma once

// A split view controller of our own: two controllers' views side by side, a primary column of fixed
// width (maximumPrimaryColumnWidth) on the leading or trailing edge and the secondary view filling the
// rest, with a one-point black border line between them. Main thread.
//
// The controllers are not children: only their views are placed in this controller's view, at the
// indexes of their controllers (a view already in place is not moved), with the border on top. Every
// layout of the view sizes the columns (sizeViewControllers):
//
//   edge      mode   secondary                 primary                       border
//   trailing  2      (0, 0, W - M - b, H)      (S width + b, 0, M, H)        (S width, 0, b, H)
//   trailing  1      (0, 0, W, H)              (W, 0, M, H), off the side    (S width, 0, b, H)
//   leading   2      (M + b, 0, W - M - b, H)  (0, 0, M, H)                  (P x + P width, 0, b, H)
//   leading   1      (0, 0, W, H)              (-M, 0, M, H), off the side   (P x + P width, 0, b, H)
//
// with W, H the view's size, M the maximum primary width and b 1 while showBorder (else 0); other modes
// leave the columns where they are. The border is transparent in mode 1. setPreferredDisplayMode lays
// the view out at once, so that a change made inside a View::animate block slides the columns. The
// display mode is the preferred one. The minimum width, background style, gesture flag and delegate are
// kept only.
//
// When the view loads, the border shows and the display mode becomes 1 (secondary only), except where a
// screen set them before: a choice made before the view loaded is kept, not overwritten by the load.

#include <memory>
#include <vector>

#include "platform/toolkit/controllers/ViewController.h"

namespace tk {

class SplitViewController;
using SplitViewControllerPtr = std::shared_ptr<SplitViewController>;

// The toolkit's display modes and primary edges.
enum class SplitViewDisplayMode { Automatic = 0, SecondaryOnly = 1, OneBesideSecondary = 2, OneOverSecondary = 3 };
enum class SplitViewPrimaryEdge { Leading = 0, Trailing = 1 };

// Kept for the screens that set it; never called.
class SplitViewControllerDelegate {
public:
  virtual ~SplitViewControllerDelegate() = default;
};

class SplitViewController : public ViewController {
public:
  SplitViewController();
  ~SplitViewController() override;
  static SplitViewControllerPtr make();

  // Element 0 is the primary, element 1 the secondary.
  const std::vector<ViewControllerPtr>& viewControllers() const { return m_controllers; }
  void setViewControllers(std::vector<ViewControllerPtr> controllers);

  SplitViewDisplayMode preferredDisplayMode() const { return m_preferredDisplayMode; }
  void setPreferredDisplayMode(SplitViewDisplayMode mode);
  SplitViewDisplayMode displayMode() const { return m_preferredDisplayMode; }
  SplitViewPrimaryEdge primaryEdge() const { return m_primaryEdge; }
  void setPrimaryEdge(SplitViewPrimaryEdge edge) { m_primaryEdge = edge; }
  double minimumPrimaryColumnWidth() const { return m_minimumPrimaryColumnWidth; }
  void setMinimumPrimaryColumnWidth(double width) { m_minimumPrimaryColumnWidth = width; }
  double maximumPrimaryColumnWidth() const { return m_maximumPrimaryColumnWidth; }
  void setMaximumPrimaryColumnWidth(double width) { m_maximumPrimaryColumnWidth = width; }
  int primaryBackgroundStyle() const { return m_primaryBackgroundStyle; }
  void setPrimaryBackgroundStyle(int style) { m_primaryBackgroundStyle = style; }
  bool presentsWithGesture() const { return m_presentsWithGesture; }
  void setPresentsWithGesture(bool presents) { m_presentsWithGesture = presents; }
  SplitViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(SplitViewControllerDelegate* delegate) { m_delegate = delegate; }
  bool showBorder() const { return m_showBorder; }
  void setShowBorder(bool show);
  // The line between the columns (made when the view loads).
  View* splitViewBorder() const { return m_border.get(); }

  // Places new controllers' views when they wait to be placed.
  void layoutViewControllersIfNeeded();
  // Sizes the columns and the border (the table above).
  void sizeViewControllers();

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

private:
  std::vector<ViewControllerPtr> m_controllers;
  SplitViewDisplayMode m_preferredDisplayMode = SplitViewDisplayMode::Automatic;
  SplitViewPrimaryEdge m_primaryEdge = SplitViewPrimaryEdge::Leading;
  double m_minimumPrimaryColumnWidth = 0.0;
  double m_maximumPrimaryColumnWidth = 0.0;
  int m_primaryBackgroundStyle = 0;
  bool m_presentsWithGesture = false;
  SplitViewControllerDelegate* m_delegate = nullptr;
  bool m_showBorder = false;
  std::shared_ptr<View> m_border;
  bool m_needsToLayoutNewViewControllers = false;
  // Set by a screen (before the view loaded, the view's defaults then leave them alone).
  bool m_displayModeSet = false;
  bool m_showBorderSet = false;
};

}  // namespace tk
