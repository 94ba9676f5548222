#pragma once

// The middle column of the desktop window: the editing screen's view, with the load-photo view over it
// until the first picture arrives. The load-photo view invites the user to open a photo; its button
// runs the open-photo handler. When a picture arrives it fades out and stays out. Main thread.

#include <functional>
#include <memory>

#include "app/shell/EditingScreen.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class EditingColumnViewController : public tk::ViewController {
public:
  static constexpr const char* kLoadPhotoTitle = "Open a photo to paint it";
  static constexpr const char* kLoadPhotoButtonTitle = "Open Photo\u2026";
  // How long the load-photo view takes to fade out (seconds).
  static constexpr double kFadeDuration = 0.3;

  explicit EditingColumnViewController(EditingScreenPtr editingScreen);
  static std::shared_ptr<EditingColumnViewController> make(EditingScreenPtr editingScreen);

  const EditingScreenPtr& editingScreen() const { return m_editingScreen; }

  // The view over the editing screen until a picture arrives, and its parts.
  const tk::ViewPtr& loadPhotoView() const { return m_loadPhotoView; }
  const tk::ButtonPtr& loadPhotoButton() const { return m_loadPhotoButton; }
  bool isLoadPhotoViewShowing() const { return m_loadPhotoView && !m_loadPhotoView->isHidden(); }
  // Fades the load-photo view out (once; later calls do nothing until it is shown again).
  void hideLoadPhotoView(bool animated);
  // Shows the load-photo view again at once (a project was closed).
  void showLoadPhotoView();

  void setOpenPhotoHandler(std::function<void()> handler) { m_openPhoto = std::move(handler); }
  // Whether the load-photo view covers the editing screen (shown and not fading out).
  bool loadPhotoViewCovers() const { return isLoadPhotoViewShowing() && !m_loadPhotoHiding; }
  // Hears the load-photo view start to fade out (false) or show again (true).
  void setLoadPhotoViewChangedHandler(std::function<void(bool covers)> handler) {
    m_loadPhotoViewChanged = std::move(handler);
  }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

private:
  EditingScreenPtr m_editingScreen;
  tk::ViewPtr m_loadPhotoView;
  tk::LabelPtr m_loadPhotoLabel;
  tk::ButtonPtr m_loadPhotoButton;
  std::function<void()> m_openPhoto;
  std::function<void(bool)> m_loadPhotoViewChanged;
  bool m_loadPhotoHiding = false;
  // Set while a fade-out runs; cleared when the view is shown again before it ends.
  std::shared_ptr<bool> m_fadeStillHiding;
};
