#pragma once

// The small chooser of Open With: a window-modal dialog over the key window's host that lists the
// applications for a file (icon and name, the desktop's choice first and selected) with "Open" and
// "Cancel"; a double click opens too. Without applications it says that none is registered for the type
// and offers only "Cancel". It never blocks: chosen hears the application picked, or nothing when the
// dialog was cancelled or closed. Main thread.

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/services/DesktopApplications.h"

class QDialog;

namespace tk {

class QtApplicationChooser {
public:
  static constexpr const char* kTitle = "Open With";
  static constexpr const char* kOpenTitle = "Open";
  static constexpr const char* kCancelTitle = "Cancel";
  // Object names of the dialog and its parts, for tests and the accessibility tree.
  static constexpr const char* kDialogName = "OpenWithChooser";
  static constexpr const char* kListName = "OpenWithApplications";

  using Chosen = std::function<void(const std::optional<DesktopApplication>& application)>;

  // Shows the chooser for the file named fileName of the MIME type.
  static void choose(const std::string& fileName, const std::string& mimeType, std::vector<DesktopApplication> applications,
                     Chosen chosen);
  // The line over the list: "Open “Lake.png” with:", or, without applications, that none is registered.
  static QString prompt(const std::string& fileName, const std::string& mimeType, bool anyApplication);
  // The chooser last opened, while it shows.
  static QDialog* lastDialog();
};

}  // namespace tk
