#pragma once

// The desktop window's File menu behind the menu entries: the project commands (ProjectController),
// export (PictureExporter) and pasting a picture from the clipboard. It is the project commands' view of
// the window (ProjectHost), takes every new picture the window is given (opened, imported or pasted) to
// the project commands, which start a new document with it, and asks the save question before the
// window closes with unsaved work (or waits for a save under way). Every project opened or saved under a
// name becomes the most recent document of File > Open Recent, which opens its documents here. Main
// thread; the window and the state controller must outlive it.

#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "app/shell/MenuCommand.h"
#include "app/shell/PictureExporter.h"
#include "app/shell/ProjectController.h"
#include "app/shell/WindowShareCommands.h"
#include "app/utilities/AppError.h"

class MainWindow;
class PigmoraMacAppController;

class WindowFileCommands : public ProjectHost {
public:
  static constexpr const char* kPasteErrorTitle = "Cannot Paste";
  // What Paste says when the clipboard holds no picture, and why.
  static constexpr const char* kNoPictureToPaste = "There is no picture on the clipboard.";
  static constexpr const char* kTextOnClipboard =
      "It holds text. Copy a picture, or a picture file, and choose Paste again.";
  static constexpr const char* kNothingOnClipboard = "Copy a picture, or a picture file, and choose Paste again.";

  WindowFileCommands(MainWindow& window, StateController& states);
  ~WindowFileCommands() override;

  ProjectController& projects() { return *m_projects; }
  // What each of the File menu's commands runs; the window's entries run it from the start.
  std::function<void()> handler(FileCommand command);
  // Gives the application controller the same handlers for the menu commands these are (the command
  // table says which), so that a command the delegate hands on runs as the menu entry does. The handlers
  // hold this object: the controller must stop using them before it goes.
  void handOnTo(PigmoraMacAppController& controller);
  PictureExporter& exporter() { return *m_exporter; }
  WindowShareCommands& shareCommands() { return *m_share; }

  // Puts the clipboard's picture on screen, read through the picture decoders (with their pixel cap).
  // An alert says why nothing is pasted when the clipboard holds no picture (text, or nothing) and when
  // its picture cannot be read. True when a picture was taken.
  bool pasteFromClipboard();
  // Exports the painting in the format under the project's name (asking where).
  void exportAs(PictureExporter::Format format);
  // For the application's project opener: opens the project (asking the save question when work would
  // be lost); the project is read on a worker and shown, or its alert comes up. True: the opening began.
  bool openProjectFile(const QString& path);

  // --- ProjectHost ---
  EditingScreen& editingScreen() override;
  void showProjectPicture(const tk::ImagePtr& image, const std::string& name, const QByteArray& imageData,
                          const QVariantMap& metadata, std::function<void()> done) override;
  void showNewPicture(const tk::ImagePtr& image, const std::string& name, std::function<void()> done) override;
  void showNoPicture() override;
  void askForPicture() override;
  void setDocumentTitle(const std::string& name) override;

private:
  bool windowMayClose();

  MainWindow& m_window;
  std::unique_ptr<ProjectController> m_projects;
  std::unique_ptr<PictureExporter> m_exporter;
  std::unique_ptr<WindowShareCommands> m_share;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
