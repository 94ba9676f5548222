#pragma once

// The empty window's prompt over the editing area, shown while no picture is loaded: a calm panel in the
// middle of the area with a round tinted button holding an arrow into a tray, and "Import Media" under it.
// The panel (importMediaBackgroundView) is the place to click: a click inside it, while the prompt shows,
// runs the import handler (the shell's Import from File). The shell places the view over the editing
// screen, shows and hides it. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class MacLoadPhotoViewController;
using MacLoadPhotoViewControllerPtr = std::shared_ptr<MacLoadPhotoViewController>;

class MacLoadPhotoViewController : public tk::ViewController {
public:
  static constexpr const char* kImportMediaText = "Import Media";
  static constexpr const char* kArrowImageName = "importMediaArrow";
  // The panel, the round button behind the arrow and the arrow, in points.
  static constexpr double kPanelWidth = 260.0;
  static constexpr double kPanelHeight = 184.0;
  static constexpr double kButtonSide = 64.0;
  static constexpr double kArrowSide = 32.0;

  static MacLoadPhotoViewControllerPtr make();

  const tk::ViewPtr& importMediaBackgroundView() const { return m_importMediaBackgroundView; }
  const tk::LabelPtr& importMediaLabel() const { return m_importMediaLabel; }
  const tk::ImageViewPtr& importMediaButtonBackground() const { return m_importMediaButtonBackground; }
  const tk::ImageViewPtr& importMediaButtonArrow() const { return m_importMediaButtonArrow; }

  void setImportHandler(std::function<void()> handler) { m_import = std::move(handler); }
  // A click at a point of the controller's view: runs the import handler when the view shows and the point
  // lies inside the panel. Answers whether it did.
  bool contentViewTapped(const tk::Point& locationInView);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

private:
  tk::ViewPtr m_importMediaBackgroundView;
  tk::LabelPtr m_importMediaLabel;
  tk::ImageViewPtr m_importMediaButtonBackground;
  tk::ImageViewPtr m_importMediaButtonArrow;
  tk::TapGestureRecognizerPtr m_tapRecognizer;
  std::function<void()> m_import;
};
