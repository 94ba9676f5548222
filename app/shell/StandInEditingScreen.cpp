#include "app/shell/StandInEditingScreen.h"

#include "app/controls/MacAppAppearance.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/FlexibleSize.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

#include <algorithm>
#include <filesystem>

using QV::Foundation::CLog;

namespace {
constexpr int kStripEditTypes = 3;
}  // namespace

// The stand-in's view: the picture over the whole view, the caption along its bottom edge.
class StandInEditingScreen::Controller : public tk::ViewController {
public:
  explicit Controller(StandInEditingScreen& owner) : m_owner(owner) {}

  void viewDidLoad() override {
    tk::View& root = *view();
    root.setBackgroundColor(MacAppAppearance::defaultContentViewColor());
    root.setAutoresizingMask(kFlexibleSize);
    m_owner.m_imageView = tk::ImageView::make(root.bounds());
    m_owner.m_imageView->setContentMode(tk::ContentMode::ScaleAspectFit);
    m_owner.m_imageView->setAutoresizingMask(kFlexibleSize);
    root.addSubview(m_owner.m_imageView);

    m_owner.m_caption = tk::Label::make();
    m_owner.m_caption->setText(kCaption);
    m_owner.m_caption->setFont(AppAppearance::defaultFontOfSize(12.0, tk::Font::kWeightRegular));
    m_owner.m_caption->setTextColor(MacAppAppearance::defaultSideBarTitleLabelColor());
    m_owner.m_caption->setTextAlignment(tk::TextAlignment::Center);
    m_owner.m_caption->setHidden(true);
    root.addSubview(m_owner.m_caption);
  }

  void viewDidLayoutSubviews() override {
    const tk::Rect bounds = view()->bounds();
    m_owner.m_imageView->setFrame(
        tk::Rect(0.0, 0.0, bounds.size.width, std::max(0.0, bounds.size.height - kCaptionHeight)));
    m_owner.m_caption->setFrame(
        tk::Rect(0.0, bounds.size.height - kCaptionHeight, bounds.size.width, kCaptionHeight));
  }

private:
  StandInEditingScreen& m_owner;
};

StandInEditingScreen::StandInEditingScreen() : m_controller(std::make_shared<Controller>(*this)) {}

StandInEditingScreen::~StandInEditingScreen() = default;

tk::ViewControllerPtr StandInEditingScreen::viewController() {
  m_controller->loadViewIfNeeded();
  return m_controller;
}

tk::ViewPtr StandInEditingScreen::editTypeStrip() {
  if (m_strip) return m_strip;
  const double width = MacAppAppearance::sideBarSelectionViewWidth();
  m_strip = tk::View::make(tk::Rect(0.0, 0.0, width, kStripHeight));
  m_strip->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  const double margin = 6.0;
  const double buttonWidth = (width - margin * (kStripEditTypes + 1)) / kStripEditTypes;
  for (int position = 0; position < kStripEditTypes; ++position) {
    const EditType type = kEditTypes[static_cast<std::size_t>(position)];
    auto button = tk::Button::make(tk::ButtonType::Custom,
                                   tk::Rect(margin + position * (buttonWidth + margin), 8.0, buttonWidth, 28.0));
    button->setTitle(AppConstants::titleForEditType(type), tk::ControlState::Normal);
    MacAppAppearance::setDefaultButtonAppearance(button.get(), MacAppAppearance::systemButtonColor(),
                                                 AppAppearance::defaultFontOfSize(12.0, tk::Font::kWeightMedium));
    button->addAction(tk::ControlEvents::TouchUpInside,
                      [this, type](tk::Control&, const tk::Event*) { setEditType(type); });
    m_strip->addSubview(button);
    m_stripButtons.push_back(button);
  }
  updateStrip();
  return m_strip;
}

void StandInEditingScreen::updateStrip() {
  for (std::size_t position = 0; position < m_stripButtons.size(); ++position) {
    const bool current = isEditType(m_editType) && position == editTypeIndex(m_editType);
    m_stripButtons[position]->setSelected(current);
    m_stripButtons[position]->setBackgroundColor(current ? MacAppAppearance::defaultSystemTintColor()
                                                         : MacAppAppearance::systemButtonColor());
    m_stripButtons[position]->setTitleColor(current ? tk::Color::whiteColor() : tk::Color::label(),
                                            tk::ControlState::Normal);
  }
}

void StandInEditingScreen::setEditType(EditType editType) {
  if (!isEditType(editType)) {
    CLog::Format("StandInEditingScreen: no edit type %d", editTypeNumber(editType));
    return;
  }
  if (editType == m_editType) return;
  m_editType = editType;
  updateStrip();
  if (m_editTypeChanged) m_editTypeChanged(editType);
}

void StandInEditingScreen::clearAndSetFullSizeImage(const tk::ImagePtr& image, const std::string& imageName,
                                                    const QVariantMap& metadata,
                                                    std::function<void()> completion) {
  setProjectPicture(image, imageName, QByteArray(), metadata, std::move(completion));
}

void StandInEditingScreen::setProjectPicture(const tk::ImagePtr& image, const std::string& imageName,
                                             const QByteArray& imageData, const QVariantMap& metadata,
                                             std::function<void()> completion) {
  if (!image || image->isEmpty()) {
    CLog::Line("StandInEditingScreen: no picture to show");
    return;
  }
  m_controller->loadViewIfNeeded();
  m_image = image;
  m_imageName = imageName;
  m_metadata = metadata;
  m_imageData = imageData;
  m_imageView->setImage(image);
  m_caption->setHidden(false);
  // As the editing screen does, the new picture is announced to the application controller.
  tk::NotificationCenter::defaultCenter().post(PigmoraMacAppController::kImageChangedNotification, this);
  if (completion) tk::MainQueue::async(std::move(completion));
}

void StandInEditingScreen::clearPicture() {
  if (!m_image) return;
  m_image = nullptr;
  m_imageName.clear();
  m_metadata.clear();
  m_imageData.clear();
  m_imageView->setImage(nullptr);
}

void StandInEditingScreen::processedFullSizedImage(std::function<void(tk::ImagePtr)> completion) {
  if (!completion) return;
  tk::MainQueue::async([image = m_image, completion = std::move(completion)] { completion(image); });
}

void StandInEditingScreen::paintMovie(const std::shared_ptr<VideoAsset>& movie, PaintedMovieCompletion completion) {
  if (!completion) return;
  std::shared_ptr<VideoAsset> painted;
  const std::string copy = movie != nullptr ? QV::Foundation::QVFileUtility::uniqueFilename(
                                                  QV::Foundation::QVFileUtility::temporaryPath("PaintedMovie.mov"))
                                            : std::string();
  std::error_code code;
  if (!copy.empty() && std::filesystem::copy_file(movie->path(), copy, std::filesystem::copy_options::overwrite_existing, code))
    painted = VideoAsset::open(copy);
  tk::MainQueue::async([painted, completion = std::move(completion)] { completion(painted, false); });
}

tk::ImagePtr StandInEditingScreen::paintingPreview(double side) {
  if (!m_image || side < 1.0) return nullptr;
  const QImage upright = m_image->uprightPixels();
  const int limit = static_cast<int>(side);
  if (upright.width() <= limit && upright.height() <= limit) return tk::Image::make(upright);
  return tk::Image::make(upright.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
