#pragma once

// The home screen: the screen the program starts on, which opens pictures and hands them to the one
// editing screen. Main thread.
//
// What exists of it so far is the painting cover: the dark, non-interactive cover with a small activity
// indicator and the caption "Painting..." that hides the whole window while a new picture is handed to the
// editing screen and painted for the first time. The cover keeps no state of its own (the transition
// utilities remember the last full-screen transition); every caller that puts it up takes it down again,
// and interaction stays stopped from the one call to the other.

#include <QUrl>

#include <functional>
#include <memory>
#include <string>

#include "app/editing/HomeScreenEntries.h"

#include "platform/toolkit/controllers/ViewController.h"

class PigmoraViewController : public tk::ViewController {
public:
  using Block = std::function<void()>;

  static constexpr const char* kPaintingCaption = "Painting...";
  static constexpr double kCoverAlpha = 0.6;
  static constexpr double kCoverFadeDuration = 0.2;

  // --- The painting cover ---
  // Covers the window, stops interaction events and runs the block (may be empty) once the cover is fully
  // shown. Where there is nothing to cover the block still runs, right away.
  static void beginEditViewControllerTransition(Block block);
  // Fades the last full-screen cover out and lets interaction events through again once it has gone.
  static void finishEditViewControllerTransition();

  // --- Entries from outside ---
  // Quick actions, links of the program's scheme and files handed over by other programs, and loading a
  // file by URL: the gate and the logic are HomeScreenEntries', which reaches the screens through the
  // roads the window gives it. On the desktop there is no intro: the window's wiring calls
  // transitionForIntroWillFinish once it is up.
  HomeScreenEntries& entries();
  void setEntryRoads(HomeScreenEntries::Roads roads) { entries().setRoads(std::move(roads)); }
  void dismissApplicationControllersAndExecuteBlock(Block block);
  void performActionForShortcutItem(const std::string& type, const HomeScreenEntries::Completion& completion);
  bool openURL(const QUrl& url);
  static void loadImageAtUrl(const QUrl& url, const HomeScreenEntries::LoadCompletion& completion);

private:
  std::unique_ptr<HomeScreenEntries> m_entries;
};
