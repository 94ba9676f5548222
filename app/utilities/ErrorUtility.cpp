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

std::string ErrorUtility::plainReason(const std::string& path, const std::string& reason) {
  std::string text;
  int depth = 0;
  for (char c : reason) {
    if (c == '(') ++depth;
    if (depth == 0) text += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    if (c == ')' && depth > 0) --depth;
  }
  // The readers name the files they worked on in quotes before their reason ("Could not read the movie
  // "…": reason", "no copy of "…" at "…": reason"); the reason is what follows. A path standing bare is
  // left as the file's name.
  if (const std::size_t at = text.rfind("\": "); at != std::string::npos) text.erase(0, at + 3);
  if (const std::size_t slash = path.find_last_of('/'); slash != std::string::npos && slash + 1 < path.size()) {
    const std::string name = path.substr(slash + 1);
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + name.size()))
      text.replace(at, path.size(), name);
  }
  std::string collapsed;
  for (char c : text) {
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += c;
  }
  while (!collapsed.empty() && (collapsed.back() == ' ' || collapsed.back() == ':')) collapsed.pop_back();
  if (collapsed.rfind("not a movie file", 0) == 0) return "It is damaged, or it is not a movie.";
  // The readers' reasons start in lower case, as log lines do; shown to the user they are sentences.
  if (!collapsed.empty() && collapsed.front() >= 'a' && collapsed.front() <= 'z') collapsed.front() -= 'a' - 'A';
  if (!collapsed.empty() && collapsed.back() != '.') collapsed += '.';
  return collapsed;
}

AppError ErrorUtility::fileError(const std::string& domain, int code, const std::string& path, const std::string& what,
                                 const std::string& reason) {
  AppError error;
  error.domain = domain;
  error.code = code;
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  error.localizedDescription = "\u201C" + name + "\u201D " + what;
  error.localizedFailureReason = plainReason(path, reason);
  return error;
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
