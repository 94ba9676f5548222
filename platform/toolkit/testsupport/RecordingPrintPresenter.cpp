#include "platform/toolkit/testsupport/RecordingPrintPresenter.h"

#include "platform/toolkit/services/MainQueue.h"

namespace tk::testing {

void RecordingPrintPresenter::printImage(const Request& request, Finished finished) {
  m_requests.push_back(request);
  m_waiting.push_back(std::move(finished));
}

bool RecordingPrintPresenter::answer(bool completed, std::string error) {
  if (m_waiting.empty()) return false;
  Finished finished = std::move(m_waiting.front());
  m_waiting.pop_front();
  MainQueue::async([finished = std::move(finished), completed, error = std::move(error)] {
    if (finished) finished(completed, error);
  });
  return true;
}

}  // namespace tk::testing
