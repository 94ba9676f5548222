#include "app/help/HelpViewController.h"

#include <array>

#include "app/help/HelpCardViews.h"
#include "app/sharing/PrintStoreSettings.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AnimationUtility.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionUtility.h"
#include "app/utilities/ViewUtility.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

bool helpTypeInRange(int type) { return static_cast<unsigned>(type) <= static_cast<unsigned>(HelpType::Video); }

// The settings flag written after each type was shown, by type.
using HelpShownSetter = void (PigmoraAppSettings::*)(bool);
constexpr std::array<HelpShownSetter, 9> kHelpShownSetters{
    &PigmoraAppSettings::setHelpShownEdit,          &PigmoraAppSettings::setHelpShownSign,
    &PigmoraAppSettings::setHelpShownIntro,         &PigmoraAppSettings::setHelpShownShip,
    &PigmoraAppSettings::setHelpShownNew3Point9Point3, &PigmoraAppSettings::setHelpShownEditAdjust,
    &PigmoraAppSettings::setHelpShownPan,           &PigmoraAppSettings::setHelpShownUndo,
    &PigmoraAppSettings::setHelpShownVideo};

}  // namespace

HelpViewController& HelpViewController::sharedInstance() {
  static const std::shared_ptr<HelpViewController> s_instance = std::make_shared<HelpViewController>();
  return *s_instance;
}

HelpViewController::HelpViewController() = default;

HelpViewController::~HelpViewController() {
  m_completionBlock = nullptr;
  m_helpView.reset();
}

void HelpViewController::viewDidLoad() {
  view()->layer().setCornerRadius(kCornerRadius);
  // The cards are dark, light on dark, in a window of either style.
  view()->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
}

bool HelpViewController::helpTypeHasShown(int type) const {
  if (type != HelpType::Ship) return true;
  // Without a print store the card tells how to name one: due on every opening, and not counted as the
  // card of ordering, which is still due once a store is named.
  if (!PrintStoreSettings::storeConfigured()) return false;
  return PigmoraAppSettings::sharedInstance().helpShownShip();
}

void HelpViewController::setHelpTypeHasShown(int type) {
  if (!helpTypeInRange(type)) return;
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  (settings.*kHelpShownSetters[static_cast<std::size_t>(type)])(true);
  // Kept at once: a program that ends without another save must not show the card again.
  if (!settings.saveSettings()) CLog::Line("HelpViewController: the shown help was not saved");
}

HelpViewPtr HelpViewController::helpViewForType(int type) {
  switch (type) {
    case HelpType::Edit:
    case HelpType::EditAdjust: return HelpView::make<HelpSwipeView>();
    case HelpType::Sign: return HelpView::make<HelpSignView>();
    case HelpType::Intro: return HelpView::make<HelpIntroView>();
    case HelpType::Ship: return HelpView::make<HelpShipView>();
    case HelpType::New: return HelpView::make<HelpNewView>(DeviceUtility::has3Point5InchDisplay());
    case HelpType::Pan: return HelpView::make<HelpPanView>();
    case HelpType::Undo: return HelpView::make<HelpUndoView>();
    case HelpType::Video: return HelpView::make<HelpVideoView>();
    default: return nullptr;
  }
}

void HelpViewController::presentHelpType(int type, tk::View* view, Completion completion) {
  present(type, HelpType::None, view, std::move(completion), false);
}

void HelpViewController::presentHelpType(int type, int nextType, tk::View* view, Completion completion) {
  present(type, nextType, view, std::move(completion), false);
}

void HelpViewController::presentHelpTypes(const std::vector<int>& types, tk::View* view) {
  presentChain(types, view, false);
}

void HelpViewController::showHelpTypes(const std::vector<int>& types, tk::View* view) {
  presentChain(types, view, true);
}

void HelpViewController::presentChain(std::vector<int> types, tk::View* view, bool always) {
  if (types.empty()) return;
  const int first = types.front();
  const int next = types.size() >= 2 ? types[1] : HelpType::None;
  std::weak_ptr<tk::View> weakView = view != nullptr ? view->sharedAs<tk::View>() : nullptr;
  types.erase(types.begin());
  present(first, next, view,
          [this, rest = std::move(types), next, weakView, always](bool) {
            if (next == HelpType::None) return;
            tk::ViewPtr view = weakView.lock();
            presentChain(rest, view.get(), always);
          },
          always);
}

void HelpViewController::present(int type, int nextType, tk::View* view, Completion completion, bool always) {
  const bool shown = always ? !helpTypeInRange(type) : helpTypeHasShown(type);
  if (shown) {
    if (completion) completion(true);
    return;
  }
  if (m_helpView != nullptr) {
    CLog::Line("HelpViewController: a help card is showing; the request for another is refused");
    if (completion) completion(false);
    return;
  }
  HelpViewPtr card = helpViewForType(type);
  if (card == nullptr || view == nullptr) {
    CLog::Line("HelpViewController: no card or no view to show help in");
    if (completion) completion(false);
    return;
  }
  m_completionBlock = std::move(completion);
  m_presentingView = view->sharedAs<tk::View>();
  m_helpView = card;
  m_helpType = type;
  m_nextHelpType = nextType;
  m_dismissing = false;
  ViewUtility::presentFullScreenView([this](const tk::ViewPtr& container) { presentInContainer(container); },
                                     [this](tk::View*) { dismissHelpView(); });
  // Without a window to dim nothing shows: the request ends as if the card had gone.
  if (ViewUtility::fullScreenView() == nullptr && m_helpView == card) {
    m_helpView.reset();
    m_presentingView.reset();
    Completion ended = std::move(m_completionBlock);
    m_completionBlock = nullptr;
    if (ended) ended(false);
  }
}

void HelpViewController::presentInContainer(const tk::ViewPtr& container) {
  if (m_helpView == nullptr || container == nullptr) return;
  tk::View* presenting = presentingView();
  tk::Point centre = container->bounds().center();
  if (presenting != nullptr) {
    centre = presenting->superview() != nullptr
                 ? container->convertPointFrom(presenting->center(), presenting->superview())
                 : container->convertPointFrom(presenting->bounds().center(), presenting);
  }
  const tk::ViewPtr& own = view();
  const tk::ViewPtr& cardView = m_helpView->view();
  own->setTransform(tk::AffineTransform());
  own->setFrame(tk::Rect(tk::Point(), cardView->bounds().size));
  cardView->setBackgroundColor(tk::Color::clear());
  cardView->setFrame(own->bounds());
  own->addSubview(cardView);
  own->setBackgroundColor(m_helpView->defaultBackgroundColor());
  m_helpView->viewDidAppear(true);
  own->setCenter(centre);
  container->addSubview(own);
  ApplicationUtility::beginIgnoringInteractionEvents();
  AnimationUtility::animateView(own, m_helpView->defaultPresentAnimation(),
                                [](bool) { ApplicationUtility::endIgnoringInteractionEvents(); });
}

void HelpViewController::dismissHelpView() {
  if (m_helpView == nullptr || m_dismissing) return;
  m_dismissing = true;
  const tk::ViewPtr own = view();
  const AnimationUtility::ViewAnimationBlock dismissal = m_helpView->defaultDismissAnimation();
  auto scaleOut = [this, own, dismissal] {
    ApplicationUtility::beginIgnoringInteractionEvents();
    AnimationUtility::animateView(own, dismissal, [this](bool finished) {
      ApplicationUtility::endIgnoringInteractionEvents();
      cardWentAway(finished);
    });
  };
  if (m_nextHelpType != HelpType::None) {
    scaleOut();
    return;
  }
  // The last card: what the presenting view last faded to goes first.
  tk::View* presenting = presentingView();
  if (presenting != nullptr && TransitionFactory::lastTransition() != nullptr) {
    TransitionUtility::fadeFromLastTransitionForView(presenting, kLastFadeDuration, 0.0, true,
                                                     [scaleOut](bool) { scaleOut(); });
  } else {
    scaleOut();
  }
}

void HelpViewController::cardWentAway(bool finished) {
  const bool last = m_nextHelpType == HelpType::None;
  const tk::ViewPtr& own = view();
  own->removeFromSuperview();
  if (last) ViewUtility::dismissFullScreenView();
  if (m_helpView != nullptr && m_helpView->isViewLoaded()) m_helpView->view()->removeFromSuperview();
  m_helpView.reset();
  m_presentingView.reset();
  m_dismissing = false;
  if (m_helpType != HelpType::Ship || PrintStoreSettings::storeConfigured()) setHelpTypeHasShown(m_helpType);
  // The completion may present the next card of a chain at once, which replaces it.
  Completion completion = m_completionBlock;
  if (last) m_completionBlock = nullptr;
  if (completion) completion(finished);
  // A chained card followed only by types already shown leaves no card on the dimming: it goes too.
  if (!last && m_helpView == nullptr) ViewUtility::dismissFullScreenView();
}
