#pragma once

// Makes a view a drag source. A long press on the view (kLiftDelay, the window's gesture arena settles
// it with the view's other recognisers) lifts: the delegate gives the items (none: no drag), the first
// item's preview lifts out of the view and follows the pointer, and the drag moves over the window's
// drop targets (DropRouter.h) until the touch lifts (a drop) or is cancelled. A drag that leaves the
// window goes on as a drag of the desktop when the window's host allows it (the external drag handler).
//
// A source may also lift at once, without the hold (setLiftsOnPointerMove): a single pointer pressed on
// the view with the given modifier keys held and moved past the pan's hysteresis lifts, when the source's
// predicate allows it at that moment. Until that press has failed to lift, the other drags of the press
// wait for it, so the view's own drags never run along with the lift.
//
// The delegate is asked, in this order: itemsForBeginningSession, previewForLiftingItem (none: a
// snapshot of the view), sessionAllowsMoveOperation, sessionIsRestrictedToDraggingApplication,
// sessionWillBegin; sessionDidMove as the pointer moves; sessionDidEnd with the operation that
// happened (cancel when nothing took the drop). It is not owned: it must outlive the interaction or be
// cleared. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/input/DragItem.h"
#include "platform/toolkit/input/DragSession.h"
#include "platform/toolkit/input/DropProposal.h"
#include "platform/toolkit/input/DropSession.h"
#include "platform/toolkit/input/Interaction.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/TargetedDragPreview.h"

namespace tk {

class DragInteraction;
using DragInteractionPtr = std::shared_ptr<DragInteraction>;

class DragInteractionDelegate {
public:
  virtual ~DragInteractionDelegate() = default;
  virtual std::vector<DragItemPtr> itemsForBeginningSession(DragInteraction& interaction, DragSession& session) = 0;
  virtual TargetedDragPreviewPtr previewForLiftingItem(DragInteraction& interaction, DragItem& item, DragSession& session);
  virtual bool sessionAllowsMoveOperation(DragInteraction& interaction, DragSession& session);
  virtual bool sessionIsRestrictedToDraggingApplication(DragInteraction& interaction, DragSession& session);
  virtual void sessionWillBegin(DragInteraction& interaction, DragSession& session);
  virtual void sessionDidMove(DragInteraction& interaction, DragSession& session);
  virtual void sessionDidEnd(DragInteraction& interaction, DragSession& session, DropOperation operation);
};

class DragInteraction : public Interaction, private GestureRecognizerDelegate {
public:
  // How long a press is held before the drag lifts.
  static constexpr double kLiftDelay = 0.5;

  explicit DragInteraction(DragInteractionDelegate* delegate);
  ~DragInteraction() override;
  static DragInteractionPtr make(DragInteractionDelegate* delegate);

  DragInteractionDelegate* delegate() const { return m_delegate; }
  void setDelegate(DragInteractionDelegate* delegate) { m_delegate = delegate; }

  // Drag interactions are on by default on the desktop. Disabling one during a drag cancels the drag.
  static bool isEnabledByDefault() { return true; }
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled);

  // The recogniser that lifts (on the interaction's view while attached).
  const LongPressGestureRecognizerPtr& liftRecognizer() const { return m_lift; }

  // Whether, and when, a pointer pressed with modifierFlags (KeyModifierFlags, all of them) and moved lifts
  // without the hold (allowed null: never, the default).
  using PointerMoveLift = std::function<bool()>;
  void setLiftsOnPointerMove(unsigned modifierFlags, PointerMoveLift allowed);
  // The recogniser of that move (on the interaction's view while attached).
  const PanGestureRecognizerPtr& moveLiftRecognizer() const { return m_moveLift; }
  // The drag under way from this interaction, or null.
  const DragSessionPtr& session() const { return m_session; }
  // The view that shows the lifted preview in the window during the drag, or null.
  View* previewView() const { return m_previewView.get(); }

protected:
  void willMoveToView(View* newView) override;
  void didMoveToView(View* view) override;

private:
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
  bool shouldBeRequiredToFailBy(GestureRecognizer& recognizer, GestureRecognizer& other) override;
  void liftChanged(GestureRecognizer& recognizer);
  void lift(const Point& location);
  void move(const Point& location);
  void finish(DropOperation operation);
  void cancelDrag();
  void handOff();
  void showPreview(Window& window, const Point& location);

  DragInteractionDelegate* m_delegate = nullptr;
  bool m_enabled = true;
  LongPressGestureRecognizerPtr m_lift;
  unsigned m_pointerMoveLiftModifiers = 0;
  PanGestureRecognizerPtr m_moveLift;
  PointerMoveLift m_pointerMoveLift;
  DragSessionPtr m_session;
  DropSessionPtr m_dropSession;
  bool m_handedOff = false;
  ViewPtr m_previewView;
  Point m_liftLocation;      // window coordinates
  Point m_liftPreviewCenter;  // window coordinates
};

}  // namespace tk
