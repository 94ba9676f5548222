#include "app/shell/EditingColumnViewController.h"

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/FlexibleSize.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

EditingColumnViewController::EditingColumnViewController(EditingScreenPtr editingScreen, HomeScreenFactory homeScreen)
    : m_editingScreen(std::move(editingScreen)), m_homeScreenFactory(std::move(homeScreen)) {}

std::shared_ptr<EditingColumnViewController> EditingColumnViewController::make(EditingScreenPtr editingScreen,
                                                                               HomeScreenFactory homeScreen) {
  return std::make_shared<EditingColumnViewController>(std::move(editingScreen), std::move(homeScreen));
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

  // The home screen (or the prompt alone) lies over the editing screen, as large as the column.
  m_loadPhotoViewController = MacLoadPhotoViewController::make();
  if (m_homeScreenFactory) m_homeViewController = m_homeScreenFactory(m_loadPhotoViewController);
  const tk::ViewControllerPtr& cover =
      m_homeViewController ? m_homeViewController : static_cast<const tk::ViewControllerPtr&>(m_loadPhotoViewController);
  addChildViewController(cover);
  m_loadPhotoView = cover->view();
  m_loadPhotoView->setFrame(root.bounds());
  m_loadPhotoView->setAutoresizingMask(kFlexibleSize);
  root.addSubview(m_loadPhotoView);
  cover->didMoveToParentViewController(this);
  m_loadPhotoViewController->setImportHandler([this] {
    if (m_openPhoto) m_openPhoto();
  });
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
