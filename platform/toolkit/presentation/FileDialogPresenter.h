#pragma once

// What asks the user for files: opening (files of some types, one or several, starting in a folder) and
// saving (a suggested name, the types it may have). Neither blocks: the answer comes back through the
// closure on a later turn of the main queue, with the chosen paths (empty: cancelled).
//
// Types are file-name extensions without the dot ("jpg", "dabwork"); none means any file. An open request
// may ask for packages as well as files: folders whose name ends in one of the types (".dabwork"), chosen
// as a whole (the dialog does not go into them, other folders are gone through as usual). The process
// has one shared presenter, the Qt one (QtFileDialogPresenter) unless a test replaced it with a
// recording one (testsupport/RecordingFileDialogPresenter.h). Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tk {

class FileDialogPresenter {
public:
  struct OpenRequest {
    std::vector<std::string> types;
    bool allowsMultiple = false;
    std::string startFolder;  // empty: the presenter's choice
    bool choosesPackages = false;  // also folders named with one of the types, as a whole
  };
  struct SaveRequest {
    std::string suggestedName;
    std::vector<std::string> types;
    std::string startFolder;
  };
  using Chosen = std::function<void(const std::vector<std::string>& paths)>;

  virtual ~FileDialogPresenter();

  virtual void openFiles(const OpenRequest& request, Chosen chosen) = 0;
  // The answer holds one path at most.
  virtual void saveFile(const SaveRequest& request, Chosen chosen) = 0;

  static FileDialogPresenter& shared();
  // Null brings back the Qt presenter. Returns the presenter replaced.
  static std::shared_ptr<FileDialogPresenter> setShared(std::shared_ptr<FileDialogPresenter> presenter);
};

}  // namespace tk
