#pragma once

// A file dialog presenter for tests: it writes down every request and shows nothing; a test answers
// the oldest waiting request with paths (empty: cancelled), delivered on the next main-queue turn.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/FileDialogPresenter.h"
#include "platform/toolkit/testsupport/RecordingPresenter.h"

namespace tk::testing {

class RecordingFileDialogPresenter : public RecordingPresenter<RecordingFileDialogPresenter, FileDialogPresenter> {
public:

  void openFiles(const OpenRequest& request, Chosen chosen) override;
  void saveFile(const SaveRequest& request, Chosen chosen) override;

  const std::vector<OpenRequest>& openRequests() const { return m_opens; }
  const std::vector<SaveRequest>& saveRequests() const { return m_saves; }
  std::size_t waiting() const { return m_waiting.size(); }
  // False when nothing waits.
  bool answer(std::vector<std::string> paths);

private:
  std::vector<OpenRequest> m_opens;
  std::vector<SaveRequest> m_saves;
  std::deque<Chosen> m_waiting;
};

}  // namespace tk::testing
