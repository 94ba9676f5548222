#pragma once

// The settings sheet: a panel of six labelled round switches over the whole of its presenter's view, each
// bound to one value of the application's settings. Main thread.
//
// Rules:
// - A switch shows its value when the sheet loads; a change made with it goes straight into the settings
//   in memory and marks the sheet as changed. The sheet never saves: its presenter does, when told.
// - The lossless-TIFF switch is on exactly while the save type is TIFF (2); turning it on chooses TIFF and
//   turning it off chooses JPEG (0), whatever the type was before (PNG, 1, is never chosen here).
// - A press on the panel's close button or anywhere outside the panel and its controls calls the dismiss
//   block with whether any switch was touched (true even when a switch went back to where it was). Without
//   a dismiss block nothing happens.
// - The close button moves by the key window's safe-area top inset (none on the desktop).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/SwitchView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/ScrollView.h"

class PigmoraAppSettings;

class SettingsViewController : public tk::ViewController {
public:
  using DismissBlock = std::function<void(bool settingsChanged)>;

  // The rows, in the order the panel shows them.
  enum Row : int { SaveHighResolution, SaveOriginal, Geotagging, DisableMotion, ResetOnNewImage, LosslessTiff };
  static constexpr int kRowCount = 6;
  // The save types of the settings (0 JPEG, 1 PNG, 2 TIFF).
  static constexpr int kSaveTypeJpeg = 0;
  static constexpr int kSaveTypeTiff = 2;
  // The alpha of the labels, the switches and the close button.
  static constexpr double kControlAlpha = 0.6;
  static constexpr const char* kTitle = "Settings";

  // The panel's metrics (points).
  static constexpr double kPanelWidth = 360.0;
  static constexpr double kPanelTopMargin = 64.0;
  static constexpr double kPanelBottomMargin = 16.0;
  static constexpr double kRowHeight = 56.0;
  static constexpr double kSideMargin = 24.0;
  static constexpr double kSwitchSide = 30.0;
  static constexpr double kDismissSide = 32.0;

  // The sheet over the settings given (the shared settings when none).
  explicit SettingsViewController(PigmoraAppSettings* settings = nullptr);
  static std::shared_ptr<SettingsViewController> make(PigmoraAppSettings* settings = nullptr);

  // The row's English text (the translation key) and the name of the settings value it changes.
  static const char* rowText(Row row);
  static const char* rowKey(Row row);
  // Whether the row's switch shows on for the settings.
  static bool switchStateForRow(Row row, const PigmoraAppSettings& settings);
  // What a change of the row's switch writes into the settings (memory only).
  static void applySwitchChange(Row row, bool on, PigmoraAppSettings& settings);
  // The close button's frame on a window whose safe area's top inset is topInset: the frame as laid out
  // without an inset; with one, 12 points to the left and 12 plus the inset down.
  static tk::Rect dismissButtonFrame(const tk::Rect& laidOut, double topInset);

  bool settingsChanged() const { return m_settingsChanged; }
  const DismissBlock& dismissBlock() const { return m_dismissBlock; }
  void setDismissBlock(DismissBlock block) { m_dismissBlock = std::move(block); }
  // Calls the dismiss block, when there is one, with settingsChanged.
  void dismissTouched();

  // The parts (null until the view is loaded).
  const tk::ScrollViewPtr& scrollView() const { return m_scrollView; }
  const tk::ViewPtr& settingsView() const { return m_settingsView; }
  const tk::ButtonPtr& dismissButton() const { return m_dismissButton; }
  // The button behind everything that closes the sheet.
  const tk::ButtonPtr& backgroundButton() const { return m_backgroundButton; }
  const SwitchViewPtr& switchView(Row row) const { return m_switches[std::size_t(row)]; }
  const tk::LabelPtr& rowLabel(Row row) const { return m_rowLabels[std::size_t(row)]; }
  // Every text label of the panel (the title and the six row labels).
  const std::vector<tk::LabelPtr>& labels() const { return m_labels; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

private:
  void buildPanel();

  PigmoraAppSettings& m_settings;
  bool m_settingsChanged = false;
  DismissBlock m_dismissBlock;
  tk::ScrollViewPtr m_scrollView;
  tk::ViewPtr m_settingsView;
  tk::ButtonPtr m_dismissButton;
  tk::ButtonPtr m_backgroundButton;
  std::array<SwitchViewPtr, kRowCount> m_switches;
  std::array<tk::LabelPtr, kRowCount> m_rowLabels;
  std::vector<tk::LabelPtr> m_labels;
};
