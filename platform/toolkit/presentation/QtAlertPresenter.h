#pragma once

// The alert presenter of the application. An alert is a window-modal QMessageBox opened without
// blocking over the key window's host: a button per action (a cancel action answers Escape, the
// preferred action is the default button), disabled actions greyed. An action sheet is a QMenu of its
// actions under its title, at its anchor (the source rectangle's bottom centre, else the middle of the
// key window); the cancel action is not listed: closing the menu chooses it. Main thread.
//
// Long words in a message (file names, paths) are shown so that they wrap at their separators rather than
// anywhere: a break opportunity follows each '/', '\\', '_', '-', '.' and ':' of a word longer than
// kLongWord characters, and a piece still longer than kLongestPiece is shortened in its middle ("…"). The
// alert's own message is not changed.

#include <QPointer>
#include <QWidget>

#include <map>

#include "platform/toolkit/presentation/AlertPresenter.h"

namespace tk {

class QtAlertPresenter : public AlertPresenter {
public:
  QtAlertPresenter();
  ~QtAlertPresenter() override;

  void presentAlert(const AlertControllerPtr& alert, Closed closed) override;
  void dismissAlert(const AlertController& alert) override;
  void alertChanged(const AlertController& alert) override;
  // The Qt widget showing alert, or null.
  QWidget* widgetFor(const AlertController& alert) const;

  static constexpr int kLongWord = 24;
  static constexpr int kLongestPiece = 40;
  // The message as shown (see above).
  static QString wrappableText(const std::string& message);

private:
  std::map<const AlertController*, QPointer<QWidget>> m_shown;
};

}  // namespace tk
