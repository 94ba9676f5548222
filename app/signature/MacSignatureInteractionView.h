#pragma once

// The frame drawn around the signature while it is placed on the desktop: a thin black outline with a
// round handle on each corner. Dragging a handle resizes the signature about the opposite corner with its
// aspect ratio kept; hovering over a handle shows the matching diagonal resize cursor. The frame moves
// and scales nothing itself: the placement controller (PlacementViewController) sizes, centres and turns
// it to match the placed signature, hands it its hover, press and pan gestures first, and hears the resize
// through three closures. Main thread.
//
// Rules:
// - The outline and the handles keep one size on screen (the outline one window point wide, each handle a
//   14-point circle with a 2-point white rim) whatever the painting's zoom and the signature's scale:
//   every layout pass measures how many of this view's points make a window point.
// - The outline and handles sit in a background view inset from the bounds by edgeInsets (negative
//   insets put it outside, standing the frame off the signature).
// - The gesture handlers answer true when the event concerned a handle and was dealt with here, false
//   when the caller should treat it; a pan with an active handle is always taken.
// - During a drag the frame itself does not change: the translation always refers to the geometry at the
//   drag's start, and the new frame is reported as this view's outer rectangle scaled like the background.
// - A resize never gives a rectangle narrower or lower than 2 points.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/views/View.h"

class MacSignatureInteractionView;
using MacSignatureInteractionViewPtr = std::shared_ptr<MacSignatureInteractionView>;

class MacSignatureInteractionView : public tk::View {
public:
  using ScaleBlock = std::function<void(const tk::Rect& startFrame, const tk::Rect& newFrame)>;

  static constexpr double kHandleSide = 14.0;
  static constexpr double kHandleBorderWidth = 2.0;
  static constexpr double kMinimumSide = 2.0;
  // The cursor names of the two diagonals (CursorUtility::cursorNamed).
  static constexpr const char* kTopLeftBottomRightCursorName = "_windowResizeNorthWestSouthEastCursor";
  static constexpr const char* kTopRightBottomLeftCursorName = "_windowResizeNorthEastSouthWestCursor";

  // A corner handle: a round view that carries the name of its resize cursor.
  class HandleView : public tk::View {
  public:
    using tk::View::View;
    const std::string& cursorName() const { return m_cursorName; }
    void setCursorName(std::string name) { m_cursorName = std::move(name); }

  private:
    std::string m_cursorName;
  };

  explicit MacSignatureInteractionView(const tk::Rect& frame);
  static MacSignatureInteractionViewPtr make(const tk::Rect& frame);

  void layoutSubviews() override;
  // The outline width and the handle sizes for the current window scale.
  void updateBorderAndHandleSizes();
  // The background view inset by edgeInsets, the handles on its corners.
  void positionViews();

  // Top left, top right, bottom left, bottom right.
  std::vector<HandleView*> handleViews() const;
  HandleView* topLeftHandleView() const { return m_handles[0].get(); }
  HandleView* topRightHandleView() const { return m_handles[1].get(); }
  HandleView* bottomLeftHandleView() const { return m_handles[2].get(); }
  HandleView* bottomRightHandleView() const { return m_handles[3].get(); }
  tk::View* borderView() const { return m_borderView.get(); }
  tk::View* backgroundView() const { return m_backgroundView.get(); }
  // The first handle (in handleViews order) whose bounds hold the recogniser's location; null if none.
  HandleView* handleViewForRecognizer(const tk::GestureRecognizer& recognizer) const;

  // --- Gestures (the placement controller's recognisers) ---
  bool handleHoverGesture(tk::GestureRecognizer& recognizer);
  bool handleLongPressGesture(tk::GestureRecognizer& recognizer);
  bool handlePanGesture(tk::GestureRecognizer& recognizer);

  // The rectangle f resized by dragging the handle v by the translation, about the opposite corner (the
  // aspect ratio of f kept when asked, the result fitted inside and holding that corner).
  tk::Rect newFrameFromInitialFrame(const tk::Rect& f, const tk::Point& translation, const tk::View* v,
                                    bool keepingAspectRatio) const;

  // --- State ---
  HandleView* activeHandle() const { return m_activeHandle; }
  void setActiveHandle(HandleView* handle) { m_activeHandle = handle; }
  const ScaleBlock& willBeginScaleBlock() const { return m_willBeginScaleBlock; }
  void setWillBeginScaleBlock(ScaleBlock block) { m_willBeginScaleBlock = std::move(block); }
  const ScaleBlock& scaleBlock() const { return m_scaleBlock; }
  void setScaleBlock(ScaleBlock block) { m_scaleBlock = std::move(block); }
  const ScaleBlock& willFinishScaleBlock() const { return m_willFinishScaleBlock; }
  void setWillFinishScaleBlock(ScaleBlock block) { m_willFinishScaleBlock = std::move(block); }
  const tk::Point& translation() const { return m_translation; }
  const tk::Point& startPoint() const { return m_startPoint; }
  const tk::Rect& startFrame() const { return m_startFrame; }
  const tk::Rect& startBackgroundFrame() const { return m_startBackgroundFrame; }
  const tk::EdgeInsets& edgeInsets() const { return m_edgeInsets; }
  // Stored only; taken up at the next layout.
  void setEdgeInsets(const tk::EdgeInsets& insets) { m_edgeInsets = insets; }

private:
  void initialize();
  std::shared_ptr<HandleView> createHandleView();
  // The frame reported for the stored translation.
  tk::Rect newFrame() const;

  HandleView* m_activeHandle = nullptr;
  ScaleBlock m_willBeginScaleBlock;
  ScaleBlock m_scaleBlock;
  ScaleBlock m_willFinishScaleBlock;
  std::array<std::shared_ptr<HandleView>, 4> m_handles;
  tk::ViewPtr m_borderView;
  tk::ViewPtr m_backgroundView;
  tk::Point m_translation;
  tk::Point m_startPoint;
  tk::EdgeInsets m_edgeInsets;
  tk::Rect m_startFrame;
  tk::Rect m_startBackgroundFrame;
};
