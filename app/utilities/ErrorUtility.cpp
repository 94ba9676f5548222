#include "app/utilities/ErrorUtility.h"

#include "app/utilities/ApplicationUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/AlertController.h"

using QV::Foundation::CLog;

namespace {

std::string& delimiterText() {
  static std::string delimiter;
  return delimiter;
}

}  // namespace

ErrorUtility& ErrorUtility::sharedInstance() {
  static ErrorUtility* instance = new ErrorUtility();
  return *instance;
}

const std::string& ErrorUtility::errorDelimiter() { return delimiterText(); }

void ErrorUtility::setErrorDelimiter(std::string delimiter) { delimiterText() = std::move(delimiter); }

std::string ErrorUtility::messageForError(const AppError& error) {
  if (error.localizedFailureReason.empty()) return error.localizedDescription;
  return error.localizedDescription + errorDelimiter() + error.localizedFailureReason;
}

void ErrorUtility::showAlertForError(const AppError* error) { showAlertForError(error, "Error"); }

void ErrorUtility::showAlertForShareError(const AppError* error) { showAlertForError(error, "Share Error"); }

void ErrorUtility::showAlertForError(const AppError* error, const std::string& title) {
  if (!error || m_alertShowing) return;
  tk::ViewController* presenter = ApplicationUtility::topPresentingViewController();
  if (!presenter) {
    CLog::Format("ErrorUtility: no key window to show the alert \"%s\"", title.c_str());
    return;
  }

  auto alert = tk::AlertController::make(title, messageForError(*error));
  auto ok = tk::AlertAction::make("OK", tk::AlertActionStyle::Cancel, [](tk::AlertAction&) {
    ErrorUtility::sharedInstance().m_alertShowing = false;
  });
  alert->addAction(ok);
  alert->setPreferredAction(ok);
  m_alertShowing = true;
  presenter->present(alert, true);
  if (!alert->presentingViewController()) {
    CLog::Format("ErrorUtility: the alert \"%s\" could not be presented", title.c_str());
    m_alertShowing = false;
  }
}
