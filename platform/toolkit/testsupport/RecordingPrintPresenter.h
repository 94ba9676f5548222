#pragma once

// A print presenter for tests: it writes down every request and shows nothing; a test answers the oldest
// waiting request as the print panel would (completed, error), delivered on the next main-queue turn.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/PrintPresenter.h"
#include "platform/toolkit/testsupport/RecordingPresenter.h"

namespace tk::testing {

class RecordingPrintPresenter : public RecordingPresenter<RecordingPrintPresenter, PrintPresenter> {
public:

  void printImage(const Request& request, Finished finished) override;

  const std::vector<Request>& requests() const { return m_requests; }
  std::size_t waiting() const { return m_waiting.size(); }
  // False when nothing waits.
  bool answer(bool completed, std::string error = {});

private:
  std::vector<Request> m_requests;
  std::deque<Finished> m_waiting;
};

}  // namespace tk::testing
