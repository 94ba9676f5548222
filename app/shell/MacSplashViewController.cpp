#include "app/shell/MacSplashViewController.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <unistd.h>

#include "app/controls/MacAppAppearance.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/ProjectPackageLayout.h"
#include "app/shell/ZipContainer.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/KeyCommand.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/Window.h"

namespace {

using QV::Foundation::CLog;

// The screen's parts, as designed (points; the contents sit kSheetTopOffset lower than they show).
constexpr double kSplashTop = MacSplashViewController::kSheetTopOffset;
constexpr double kSplashMargin = 40.0;
constexpr double kSplashHeaderSize = 28.0;
constexpr double kSplashSubHeaderSize = 15.0;
constexpr double kSplashExploreSize = 14.0;
constexpr double kSplashPictureHeight = 240.0;
constexpr double kSplashExampleWidth = 146.0;
constexpr double kSplashExampleHeight = 104.0;
constexpr double kSplashExampleCornerRadius = 6.0;
constexpr double kSplashButtonWidth = 160.0;
constexpr double kSplashButtonHeight = 36.0;
constexpr double kSplashButtonFontSize = 18.0;

std::string splashText(const char* english) { return QCoreApplication::translate("Welcome", english).toStdString(); }

tk::LabelPtr splashLabel(const tk::Rect& frame, const tk::Font& font, tk::TextAlignment alignment) {
  auto label = tk::Label::make(frame);
  label->setFont(font);
  label->setTextColor(tk::Color::label());
  label->setTextAlignment(alignment);
  return label;
}

}  // namespace

const std::array<std::string, MacSplashViewController::kExampleCount>& MacSplashViewController::exampleNames() {
  static const std::array<std::string, kExampleCount> names{"Vase Example", "Owl Example", "Flowers Example",
                                                            "Boats Example"};
  return names;
}

std::string MacSplashViewController::examplesDirectory() { return PigmoraAppDelegate::resourceDirectory() + "/examples"; }

std::string MacSplashViewController::examplePath(const std::string& name, const std::string& directory) {
  return directory + "/" + name + ProjectPackageLayout::kExtension;
}

tk::ImagePtr MacSplashViewController::exampleThumbnail(const std::string& projectPath) {
  const int fd = ::open(QFile::encodeName(QString::fromStdString(projectPath)).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    CLog::Format("MacSplashViewController: the example %s cannot be opened", projectPath.c_str());
    return nullptr;
  }
  ZipReader zip;
  std::string why;
  std::optional<std::string> bytes;
  if (zip.openFile(fd, &why)) {
    if (const ZipReader::Entry* entry = zip.find(ProjectPackageLayout::kThumbnailPath)) {
      bytes = zip.read(*entry, ProjectPackageLayout::kMaximumThumbnailBytes, &why);
    } else {
      why = "it has no thumbnail";
    }
  }
  ::close(fd);
  QImage image;
  if (bytes) image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size()), "JPG");
  if (image.isNull()) {
    CLog::Format("MacSplashViewController: no thumbnail in %s: %s", projectPath.c_str(),
                 why.empty() ? "it cannot be decoded" : why.c_str());
    return nullptr;
  }
  return tk::Image::make(image);
}

MacSplashViewController::MacSplashViewController(PigmoraAppSettings* settings, std::string examplesFolder)
    : m_settings(settings), m_examplesFolder(examplesFolder.empty() ? examplesDirectory() : std::move(examplesFolder)) {}

void MacSplashViewController::loadView() {
  auto root = tk::View::make(tk::Rect(0.0, 0.0, kWidth, kHeight));
  const double inner = kWidth - 2.0 * kSplashMargin;
  double y = kSplashTop + 28.0;
  m_headerLabel = splashLabel(tk::Rect(kSplashMargin, y, inner, 36.0),
                              tk::Font::systemFont(kSplashHeaderSize, tk::Font::kWeightBold), tk::TextAlignment::Center);
  y += 38.0;
  m_subHeaderLabel = splashLabel(tk::Rect(kSplashMargin, y, inner, 22.0), tk::Font::systemFont(kSplashSubHeaderSize),
                                 tk::TextAlignment::Center);
  m_subHeaderLabel->setAlpha(0.75);
  y += 36.0;
  m_contentView = tk::View::make(tk::Rect(kSplashMargin, y, inner, kSplashPictureHeight));
  m_contentView->setClipsToBounds(true);
  m_contentView->layer().setCornerRadius(kSplashExampleCornerRadius);
  y += kSplashPictureHeight + 18.0;
  m_exploreLabel = splashLabel(tk::Rect(kSplashMargin, y, inner, 20.0),
                               tk::Font::systemFont(kSplashExploreSize, tk::Font::kWeightSemibold), tk::TextAlignment::Left);
  y += 28.0;
  const double gap = (inner - kExampleCount * kSplashExampleWidth) / (kExampleCount - 1);
  for (int index = 0; index < kExampleCount; ++index) {
    auto example = tk::ImageView::make(
        tk::Rect(kSplashMargin + index * (kSplashExampleWidth + gap), y, kSplashExampleWidth, kSplashExampleHeight));
    example->setContentMode(tk::ContentMode::ScaleAspectFill);
    example->setClipsToBounds(true);
    example->layer().setCornerRadius(kSplashExampleCornerRadius);
    m_exampleImageViews[std::size_t(index)] = example;
    root->addSubview(example);
  }
  const double bottom = kSplashTop + kHeight - 28.0;
  m_continueButton = tk::Button::make(tk::ButtonType::Custom, tk::Rect(kWidth - kSplashMargin - kSplashButtonWidth,
                                                                    bottom - kSplashButtonHeight, kSplashButtonWidth,
                                                                    kSplashButtonHeight));
  m_checkboxView = MacCheckboxView::make(tk::Rect(kSplashMargin - MacCheckboxView::kBoxInset,
                                                  bottom - kSplashButtonHeight, 28.0, kSplashButtonHeight));
  m_showAtLaunchLabel = splashLabel(tk::Rect(kSplashMargin + 24.0, bottom - kSplashButtonHeight, 200.0, kSplashButtonHeight),
                                    tk::Font::systemFont(13.0), tk::TextAlignment::Left);
  for (const tk::ViewPtr& view : std::initializer_list<tk::ViewPtr>{m_headerLabel, m_subHeaderLabel, m_contentView,
                                                                    m_exploreLabel, m_continueButton, m_checkboxView,
                                                                    m_showAtLaunchLabel})
    root->addSubview(view);
  setView(root);
}

void MacSplashViewController::viewDidLoad() {
  tk::View& root = *view();
  m_headerLabel->setText(splashText(kHeaderText));
  m_subHeaderLabel->setText(splashText(kSubHeaderText));
  m_exploreLabel->setText(splashText(kExploreText));
  m_showAtLaunchLabel->setText(splashText(kShowAtLaunchText));
  m_continueButton->setTitle(splashText(kContinueTitle), tk::ControlState::Normal);

  std::weak_ptr<bool> alive = m_alive;
  m_showAtLaunchLabel->setUserInteractionEnabled(true);
  m_showAtLaunchLabel->addGestureRecognizer(tk::TapGestureRecognizer::make([this, alive](tk::GestureRecognizer& tap) {
    if (!alive.expired()) handleCheckboxLabelTap(tap.locationInView(m_showAtLaunchLabel.get()).x);
  }));
  MacAppAppearance::setDefaultButtonAppearance(
      m_continueButton.get(), MacAppAppearance::defaultSystemTintColor(),
      AppAppearance::defaultFontOfSize(kSplashButtonFontSize, tk::Font::kWeightMedium), true);
  m_continueButton->addAction(tk::ControlEvents::TouchUpInside, [this, alive](tk::Control&, const tk::Event*) {
    if (!alive.expired()) continueButtonTouched();
  });

  PigmoraAppSettings& settings = m_settings ? *m_settings : PigmoraAppSettings::sharedInstance();
  m_checkboxView->setChecked(settings.showWelcomeScreen());
  m_checkboxView->setCheckChanged([&settings](bool checked) {
    settings.setShowWelcomeScreen(checked);
    settings.saveSettings();
  });

  // The screen's own ground, so that it reads the same over any window.
  root.setBackgroundColor(AppAppearance::defaultBackgroundColor());
  root.layer().setCornerRadius(kCornerRadius);
  root.setClipsToBounds(true);

  for (int index = 0; index < kExampleCount; ++index) {
    const tk::ImageViewPtr& example = m_exampleImageViews[std::size_t(index)];
    example->setImage(exampleThumbnail(examplePath(exampleNames()[std::size_t(index)], m_examplesFolder)));
    example->setTag(kExampleTagBase + index);
    example->setUserInteractionEnabled(true);
    const int tag = kExampleTagBase + index;
    example->addGestureRecognizer(tk::TapGestureRecognizer::make([this, alive, tag](tk::GestureRecognizer&) {
      if (!alive.expired()) handleExampleTap(tag);
    }));
  }
  applyExampleAppearance();
}

void MacSplashViewController::applyExampleAppearance() {
  for (const tk::ImageViewPtr& example : m_exampleImageViews) {
    MacAppAppearance::setDefaultButtonShadowAppearance(example.get(), kSplashExampleCornerRadius);
    MacAppAppearance::setDefaultButtonInnerShadowAppearance(example.get());
  }
}

void MacSplashViewController::traitCollectionDidChange(const tk::TraitCollection&) {
  if (isViewLoaded()) applyExampleAppearance();
}

tk::ImagePtr MacSplashViewController::pictureNamed(const char* fileName) const {
  QImage image(QString::fromStdString(m_examplesFolder + "/" + fileName));
  if (image.isNull()) {
    CLog::Format("MacSplashViewController: no picture %s in %s", fileName, m_examplesFolder.c_str());
    return nullptr;
  }
  // The lower four fifths of the picture.
  const int top = image.height() / 5;
  return tk::Image::make(image.copy(0, top, image.width(), image.height() - top));
}

void MacSplashViewController::startBeforeAfter() {
  if (!isViewLoaded() || m_beforeAfterView) return;
  m_beforeAfterView = tk::ImageView::make(m_contentView->bounds());
  m_beforeAfterView->setContentMode(tk::ContentMode::ScaleAspectFill);
  m_beforeAfterView->setClipsToBounds(true);
  m_beforeAfterView->setImage(pictureNamed(kBeforePictureName));
  m_contentView->addSubview(m_beforeAfterView);
  tk::ImagePtr after = pictureNamed(kAfterPictureName);
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(kDissolveDelay, [this, alive, after] {
    if (alive.expired() || !after) return;
    tk::View::transition(m_beforeAfterView.get(), kDissolveDuration, tk::AnimationOptions::TransitionCrossDissolve,
                         [this, after] { m_beforeAfterView->setImage(after); });
  });
}

void MacSplashViewController::handleExampleTap(int tag) {
  const int index = tag - kExampleTagBase;
  if (index < 0 || index >= kExampleCount) return;
  const std::string name = exampleNames()[std::size_t(index)];
  continueButtonTouched();
  // The block is taken now: the screen may be gone when it runs.
  std::function<void(const std::string&)> block = m_exampleBlock;
  if (!block) return;
  tk::MainQueue::after(kExampleDelay, [block, name] { block(name); });
}

void MacSplashViewController::handleCheckboxLabelTap(double x) {
  if (x > m_showAtLaunchLabel->intrinsicContentSize().width) return;
  m_checkboxView->setChecked(!m_checkboxView->isChecked());
}

void MacSplashViewController::continueButtonTouched() {
  // A copy: the block may let the screen go.
  if (std::function<void()> block = m_continueBlock) block();
}

std::vector<tk::KeyCommandPtr> MacSplashViewController::keyCommands() const {
  auto* self = const_cast<MacSplashViewController*>(this);
  std::weak_ptr<bool> alive = m_alive;
  return {tk::KeyCommand::make("\r", 0, [self, alive](tk::KeyCommand&) {
    if (!alive.expired()) self->continueButtonTouched();
  })};
}

void MacSplashViewController::viewDidAppear(bool) {
  if (tk::Window* window = view()->window()) window->makeFirstResponder(this);
}

void MacSplashViewController::viewWillDisappear(bool) {
  tk::Window* window = view()->window();
  if (window != nullptr && window->firstResponder() == this) window->makeFirstResponder(nullptr);
}
