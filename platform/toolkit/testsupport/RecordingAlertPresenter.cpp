#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"

#include <algorithm>

#include "platform/toolkit/services/MainQueue.h"

namespace tk::testing {

void RecordingAlertPresenter::presentAlert(const AlertControllerPtr& alert, Closed closed) {
  m_presented.push_back(alert);
  m_showing.emplace_back(alert, std::move(closed));
}

void RecordingAlertPresenter::dismissAlert(const AlertController& alert) {
  std::erase_if(m_showing, [&](const auto& entry) { return entry.first.get() == &alert; });
}

AlertControllerPtr RecordingAlertPresenter::current() const {
  return m_showing.empty() ? nullptr : m_showing.back().first;
}

bool RecordingAlertPresenter::tap(const std::string& title) {
  if (m_showing.empty()) return false;
  const auto& actions = m_showing.back().first->actions();
  auto it = std::find_if(actions.begin(), actions.end(), [&](const AlertActionPtr& a) { return a->title() == title; });
  if (it == actions.end() || !(*it)->isEnabled()) return false;
  auto [alert, closed] = std::move(m_showing.back());
  m_showing.pop_back();
  MainQueue::async([action = *it, closed = std::move(closed), alert = alert] {
    if (closed) closed(action.get());
  });
  return true;
}

}  // namespace tk::testing
