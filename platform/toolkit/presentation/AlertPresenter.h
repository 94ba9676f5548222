#pragma once

// What shows an alert on screen. The presenter shows the alert without blocking and, once the user has
// chosen one of its actions (or the alert was closed by code), takes it away and calls closed on a
// later turn of the main queue with the action chosen (null: none). A disabled action cannot be chosen.
//
// The process has one shared presenter, the Qt one (QtAlertPresenter) unless a test replaced it with a
// recording one (testsupport/RecordingAlertPresenter.h). Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controllers/AlertController.h"

namespace tk {

class AlertPresenter {
public:
  using Closed = std::function<void(AlertAction* chosen)>;

  virtual ~AlertPresenter();

  virtual void presentAlert(const AlertControllerPtr& alert, Closed closed) = 0;
  // Takes the alert away without a choice (closed is not called).
  virtual void dismissAlert(const AlertController& alert) = 0;
  // Shows the alert's title and message again after they changed (a progress text); nothing for an alert
  // not shown.
  virtual void alertChanged(const AlertController& alert) { (void)alert; }

  static AlertPresenter& shared();
  // Null brings back the Qt presenter. Returns the presenter replaced.
  static std::shared_ptr<AlertPresenter> setShared(std::shared_ptr<AlertPresenter> presenter);
};

}  // namespace tk
