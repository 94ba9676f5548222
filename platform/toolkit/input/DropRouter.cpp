#include "platform/toolkit/input/DropRouter.h"

#include <algorithm>

#include "platform/toolkit/input/DropInteraction.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

DropRouter::DropRouter(Window& window) : m_window(window) {}
DropRouter::~DropRouter() = default;

DropInteraction* DropRouter::target() const { return m_target.lock().get(); }

void DropRouter::begin(const DropSessionPtr& session) {
  if (m_session == session) return;
  if (m_session) end(m_session);
  m_session = session;
  m_proposal = DropProposal();
  m_answers.clear();
  m_entered.clear();
  m_target.reset();
}

std::shared_ptr<DropInteraction> DropRouter::findTarget(const Point& location) {
  m_window.layoutIfNeeded();
  for (View* view = m_window.hitTest(location, nullptr); view != nullptr; view = view->superview()) {
    for (const InteractionPtr& interaction : Interaction::of(view)) {
      auto drop = std::dynamic_pointer_cast<DropInteraction>(interaction);
      if (!drop || drop->delegate() == nullptr) continue;
      auto answer = m_answers.find(drop.get());
      if (answer == m_answers.end() || answer->second.first.lock() != drop) {
        const bool can = drop->delegate()->canHandleSession(*drop, *m_session);
        // The delegate may have ended the session (or the window) on the way.
        if (!m_session) return nullptr;
        answer = m_answers.insert_or_assign(drop.get(), std::make_pair(std::weak_ptr<DropInteraction>(drop), can)).first;
      }
      if (answer->second.second) return drop;
    }
  }
  return nullptr;
}

void DropRouter::setTarget(const std::shared_ptr<DropInteraction>& target) {
  auto old = m_target.lock();
  if (old == target) return;
  DropSessionPtr session = m_session;
  m_target = target;
  m_proposal = DropProposal();
  if (old && old->delegate()) old->delegate()->sessionDidExit(*old, *session);
  if (target && target->delegate()) {
    const bool entered = std::any_of(m_entered.begin(), m_entered.end(), [&](const auto& e) { return e.lock() == target; });
    if (!entered) m_entered.push_back(target);
    target->delegate()->sessionDidEnter(*target, *session);
  }
}

DropProposal DropRouter::update(const DropSessionPtr& session, const Point& location) {
  if (!session) return DropProposal();
  begin(session);
  session->setLocation(&m_window, location);
  setTarget(findTarget(location));
  auto target = m_target.lock();
  if (!target || !target->delegate() || m_session != session) return DropProposal();
  m_proposal = target->delegate()->sessionDidUpdate(*target, *session);
  return m_proposal;
}

void DropRouter::exit(const DropSessionPtr& session) {
  if (!session || session != m_session) return;
  setTarget(nullptr);
}

DropOperation DropRouter::drop(const DropSessionPtr& session, const Point& location, bool endSession) {
  if (!session) return DropOperation::Cancel;
  const DropProposal proposal = update(session, location);
  auto target = m_target.lock();
  DropOperation operation = proposal.operation();
  if (target && target->delegate() && proposal.acceptsDrop()) {
    if (operation == DropOperation::Move && !session->allowsMoveOperation()) operation = DropOperation::Copy;
    // The performing target does not exit.
    m_target.reset();
    target->delegate()->performDrop(*target, *session);
  } else {
    operation = proposal.acceptsDrop() ? DropOperation::Cancel : operation;
    setTarget(nullptr);
  }
  if (endSession) end(session);
  return operation;
}

void DropRouter::end(const DropSessionPtr& session) {
  if (!session || session != m_session) return;
  setTarget(nullptr);
  const std::vector<std::weak_ptr<DropInteraction>> entered = std::move(m_entered);
  m_entered.clear();
  m_answers.clear();
  m_session.reset();
  for (const auto& weak : entered)
    if (auto interaction = weak.lock(); interaction && interaction->delegate())
      interaction->delegate()->sessionDidEnd(*interaction, *session);
}

}  // namespace tk
