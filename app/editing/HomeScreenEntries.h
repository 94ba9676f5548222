#pragma once

// The ways into the home screen that start outside the window: the launcher's quick actions ("Load Photo",
// "Take Photo"), links of the program's own scheme ("dabwork:") and files handed over by other programs,
// and the loading of a picture or movie file by URL. Main thread.
//
// The clean-up gate (dismissApplicationControllersAndExecuteBlock): quick actions and links first bring
// the window back to a clean state and only then act. While the intro has not finished only the last
// closure handed to the gate waits (each new one replaces the one waiting); it runs when the intro
// finishes. Once it has, the clean-up runs 0.1 s later on the main queue and the closure 0.1 s after
// that. The desktop has no intro: the window's wiring calls transitionForIntroWillFinish once the window
// is up, so quick actions and links run instead of answering yes and doing nothing.
//
// The screens themselves are reached through Roads (the home screen's album and camera roads, its
// clean-up, the window's picture taker), so that the logic is testable without a window.
//
// Outside input is untrusted. A "dabwork:" link whose path names a file is taken as a file only when the
// file resolves (symbolic links and ".." followed) inside the canonical path of the application group's
// container, compared folder by folder: a path that climbs out, a symbolic link that points out, and a
// sibling folder whose name merely begins with the container's name are not files of the container. A
// link ending in "edit" opens the album on the saved-photos group with its first item selected and leaves
// the choice to the user (Done is not pressed for them).

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/values/Image.h"

class HomeScreenEntries {
public:
  using Block = std::function<void()>;
  using Completion = std::function<void(bool)>;
  using LoadCompletion = std::function<void(const tk::ImagePtr& image, const QByteArray& data, const QVariantMap& metadata)>;
  using PictureTaker = std::function<void(const tk::ImagePtr& image, const std::string& name)>;

  static constexpr const char* kURLScheme = "dabwork";
  static constexpr const char* kLoadPhotoShortcut = "Load Photo";
  static constexpr const char* kTakePhotoShortcut = "Take Photo";
  static constexpr const char* kEditSpecifierSuffix = "edit";
  // The clean-up waits this long (seconds) after the gate opens, and the closure as long again after it.
  static constexpr double kGateDelay = 0.100000001;

  struct Roads {
    // Every presented screen, panel and sheet taken away, the window back at its first screen.
    Block cleanUp;
    // The album button's road and the camera button's road.
    Block album;
    Block camera;
    // The album on the saved-photos group with its first item selected.
    Block albumOnSavedPhotos;
    // The picture (metadata with it) shown in the window under the name.
    PictureTaker openPicture;
  };

  // The container is the application group's folder (AppConstants) unless set.
  explicit HomeScreenEntries(Roads roads = {});
  ~HomeScreenEntries();
  HomeScreenEntries(const HomeScreenEntries&) = delete;
  HomeScreenEntries& operator=(const HomeScreenEntries&) = delete;

  void setRoads(Roads roads) { m_roads = std::move(roads); }
  void setContainerPath(const QString& path) { m_containerPath = path; }
  QString containerPath() const;

  // --- The gate ---
  bool transitionForIntroFinished() const { return m_introFinished; }
  // The intro has finished: the gate opens, and the closure waiting (if any) runs now and is cleared.
  void transitionForIntroWillFinish();
  bool hasWaitingBlock() const { return static_cast<bool>(m_waiting); }
  void dismissApplicationControllersAndExecuteBlock(Block block);

  // --- Entries ---
  // The type compared with "Load Photo" and "Take Photo"; any other does nothing. The completion (may be
  // empty) is called at once with true.
  void performActionForShortcutItem(const std::string& type, const Completion& completion);
  // Whether the URL is taken: a "dabwork:" link, or a file URL of a readable picture.
  bool openURL(const QUrl& url);
  // Why a "dabwork:" link would do nothing (empty when it acts, or is no link of the scheme): openURL
  // takes every link of the scheme, but only one ending in "edit" and one naming a file of the container
  // do anything; the command line tells its user of the others rather than end as if they had worked.
  QString idleLinkReason(const QUrl& url) const;
  // Synchronously: the picture (or a movie's poster) of the file, its metadata, and the file's bytes for
  // JPEG, HEIC and HEIF only. No completion for a URL without an extension or one that names no type; a
  // type that is neither picture nor movie completes with nothing.
  static void loadImageAtUrl(const QUrl& url, const LoadCompletion& completion);

  // The canonical path of the file, when it exists and lies inside the canonical folder (folder by folder);
  // empty otherwise.
  static QString canonicalPathInside(const QString& path, const QString& folder);

private:
  bool openFileURL(const QUrl& url);
  void runAfterCleanUp(Block block);

  Roads m_roads;
  mutable QString m_containerPath;
  bool m_introFinished = false;
  Block m_waiting;
  // Set false when the object goes, so that delayed calls already scheduled do nothing.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
