#pragma once

// A colour picker presenter for tests: it writes down every request and shows nothing; a test then
// plays the user: changes the colour (reported to a continuous request) and closes the panel with a
// colour or without one. As with the real presenter, the reports arrive on the next main-queue turn.

#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/presentation/ColorPickerPresenter.h"
#include "platform/toolkit/testsupport/RecordingPresenter.h"

namespace tk::testing {

class RecordingColorPickerPresenter : public RecordingPresenter<RecordingColorPickerPresenter, ColorPickerPresenter> {
public:

  void pickColor(const Request& request, Changed changed, Finished finished) override;
  bool isShowingPicker() const override { return m_showing; }
  void dismissPicker() override;

  const std::vector<Request>& requests() const { return m_requests; }
  // The user moves to color: false when no panel shows. Only a continuous request hears of it.
  bool change(const Color& color);
  // The user closes the panel with a colour (none: cancelled): false when no panel shows.
  bool finish(const std::optional<Color>& chosen);

private:
  std::vector<Request> m_requests;
  Changed m_changed;
  Finished m_finished;
  bool m_showing = false;
};

}  // namespace tk::testing
