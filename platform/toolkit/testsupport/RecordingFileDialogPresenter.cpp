#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"

#include "platform/toolkit/services/MainQueue.h"

namespace tk::testing {

void RecordingFileDialogPresenter::openFiles(const OpenRequest& request, Chosen chosen) {
  m_opens.push_back(request);
  m_waiting.push_back(std::move(chosen));
}

void RecordingFileDialogPresenter::saveFile(const SaveRequest& request, Chosen chosen) {
  m_saves.push_back(request);
  m_waiting.push_back(std::move(chosen));
}

bool RecordingFileDialogPresenter::answer(std::vector<std::string> paths) {
  if (m_waiting.empty()) return false;
  Chosen chosen = std::move(m_waiting.front());
  m_waiting.pop_front();
  MainQueue::async([chosen = std::move(chosen), paths = std::move(paths)] {
    if (chosen) chosen(paths);
  });
  return true;
}

}  // namespace tk::testing
