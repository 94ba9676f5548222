#pragma once

// A share presenter for tests: it writes down what was shared and shows nothing; a test then completes
// the oldest waiting request as the user would: with an activity type and whether it completed (an empty
// type: the list was closed without a choice). Choosing one of the request's own activities with
// completed true runs it first. Delivered on the next main-queue turn.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/SharePresenter.h"
#include "platform/toolkit/testsupport/RecordingPresenter.h"

namespace tk::testing {

class RecordingSharePresenter : public RecordingPresenter<RecordingSharePresenter, SharePresenter> {
public:

  void share(const Request& request, Completed completed) override;

  // Every request shared, in order.
  const std::vector<Request>& requests() const { return m_requests; }
  std::size_t waiting() const { return m_waiting.size(); }
  // False when nothing waits, or when the type is excluded by the request.
  bool complete(const std::string& activityType, bool completed);

private:
  std::vector<Request> m_requests;
  std::deque<std::pair<Request, Completed>> m_waiting;
};

}  // namespace tk::testing
