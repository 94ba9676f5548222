#pragma once

// The alert presenter of the application. An alert is a window-modal QMessageBox opened without
// blocking over the key window's host: a button per action (a cancel action answers Escape, the
// preferred action is the default button), disabled actions greyed. An action sheet is a QMenu of its
// actions under its title, at its anchor (the source rectangle's bottom centre, else the middle of the
// key window); the cancel action is not listed: closing the menu chooses it. Main thread.

#include <QPointer>
#include <QWidget>

#include <map>

#include "platform/toolkit/AlertPresenter.h"

namespace tk {

class QtAlertPresenter : public AlertPresenter {
public:
  QtAlertPresenter();
  ~QtAlertPresenter() override;

  void presentAlert(const AlertControllerPtr& alert, Closed closed) override;
  void dismissAlert(const AlertController& alert) override;
  // The Qt widget showing alert, or null.
  QWidget* widgetFor(const AlertController& alert) const;

private:
  std::map<const AlertController*, QPointer<QWidget>> m_shown;
};

}  // namespace tk
