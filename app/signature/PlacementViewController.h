#pragma once

// The placement of the signature on the painting: one view (the signature as an image view) moved,
// scaled and turned over the painting, and the numbers that store the placement and the transform that
// draws the signature into the painting. Its own view stands in the painting view and is given the
// painting view's bounds; over the placed view it keeps a placement frame (MacSignatureInteractionView)
// whose corner handles resize the signature with the pointer. The editing screen owns one for the run and
// is its delegate. Main thread.
//
// Geometry: W and H are the bounds of the view this controller's view stands in (the painting view;
// 0 without one), SW and SH those of this controller's view; s is the placed view's scale and θ its turn
// (positive clockwise on screen). P is the content preview size and P0 the default one, k the screen's
// scale factor (pixels per point).
//
// Rules:
// - The stored form: a corner code (0 bottom right, 1 bottom left, 2 top right, 3 top left: the corner
//   nearest the signature's centre), the offset of the visible content (the view less its transparent
//   margins) from the two edges at that corner divided by P, the scale as k × 160 × s / P, and θ. Placing
//   with the values read back gives the same placement while P and k stay.
// - A centre is kept within the painting's bounds (the centre, not the signature's edge).
// - A pinch step is taken only while the scaled view stays more than 10 and less than P points wide and
//   high; a rejected step leaves the gesture's scale alone, so it keeps measuring from the last size.
// - A rotation gesture turns within ±π/4 of where it began; setPlacementViewRotation is not limited.
// - Every placement is told to the delegate in three phases (will place, is placing, did place); gestures
//   used together give one will place at the first start and one did place after the last end.
// - transform maps the signature's unit square (y up) onto the painting's (y up); the identity without a
//   placed view.

#include <memory>

#include "app/signature/MacSignatureInteractionView.h"
#include "foundation/CAffineTransform.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/input/HoverGestureRecognizer.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/input/RotationGestureRecognizer.h"

class PlacementViewController;

class PlacementViewControllerDelegate {
public:
  virtual ~PlacementViewControllerDelegate() = default;
  virtual void placementViewControllerWillPlaceView(PlacementViewController& controller, tk::View* view) = 0;
  virtual void placementViewControllerIsPlacingView(PlacementViewController& controller, tk::View* view) = 0;
  virtual void placementViewControllerDidPlaceView(PlacementViewController& controller, tk::View* view) = 0;
};

class PlacementViewController : public tk::ViewController, public tk::GestureRecognizerDelegate {
public:
  enum Origin : int { BottomRight = 0, BottomLeft = 1, TopRight = 2, TopLeft = 3 };

  static constexpr double kStoredScaleFactor = 160.0;
  static constexpr double kDefaultStoredScale = 0.25;
  static constexpr double kMinimumSide = 10.0;
  static constexpr double kMaximumRotation = 0.78539816339744830962;  // π/4
  static constexpr double kFrameStandOff = 0.1;
  static constexpr double kFadeDuration = 0.2;

  PlacementViewController();
  ~PlacementViewController() override;
  static std::shared_ptr<PlacementViewController> make();

  void loadView() override;
  void viewDidLoad() override;

  PlacementViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(PlacementViewControllerDelegate* delegate) { m_delegate = delegate; }

  // --- Placing ---
  // Places a new view (or none): the offset normalised, the scale in the stored form, the insets in the
  // view's own points. The view before goes.
  void setPlacementView(const tk::ViewPtr& view, int origin, const tk::Point& offset, double scale, double rotation,
                        const tk::EdgeInsets& insets = {});
  // Corner 0, offset 10 / P0, the default stored scale, no turn.
  void setPlacementView(const tk::ViewPtr& view);
  const tk::ViewPtr& placementView() const { return m_placementView; }
  MacSignatureInteractionView* interactionView() const { return m_interactionView.get(); }
  // The frame shown instead of the placement frame while a corner is dragged; one for the process.
  static MacSignatureInteractionView* resizePreviewView();

  // --- Showing ---
  void setShowInteractionView(bool show) { setShowInteractionView(show, false); }
  void setShowInteractionView(bool show, bool animated);
  bool showInteractionView() const { return m_showInteractionView; }
  // The placed view's alpha; the frame shows (alpha 1) from 0.5 up, else hides (alpha 0).
  void setPlacementViewAlpha(double alpha);
  double placementViewAlpha() const;
  bool interactionViewHasAlpha() const;
  // Turns the placed view to the angle (no limit) as one placement.
  void setPlacementViewRotation(double radians);

  // --- Geometry ---
  tk::Point centerPointForPlacementView(int origin, const tk::Point& offsetPoints, const tk::EdgeInsets& insets) const;
  tk::Point fitToBounds(const tk::View* view, const tk::Point& center) const;
  int placementOrigin();
  // Normalised by P.
  tk::Point placementOffset();
  double placementScale() const;
  double placementRotation() const { return m_currentRotation; }
  tk::Point placementViewCenter() const;
  tk::Rect placementFrame() const;
  QV::Foundation::CAffineTransform transform() const;
  double currentScale() const { return m_currentScale; }
  const tk::EdgeInsets& placementEdgeInsets() const { return m_placementEdgeInsets; }
  void placementViewTransformChanged();
  void placementViewTransformChanged(MacSignatureInteractionView* frame);

  // --- Gestures ---
  // Installs the recognisers on the painting view's grandparent (yes) or removes them (no).
  void enableGestures(bool enable);
  void handlePanGesture(tk::GestureRecognizer& recognizer);
  void handlePinchGesture(tk::GestureRecognizer& recognizer);
  void handleRotateGesture(tk::GestureRecognizer& recognizer);
  void handleHoverGesture(tk::GestureRecognizer& recognizer);
  void handleLongPressGesture(tk::GestureRecognizer& recognizer);
  const tk::PanGestureRecognizerPtr& panGestureRecognizer() const { return m_pan; }
  const tk::PinchGestureRecognizerPtr& pinchGestureRecognizer() const { return m_pinch; }
  const tk::RotationGestureRecognizerPtr& rotateGestureRecognizer() const { return m_rotate; }
  const tk::HoverGestureRecognizerPtr& hoverGestureRecognizer() const { return m_hover; }
  const tk::LongPressGestureRecognizerPtr& longPressGestureRecognizer() const { return m_longPress; }
  bool shouldReceiveTouch(tk::GestureRecognizer& recognizer, const tk::Touch& touch) override;
  bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer& recognizer, tk::GestureRecognizer& other) override;

  // The phases: will place unless a gesture is pending, is placing always, did place unless one is still
  // pending.
  void gestureRecognizerBegan();
  void gestureRecognizerContinuing();
  void gestureRecognizerFinished();

private:
  // W and H.
  tk::Size paintingSize() const;
  // (w, h) of the placed view's bounds under its transform.
  tk::Size transformedSize() const;
  void applyTransform(double rotation, double scale);
  bool isOwnRecognizer(const tk::GestureRecognizer& recognizer) const;
  void resizeWillBegin();
  void applyResize(const tk::Rect& startFrame, const tk::Rect& newFrame);
  void resize(const tk::Rect& startFrame, const tk::Rect& newFrame);
  void resizeWillFinish(const tk::Rect& startFrame, const tk::Rect& newFrame);

  tk::ViewPtr m_placementView;
  double m_currentRotation = 0.0;
  double m_currentScale = 1.0;
  bool m_panPending = false;
  bool m_pinchPending = false;
  bool m_rotatePending = false;
  tk::Point m_placementOffset;
  int m_placementOrigin = BottomRight;
  tk::EdgeInsets m_placementEdgeInsets;
  bool m_showInteractionView = true;
  tk::PinchGestureRecognizerPtr m_pinch;
  tk::PanGestureRecognizerPtr m_pan;
  tk::RotationGestureRecognizerPtr m_rotate;
  tk::HoverGestureRecognizerPtr m_hover;
  tk::LongPressGestureRecognizerPtr m_longPress;
  PlacementViewControllerDelegate* m_delegate = nullptr;
  MacSignatureInteractionViewPtr m_interactionView;
};
