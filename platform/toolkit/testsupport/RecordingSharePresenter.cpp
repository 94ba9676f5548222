#include "platform/toolkit/testsupport/RecordingSharePresenter.h"

#include <algorithm>

#include "platform/toolkit/services/MainQueue.h"

namespace tk::testing {

void RecordingSharePresenter::share(const Request& request, Completed completed) {
  m_requests.push_back(request);
  m_waiting.emplace_back(request, std::move(completed));
}

bool RecordingSharePresenter::complete(const std::string& activityType, bool completed) {
  if (m_waiting.empty()) return false;
  const Request& request = m_waiting.front().first;
  const auto& excluded = request.excludedTypes;
  if (std::find(excluded.begin(), excluded.end(), activityType) != excluded.end()) return false;
  std::function<void()> perform;
  if (completed)
    for (const Activity& activity : request.activities)
      if (activity.type == activityType) {
        perform = activity.perform;
        break;
      }
  Completed done = std::move(m_waiting.front().second);
  m_waiting.pop_front();
  MainQueue::async([perform = std::move(perform), done = std::move(done), activityType, completed] {
    if (perform) perform();
    if (done) done(activityType, completed);
  });
  return true;
}

}  // namespace tk::testing
