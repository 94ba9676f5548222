#pragma once

// The window's part in drag and drop: it takes a drag session over the window (from a drag that began
// in one of its views, or from the desktop through the WindowHost) to the drop interactions of the view
// under the pointer and of its superviews, in the order DropInteraction.h gives. The target is the
// deepest interaction there whose delegate can handle the session. One session at a time: a new one
// ends the old. Main thread.
//
// Drags that leave the window go on as drags of the desktop through the external drag handler, which
// the WindowHost sets; without one (in tests, headless) they stay within the window.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/toolkit/input/DragSession.h"
#include "platform/toolkit/input/DropProposal.h"
#include "platform/toolkit/input/DropSession.h"
#include "platform/toolkit/values/Geometry.h"

namespace tk {

class DropInteraction;
class Window;

class DropRouter {
public:
  explicit DropRouter(Window& window);
  ~DropRouter();
  DropRouter(const DropRouter&) = delete;
  DropRouter& operator=(const DropRouter&) = delete;

  // The session is over location (window coordinates): the target may change (the old one exits, the
  // new one enters) and is updated. Returns its proposal (cancel without a target).
  DropProposal update(const DropSessionPtr& session, const Point& location);
  // The session left the window: the target exits.
  void exit(const DropSessionPtr& session);
  // The session is dropped at location: the target performs the drop when it proposes copy or move (a
  // move the session does not allow becomes a copy), or exits; then the session ends, unless the caller
  // ends it itself (a drag source tells its delegate the outcome first). Returns the operation that
  // happened (cancel or forbidden when nothing did).
  DropOperation drop(const DropSessionPtr& session, const Point& location, bool endSession = true);
  // The session is over without a drop here: the target exits, and the session ends for every
  // interaction it entered.
  void end(const DropSessionPtr& session);

  const DropSessionPtr& session() const { return m_session; }
  // The interaction the session is over, or null.
  DropInteraction* target() const;

  // Hands a drag that left the window to the desktop; done must be called once with what happened there.
  using ExternalDragHandler = std::function<void(const DragSessionPtr& session, std::function<void(DropOperation)> done)>;
  void setExternalDragHandler(ExternalDragHandler handler) { m_externalHandler = std::move(handler); }
  const ExternalDragHandler& externalDragHandler() const { return m_externalHandler; }

private:
  void begin(const DropSessionPtr& session);
  std::shared_ptr<DropInteraction> findTarget(const Point& location);
  void setTarget(const std::shared_ptr<DropInteraction>& target);

  Window& m_window;
  DropSessionPtr m_session;
  std::weak_ptr<DropInteraction> m_target;
  DropProposal m_proposal;
  // canHandleSession's answers for this session, by interaction.
  std::map<const DropInteraction*, std::pair<std::weak_ptr<DropInteraction>, bool>> m_answers;
  std::vector<std::weak_ptr<DropInteraction>> m_entered;
  ExternalDragHandler m_externalHandler;
};

}  // namespace tk
