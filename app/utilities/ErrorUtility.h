#pragma once

// Error alerts: one at a time. The alert carries the caller's title, the error's message and one OK
// action (cancel style, preferred); while it is up, further error alerts are dropped, and its OK clears
// that. Presented, animated, by the controller at the top of the key window's presentation chain (its
// root controller, or what that presents). Main thread.
//
// The message is the error's localised description, followed, when the error has a failure reason, by
// the delimiter (the localised text of "ErrorDelimiterKey", empty by default) and the reason.
//
// When no controller can present (no key window, no root controller, or the presentation is refused) the
// alert is not shown, a log line says so, and later alerts are not blocked.

#include <string>

#include "app/utilities/AppError.h"

class ErrorUtility {
public:
  static ErrorUtility& sharedInstance();

  bool alertShowing() const { return m_alertShowing; }

  // Nothing for a null error or while an alert is showing.
  void showAlertForError(const AppError* error, const std::string& title);
  // Title "Error".
  void showAlertForError(const AppError* error);
  // Title "Share Error".
  void showAlertForShareError(const AppError* error);

  static std::string messageForError(const AppError& error);

  // The delimiter between description and failure reason (the localised "ErrorDelimiterKey").
  static const std::string& errorDelimiter();
  static void setErrorDelimiter(std::string delimiter);

  // Forgets a showing alert (tests; the alert itself is not touched).
  void resetForTesting() { m_alertShowing = false; }

private:
  ErrorUtility() = default;

  bool m_alertShowing = false;
};
