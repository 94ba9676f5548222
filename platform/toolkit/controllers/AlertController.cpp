#include "platform/toolkit/controllers/AlertController.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"

namespace tk {

using QV::Foundation::CLog;

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : m_message(std::move(message)), m_style(style) {
  setTitle(title);
}

AlertController::~AlertController() = default;

AlertControllerPtr AlertController::make(std::string title, std::string message, AlertControllerStyle style) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(AlertActionPtr action) {
  if (!action || std::find(m_actions.begin(), m_actions.end(), action) != m_actions.end()) {
    CLog::Line(action ? "AlertController: an action added twice was refused" : "AlertController: a null action was refused");
    return;
  }
  if (action->style() == AlertActionStyle::Cancel && cancelAction()) {
    CLog::Line("AlertController: a second cancel action \"" + action->title() + "\" was refused");
    return;
  }
  m_actions.push_back(std::move(action));
}

AlertActionPtr AlertController::cancelAction() const {
  for (const AlertActionPtr& action : m_actions)
    if (action->style() == AlertActionStyle::Cancel) return action;
  return nullptr;
}

void AlertController::setPreferredAction(AlertActionPtr action) {
  if (action && std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end()) {
    CLog::Line("AlertController: the preferred action \"" + action->title() + "\" is not one of the alert's");
    return;
  }
  m_preferred = std::move(action);
}

void AlertController::setSourceView(View* view, const Rect& rect) {
  m_sourceView = view != nullptr ? view->sharedAs<View>() : nullptr;
  m_sourceRect = rect;
}

void AlertController::showPresented(bool, Completion completion) {
  if (m_presented) {
    CLog::Line("AlertController: \"" + title() + "\" is already presented");
    return;
  }
  m_presented = true;
  const int showing = ++m_showing;
  auto self = sharedAs<AlertController>();
  if (!self) {
    CLog::Line("AlertController: an alert not held by a shared pointer cannot be presented");
    m_presented = false;
    return;
  }
  AlertPresenter::shared().presentAlert(self, [weak = std::weak_ptr<AlertController>(self), showing](AlertAction* chosen) {
    auto alert = weak.lock();
    if (!alert || alert->m_showing != showing || !alert->m_presented) return;
    alert->m_presented = false;
    alert->presentedControllerWentAway();
    if (chosen != nullptr) chosen->perform();
  });
  if (completion) MainQueue::async(std::move(completion));
}

void AlertController::hidePresented(bool, Completion completion) {
  if (m_presented) {
    m_presented = false;
    AlertPresenter::shared().dismissAlert(*this);
  }
  if (completion) MainQueue::async(std::move(completion));
}

}  // namespace tk
