#include "app/shell/SettingsViewController.h"

#include "app/controls/SheetLayout.h"

#include <QCoreApplication>

#include <algorithm>

#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/FlexibleSize.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/values/Font.h"

namespace {

using QV::Foundation::CLog;

// How far the close button moves in from the corner when the window has a safe-area inset.
constexpr double kDismissInsetShift = 12.0;
constexpr double kTitleHeight = 30.0;
constexpr double kTitleTop = 18.0;
constexpr double kDismissFontSize = 22.0;

struct RowInfo {
  const char* text;
  const char* key;
};

constexpr RowInfo kRows[SettingsViewController::kRowCount] = {
    {"Save High Resolution", "saveHighResolution"},
    {"Save Original", "saveOriginal"},
    {"Geotagging", "useGeotagging"},
    {"Disable Motion", "disableMotion"},
    {"Reset on New Image", "resetOnNewImage"},
    {"Save as Lossless TIFF", "saveType"},
};

bool validRow(SettingsViewController::Row row) { return row >= 0 && row < SettingsViewController::kRowCount; }

std::string settingsText(const char* english) {
  return QCoreApplication::translate("Settings", english).toStdString();
}

}  // namespace

SettingsViewController::SettingsViewController(PigmoraAppSettings* settings)
    : m_settings(settings ? *settings : PigmoraAppSettings::sharedInstance()) {}

std::shared_ptr<SettingsViewController> SettingsViewController::make(PigmoraAppSettings* settings) {
  return std::make_shared<SettingsViewController>(settings);
}

const char* SettingsViewController::rowText(Row row) { return validRow(row) ? kRows[row].text : ""; }

const char* SettingsViewController::rowKey(Row row) { return validRow(row) ? kRows[row].key : ""; }

bool SettingsViewController::switchStateForRow(Row row, const PigmoraAppSettings& settings) {
  switch (row) {
    case SaveHighResolution: return settings.saveHighResolution();
    case SaveOriginal: return settings.saveOriginal();
    case Geotagging: return settings.useGeotagging();
    case DisableMotion: return settings.disableMotion();
    case ResetOnNewImage: return settings.resetOnNewImage();
    case LosslessTiff: return settings.saveType() == kSaveTypeTiff;
  }
  CLog::Format("SettingsViewController: there is no row %d", int(row));
  return false;
}

void SettingsViewController::applySwitchChange(Row row, bool on, PigmoraAppSettings& settings) {
  switch (row) {
    case SaveHighResolution: settings.setSaveHighResolution(on); return;
    case SaveOriginal: settings.setSaveOriginal(on); return;
    case Geotagging: settings.setUseGeotagging(on); return;
    case DisableMotion: settings.setDisableMotion(on); return;
    case ResetOnNewImage: settings.setResetOnNewImage(on); return;
    case LosslessTiff: settings.setSaveType(on ? kSaveTypeTiff : kSaveTypeJpeg); return;
  }
  CLog::Format("SettingsViewController: there is no row %d", int(row));
}

tk::Rect SettingsViewController::dismissButtonFrame(const tk::Rect& laidOut, double topInset) {
  if (topInset == 0.0) return laidOut;
  tk::Rect frame = PositioningRectOffsetX(laidOut, -kDismissInsetShift);
  frame = PositioningRectOffsetY(frame, kDismissInsetShift);
  return PositioningRectOffsetY(frame, topInset);
}

void SettingsViewController::dismissTouched() {
  // A copy: the block may let the sheet go.
  if (DismissBlock block = m_dismissBlock) block(m_settingsChanged);
}

void SettingsViewController::buildPanel() {
  const double height = kPanelTopMargin + kRowCount * kRowHeight + kPanelBottomMargin;
  m_settingsView = tk::View::make(tk::Rect(0.0, 0.0, kPanelWidth, height));

  auto title = tk::Label::make(tk::Rect(kSideMargin, kTitleTop, kPanelWidth - 2.0 * kSideMargin, kTitleHeight));
  title->setText(settingsText(kTitle));
  title->setTextColor(AppAppearance::defaultForegroundColor());
  m_settingsView->addSubview(title);
  m_labels.push_back(title);

  const double switchX = kPanelWidth - kSideMargin - kSwitchSide;
  for (int index = 0; index < kRowCount; ++index) {
    const double top = kPanelTopMargin + index * kRowHeight;
    auto label = tk::Label::make(tk::Rect(kSideMargin, top, switchX - kSideMargin - 8.0, kRowHeight));
    label->setTextColor(AppAppearance::defaultForegroundColor());
    m_settingsView->addSubview(label);
    m_rowLabels[std::size_t(index)] = label;
    m_labels.push_back(label);

    auto switchView = SwitchView::make(tk::Rect(switchX, top + (kRowHeight - kSwitchSide) / 2.0, kSwitchSide, kSwitchSide));
    m_settingsView->addSubview(switchView);
    m_switches[std::size_t(index)] = switchView;
  }

  m_dismissButton = tk::Button::make(
      tk::ButtonType::Custom, tk::Rect(kPanelWidth - kSideMargin - kDismissSide + 6.0, kTitleTop - 1.0, kDismissSide,
                                       kDismissSide));
  m_dismissButton->setTitle(std::string("\u2715"), tk::ControlState::Normal);
  m_dismissButton->setTitleColor(AppAppearance::defaultForegroundColor(), tk::ControlState::Normal);
  m_dismissButton->titleLabel()->setFont(AppAppearance::defaultFontOfSize(kDismissFontSize));
  m_dismissButton->addAction(tk::ControlEvents::TouchUpInside,
                             [this](tk::Control&, const tk::Event*) { dismissTouched(); });
  // Escape closes the sheet as this button does.
  m_dismissButton->setTag(sheet_layout::kCloseButtonTag);
  m_settingsView->addSubview(m_dismissButton);
}

void SettingsViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setFrame(AppConstants::screenBounds());
  root.setAutoresizingMask(kFlexibleSize);
  buildPanel();

  m_scrollView = tk::ScrollView::make(tk::Rect(tk::Point(), m_settingsView->bounds().size));
  m_scrollView->setCenter(PositioningRectCenter(root.bounds()));

  root.setBackgroundColor(tk::Color::clear());
  m_settingsView->setBackgroundColor(tk::Color::clear());
  m_scrollView->setBackgroundColor(tk::Color::clear());

  for (const tk::LabelPtr& label : m_labels) {
    label->setFont(AppAppearance::defaultFont());
    label->setAlpha(kControlAlpha);
  }
  for (int index = 0; index < kRowCount; ++index)
    m_rowLabels[std::size_t(index)]->setText(settingsText(kRows[index].text));

  // The panel lives in the scroll view, which lies in front of everything else of the sheet.
  m_scrollView->setContentSize(m_settingsView->bounds().size);
  m_scrollView->addSubview(m_settingsView);
  root.addSubview(m_scrollView);

  m_dismissButton->setAlpha(kControlAlpha);
  for (const SwitchViewPtr& each : m_switches) each->setAlpha(kControlAlpha);

  for (int index = 0; index < kRowCount; ++index) {
    const auto row = static_cast<Row>(index);
    m_switches[std::size_t(index)]->setOn(switchStateForRow(row, m_settings));
  }
  for (int index = 0; index < kRowCount; ++index) {
    const auto row = static_cast<Row>(index);
    m_switches[std::size_t(index)]->setChangedBlock([this, row](bool on) {
      applySwitchChange(row, on, m_settings);
      m_settingsChanged = true;
    });
  }

  // Behind everything: a press anywhere outside the panel and its controls closes the sheet.
  m_backgroundButton = tk::Button::make(tk::ButtonType::Custom, root.bounds());
  m_backgroundButton->setBackgroundColor(tk::Color::clear());
  m_backgroundButton->setAutoresizingMask(kFlexibleSize);
  m_backgroundButton->addAction(tk::ControlEvents::TouchUpInside,
                                [this](tk::Control&, const tk::Event*) { dismissTouched(); });
  root.insertSubview(m_backgroundButton, 0);

  const double topInset = DeviceUtility::safeAreaInsets().top;
  m_dismissButton->setFrame(dismissButtonFrame(m_dismissButton->frame(), topInset));
}

void SettingsViewController::viewDidLayoutSubviews() {
  if (!m_scrollView || !m_settingsView) return;
  // The panel stays centred; a view lower than the panel scrolls it.
  const tk::Rect bounds = view()->bounds();
  const tk::Size panel = m_settingsView->bounds().size;
  const tk::Size size(std::min(panel.width, bounds.size.width), std::min(panel.height, bounds.size.height));
  m_scrollView->setFrame(tk::Rect(tk::Point(), size));
  m_scrollView->setCenter(PositioningRectCenter(bounds));
}
