#pragma once

// The user guide that ships with the program, and Help > Support, which opens it.
//
// The guide is docs/user-guide.md, installed with its pictures among the program's documentation
// (share/doc/dabwork/user-guide.md and share/doc/dabwork/pictures/): an installed program finds it from its
// own folder by the path the build records (app/CMakeLists.txt); a program run from the build folder reads
// the one in the source tree.
//
// Support opens the guide with the desktop's handler for its type (tk::Application::openFile). A guide
// that is not there, or one the desktop does not open, is said in an alert titled "Support" that names
// the path. Main thread.

#include <QString>

class PigmoraMacAppController;

namespace UserGuide {

// Where an installed program keeps the guide, from the folder of the program running.
QString installedPath();
// The guide this program opens: the installed one when it is there, else the source tree's when that is
// there (a program run from the build folder), else the installed path (which is then missing).
QString path();

}  // namespace UserGuide

class SupportCommand {
public:
  static constexpr const char* kAlertTitle = "Support";

  explicit SupportCommand(QString guidePath = UserGuide::path()) : m_guidePath(std::move(guidePath)) {}

  const QString& guidePath() const { return m_guidePath; }

  // The controller runs Support from the Help menu.
  void handOnTo(PigmoraMacAppController& controller);
  // Asks the desktop to open the guide; a missing guide is said at once, a refusal once the desktop
  // answered. False when the guide is missing.
  bool run();

  // The alert's messages.
  static QString missingMessage(const QString& path);
  static QString notOpenedMessage(const QString& path);

private:
  QString m_guidePath;
};
