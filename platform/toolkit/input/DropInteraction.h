#pragma once

// Makes a view a drop target: while a drag is over the view (or over a subview that takes no drop
// itself), the window's drop router asks the delegate, in this order:
// - canHandleSession, once per session, when the drag first comes over the view: false passes the
//   drag on to the superviews' interactions;
// - sessionDidEnter when the drag comes over the view, sessionDidUpdate (the proposal) each time it
//   moves there, sessionDidExit when it leaves the view (or the window);
// - on a drop with a copy or move proposal, performDrop (the items may be loaded then);
// - sessionDidEnd for every interaction the session entered, when it is over (dropped anywhere or
//   cancelled).
// The delegate is not owned: it must outlive the interaction or be cleared. Main thread.

#include <memory>

#include "platform/toolkit/input/DropProposal.h"
#include "platform/toolkit/input/DropSession.h"
#include "platform/toolkit/input/Interaction.h"

namespace tk {

class DropInteraction;
using DropInteractionPtr = std::shared_ptr<DropInteraction>;

// The defaults are the answers of a delegate that does not answer: it handles any session and
// proposes to cancel.
class DropInteractionDelegate {
public:
  virtual ~DropInteractionDelegate() = default;
  virtual bool canHandleSession(DropInteraction& interaction, DropSession& session);
  virtual void sessionDidEnter(DropInteraction& interaction, DropSession& session);
  virtual DropProposal sessionDidUpdate(DropInteraction& interaction, DropSession& session);
  virtual void sessionDidExit(DropInteraction& interaction, DropSession& session);
  virtual void performDrop(DropInteraction& interaction, DropSession& session);
  virtual void sessionDidEnd(DropInteraction& interaction, DropSession& session);
};

class DropInteraction : public Interaction {
public:
  explicit DropInteraction(DropInteractionDelegate* delegate);
  static DropInteractionPtr make(DropInteractionDelegate* delegate);

  DropInteractionDelegate* delegate() const { return m_delegate; }
  void setDelegate(DropInteractionDelegate* delegate) { m_delegate = delegate; }

private:
  DropInteractionDelegate* m_delegate = nullptr;
};

}  // namespace tk
