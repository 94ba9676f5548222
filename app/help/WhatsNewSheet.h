#pragma once

// The what's-new sheet as the application controller asks for it at start-up (WhatsNewSheetSource): due
// once per version of the program, over the shared settings (or those given). Main thread.

#include "app/shell/WhatsNewSheetSource.h"

class PigmoraAppSettings;

class WhatsNewSheet : public WhatsNewSheetSource {
public:
  explicit WhatsNewSheet(PigmoraAppSettings* settings = nullptr) : m_settings(settings) {}

  bool shouldShowWhatsNew() const override;
  void didShowWhatsNew() override;
  tk::ViewControllerPtr makeWhatsNewSheet(std::function<void()> continueBlock) override;

private:
  PigmoraAppSettings* m_settings;
};
