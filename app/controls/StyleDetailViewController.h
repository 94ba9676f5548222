#pragma once

// The detail-level chooser the editing screen lays over its painting: a small round switch 22 points
// above the middle of the bottom edge which, switched on, unfolds an arc of detail-level buttons with a
// spring (from a tenth of its size, 100 points lower) and folds it back when switched off. The user picks
// a level by tapping it or by dragging from the switch along the arc; the drag's end picks the level and
// switches off. Every pick is told to block. While the arc opens or closes the switch takes no touches.
//
// The switch and the arc live in a container the size of the root view, turned by detailViewAngle about
// the switch's centre so that the arc opens the way the screen wants (the switch's content stays
// upright). The root view passes touches within the turned container to it, also where the container
// reaches outside the root's bounds. The arc is made on the first switch-on with the current detail level
// and keeps its selection afterwards; the arc's selection colour follows the colour analysis. Main thread.

#include <functional>
#include <memory>

#include "app/controls/StyleDetailButtonView.h"
#include "app/controls/StyleDetailView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/services/NotificationCenter.h"

class StyleDetailViewController;
using StyleDetailViewControllerPtr = std::shared_ptr<StyleDetailViewController>;

// The geometry of the chooser, in the root view's coordinates.
namespace StyleDetailGeometry {

inline constexpr double kButtonSide = 44.0;
// The switch's centre sits this far above the bottom edge.
inline constexpr double kButtonLift = 22.0;
inline constexpr double kHiddenScale = 0.1;
inline constexpr double kHiddenDrop = 100.0;

// (width / 2, height − 22).
tk::Point buttonCenter(const tk::Size& rootSize);
// The switch's centre in units of the root's size (the container's anchor point); (0.5, 0.5) for an
// empty root.
tk::Point anchorPoint(const tk::Point& buttonCenter, const tk::Size& rootSize);
// The arc's pose while folded: scaled by 0.1, then moved 100 points down.
tk::AffineTransform hiddenTransform();
// Where the arc goes in the container: the container's size, raised so that the switch's centre is the
// middle of the arc's bottom edge.
tk::Rect arcFrame(const tk::Size& containerSize, double buttonCenterY, double rootHeight);

}  // namespace StyleDetailGeometry

// The root view of the chooser.
class StyleDetailViewBackgroundView : public tk::View {
public:
  using tk::View::View;
  // A point within the first subview (the turned container) is that subview's to answer.
  tk::View* hitTest(const tk::Point& point, const tk::Event* event) override;
};

class StyleDetailViewController : public tk::ViewController {
public:
  using Block = std::function<void(long level)>;

  static constexpr double kAnimationDuration = 0.2;

  StyleDetailViewController();
  ~StyleDetailViewController() override;
  static StyleDetailViewControllerPtr make();

  const Block& block() const { return m_block; }
  void setBlock(Block block) { m_block = std::move(block); }

  double detailViewAngle() const { return m_detailViewAngle; }
  // Turns the container about the switch's centre, and the switch's content back.
  void setDetailViewAngle(double radians);

  // Selects the level on the arc without animation and without telling block (state restoration);
  // nothing before the arc exists. raiseBlock is not consulted.
  void setDetailViewLevel(long level, bool raiseBlock);

  // Runs on every change of the switch: shows the arc when on, hides it when off.
  void toggleStyleDetail(bool animated);
  // Turns the switch off when the arc shows, as a press on it does. False when the arc was not showing.
  bool foldArc();
  void animateStyleDetailView(bool show, tk::View::Completion completion = {});

  // Where the arc reaches when it is open, in the root view's coordinates (the level buttons and the band
  // under them, turned with the container); it may reach past the root's bounds. Answered also before the
  // arc is first made.
  tk::Rect openArcBounds();

  // Null until the first switch-on.
  const StyleDetailViewPtr& styleDetailView() const { return m_styleDetailView; }
  // Null until the view loads.
  const StyleDetailButtonViewPtr& styleButton() const { return m_styleButton; }
  const tk::ViewPtr& containerView() const { return m_containerView; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

private:
  void colorAnalysisChanged();
  void makeStyleDetailView();

  Block m_block;
  double m_detailViewAngle = 0.0;
  StyleDetailViewPtr m_styleDetailView;
  StyleDetailButtonViewPtr m_styleButton;
  tk::ViewPtr m_containerView;
  tk::NotificationCenter::Token m_colorObserver = 0;
};
