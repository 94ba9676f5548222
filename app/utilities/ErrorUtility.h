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

  // A reader's reason as the user reads it: one line, without the libraries' own words (in parentheses)
  // and without the file's path (which the description names), as a sentence (capital first letter,
  // closing full stop). The full reason is for the log.
  static std::string plainReason(const std::string& path, const std::string& reason);
  // The error for the file at path: the description names the file by its name and says what could not
  // be done with it ("could not be opened."), the failure reason is plainReason's.
  static AppError fileError(const std::string& domain, int code, const std::string& path, const std::string& what,
                            const std::string& reason);

  // The delimiter between description and failure reason (the localised "ErrorDelimiterKey").
  static const std::string& errorDelimiter();
  static void setErrorDelimiter(std::string delimiter);

  // Forgets a showing alert (tests; the alert itself is not touched).
  void resetForTesting() { m_alertShowing = false; }

private:
  ErrorUtility() = default;

  bool m_alertShowing = false;
};
