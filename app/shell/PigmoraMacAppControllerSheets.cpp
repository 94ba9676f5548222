// The application controller's start-up screens (the welcome screen and the what's-new sheet) and the
// modal sheets of the window.

#include <QString>

#include "app/controls/MacAppAppearance.h"
#include "app/shell/MacSplashViewController.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/ProjectController.h"
#include "app/shell/WhatsNewSheetSource.h"
#include "app/utilities/AppSounds.h"
#include "app/utilities/MacTopSlideAnimationController.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/ViewUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/presentation/ViewControllerTransitioning.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

using QV::Foundation::CLog;

// The welcome screen's sound, and how long after the screen is asked for it plays.
constexpr int kSplashSound = 1;
constexpr double kSplashSoundDelay = 0.2;
// From toolkit version 16 on, sheets show at this share of their designed size.
constexpr double kSheetSizeShareFrom16 = 0.77;

// The top slide of the alternative appearance, for the welcome screen and the what's-new sheet.
class StartUpSheetTransitions : public tk::ViewControllerTransitioningDelegate {
public:
  tk::AnimatedTransitioningPtr animationControllerForPresented(tk::ViewController&, tk::ViewController&,
                                                               tk::ViewController&) override {
    return std::make_shared<MacTopSlideAnimationController>();
  }
  tk::AnimatedTransitioningPtr animationControllerForDismissed(tk::ViewController&) override {
    auto animator = std::make_shared<MacTopSlideAnimationController>();
    animator->setReverse(true);
    return animator;
  }
};

StartUpSheetTransitions& startUpSheetTransitions() {
  static StartUpSheetTransitions transitions;
  return transitions;
}

// The presentation both kinds of sheet share; moveUp: the welcome screen's contents move up by the
// height of the sheet's title area, which a sheet of this window does not have.
void prepareSheet(tk::ViewController& controller, bool moveUp) {
  if (MacAppAppearance::useAlternativeSplashAppearance()) {
    controller.setModalPresentationStyle(tk::ModalPresentationStyle::Custom);
    controller.setTransitioningDelegate(&startUpSheetTransitions());
    return;
  }
  controller.setPreferredContentSize(controller.view()->bounds().size);
  PigmoraMacAppController::adjustPreferredContentSize(controller);
  controller.setModalPresentationStyle(tk::ModalPresentationStyle::FormSheet);
  controller.setEdgesForExtendedLayout(tk::RectEdge::All);
  if (!moveUp) return;
  for (const tk::ViewPtr& subview : controller.view()->subviews())
    subview->setFrame(PositioningRectOffsetY(subview->frame(), -MacSplashViewController::kSheetTopOffset));
}

}  // namespace

void PigmoraMacAppController::scheduleStartUpScreens(double delay) {
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(delay, [this, alive] {
    if (!alive.expired()) presentStartUpScreens();
  });
}

void PigmoraMacAppController::presentStartUpScreens() {
  if (m_shouldDismissSplash || m_modalViewController) return;
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  const bool firstStart = settings.whatsNewVersion() == QLatin1String(kNeverGreetedVersion);
  if (firstStart) {
    // A new user is greeted by the welcome screen, not by the news of a version they never had; the
    // screen greets once unless they ask for it at every start.
    if (m_whatsNewSource) m_whatsNewSource->didShowWhatsNew();
    const bool presented = presentSplash();
    if (presented && settings.showWelcomeScreen()) {
      settings.setShowWelcomeScreen(false);
      settings.saveSettings();
      if (m_splashViewController) m_splashViewController->checkboxView()->setChecked(false);
    }
    return;
  }
  if (m_whatsNewSource && m_whatsNewSource->shouldShowWhatsNew()) {
    std::weak_ptr<bool> alive = m_alive;
    auto sheet = std::make_shared<tk::ViewControllerPtr>();
    *sheet = m_whatsNewSource->makeWhatsNewSheet([this, alive, sheet] {
      if (alive.expired()) return;
      tk::ViewControllerPtr shown = std::move(*sheet);
      *sheet = nullptr;
      dismissModalViewController(shown, [this, alive] {
        if (!alive.expired()) presentSplash();
      });
    });
    if (*sheet && presentModalViewController(*sheet)) return;
    *sheet = nullptr;
  }
  presentSplash();
}

bool PigmoraMacAppController::presentSplash() {
  if (!PigmoraAppSettings::sharedInstance().showWelcomeScreen() || m_shouldDismissSplash || m_splashViewController)
    return false;
  auto splash = std::make_shared<MacSplashViewController>(nullptr, m_examplesDirectory);
  splash->view();
  prepareSheet(*splash, true);
  std::weak_ptr<bool> alive = m_alive;
  splash->setContinueBlock([this, alive] {
    if (!alive.expired()) dismissSplash();
  });
  const std::string examples = splash->examplesFolder();
  splash->setExampleBlock([this, alive, examples](const std::string& name) {
    if (alive.expired() || !m_projects) return;
    m_projects->openExampleProject(MacSplashViewController::examplePath(name, examples));
  });
  m_splashViewController = splash;
  if (!presentModalViewController(splash)) {
    m_splashViewController = nullptr;
    return false;
  }
  splash->startBeforeAfter();
  tk::MainQueue::after(kSplashSoundDelay, [alive] {
    if (!alive.expired()) AppSounds::playSound(kSplashSound);
  });
  return true;
}

void PigmoraMacAppController::dismissSplash(std::function<void()> completion) {
  std::weak_ptr<bool> alive = m_alive;
  dismissModalViewController(m_splashViewController, [this, alive, completion] {
    if (!alive.expired()) m_splashViewController = nullptr;
    if (completion) completion();
  });
}

bool PigmoraMacAppController::presentModalViewController(const tk::ViewControllerPtr& controller) {
  tk::ViewController* presenter = m_window ? m_window->sheetPresenter() : nullptr;
  if (!controller || presenter == nullptr || m_modalViewController) return false;
  tk::View* host = presenter->viewIfLoaded();
  if (host == nullptr || host->window() == nullptr) {
    CLog::Line("PigmoraMacAppController: the window cannot show a sheet yet");
    return false;
  }
  if (controller != m_splashViewController) prepareSheet(*controller, false);
  if (MacAppAppearance::useAlternativeSplashAppearance()) ViewUtility::presentFullScreenView({}, {});
  willPresentViewController();
  m_modalViewController = controller;
  presenter->present(controller, true);
  return true;
}

void PigmoraMacAppController::dismissModalViewController(const tk::ViewControllerPtr& controller,
                                                         std::function<void()> completion) {
  if (!controller) {
    if (completion) completion();
    return;
  }
  if (MacAppAppearance::useAlternativeSplashAppearance()) ViewUtility::dismissFullScreenViewAnimated(true);
  std::weak_ptr<bool> alive = m_alive;
  controller->dismiss(true, [this, alive, controller, completion] {
    if (alive.expired()) return;
    if (m_modalViewController == controller) m_modalViewController = nullptr;
    willDismissViewController();
    if (completion) completion();
  });
}

void PigmoraMacAppController::adjustPreferredContentSize(tk::ViewController& controller) {
  if (!tk::DesktopFacts::isToolkitVersionAtLeast(16)) return;
  const tk::Size size = controller.preferredContentSize();
  controller.setPreferredContentSize(tk::Size(size.width * kSheetSizeShareFrom16, size.height * kSheetSizeShareFrom16));
}
