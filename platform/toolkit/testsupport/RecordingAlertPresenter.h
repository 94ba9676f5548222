#pragma once

// An alert presenter for tests: it writes down every alert presented and shows nothing; a test then
// taps an action by title. As with the real presenter, the alert goes at once and the chosen action
// reaches the alert on the next main-queue turn. install() makes a new one the shared presenter.

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingPresenter.h"

namespace tk::testing {

class RecordingAlertPresenter : public RecordingPresenter<RecordingAlertPresenter, AlertPresenter> {
public:

  void presentAlert(const AlertControllerPtr& alert, Closed closed) override;
  void dismissAlert(const AlertController& alert) override;

  // Every alert presented, in order.
  const std::vector<AlertControllerPtr>& presented() const { return m_presented; }
  // The alert showing now (the last presented that is still up), or null.
  AlertControllerPtr current() const;
  // Taps the action of the current alert with the title: false when there is no alert, no such action
  // or it is disabled.
  bool tap(const std::string& title);

private:
  std::vector<AlertControllerPtr> m_presented;
  std::vector<std::pair<AlertControllerPtr, Closed>> m_showing;
};

}  // namespace tk::testing
