#pragma once

// The rectangle that frames the crop inside the crop view: a border drawn from a stretchable frame image,
// a grid of thirds (major lines) and of ninths (minor lines), and eight handles (CropRectResizeView), one
// on each corner and one on each edge. Main thread.
//
// Rules:
// - Dragging a handle reshapes the rectangle from the frame it had when the drag began (initialRect) by
//   the whole translation since then (cropRectMakeWithResizeView): an edge moves its own side, a corner
//   its two sides. With keepingAspectRatio the shape keeps fixedAspectRatio (short side over long side,
//   taken when keeping is switched on): an edge keeps its basis, a corner takes the height as basis when
//   it moved further up or down than sideways (a tie takes the width), and a corner keeps the opposite
//   corner in place. Never below the size of two handles (88 x 88): a side that would be smaller is set
//   to the minimum with its far edge where the frame had it before the step; the minimum wins over the
//   ratio. Nothing here keeps the rectangle on the picture: the delegate (the crop view) caps it.
// - The delegate hears the beginning, every step and the end of a drag; it need not answer any of them.
// - Only the handles take touches (hitTest): touches between them reach the picture below.
// - Each corner handle is centred on its corner and each edge handle fills its edge between two corners,
//   44 points thick and centred on the edge, so half of every handle lies outside the rectangle.
// - On the desktop each handle shows the resize cursor of its direction while the pointer is over it or
//   it is dragged; the cursors follow the crop view's quarter turns (updateCursorsForRotation).
// - The rectangle view has no transform of its own: it turns with the crop view.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/input/HoverGestureRecognizer.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

class CropRectView;
class CropRectResizeView;

class CropRectResizeViewDelegate {
public:
  virtual ~CropRectResizeViewDelegate() = default;
  virtual void cropRectResizeViewDidBeginResizing(CropRectResizeView&) {}
  virtual void cropRectResizeViewDidResize(CropRectResizeView&) {}
  virtual void cropRectResizeViewDidEndResizing(CropRectResizeView&) {}
};

class CropRectViewDelegate {
public:
  virtual ~CropRectViewDelegate() = default;
  virtual void cropRectViewDidBeginEditing(CropRectView&) {}
  virtual void cropRectViewEditingChanged(CropRectView&) {}
  virtual void cropRectViewDidEndEditing(CropRectView&) {}
};

// One handle: always 44 x 44 points when made (the frame's origin is kept); a pan drags it, a hover shows
// its cursor.
class CropRectResizeView : public tk::View {
public:
  static constexpr double kSize = 44.0;

  explicit CropRectResizeView(const tk::Rect& frame = tk::Rect());
  static std::shared_ptr<CropRectResizeView> make(const tk::Rect& frame = tk::Rect());

  CropRectResizeViewDelegate* delegate() const { return m_delegate; }
  void setDelegate(CropRectResizeViewDelegate* delegate) { m_delegate = delegate; }
  const std::string& cursorName() const { return m_cursorName; }
  void setCursorName(std::string name) { m_cursorName = std::move(name); }
  // The drag's translation now, in the rectangle view's coordinates, in whole points.
  const tk::Point& translation() const { return m_translation; }
  // As a drag step would set it (whoever drives a drag without the recogniser).
  void setTranslation(const tk::Point& translation) { m_translation = translation; }
  const tk::PanGestureRecognizerPtr& panGesture() const { return m_pan; }
  const tk::HoverGestureRecognizerPtr& hoverGestureRecognizer() const { return m_hover; }

  // The drag as its recogniser reports it: began, changed (the cursor shows and the translation follows,
  // rounded to whole points), ended or cancelled.
  void handlePan(tk::GestureRecognizer& recognizer);
  // The handle's cursor while the pointer hovers; the arrow once it has left.
  void handleHoverGesture(tk::GestureRecognizer& recognizer);

private:
  CropRectResizeViewDelegate* m_delegate = nullptr;
  tk::PanGestureRecognizerPtr m_pan;
  tk::HoverGestureRecognizerPtr m_hover;
  std::string m_cursorName;
  tk::Point m_startPoint;
  tk::Point m_translation;
};

using CropRectResizeViewPtr = std::shared_ptr<CropRectResizeView>;

class CropRectView : public tk::View, public CropRectResizeViewDelegate {
public:
  // The border image's corners, which do not stretch, and how far it reaches beyond the bounds.
  static constexpr double kBorderCapInset = 23.0;
  static constexpr double kBorderOutset = 2.0;
  // The desktop's window-resize cursors the handles show.
  static constexpr const char* kCursorNorthWestSouthEast = "_windowResizeNorthWestSouthEastCursor";
  static constexpr const char* kCursorNorthEastSouthWest = "_windowResizeNorthEastSouthWestCursor";
  static constexpr const char* kCursorNorthSouth = "_windowResizeNorthSouthCursor";
  static constexpr const char* kCursorEastWest = "_windowResizeEastWestCursor";

  explicit CropRectView(const tk::Rect& frame = tk::Rect());
  static std::shared_ptr<CropRectView> make(const tk::Rect& frame = tk::Rect());

  CropRectViewDelegate* delegate() const { return m_delegate; }
  void setDelegate(CropRectViewDelegate* delegate) { m_delegate = delegate; }

  bool showsGridMajor() const { return m_showsGridMajor; }
  // Redraws.
  void setShowsGridMajor(bool shows);
  bool showsGridMinor() const { return m_showsGridMinor; }
  // Redraws.
  void setShowsGridMinor(bool shows);
  bool keepingAspectRatio() const { return m_keepingAspectRatio; }
  // Switched on, the present bounds' short side over long side becomes fixedAspectRatio; switched off,
  // fixedAspectRatio stays.
  void setKeepingAspectRatio(bool keeping);
  double fixedAspectRatio() const { return m_fixedAspectRatio; }
  const tk::Rect& initialRect() const { return m_initialRect; }
  CropRectResizeView* activeResizeView() const { return m_activeResizeView; }

  // Quarter turns of the crop view: 0 or 2 show the handles' own directions, any other count the
  // directions turned by a quarter.
  void updateCursorsForRotation(int rotation);
  // The frame for a drag step of the handle (see the rules).
  tk::Rect cropRectMakeWithResizeView(const CropRectResizeView& handle) const;
  // The rectangle's origin kept; the height follows the width (or the width the height) at
  // fixedAspectRatio, keeping whichever of portrait or landscape the rectangle has.
  tk::Rect constrainedRectWithRectBasisOfWidth(const tk::Rect& rect) const;
  tk::Rect constrainedRectWithRectBasisOfHeight(const tk::Rect& rect) const;

  // The eight handles in subview order.
  CropRectResizeView& topLeftCornerView() const { return *m_topLeft; }
  CropRectResizeView& topRightCornerView() const { return *m_topRight; }
  CropRectResizeView& bottomLeftCornerView() const { return *m_bottomLeft; }
  CropRectResizeView& bottomRightCornerView() const { return *m_bottomRight; }
  CropRectResizeView& topEdgeView() const { return *m_topEdge; }
  CropRectResizeView& leftEdgeView() const { return *m_leftEdge; }
  CropRectResizeView& bottomEdgeView() const { return *m_bottomEdge; }
  CropRectResizeView& rightEdgeView() const { return *m_rightEdge; }
  tk::ImageView& borderView() const { return *m_border; }

  // The grid's lines as drawn (rounded to whole points): the vertical lines' x positions and the
  // horizontal lines' y positions, minor lines first within each third.
  struct GridLine {
    bool vertical = false;
    bool major = false;
    tk::Rect rect;
  };
  std::vector<GridLine> gridLines() const;
  // The border artwork: a frame with marked corners, stretchable beyond its 23-point corners.
  static tk::ImagePtr borderImage();

  void layoutSubviews() override;
  void draw(QPainter& painter, const tk::Rect& rect) override;
  tk::View* hitTest(const tk::Point& point, const tk::Event* event) override;

  void cropRectResizeViewDidBeginResizing(CropRectResizeView& handle) override;
  void cropRectResizeViewDidResize(CropRectResizeView& handle) override;
  void cropRectResizeViewDidEndResizing(CropRectResizeView& handle) override;

private:
  CropRectViewDelegate* m_delegate = nullptr;
  bool m_showsGridMajor = true;
  bool m_showsGridMinor = false;
  bool m_keepingAspectRatio = false;
  double m_fixedAspectRatio = 0.0;
  tk::Rect m_initialRect;
  CropRectResizeView* m_activeResizeView = nullptr;
  tk::ImageViewPtr m_border;
  CropRectResizeViewPtr m_topLeft, m_topRight, m_bottomLeft, m_bottomRight;
  CropRectResizeViewPtr m_topEdge, m_leftEdge, m_bottomEdge, m_rightEdge;
};

using CropRectViewPtr = std::shared_ptr<CropRectView>;
