#pragma once

// What recording and restoring the application state needs of the application controller and its
// screens: which screen is on top, what the editing screen knows about its picture, and the one call
// that presents the editing screen with a picture. The controller implements it; the state code sees
// nothing else of the screens. The edit state itself goes through the state controller's editing
// session (EditStateHost). Main thread.

#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>

#include "app/utilities/EditType.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class AppStateHost {
public:
  // The top screen of the editing screen's navigation.
  enum class TopScreen { Other, Editing, Share };

  virtual ~AppStateHost() = default;

  virtual TopScreen topScreen() const = 0;

  // --- The editing screen's picture ---
  virtual bool imageFromSnap() const = 0;
  virtual std::optional<QVariantMap> imageMetadata() const = 0;
  virtual tk::Size fullSizedImageSize() const = 0;
  // The picture's name (empty: none).
  virtual std::string imageName() const { return {}; }

  // --- The work as a document ---
  // The project file the work is open from, to be opened again at the next start (empty: none).
  virtual std::string projectPath() const { return {}; }
  // Whether the work holds nothing to save: it is as it came, or as its project file has it.
  virtual bool workIsUnchanged() const { return false; }
  // Opens the project file (without asking about the work on screen, of which there is none at start);
  // done hears whether it is on screen (a file that could not be read has said so).
  virtual void reopenProject(const std::string& path, std::function<void(bool opened)> done) {
    (void)path;
    if (done) done(false);
  }
  // The restored work is in place with its state: the window takes its name as the title, and it has
  // something to save only when it had at the end (unchanged false) or changes from now on.
  virtual void restoredWorkShown(bool unchanged) { (void)unchanged; }

  // --- The editing screen ---
  virtual EditType editType() const = 0;
  virtual void setEditType(EditType editType) = 0;
  // The colour of the signature (none: the screen has no signature editor).
  virtual std::optional<tk::Color> signatureColor() const { return std::nullopt; }
  virtual void setSignatureColor(const tk::Color& color) { (void)color; }

  // Asks the home screen to present the editing screen with the picture and its name; the editing screen
  // takes the picture over in its own time and then calls AppStateKeeper::continueRestoreAndDrawView.
  virtual void presentEditingScreen(const tk::ImagePtr& image, tk::Size imageSize, bool fromSnap,
                                    const std::optional<QVariantMap>& metadata, const std::string& imageName) = 0;
};
