#pragma once

// Help > About Dabwork: the program's name and version and the versions of the libraries it reads and
// writes pictures and movies with, in an alert titled "About Dabwork" with one button, OK. Main thread.

#include <QString>

class PigmoraMacAppController;

class AboutCommand {
public:
  static constexpr const char* kAlertTitle = "About Dabwork";

  // The controller runs About from the Help menu.
  void handOnTo(PigmoraMacAppController& controller);
  // Shows the box.
  void run();

  // What the box says: "Dabwork <version>", a line of what it is, then one line per library.
  static QString message();
};
