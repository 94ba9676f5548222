#include "app/shell/EditingColumnViewController.h"

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/FlexibleSize.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {
constexpr double kLabelHeight = 30.0;
constexpr double kButtonWidth = 180.0;
constexpr double kButtonGap = 16.0;
}  // namespace

EditingColumnViewController::EditingColumnViewController(EditingScreenPtr editingScreen)
    : m_editingScreen(std::move(editingScreen)) {}

std::shared_ptr<EditingColumnViewController> EditingColumnViewController::make(EditingScreenPtr editingScreen) {
  return std::make_shared<EditingColumnViewController>(std::move(editingScreen));
}

void EditingColumnViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setAutoresizingMask(kFlexibleSize);
  root.setBackgroundColor(MacAppAppearance::defaultContentViewColor());

  if (m_editingScreen) {
    tk::ViewControllerPtr editing = m_editingScreen->viewController();
    addChildViewController(editing);
    editing->view()->setFrame(root.bounds());
    editing->view()->setAutoresizingMask(kFlexibleSize);
    root.addSubview(editing->view());
    editing->didMoveToParentViewController(this);
  } else {
    CLog::Line("EditingColumnViewController: no editing screen to show");
  }

  m_loadPhotoView = tk::View::make(root.bounds());
  m_loadPhotoView->setAutoresizingMask(kFlexibleSize);
  m_loadPhotoView->setBackgroundColor(MacAppAppearance::defaultContentViewColor());

  m_loadPhotoLabel = tk::Label::make();
  m_loadPhotoLabel->setText(kLoadPhotoTitle);
  m_loadPhotoLabel->setFont(AppAppearance::defaultFontOfSize(20.0, tk::Font::kWeightMedium));
  m_loadPhotoLabel->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  m_loadPhotoLabel->setTextAlignment(tk::TextAlignment::Center);
  m_loadPhotoView->addSubview(m_loadPhotoLabel);

  m_loadPhotoButton = tk::Button::make(
      tk::ButtonType::Custom, tk::Rect(0.0, 0.0, kButtonWidth, MacAppAppearance::sideBarButtonHeight()));
  m_loadPhotoButton->setTitle(std::string(kLoadPhotoButtonTitle), tk::ControlState::Normal);
  MacAppAppearance::setDefaultButtonAppearance(m_loadPhotoButton.get(), MacAppAppearance::defaultSystemTintColor());
  m_loadPhotoButton->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) {
    if (m_openPhoto) m_openPhoto();
  });
  m_loadPhotoView->addSubview(m_loadPhotoButton);
  root.addSubview(m_loadPhotoView);
}

void EditingColumnViewController::viewDidLayoutSubviews() {
  if (!m_loadPhotoView) return;
  const tk::Rect bounds = view()->bounds();
  const double buttonHeight = MacAppAppearance::sideBarButtonHeight();
  const double top = (bounds.size.height - kLabelHeight - kButtonGap - buttonHeight) / 2.0;
  m_loadPhotoLabel->setFrame(tk::Rect(0.0, top, bounds.size.width, kLabelHeight));
  m_loadPhotoButton->setFrame(tk::Rect((bounds.size.width - kButtonWidth) / 2.0, top + kLabelHeight + kButtonGap,
                                       kButtonWidth, buttonHeight));
}

void EditingColumnViewController::hideLoadPhotoView(bool animated) {
  if (!m_loadPhotoView || m_loadPhotoHiding) return;
  m_loadPhotoHiding = true;
  m_loadPhotoView->setUserInteractionEnabled(false);
  auto loadPhotoView = m_loadPhotoView;
  if (m_loadPhotoViewChanged) m_loadPhotoViewChanged(false);
  if (!animated) {
    loadPhotoView->setHidden(true);
    return;
  }
  // A fade that ends after the view was shown again leaves it shown. The running fade belongs to the
  // view's layer, so its completion holds the view weakly: a fade that never ends (the window closes
  // first) must not keep the view alive.
  auto stillHiding = std::make_shared<bool>(true);
  m_fadeStillHiding = stillHiding;
  const std::weak_ptr<tk::View> fading = loadPhotoView;
  tk::View::animate(
      kFadeDuration, [loadPhotoView] { loadPhotoView->setAlpha(0.0); },
      [fading, stillHiding](bool) {
        if (const tk::ViewPtr view = fading.lock(); view && *stillHiding) view->setHidden(true);
      });
}

void EditingColumnViewController::showLoadPhotoView() {
  if (!m_loadPhotoView) return;
  m_loadPhotoHiding = false;
  if (m_fadeStillHiding) *m_fadeStillHiding = false;
  m_fadeStillHiding = nullptr;
  m_loadPhotoView->layer().removeAllAnimations();
  m_loadPhotoView->setAlpha(1.0);
  m_loadPhotoView->setHidden(false);
  m_loadPhotoView->setUserInteractionEnabled(true);
  if (m_loadPhotoViewChanged) m_loadPhotoViewChanged(true);
}
