#pragma once

// The "Select Photo" screen: the selected asset of the photo library large in the upper area (a gallery
// cell used as a viewer, filled through the gallery's single layout) and the album browser
// (PhotoCollectionNavigationController) below it in a panel that slides up over the picture
// (PanningViewController: dragged by the browser's navigation bar, toggled by a tap on it). Choosing a
// thumbnail shows it above and collapses the panel, going back to the albums opens it (the albums are a
// list to read, not a strip); the title button opens the crop screen on it; Done
// loads the full-resolution picture through the gallery, applies the crop and hands the picture, its name
// (the file name without extension) and its metadata to the delegate. The screen is meant to be the root
// of a navigation controller of its own, whose bar carries the title button and Done.
//
// Loading: a selection asks for the picture (assetRequested) and shows the quick one first
// (assetDegraded) until the full-quality one arrives. A crop or Done pressed meanwhile is remembered
// (cropRequested, doneRequested), the application stops taking touches, and the request runs by itself
// when the full-quality picture arrives. A picture that cannot be read is refused: the delegate hears why,
// and nothing is handed over.
//
// The crop screen lives on a floor above the gallery: the preview asks the factory it was given
// (setCropScreenFactory) for one on first use and keeps it; without a factory there is no crop. Cropping
// again starts from the uncropped picture with the last crop; a new selection empties the crop screen.
//
// The library is the user's own folders, read without any permission, so the browser is always there
// (assetsError stays empty unless the browser reports one). Main thread.

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/controls/PanningViewController.h"
#include "app/media/gallery/PhotoCollectionNavigationController.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/gallery/PhotoCollectionViewCell.h"
#include "app/media/gallery/PhotoPreviewCropScreen.h"
#include "platform/photos/PhotoAsset.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/values/IndexPath.h"

class PhotoPreviewViewController;
using PhotoPreviewViewControllerPtr = std::shared_ptr<PhotoPreviewViewController>;

// The picture the preview hands over.
struct PhotoPreviewResult {
  // Fitted into the content preview size, cropped when a crop was accepted.
  tk::ImagePtr image;
  // The full-resolution picture, cropped when a crop was accepted; null when the delegate declined it.
  tk::ImagePtr fullResolutionImage;
  tk::Size imageSize;
  QVariantMap metadata;
  // The asset's file name without extension.
  std::string imageName;
  tk::IndexPath indexPath;
};

class AssetPreviewViewControllerDelegate {
public:
  virtual ~AssetPreviewViewControllerDelegate() = default;
  // The screen is about to appear (true) or disappear (false).
  virtual void assetPreviewViewControllerWillShow(PhotoPreviewViewController&, bool /*show*/) {}
  // The full-resolution picture has arrived: call load to go on, cancel to drop it.
  virtual void assetPreviewViewControllerWillLoadImage(PhotoPreviewViewController&, const tk::IndexPath&,
                                                       std::function<void()> load, std::function<void()> /*cancel*/) {
    load();
  }
  // Asked only when the detail adjustment is not offered.
  virtual bool assetPreviewViewControllerShouldLoadFullResolutionImage(PhotoPreviewViewController&,
                                                                       const tk::IndexPath&) {
    return true;
  }
  virtual void assetPreviewViewControllerDidLoadImage(PhotoPreviewViewController&, const PhotoPreviewResult&) = 0;
  // The picture could not be read; the message says which and why, in words for the user.
  virtual void assetPreviewViewControllerDidFailToLoadImage(PhotoPreviewViewController&, const std::string& /*message*/) {}
};

class PhotoPreviewViewController : public tk::ViewController,
                                   public tk::NavigationControllerDelegate,
                                   public PanningViewControllerDelegate {
public:
  static constexpr const char* kTitle = "Select Photo";
  // The title button's text: the crop mark stands after it.
  static constexpr const char* kTitleButtonText = " Select Photo  ";
  // The bar's right item, which hands the chosen picture over.
  static constexpr const char* kDoneTitle = "Done";
  // Posted by the gallery's context menu before its preview action: the screen runs Done.
  static constexpr const char* kPreviewActionNotification = "kPhotoCollectionContextWillPerformPreviewActionNotification";
  static constexpr double kPanelAnimationDuration = 0.25;
  static constexpr double kPanelExpandedY = 10.0;
  // The viewer fades out over the last points that show of it as the panel opens over it.
  static constexpr double kViewerFadeHeight = 60.0;

  // Null thumbnails: the user's thumbnail cache.
  PhotoPreviewViewController(std::shared_ptr<photos::PhotoLibrary> library,
                             std::shared_ptr<photos::ThumbnailCache> thumbnails = nullptr);
  ~PhotoPreviewViewController() override;
  static PhotoPreviewViewControllerPtr make(std::shared_ptr<photos::PhotoLibrary> library,
                                            std::shared_ptr<photos::ThumbnailCache> thumbnails = nullptr);

  AssetPreviewViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(AssetPreviewViewControllerDelegate* delegate) { m_delegate = delegate; }
  void setCropScreenFactory(PhotoPreviewCropScreenFactory factory) { m_cropScreenFactory = std::move(factory); }

  // --- Parts and state ---
  const PhotoCollectionViewCellPtr& photoView() const { return m_photoView; }
  const tk::ViewPtr& assetsView() const { return m_assetsView; }
  const PhotoCollectionNavigationControllerPtr& photoCollectionNavigationController() const {
    return m_photoCollectionNavigationController;
  }
  const PanningViewControllerPtr& panningViewController() const { return m_panningViewController; }
  PhotoCollectionView* selectedCollectionView() const { return m_selectedCollectionView; }
  const std::optional<tk::IndexPath>& selectedIndexPath() const { return m_selectedIndexPath; }
  const std::optional<photos::PhotoAsset>& selectedAsset() const { return m_selectedAsset; }
  const PhotoPreviewCropScreenPtr& cropScreen() const { return m_cropScreen; }
  const std::string& assetsError() const { return m_assetsError; }
  bool assetRequested() const { return m_assetRequested; }
  bool assetDegraded() const { return m_assetDegraded; }
  bool cropRequested() const { return m_cropRequested; }
  bool doneRequested() const { return m_doneRequested; }
  const tk::ButtonPtr& titleButton() const { return m_titleButton; }
  const tk::BarButtonItemPtr& doneButton() const { return m_doneButton; }
  // The colour of the bar's words (title, Cancel, Done): dark on the light bar, light on the dark one.
  static tk::Color barTextColor();

  // --- Selection ---
  void selectAssetAtIndexPath(const tk::IndexPath& path);
  bool selectedAssetExists() const;
  void refreshSelectedAsset();
  void refreshTitleForSelectedAsset();
  bool selectedAssetIsVideo() const;
  bool selectedAssetHasSoftwareMetadata(const std::string& prefix) const;
  // The name a picked asset goes by: its file name without extension.
  static std::string imageNameForAsset(const photos::PhotoAsset& asset);

  // --- Actions ---
  void crop();
  void doneAction();
  void photoCollectionContextWillPerformPreviewAction();

  // --- View controller ---
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // A new width gives the thumbnails another size: the resting panel takes the height of a whole row.
  void viewDidLayoutSubviews() override;
  // Where the panel rests in a screen of the size: low enough to leave the viewer its room, high enough
  // to hold the browser's bar and one whole row of thumbnails under it.
  static double panelRestY(const tk::Size& size, double viewerHeight);
  // No transition of its own for the browser's pushes.
  tk::AnimatedTransitioningPtr animationControllerForOperation(tk::NavigationController&, tk::NavigationControllerOperation,
                                                               tk::ViewController&, tk::ViewController&) override {
    return nullptr;
  }
  // The panel moved: the viewer fits the room above the resting panel, and fades as the panel opens.
  void panningViewControllerViewFrameChanged(PanningViewController& controller, bool animated) override;

private:
  void didSelect(PhotoCollectionView& gallery, const tk::IndexPath& path);
  // Shows the gallery's first asset (nothing while the gallery is empty).
  void showFirstAsset();
  // The gallery changed its selection by itself.
  void gallerySelectionChanged(const tk::IndexPath& path);
  void didPan(PhotoCollectionView& gallery, int state, tk::GestureRecognizer& recognizer);
  void pictureArrived(bool degraded);
  void setUpPanel();
  void setUpBar();
  void loadFullResolution(const tk::ImagePtr& full, const QVariantMap& metadata, const tk::IndexPath& path);
  // Lets the application take touches again after a remembered request.
  void resumeTouches();

  std::shared_ptr<photos::PhotoLibrary> m_library;
  std::shared_ptr<photos::ThumbnailCache> m_thumbnails;
  AssetPreviewViewControllerDelegate* m_delegate = nullptr;
  PhotoPreviewCropScreenFactory m_cropScreenFactory;
  PhotoCollectionViewCellPtr m_photoView;
  tk::ViewPtr m_assetsView;
  PhotoCollectionNavigationControllerPtr m_photoCollectionNavigationController;
  PanningViewControllerPtr m_panningViewController;
  // The width the resting panel was last placed for.
  double m_panelRestWidth = -1.0;
  PhotoCollectionView* m_selectedCollectionView = nullptr;
  std::optional<tk::IndexPath> m_selectedIndexPath;
  std::optional<photos::PhotoAsset> m_selectedAsset;
  PhotoPreviewCropScreenPtr m_cropScreen;
  std::shared_ptr<tk::NavigationController> m_cropContainer;
  std::string m_assetsError;
  bool m_assetRequested = false;
  bool m_assetDegraded = false;
  bool m_cropRequested = false;
  bool m_doneRequested = false;
  bool m_ignoringTouches = false;
  bool m_shownBefore = false;
  // Set while the screen itself selects in the gallery.
  bool m_selecting = false;
  // A list pulled onto the browser's bar is taking the panel with it.
  bool m_panelFollowsPan = false;
  tk::ButtonPtr m_titleButton;
  tk::BarButtonItemPtr m_doneButton;
  tk::NotificationCenter::Token m_previewObserver = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
