#pragma once

// STAND-IN for the editing screen, until the real one is wired into the window: it shows the picture
// unpainted (aspect fit, on the content colour) with a caption saying that painting is not available
// yet, and offers a strip of three edit-type buttons ("Paint", "Color", "Canvas") for the selection
// column. Like the editing screen, it announces each new picture (the application controller's
// kImageChangedNotification). Nothing here paints, renders or records editing states. Main thread.

#include <memory>
#include <vector>

#include "app/shell/EditingScreen.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class StandInEditingScreen : public EditingScreen {
public:
  static constexpr const char* kCaption = "Painting is not available yet: the photo is shown unpainted";
  static constexpr double kStripHeight = 44.0;
  static constexpr double kCaptionHeight = 28.0;

  StandInEditingScreen();
  ~StandInEditingScreen() override;

  tk::ViewControllerPtr viewController() override;
  tk::ViewPtr editTypeStrip() override;
  EditType editType() const override { return m_editType; }
  void setEditType(EditType editType) override;
  void setEditTypeChangedHandler(EditTypeChanged handler) override { m_editTypeChanged = std::move(handler); }
  void clearAndSetFullSizeImage(const tk::ImagePtr& image, const std::string& imageName,
                                const QVariantMap& metadata, std::function<void()> completion) override;
  bool hasImage() const override { return m_image != nullptr; }
  // The picture comes back as it was given; the "painting" at full size is the picture itself.
  tk::ImagePtr sourcePicture() const override { return m_image; }
  std::string imageName() const override { return m_imageName; }
  QVariantMap imageMetadata() const override { return m_metadata; }
  QByteArray imageData() const override { return m_imageData; }
  void setProjectPicture(const tk::ImagePtr& image, const std::string& imageName, const QByteArray& imageData,
                         const QVariantMap& metadata, std::function<void()> completion) override;
  void clearPicture() override;
  void processedFullSizedImage(std::function<void(tk::ImagePtr)> completion) override;
  // The "painted" movie is a copy of the movie in the private temporary folder.
  void paintMovie(const std::shared_ptr<VideoAsset>& movie, PaintedMovieCompletion completion) override;
  // The "painting" is the picture, fitted into the side.
  tk::ImagePtr paintingPreview(double side) override;

  const tk::ImagePtr& image() const { return m_image; }
  const tk::ImageViewPtr& imageView() const { return m_imageView; }
  const std::vector<tk::ButtonPtr>& stripButtons() const { return m_stripButtons; }

private:
  class Controller;
  void updateStrip();

  std::shared_ptr<Controller> m_controller;
  tk::ImageViewPtr m_imageView;
  tk::LabelPtr m_caption;
  tk::ViewPtr m_strip;
  std::vector<tk::ButtonPtr> m_stripButtons;
  tk::ImagePtr m_image;
  std::string m_imageName;
  QVariantMap m_metadata;
  QByteArray m_imageData;
  EditType m_editType = EditType::Brush;
  EditTypeChanged m_editTypeChanged;
};
