#include "app/help/WhatsNewSheet.h"

#include "app/help/WhatsNewViewController.h"

bool WhatsNewSheet::shouldShowWhatsNew() const { return WhatsNewViewController::shouldShowWhatsNew(m_settings); }

void WhatsNewSheet::didShowWhatsNew() { WhatsNewViewController::didShowWhatsNew(m_settings); }

tk::ViewControllerPtr WhatsNewSheet::makeWhatsNewSheet(std::function<void()> continueBlock) {
  WhatsNewViewControllerPtr sheet = WhatsNewViewController::whatsNewViewController(m_settings);
  sheet->setContinueBlock(std::move(continueBlock));
  return sheet;
}
