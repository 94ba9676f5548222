#pragma once

// Opens and closes the settings sheet in the desktop window. The sheet comes over the host's view (the
// editing column) on a black cover, fading in; while it shows, the painting
// under it is out of sight. When the sheet closes with changes, the settings are saved, which announces
// every changed value (the application controller re-applies geotagging from that announcement); in every
// case the cover fades out and the sheet is let go once it has gone. Main thread.
//
// One sheet at a time: asking again while one shows (or fades out) does nothing.

#include <functional>
#include <memory>

#include "app/shell/SettingsViewController.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/View.h"

class PigmoraAppSettings;

class SettingsSheetPresenter {
public:
  static constexpr double kFadeDuration = 0.2;

  // Over the settings given (the shared settings when none).
  explicit SettingsSheetPresenter(PigmoraAppSettings* settings = nullptr);
  ~SettingsSheetPresenter();
  SettingsSheetPresenter(const SettingsSheetPresenter&) = delete;
  SettingsSheetPresenter& operator=(const SettingsSheetPresenter&) = delete;

  // Shows a new sheet over the host's view. False when one is already there.
  bool present(tk::ViewController& host);
  // The sheet while it shows or fades out, else null.
  const std::shared_ptr<SettingsViewController>& sheet() const { return m_sheet; }
  bool isPresenting() const { return m_sheet != nullptr; }
  // The cover that holds the sheet, while it shows.
  const tk::ViewPtr& coverView() const { return m_cover; }
  // Told, after a sheet closed, whether it saved the settings (tests and the window).
  void setDismissedHandler(std::function<void(bool saved)> handler) { m_dismissed = std::move(handler); }
  // Closes the sheet showing as if nothing had changed (the window's clean-up before a request from
  // outside); nothing when none shows.
  void dismissWithoutSaving() { dismiss(false); }

private:
  void dismiss(bool changed);
  void remove();

  PigmoraAppSettings* m_settings;
  std::shared_ptr<SettingsViewController> m_sheet;
  tk::ViewPtr m_cover;
  bool m_closing = false;
  std::function<void(bool)> m_dismissed;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
