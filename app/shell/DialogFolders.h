#pragma once

// The file dialogs start where the user last was, one place for each kind of file: the photos and movies
// opened, the projects opened and saved, and the paintings exported. Until a kind has a place of its
// own it starts in the user's Pictures folder (XDG), or the home folder without one. The places are kept
// in the settings file (group "FileDialogs"), so that they last from one run to the next; a kept place
// that is gone counts as none.
//
// RememberingFileDialogPresenter puts this in front of the file dialog presenter of the program: it gives
// a request without a start folder the place of its kind and keeps the folder of what was chosen. The
// kind of a request follows from it: project files (and packages) are projects, other files saved are
// exports, other files opened are photos. Main thread.

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/FileDialogPresenter.h"

class DialogFolders {
public:
  enum class Kind { Photo, Project, Export };
  static constexpr const char* kGroup = "FileDialogs";

  // Over the settings file at the path.
  explicit DialogFolders(QString settingsPath);

  // The kind of an open (save: false) or save (true) request for files of the types.
  static Kind kindOf(bool save, const std::vector<std::string>& types);
  // The settings key of the kind ("photo", "project", "export").
  static const char* keyOf(Kind kind);
  // The folder the dialog of the kind starts in.
  QString startFolder(Kind kind) const;
  // Keeps the folder that holds the chosen path (a file or a package) as the kind's place.
  void remember(Kind kind, const std::string& chosenPath);
  // The user's Pictures folder, else the home folder.
  static QString defaultFolder();

private:
  QString m_settingsPath;
};

class RememberingFileDialogPresenter : public tk::FileDialogPresenter {
public:
  RememberingFileDialogPresenter(std::shared_ptr<tk::FileDialogPresenter> dialogs, QString settingsPath);

  void openFiles(const OpenRequest& request, Chosen chosen) override;
  void saveFile(const SaveRequest& request, Chosen chosen) override;

  const DialogFolders& folders() const { return m_folders; }

private:
  Chosen remembering(DialogFolders::Kind kind, Chosen chosen);

  std::shared_ptr<tk::FileDialogPresenter> m_dialogs;
  DialogFolders m_folders;
};
