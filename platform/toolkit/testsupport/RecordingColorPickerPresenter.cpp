#include "platform/toolkit/testsupport/RecordingColorPickerPresenter.h"

#include "platform/toolkit/services/MainQueue.h"

namespace tk::testing {

void RecordingColorPickerPresenter::pickColor(const Request& request, Changed changed, Finished finished) {
  m_requests.push_back(request);
  m_changed = std::move(changed);
  m_finished = std::move(finished);
  m_showing = true;
}

void RecordingColorPickerPresenter::dismissPicker() {
  m_showing = false;
  m_changed = {};
  m_finished = {};
}

bool RecordingColorPickerPresenter::change(const Color& color) {
  if (!m_showing) return false;
  const Request& request = m_requests.back();
  if (request.continuous && m_changed)
    MainQueue::async([changed = m_changed, color = request.showsAlpha ? color : color.withAlpha(1.0)] { changed(color); });
  return true;
}

bool RecordingColorPickerPresenter::finish(const std::optional<Color>& chosen) {
  if (!m_showing) return false;
  std::optional<Color> reported = chosen;
  if (reported && !m_requests.back().showsAlpha) reported = reported->withAlpha(1.0);
  MainQueue::async([finished = std::move(m_finished), reported] {
    if (finished) finished(reported);
  });
  dismissPicker();
  return true;
}

}  // namespace tk::testing
