#pragma once

// Records where the user was when the application goes and puts it back at the next start: the record
// (PigmoraAppState) and the picture it was made on, kept as two files of our own in the user's documents
// folder, "Dabwork.png" and "Dabwork.state", each written to a temporary file and renamed into place.
// One shared instance for the program; tests make their own over a folder of their own. Main thread.
//
// A restore runs in two halves: restore() presents the editing screen with the picture and, when the
// record has a state, leaves the record pending; continueRestoreAndDrawView(), called once the editing
// screen has its picture, applies the state without rendering, sets the edit type, redraws and drops the
// pending record. Only one restore is pending: a later restore() replaces it, and a later restore()
// without a state clears it, so an old state is never laid over a new picture.
//
// The record holds the state on screen (once the session has recorded a step: a change whose step is
// still being recorded is not lost) and the signature's colour, which the restore gives back too, with
// the picture's name, the project file the work was open from and whether it held anything to save.
//
// Work open from a project file comes back as that project: the file is opened again (the kept picture
// stands by for a file that has gone or cannot be read) and, when the work had changes at the end, the
// kept state is laid over it. Other work comes back as the kept picture under its name. Either way the
// restored work has something to save only when it had at the end, and its undo history starts at it.
//
// Life cycle: applicationWillTerminate() writes the pair when an editing or share screen is on top with
// a recorded state, and removes both files otherwise; restoreAtStart() reads the pair, removes both files
// (a restore that brings the application down is not tried again at the following start) and restores
// when both were readable and the record has a state. A damaged or foreign record reads as the empty
// record with a log line; a damaged picture is not restored.
//
// Without a host (the application controller) recording gives the empty record and restoring does
// nothing, each with a log line.

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/shell/AppStateHost.h"
#include "app/shell/PigmoraAppState.h"
#include "app/shell/StateController.h"
#include "platform/toolkit/values/Image.h"

class AppStateKeeper {
public:
  // Larger files are refused unread.
  static constexpr qint64 kMaximumRecordBytes = 1 << 20;
  static constexpr qint64 kMaximumImageBytes = 512ll << 20;

  // The controller gives the undo stack and the editing session (not owned); the folder holds the two
  // files (the first user documents folder when empty).
  explicit AppStateKeeper(StateController& controller, const QString& folder = QString());
  AppStateKeeper(const AppStateKeeper&) = delete;
  AppStateKeeper& operator=(const AppStateKeeper&) = delete;

  static AppStateKeeper& sharedInstance();

  AppStateHost* host() const { return m_host; }
  void setHost(AppStateHost* host) { m_host = host; }

  // --- Recording and restoring ---
  // The record of the present moment: empty unless the editing screen or its share screen is on top.
  PigmoraAppState currentState() const;
  // Restores the state on the picture (a record of view type 2 with the picture's size).
  void restoreFromImageAndState(const tk::ImagePtr& image, const State& state);
  // Presents the editing screen with the picture; a record with a state becomes the pending restore.
  void restore(const PigmoraAppState& record, const tk::ImagePtr& image);
  // Applies and drops the pending restore; nothing without one (nor while a project opens again).
  void continueRestoreAndDrawView();
  // From restore() until the restored work is in place.
  bool restorePending() const { return m_pending.has_value() || m_reopening.has_value(); }

  // --- The cached picture ---
  QString cachedImagePath() const;
  // Writes the picture as PNG, atomically; false (and a log line) when it cannot.
  bool cacheImage(const tk::ImagePtr& image);
  // Removes the cached picture; a missing file is no error.
  void uncacheImage();
  // The cached picture; null when there is none, or (with a log line) when it cannot be read.
  tk::ImagePtr cachedImage() const;
  bool currentStateIsRestorable() const;
  // Restores the record on the cached picture; nothing when there is none.
  void restoreFromCachedImage(const PigmoraAppState& record);

  // --- The stored record ---
  QString recordPath() const;
  // Writes the record, atomically; false (and a log line) when it cannot.
  bool saveRecord(const PigmoraAppState& record);
  // The stored record; the empty record when there is none, and also (with a log line) when the file
  // is damaged or not ours.
  PigmoraAppState loadRecord() const;
  void removeRecord();

  // --- Life cycle ---
  // Keeps the present record with the picture the editing screen paints from, or removes what was kept
  // when there is nothing to come back to. Returns whether a record was kept.
  bool applicationWillTerminate(const tk::ImagePtr& picture);
  // Starts restoring what applicationWillTerminate kept. Returns whether a restore was started.
  bool restoreAtStart();

private:
  // A restore waiting for its project file to open again, with the kept picture standing by.
  struct Reopening {
    PigmoraAppState record;
    tk::ImagePtr image;
    std::uint64_t generation = 0;
  };

  // Presents the kept picture; a record with a state becomes the pending restore.
  void presentKeptPicture(const PigmoraAppState& record, const tk::ImagePtr& image);
  // Applies the record's state (unless the project opened again is the unchanged work itself), sets the
  // edit type, redraws and starts the history at the restored work.
  void finishRestore(const PigmoraAppState& record, bool reopened);

  StateController& m_controller;
  QString m_folder;
  AppStateHost* m_host = nullptr;
  std::optional<PigmoraAppState> m_pending;
  std::optional<Reopening> m_reopening;
  // Counts the restores started: the answer of a project opened for an earlier one is not taken.
  std::uint64_t m_restoreGeneration = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
