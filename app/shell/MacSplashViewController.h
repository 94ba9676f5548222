#pragma once

// The welcome screen: "Welcome to Dabwork Pro", a painted before/after picture, the four example projects
// to open with one click, a "Show at launch" check box and a Continue button. The application controller
// presents it at start-up and dismisses it (PigmoraMacAppController::presentSplash). Main thread.
//
// - The examples are project files installed with the program ("Vase Example", "Owl Example", "Flowers
//   Example", "Boats Example", each NAME.dabwork in the examples folder); each shows its project's
//   thumbnail ("QuickLook/Thumbnail.jpg" inside the project). Example image view k carries the tag 1000 + k.
//   A click on one runs the continue block (the screen goes) and, kExampleDelay seconds later on the main
//   queue, the example block with the example's name.
// - The check box shows the setting "showWelcomeScreen"; every change of it is stored and saved at once.
//   A click on the "Show at launch" label toggles it only within the label's text.
// - Continue, or Return, runs the continue block.
// - The before/after picture: the lower four fifths of the before picture, which cross-dissolves into the
//   painted after picture (startBeforeAfter).

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/controls/MacCheckboxView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class PigmoraAppSettings;
class MacSplashViewController;
using MacSplashViewControllerPtr = std::shared_ptr<MacSplashViewController>;

class MacSplashViewController : public tk::ViewController {
public:
  static constexpr int kExampleCount = 4;
  static constexpr int kExampleTagBase = 1000;
  static constexpr double kExampleDelay = 0.4;
  // The screen as designed, and how far its contents move up when it is presented as a form sheet.
  static constexpr double kWidth = 720.0;
  static constexpr double kHeight = 600.0;
  static constexpr double kSheetTopOffset = 44.0;
  static constexpr double kCornerRadius = 8.0;
  // The before/after picture: the after picture comes in over kDissolveDuration, kDissolveDelay after the
  // screen is presented.
  static constexpr double kDissolveDelay = 0.2;
  static constexpr double kDissolveDuration = 1.4;

  static constexpr const char* kHeaderText = "Welcome to Dabwork Pro";
  static constexpr const char* kSubHeaderText = "Turn your photos and videos into paintings";
  static constexpr const char* kExploreText = "Explore Example Photos";
  static constexpr const char* kShowAtLaunchText = "Show at launch";
  static constexpr const char* kContinueTitle = "Continue";
  // The before/after pictures, in the examples folder.
  static constexpr const char* kBeforePictureName = "splashBefore.jpg";
  static constexpr const char* kAfterPictureName = "splashAfter.jpg";

  // The examples, in order.
  static const std::array<std::string, kExampleCount>& exampleNames();
  // Where the examples are installed: the examples folder of the program's resources.
  static std::string examplesDirectory();
  // The project file of an example.
  static std::string examplePath(const std::string& name, const std::string& directory = examplesDirectory());
  // An example's thumbnail, read from inside its project; null (with a log line) when it cannot be read.
  static tk::ImagePtr exampleThumbnail(const std::string& projectPath);

  // Over the settings given (the shared ones when none), with the examples of a folder (the installed one
  // when empty).
  explicit MacSplashViewController(PigmoraAppSettings* settings = nullptr, std::string examplesFolder = {});

  const tk::LabelPtr& headerLabel() const { return m_headerLabel; }
  const tk::LabelPtr& subHeaderLabel() const { return m_subHeaderLabel; }
  const tk::LabelPtr& exploreExamplePhotosLabel() const { return m_exploreLabel; }
  const tk::LabelPtr& showAtLaunchLabel() const { return m_showAtLaunchLabel; }
  const tk::ButtonPtr& continueButton() const { return m_continueButton; }
  const tk::ViewPtr& contentView() const { return m_contentView; }
  const MacCheckboxViewPtr& checkboxView() const { return m_checkboxView; }
  const tk::ImageViewPtr& exampleImageView(int index) const { return m_exampleImageViews[std::size_t(index)]; }
  // The picture in the content view, once startBeforeAfter has run.
  const tk::ImageViewPtr& beforeAfterImageView() const { return m_beforeAfterView; }
  const std::string& examplesFolder() const { return m_examplesFolder; }

  void setContinueBlock(std::function<void()> block) { m_continueBlock = std::move(block); }
  void setExampleBlock(std::function<void(const std::string& name)> block) { m_exampleBlock = std::move(block); }

  // The actions (above).
  void handleExampleTap(int tag);
  // x: where the click fell, in the label's coordinates.
  void handleCheckboxLabelTap(double x);
  void continueButtonTouched();
  std::vector<tk::KeyCommandPtr> keyCommands() const override;

  // Shows the before picture in the content view and, kDissolveDelay later, dissolves it into the after one.
  void startBeforeAfter();

  void loadView() override;
  void viewDidLoad() override;
  void traitCollectionDidChange(const tk::TraitCollection& previous) override;
  // While it shows, the screen takes the window's keys first (Return).
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

private:
  void applyExampleAppearance();
  tk::ImagePtr pictureNamed(const char* fileName) const;

  PigmoraAppSettings* m_settings;
  std::string m_examplesFolder;
  tk::LabelPtr m_headerLabel;
  tk::LabelPtr m_subHeaderLabel;
  tk::LabelPtr m_exploreLabel;
  tk::LabelPtr m_showAtLaunchLabel;
  tk::ButtonPtr m_continueButton;
  tk::ViewPtr m_contentView;
  tk::ImageViewPtr m_beforeAfterView;
  MacCheckboxViewPtr m_checkboxView;
  std::array<tk::ImageViewPtr, kExampleCount> m_exampleImageViews;
  std::function<void()> m_continueBlock;
  std::function<void(const std::string&)> m_exampleBlock;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
