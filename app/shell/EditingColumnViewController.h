#pragma once

// The middle column of the desktop window: the editing screen's view, with the load-photo view over it
// while no picture is loaded: the home screen when the window has one (holding the import prompt of
// MacLoadPhotoViewController), else the prompt alone. A click on the prompt's panel runs the open-photo
// handler (Import from File). When a picture arrives the load-photo view fades out and stays out; closing
// the project shows it again. Main thread.

#include <functional>
#include <memory>

#include "app/controls/MacLoadPhotoViewController.h"
#include "app/shell/EditingScreen.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/View.h"

class EditingColumnViewController : public tk::ViewController {
public:
  // How long the load-photo view takes to fade out (seconds).
  static constexpr double kFadeDuration = 0.3;

  // Makes the home screen around the prompt (null: none).
  using HomeScreenFactory = std::function<tk::ViewControllerPtr(const MacLoadPhotoViewControllerPtr& prompt)>;

  explicit EditingColumnViewController(EditingScreenPtr editingScreen, HomeScreenFactory homeScreen = {});
  static std::shared_ptr<EditingColumnViewController> make(EditingScreenPtr editingScreen,
                                                           HomeScreenFactory homeScreen = {});

  const EditingScreenPtr& editingScreen() const { return m_editingScreen; }

  // The prompt over the editing screen while no picture is loaded, and its view.
  const MacLoadPhotoViewControllerPtr& loadPhotoViewController() const { return m_loadPhotoViewController; }
  // The home screen, or null without one.
  const tk::ViewControllerPtr& homeViewController() const { return m_homeViewController; }
  // The home screen's view, or the prompt's without one.
  const tk::ViewPtr& loadPhotoView() const { return m_loadPhotoView; }
  bool isLoadPhotoViewShowing() const { return m_loadPhotoView && !m_loadPhotoView->isHidden(); }
  // Fades the load-photo view out (once; later calls do nothing until it is shown again).
  void hideLoadPhotoView(bool animated);
  // Shows the load-photo view again at once (a project was closed).
  void showLoadPhotoView();

  // What a click on the prompt's panel runs.
  void setOpenPhotoHandler(std::function<void()> handler) { m_openPhoto = std::move(handler); }
  // Whether the load-photo view covers the editing screen (shown and not fading out).
  bool loadPhotoViewCovers() const { return isLoadPhotoViewShowing() && !m_loadPhotoHiding; }
  // Hears the load-photo view start to fade out (false) or show again (true).
  void setLoadPhotoViewChangedHandler(std::function<void(bool covers)> handler) {
    m_loadPhotoViewChanged = std::move(handler);
  }

  void viewDidLoad() override;

private:
  EditingScreenPtr m_editingScreen;
  HomeScreenFactory m_homeScreenFactory;
  tk::ViewControllerPtr m_homeViewController;
  MacLoadPhotoViewControllerPtr m_loadPhotoViewController;
  tk::ViewPtr m_loadPhotoView;
  std::function<void()> m_openPhoto;
  std::function<void(bool)> m_loadPhotoViewChanged;
  bool m_loadPhotoHiding = false;
  // Set while a fade-out runs; cleared when the view is shown again before it ends.
  std::shared_ptr<bool> m_fadeStillHiding;
};
