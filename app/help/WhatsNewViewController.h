#pragma once

// The what's-new sheet: "What's New in Dabwork Pro", four rows (WhatsNewItemViewController) and a
// Continue button. Shown once per version of the program: it is due while the running version, without
// its trailing ".0" parts, orders after the version stored in the settings (whatsNewVersion, "1.0" until
// a Continue stored one), comparing runs of digits as numbers. Continue (or Return) stores the running
// version and saves the settings, then runs the continue block; closing the sheet any other way leaves it
// due. The running version is the build's own (the application's version, which the program sets from
// the build), so each new version shows the sheet once.
//
// The sheet lays its own ground: the application's background colour with rounded corners, labels in the
// toolkit's label colours. The rows are laid out one under the other, 10 points apart, centred; rows
// taller than the row area are scaled down together from its top centre. A change of the view's size lays
// them out again. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/help/WhatsNewItemViewController.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/Label.h"

class PigmoraAppSettings;
class WhatsNewViewController;
using WhatsNewViewControllerPtr = std::shared_ptr<WhatsNewViewController>;

class WhatsNewViewController : public tk::ViewController {
public:
  static constexpr double kSheetWidth = 520.0;
  static constexpr double kSheetHeight = 560.0;
  static constexpr double kRowSpacing = 10.0;
  static constexpr double kCornerRadius = 8.0;
  static constexpr double kContinueCornerRadius = 22.0;
  static constexpr const char* kContinueTitle = "Continue";
  static constexpr const char* kProductName = "Dabwork";
  static constexpr const char* kProductEdition = "Pro";

  // --- Whether the sheet is due ---
  // The version without trailing ".0" parts: "4.3.0" → "4.3", "4.0.0" → "4", "1.0" → "1".
  static std::string shortenedVersionNumberString(const std::string& version);
  // Orders two versions by runs of digits as numbers and the rest character by character: < 0, 0, > 0.
  static int compareVersions(const std::string& a, const std::string& b);
  // Due when the shortened running version orders after the shortened stored one.
  static bool shouldShowWhatsNew(const std::string& runningVersion, const std::string& storedVersion);
  // The same for the application's version and the shared settings (or those given).
  static bool shouldShowWhatsNew(PigmoraAppSettings* settings = nullptr);
  // Stores the running version as the version shown, and saves the settings.
  static void didShowWhatsNew(PigmoraAppSettings* settings = nullptr);
  // The application's version (set by the program from the build).
  static std::string runningVersion();

  // --- The sheet ---
  // A new sheet, its view loaded, over the settings given (the shared ones when none).
  static WhatsNewViewControllerPtr whatsNewViewController(PigmoraAppSettings* settings = nullptr);
  // The four rows, in order.
  static std::vector<WhatsNewItemViewControllerPtr> whatsNewFeatures();
  // The header's text: "What's New in Dabwork Pro".
  static std::string headerText();

  explicit WhatsNewViewController(PigmoraAppSettings* settings = nullptr);

  const tk::LabelPtr& headerLabel() const { return m_headerLabel; }
  const tk::ButtonPtr& continueButton() const { return m_continueButton; }
  const tk::ViewPtr& itemBackgroundView() const { return m_itemBackgroundView; }
  void setContinueBlock(std::function<void()> block) { m_continueBlock = std::move(block); }
  // How often the rows were laid out (tests).
  int layoutCount() const { return m_layoutCount; }

  // Lays out fresh rows, or the rows given, in the row area (above).
  void layoutItemViewControllers();
  void layoutItemViewControllers(const std::vector<WhatsNewItemViewControllerPtr>& items);
  // Stores the version and runs the continue block.
  void continueButtonTouched();
  std::vector<tk::KeyCommandPtr> keyCommands() const override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  // While it shows, the sheet takes the window's keys first (Return).
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

private:
  PigmoraAppSettings* m_settings;
  tk::LabelPtr m_headerLabel;
  tk::ButtonPtr m_continueButton;
  tk::ViewPtr m_itemBackgroundView;
  std::function<void()> m_continueBlock;
  tk::Rect m_lastLaidOutBounds;
  int m_layoutCount = 0;
  // Alive while the sheet is: the button's and the key's actions check it.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
