#include "app/shell/SettingsSheetPresenter.h"

#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/FlexibleSize.h"
#include "foundation/CLog.h"

SettingsSheetPresenter::SettingsSheetPresenter(PigmoraAppSettings* settings) : m_settings(settings) {}

SettingsSheetPresenter::~SettingsSheetPresenter() {
  *m_alive = false;
  if (m_sheet) remove();
}

bool SettingsSheetPresenter::present(tk::ViewController& host) {
  if (m_sheet) return false;
  tk::View& root = *host.view();
  m_closing = false;
  m_cover = tk::View::make(root.bounds());
  m_cover->setAutoresizingMask(kFlexibleSize);
  // The sheet's white controls want a dark ground in either style.
  m_cover->setBackgroundColor(AppAppearance::defaultDarkColor());
  m_cover->setAlpha(0.0);

  m_sheet = SettingsViewController::make(m_settings);
  std::weak_ptr<bool> alive = m_alive;
  m_sheet->setDismissBlock([this, alive](bool changed) {
    if (!alive.expired()) dismiss(changed);
  });
  host.addChildViewController(m_sheet);
  const tk::ViewPtr& sheetView = m_sheet->view();
  sheetView->setFrame(m_cover->bounds());
  sheetView->setAutoresizingMask(kFlexibleSize);
  m_cover->addSubview(sheetView);
  root.addSubview(m_cover);
  m_sheet->didMoveToParentViewController(&host);

  tk::ViewPtr cover = m_cover;
  tk::View::animate(kFadeDuration, [cover] { cover->setAlpha(1.0); });
  return true;
}

void SettingsSheetPresenter::dismiss(bool changed) {
  if (!m_sheet || m_closing) return;
  m_closing = true;
  bool saved = false;
  if (changed) {
    PigmoraAppSettings& settings = m_settings ? *m_settings : PigmoraAppSettings::sharedInstance();
    saved = settings.saveSettings();
  }
  m_cover->setUserInteractionEnabled(false);
  tk::ViewPtr cover = m_cover;
  std::weak_ptr<bool> alive = m_alive;
  tk::View::animate(kFadeDuration, [cover] { cover->setAlpha(0.0); }, [this, alive, saved](bool) {
    if (alive.expired()) return;
    remove();
    // A copy: the handler may present again.
    if (std::function<void(bool)> handler = m_dismissed) handler(saved);
  });
}

void SettingsSheetPresenter::remove() {
  std::shared_ptr<SettingsViewController> sheet = std::move(m_sheet);
  tk::ViewPtr cover = std::move(m_cover);
  m_sheet = nullptr;
  m_cover = nullptr;
  if (sheet) sheet->detachFromParent();
  if (cover) cover->removeFromSuperview();
}
