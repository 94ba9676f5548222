#pragma once

// The project commands of the desktop window: New, Open, Save, Save As, Revert and Close, on the project
// package (Document) and the edit state (StateController), with the save question before anything that
// would drop unsaved work. Dialogs and questions go through the toolkit's shared presenters (file dialog,
// alert), so tests answer them. Main thread.
//
// Rules:
// - Work is "unsaved" when a picture is loaded and no project is open; an open project "has changes"
//   when the work on screen is not the saved project (DocumentProject::isEqualToProject).
// - New, Open, Close and quitting first ask "Do you want to save the changes made to the project ...?"
//   with "Save" ("Save..." for unsaved work, which asks for a place), "Don't Save" and "Cancel". Cancel,
//   or a save that fails, stops the command; nothing else changes.
// - Every save is atomic (Document::save). A save that fails says so in an alert and leaves both the
//   package on disk and the open project as they were: the open project keeps its previous content, and
//   Save As of a new place keeps the previous document open. Success is only reported, and "Saved" only
//   logged, after the package is in place.
// - Save As writes straight to the chosen place; no shared temporary folder is used or cleaned.
// - Closing a project keeps the window shown, back at the load-photo view; closing the application keeps
//   the picture and state untouched after "Don't Save".
// - A project that cannot be opened gives an alert naming it; the open project and the screen stay as
//   they were.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QVariantMap>

#include "app/shell/Document.h"
#include "app/shell/DocumentProject.h"
#include "app/shell/EditingScreen.h"
#include "app/shell/StateController.h"
#include "app/shell/StateDocumentSchema.h"

// What the project commands need of the window.
class ProjectHost {
public:
  virtual ~ProjectHost() = default;
  virtual EditingScreen& editingScreen() = 0;
  // Shows a project's picture as a new picture is shown (load-photo view away, side columns in); done runs
  // once the editing screen has it.
  virtual void showProjectPicture(const tk::ImagePtr& image, const std::string& name, const QByteArray& imageData,
                                  const QVariantMap& metadata, std::function<void()> done) = 0;
  // Back to the empty window: the picture goes and the load-photo view shows.
  virtual void showNoPicture() = 0;
  // The window's title for the project (or picture) name; empty: the program's own title.
  virtual void setDocumentTitle(const std::string& name) = 0;
};

class ProjectController {
public:
  using Done = std::function<void(bool ok)>;
  using Block = std::function<void()>;

  static constexpr const char* kDefaultDocumentName = "Untitled";
  static constexpr const char* kSaveTitle = "Save";
  static constexpr const char* kSaveAsTitle = "Save\u2026";
  static constexpr const char* kDontSaveTitle = "Don't Save";
  static constexpr const char* kCancelTitle = "Cancel";
  static constexpr const char* kRevertTitle = "Revert";
  static constexpr const char* kChangesMessage = "Your changes will be lost if you don't save them.";
  static constexpr const char* kRevertMessage = "Your current changes will be lost.";
  static constexpr const char* kSaveFailedTitle = "Cannot Save";
  static constexpr const char* kOpenFailedTitle = "Cannot Open";
  static constexpr const char* kOkTitle = "OK";

  // host and states must outlive the controller.
  ProjectController(ProjectHost& host, StateController& states);
  ~ProjectController();
  ProjectController(const ProjectController&) = delete;
  ProjectController& operator=(const ProjectController&) = delete;

  // --- What is open ---
  const std::shared_ptr<Document>& currentDocument() const { return m_document; }
  // The open project's file name without extension; else the picture's name; else kDefaultDocumentName.
  std::string currentProjectName() const;
  // The work on screen as a project (its picture empty without one).
  DocumentProject projectWithCurrentState() const;
  // Whether the open project differs from the work on screen (false without one).
  bool currentProjectHasChanges() const;
  // A picture is loaded and no project is open.
  bool hasUnsavedWork() const;
  // While a project's picture is on its way to the editing screen (from applyProject until the screen
  // has it).
  bool loadingDocumentImage() const { return m_loadingDocumentImage; }
  const StateDocumentSchema& schema() const { return m_schema; }

  // --- Commands ---
  void newProject();
  // Asks for a package and opens it (after the save question).
  void openProject();
  // Saves over the open project; without one, Save As. done hears whether the work was saved (not when
  // the user cancelled the place dialog).
  void saveCurrentProject(Done done = {});
  // Asks for a place and saves a new package there, which becomes the open project.
  void saveProjectAs(Done done = {});
  // After "Revert", puts the open project's saved content back on screen (nothing without one).
  void revertCurrentProject();
  // The close flow (above); closed runs when the project was closed (not after Cancel).
  void closeProject(bool closingApplication = false, Block closed = {});

  // --- Operations ---
  // Runs confirmed at once when nothing would be lost; otherwise after the save question, unless the user
  // cancels or the save fails.
  void confirmProjectChanges(Block confirmed);
  // Opens the package at path (asking the save question first when confirm) and shows it. done hears
  // whether it opened; a failure has shown its alert.
  void openProjectAtPath(const std::string& path, bool confirm = true, Done done = {});
  // Reads and shows the package now, without the question. False (alert shown) when it did not open.
  bool loadProjectAtPath(const std::string& path);
  // Puts the project on screen: its picture, name, metadata and file bytes, its signature into the
  // settings, its edit state, and an empty undo history.
  void applyProject(const DocumentProject& project, Block applied = {});
  // Saves the work into a new package at path without asking; false (alert shown) when it failed.
  bool saveProjectToPath(const std::string& path);

  // Called whenever the open project or its name changes (the window's title follows).
  void updateTitle();

private:
  void setCurrentDocument(std::shared_ptr<Document> document);
  void fillPreviews(Document& document) const;
  void showAlert(const std::string& title, const std::string& message);
  bool saveDocument(Document& document);

  ProjectHost& m_host;
  StateController& m_states;
  StateDocumentSchema m_schema;
  std::shared_ptr<Document> m_document;
  bool m_loadingDocumentImage = false;
  // Alive while the controller is: answers that come later check it.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
