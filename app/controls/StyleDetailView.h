#pragma once

// The arc of detail levels: five round level buttons (levels 0 to 4, tags level + 1, least to most
// detail) on a circle near the bottom edge of the view, over a dark band, and a coloured dot that turns
// along the arc to the selected level.
//
// The circle passes through the bottom corners of the view and 56 points above the middle of its bottom
// edge, moved 30 points up: radius W²/448 + 28 for a view W points wide. The buttons sit 13 points
// outside it, spread from 128 points left of the middle to 128 points right of it (four gaps of a 44-point
// button and 20 points), so level 2 stands at the top. The dot rides on a square holding the circle
// (circularView) which is turned about its centre: level 2 at no rotation, levels 0 and 4 at minus and
// plus half the arc's angle.
//
// A tap on a level selects it with a spring and tells block the level. A drag, on the arc itself or
// reported by the holder (panningDidStart, panningDidChange with points in the arc's coordinates,
// panningDidFinish), turns the dot to the nearest level as the finger moves and selects that level when
// the drag ends. The arc is laid out on the first layout with a size and again whenever the size
// changes. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/layers/ShapeLayer.h"
#include "platform/toolkit/views/View.h"

class StyleDetailView;
using StyleDetailViewPtr = std::shared_ptr<StyleDetailView>;

class StyleDetailView : public tk::View {
public:
  using Block = std::function<void(long level)>;

  static constexpr int kLevelCount = 5;
  static constexpr double kButtonSide = 44.0;
  static constexpr double kButtonGap = 20.0;
  static constexpr double kSelectionSide = 26.4;
  // The level buttons' and the band's distance outside the circle.
  static constexpr double kDistanceFromCircle = 13.0;
  // The band runs this far past the first and the last button's directions.
  static constexpr double kBandOverhang = 6.0;
  static constexpr double kSpringDuration = 0.6;
  static constexpr double kSpringDamping = 0.8;
  static constexpr double kSpringVelocity = 3.0;
  static constexpr double kPressedScale = 0.8;

  explicit StyleDetailView(const tk::Rect& frame = tk::Rect());
  static StyleDetailViewPtr make(const tk::Rect& frame = tk::Rect());

  // The radius of the circle through (0, H), (W/2, H − 56) and (W, H).
  static double circleRadius(double width);

  // The selected level, or −1 while nothing is selected.
  long selectedLevel() const;
  // Without animation, telling block.
  void setSelected(long level) { setSelected(level, false); }
  void setSelected(long level, bool animated) { setSelected(level, animated, true); }
  // Selects the button tagged level + 1. A level outside 0...4 empties the selection, with a log line;
  // the dot stays and block is not told.
  void setSelected(long level, bool animated, bool raiseBlock);
  void setSelectedButton(tk::Button* button, bool animated) { setSelectedButton(button, animated, true); }
  void setSelectedButton(tk::Button* button, bool animated, bool raiseBlock);
  const Block& block() const { return m_block; }
  void setBlock(Block block) { m_block = std::move(block); }
  // The dot's colour; the view keeps no other copy.
  tk::Color selectionColor() const;
  void setSelectionColor(const tk::Color& color);

  // Turns the dot to the selected button (no selection: nothing moves), or to the given one.
  void setTransformForSelectionView();
  void setTransformForSelectionView(const tk::Button* button);
  // The rotation that brings the dot to a button.
  double rotationForButton(const tk::Button& button) const;

  void handlePanGesture(tk::GestureRecognizer& recognizer);
  void panningDidStart();
  // point in the arc's coordinates.
  void panningDidChange(const tk::Point& point);
  void panningDidFinish();
  // The level under the finger while panning, or −1 outside a drag.
  long dragLevel() const;

  // Sizes circle as the square around the arc's circle, its centre (W/2, H − 56 + r − 30) of container;
  // with addShapeLayer, circle also gets a yellow oval layer. Answers the radius r.
  double setCircularView(tk::View* circle, const tk::View* container, bool addShapeLayer);

  void layoutSubviews() override;

  tk::Button* buttonForLevel(long level) const;
  const std::vector<tk::ButtonPtr>& buttonViews() const { return m_buttonViews; }
  const std::vector<tk::ViewPtr>& innerButtonViews() const { return m_innerButtonViews; }
  tk::Button* selectedButtonView() const { return m_selectedButtonView; }
  tk::Button* panView() const { return m_panView; }
  const tk::ViewPtr& circularView() const { return m_circularView; }
  const tk::ViewPtr& selectionView() const { return m_selectionView; }
  const tk::ViewPtr& arcView() const { return m_arcView; }
  // The band's layer, or null before the first layout.
  tk::ShapeLayer* arcLayer() const;
  double angleRange() const { return m_angleRange; }
  const std::shared_ptr<tk::GestureRecognizer>& panRecognizer() const { return m_panRecognizer; }

private:
  void initialize();
  void animateSpring(std::function<void()> changes);

  Block m_block;
  tk::ViewPtr m_arcView;
  tk::ViewPtr m_circularView;
  tk::ViewPtr m_selectionView;
  std::vector<tk::ButtonPtr> m_buttonViews;
  std::vector<tk::ViewPtr> m_innerButtonViews;
  tk::Button* m_selectedButtonView = nullptr;
  tk::Button* m_panView = nullptr;
  std::shared_ptr<tk::GestureRecognizer> m_panRecognizer;
  double m_angleRange = 0.0;
  // The size last laid out; zero at first, so a view of zero size is never laid out.
  tk::Size m_laidOutSize;
};
