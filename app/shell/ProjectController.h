#pragma once

// The project commands of the desktop window: New, Open, Save, Save As, Revert and Close, on the project
// file (Document) and the edit state (StateController), with the save question before anything that
// would drop unsaved work, and the road of every new picture. Dialogs and questions go through the
// toolkit's shared presenters (file dialog, alert), so tests answer them. Main thread.
//
// Rules:
// - Work is "unsaved" when a picture is loaded, no project is open, and the work is not as it came (a new
//   picture that nobody touched is no unsaved work); an open project "has changes" when the work on
//   screen is not the saved project. Neither question compares pixels: the controller keeps which picture
//   it saved (or that came) and compares that, so asking costs the same for any size of picture.
// - A new picture (opened, imported or pasted: takePicture) never replaces the picture of an open project:
//   it starts a new untitled document, after the save question when the project has changes. Cancel keeps
//   the project and drops the new picture.
// - New, Open, Close and quitting first ask "Do you want to save the changes made to the project ...?"
//   with "Save" ("Save..." for unsaved work, which asks for a place), "Don't Save" and "Cancel". Cancel,
//   or a save that fails, stops the command; nothing else changes.
// - Reading and writing project files (and making a picture from the file or the file from the picture)
//   run on a worker thread; the main thread only starts them and takes the result. Meanwhile the
//   controller is busy: the commands given meanwhile wait for it, in order.
// - Every save is atomic (Document::save). A save that fails says so in an alert and leaves both the file
//   on disk and the open project as they were: the open project keeps its previous content, and Save As
//   of a new place keeps the previous document open. Success is only reported, and "Saved" only logged,
//   after the file is in place. A project's preview and thumbnail are the painting.
// - Save As writes straight to the chosen place; no shared temporary folder is used or cleaned. It does
//   not replace a file or folder there that is not a project.
// - Closing a project keeps the window shown, back at the load-photo view; closing the application keeps
//   the picture and state untouched after "Don't Save". New Project with nothing open asks for a photo.
// - A project that cannot be opened, or a folder that is not a project, gives an alert naming it; the
//   open project and the screen stay as they were.
// - The document held after opening or saving keeps the project without its pixels; its picture is the
//   picture on screen (savedPicture).
// - A movie project keeps the whole movie file; opening writes it to a file of its own in the private
//   temporary folder and the picture carries it again (it plays and exports). A movie that is not one
//   refuses the project with an alert; nothing on screen changes. A cropped movie is kept as its picture.
// - The signature colour is part of the project. The settings' signature is the user's own until a
//   project's signature replaces it: the user's one (strokes, placement, switch, colour) is remembered
//   then and put back, and saved, when the project is closed or given up for a new picture.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QVariantMap>

#include "app/shell/Document.h"
#include "app/shell/DocumentProject.h"
#include "app/shell/EditingScreen.h"
#include "app/shell/PigmoraAppSettings.h"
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
  // Shows a new picture (opened or pasted) with its name; done runs once the editing screen has it.
  virtual void showNewPicture(const tk::ImagePtr& image, const std::string& name, std::function<void()> done) {
    editingScreen().clearAndSetFullSizeImage(image, name, image ? image->metadata() : QVariantMap(), std::move(done));
  }
  // Back to the empty window: the picture goes and the load-photo view shows.
  virtual void showNoPicture() = 0;
  // Asks the user for a photo to start from (as Open Photo does); nothing when the host cannot.
  virtual void askForPicture() {}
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
  static constexpr const char* kNotAProjectTitle = "Not a Project";
  static constexpr const char* kOkTitle = "OK";

  // At program start: removes what saves killed part way left (Document::removeAbandonedStagings) in the
  // folders where projects are kept, as the settings file at settingsPath has them: the project dialog's
  // place (DialogFolders) and the folders of the recent projects (RecentDocuments). The folders are read
  // here; they are listed on a worker thread, so a slow drive does not hold the start up.
  static void removeAbandonedSavesAtStart(const QString& settingsPath);

  // host and states must outlive the controller.
  ProjectController(ProjectHost& host, StateController& states);
  ~ProjectController();
  ProjectController(const ProjectController&) = delete;
  ProjectController& operator=(const ProjectController&) = delete;

  // --- What is open ---
  const std::shared_ptr<Document>& currentDocument() const { return m_document; }
  // The picture of the open project as the screen shows it (uncropped), or null.
  const tk::ImagePtr& savedPicture() const;
  // The open project's file name without extension; else the picture's name; else kDefaultDocumentName.
  std::string currentProjectName() const;
  // The work on screen as a project, its picture included (pixels are read: for saving and tests).
  DocumentProject projectWithCurrentState() const;
  // Whether the open project differs from the work on screen (false without one). Reads no pixels.
  bool currentProjectHasChanges() const;
  // A picture is loaded, no project is open and the work is not as it came. Reads no pixels.
  bool hasUnsavedWork() const;
  // While a project's picture is on its way to the editing screen (from applyProject until the screen
  // has it).
  bool loadingDocumentImage() const { return m_loadingDocumentImage; }
  // While a project file is being read or written.
  bool busy() const { return m_busy; }
  const StateDocumentSchema& schema() const { return m_schema; }

  // Runs after anything the window's title and menus follow changed: a project opened, saved, closed or
  // given up for a new picture, a new picture shown, a save or an open started or ended.
  void setChangedHandler(Block handler) { m_changed = std::move(handler); }

  // --- Commands ---
  // Closes what is open (after the save question); with nothing open, asks for a photo.
  void newProject();
  // Asks for a project file and opens it (after the save question).
  void openProject();
  // Saves over the open project; without one, Save As. done hears whether the work was saved (not when
  // the user cancelled the place dialog).
  void saveCurrentProject(Done done = {});
  // Asks for a place and saves a new project file there, which becomes the open project.
  void saveProjectAs(Done done = {});
  // After "Revert", puts the open project's saved content back on screen (nothing without one).
  void revertCurrentProject();
  // The close flow (above); closed runs when the project was closed (not after Cancel).
  void closeProject(bool closingApplication = false, Block closed = {});
  // A new picture (above): shown as a new untitled document. done hears whether it was shown.
  void takePicture(const tk::ImagePtr& image, const std::string& name, Done done = {});
  // The work kept at the last quit is on screen again (AppStateKeeper): outside a project, it counts as
  // unsaved work only when it was so at the end (unchanged false) or changes from now on; a project
  // opened again keeps its saved mark. The window takes its name.
  void takeRestoredWork(bool unchanged);

  // --- Operations ---
  // Runs confirmed at once when nothing would be lost; otherwise after the save question, unless the user
  // cancels or the save fails.
  void confirmProjectChanges(Block confirmed);
  // Opens the project at path (asking the save question first when confirm) and shows it. done hears
  // whether it opened; a failure has shown its alert.
  void openProjectAtPath(const std::string& path, bool confirm = true, Done done = {});
  // Reads and shows the project without the question; done hears whether it opened (alert shown when
  // not).
  void loadProjectAtPath(const std::string& path, Done done = {});
  // Puts the project on screen: its picture (made from its pixels unless given), name, metadata and file
  // bytes, its signature into the settings, its edit state, and an empty undo history.
  void applyProject(const DocumentProject& project, Block applied = {}, tk::ImagePtr picture = nullptr);
  // Saves the work into a new project file at path without asking (".dabwork" added when missing); done
  // hears whether it was saved (alert shown when not).
  void saveProjectToPath(const std::string& path, Done done = {});

  // Called whenever the open project or its name changes (the window's title follows).
  void updateTitle();

  // --- Example projects ---
  // Opens one of the example projects installed with the program (after the save question) as an example
  // document: it never has changes to save, Save Project asks for a new place rather than write over it,
  // and it stays out of the recent documents. It stops being the example when another document (or none)
  // takes its place. done hears whether it opened.
  void openExampleProject(const std::string& path, Done done = {});
  bool documentIsExample() const { return m_documentIsExample; }

private:
  // The work as it was saved or as it came: the screen's token of its picture, the project without
  // pixels and, for a saved project, its picture (uncropped) to put back on Revert.
  struct WorkMark {
    std::weak_ptr<const void> token;
    DocumentProject work;
    tk::ImagePtr picture;
  };

  // Where the painting's values of the present work come from (those the editing session keeps on the
  // render queue): read there, waiting on the main thread for the renders queued before the read; or taken
  // from the newest recording of the undo stack, which holds them whenever nothing changed them since (a
  // new picture's is recorded before its first painting is asked for). Without a recording they are read.
  enum class PaintingValues { Read, AsRecorded };

  // The work on screen without pixels; picture (when asked for): the picture it paints, uncropped.
  DocumentProject currentWork(tk::ImagePtr* picture, PaintingValues values = PaintingValues::Read) const;
  // The present editing state, its painting's values as asked.
  State presentState(PaintingValues values) const;
  // The same with the picture's file bytes, metadata and name, as a project stores them.
  DocumentProject projectToSave(tk::ImagePtr* picture) const;
  std::optional<WorkMark> markOfCurrentWork(tk::ImagePtr picture = nullptr,
                                            PaintingValues values = PaintingValues::Read) const;
  bool isCurrentWork(const WorkMark& mark) const;
  void setCurrentDocument(std::shared_ptr<Document> document);
  void fillPreviews(Document& document) const;
  void showAlert(const std::string& title, const std::string& message);
  // Writes the work into the file at path on a worker; once it is in place the file is the open project.
  // done runs on the main thread.
  void saveInBackground(const std::string& path, Done done);
  // Runs the block now, or when the file work under way has ended.
  void whenIdle(Block block);
  void setBusy(bool busy);
  // Lets the open project go for a new picture: back to the default state with an empty undo history.
  void dropDocumentForNewPicture();
  // Puts a state back without the main thread waiting for the render queue (where a painting may be under
  // way); with render, the redraw the change needs is asked once the painting's part of it is known.
  void restoreWithoutWaiting(const State& state, bool render);
  void changed();

  ProjectHost& m_host;
  StateController& m_states;
  StateDocumentSchema m_schema;
  std::shared_ptr<Document> m_document;
  std::optional<WorkMark> m_saved;
  std::optional<WorkMark> m_untouched;
  bool m_loadingDocumentImage = false;
  bool m_documentIsExample = false;
  bool m_busy = false;
  std::vector<Block> m_waiting;
  Block m_changed;
  // --- The project's movie and the user's own signature (kept around projects) ---
  struct UserSignature {
    PigmoraAppSettings::CurrentSignature signature;
    std::optional<tk::Color> color;
  };
  // Remembers the settings' signature as the user's own, unless a project's replaced it already.
  void rememberUserSignature();
  // Puts the user's own signature back into the settings (saved) and on screen; nothing when none waits.
  void restoreUserSignature();
  // The file of the open project's movie (empty: none); given up when another picture comes.
  void setProjectMovieFile(std::string path);
  std::optional<UserSignature> m_userSignature;
  std::string m_projectMovieFile;

  // Alive while the controller is: answers that come later check it.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
