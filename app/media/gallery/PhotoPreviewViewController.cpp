#include "app/media/gallery/PhotoPreviewViewController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/controls/ImageContentView.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageUtility.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ApplicationUtility.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/views/Label.h"

PhotoPreviewViewController::PhotoPreviewViewController(std::shared_ptr<photos::PhotoLibrary> library,
                                                       std::shared_ptr<photos::ThumbnailCache> thumbnails)
    : m_library(std::move(library)), m_thumbnails(std::move(thumbnails)) {}

PhotoPreviewViewController::~PhotoPreviewViewController() {
  m_alive.reset();
  tk::NotificationCenter::defaultCenter().removeObserver(m_previewObserver);
  resumeTouches();
  if (m_panningViewController) m_panningViewController->setDelegate(nullptr);
  if (m_photoCollectionNavigationController) {
    m_photoCollectionNavigationController->setSelectedBlock(nullptr);
    m_photoCollectionNavigationController->setPanBlock(nullptr);
    m_photoCollectionNavigationController->setErrorBlock(nullptr);
    m_photoCollectionNavigationController->setAlbumsShownBlock(nullptr);
  }
}

PhotoPreviewViewControllerPtr PhotoPreviewViewController::make(std::shared_ptr<photos::PhotoLibrary> library,
                                                               std::shared_ptr<photos::ThumbnailCache> thumbnails) {
  return std::make_shared<PhotoPreviewViewController>(std::move(library), std::move(thumbnails));
}

// --- View controller ---

void PhotoPreviewViewController::loadView() {
  setView(tk::View::make(AppConstants::screenBoundsWithNavigationBar()));
}

void PhotoPreviewViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  tk::View& own = *view();
  const unsigned flexible = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;
  own.setAutoresizingMask(flexible);

  // The viewer: a gallery cell that fits and zooms the picture, without the edit badge.
  tk::Rect photoFrame = AppConstants::defaultContentViewFrame();
  photoFrame.size.width = own.bounds().width();
  photoFrame.size.height = std::min(photoFrame.size.height, own.bounds().height() * 0.6);
  m_photoView = PhotoCollectionViewCell::make(photoFrame);
  m_photoView->setAutoresizingMask(flexible);
  m_photoView->imageView()->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_photoView->setShowEditDecorator(false);

  const double photoHeight = m_photoView->frame().height();
  m_assetsView = tk::View::make(tk::Rect(0, photoHeight, own.bounds().width(), own.bounds().height() - photoHeight));
  m_assetsView->setAutoresizingMask(flexible);
  own.addSubview(m_assetsView);
  own.insertSubviewBelow(m_photoView, m_assetsView.get());

  // The browser fills the assets view.
  m_photoCollectionNavigationController = PhotoCollectionNavigationController::make(m_library, m_thumbnails);
  addChildViewController(m_photoCollectionNavigationController);
  const tk::ViewPtr& browser = m_photoCollectionNavigationController->view();
  browser->setFrame(m_assetsView->bounds());
  browser->setAutoresizingMask(flexible);
  m_assetsView->addSubview(browser);
  m_photoCollectionNavigationController->didMoveToParentViewController(this);
  AppAppearance::setDefaultViewControllerBehavior(this);

  std::weak_ptr<bool> alive = m_alive;
  m_photoCollectionNavigationController->setPanBlock(
      [this, alive](tk::View*, int state, tk::GestureRecognizer& recognizer) {
        if (alive.lock()) didPan(*m_photoCollectionNavigationController->photoCollectionView(), state, recognizer);
      });
  m_photoCollectionNavigationController->setSelectedBlock(
      [this, alive](PhotoCollectionView& gallery, const tk::IndexPath& path) {
        if (alive.lock()) didSelect(gallery, path);
      });
  m_photoCollectionNavigationController->setErrorBlock([this, alive](const std::string& error) {
    if (alive.lock()) m_assetsError = error;
  });
  // The albums are a list to read through, not a strip: going back to them opens the panel over the picture.
  m_photoCollectionNavigationController->setAlbumsShownBlock([this, alive] {
    if (alive.lock() && m_panningViewController && !m_panningViewController->bottomViewExpanded())
      m_panningViewController->expandBottomView();
  });
  // The gallery selects on its own when its album arrives (the first asset) and when a library change
  // moves the selected asset: the viewer follows.
  m_photoCollectionNavigationController->photoCollectionView()->setSelectedChangedBlock(
      [this, alive](const tk::IndexPath& path) {
        if (alive.lock()) gallerySelectionChanged(path);
      });
  // A library still being indexed fills the gallery by change notices: the first asset to arrive is
  // shown, and a previewed asset that went is replaced. (The screen never saves through its gallery, so
  // the gallery's own use of this block while it saves does not arise here.)
  m_photoCollectionNavigationController->photoCollectionView()->setAssetsChangedBlock([this, alive](bool) {
    if (!alive.lock()) return;
    if (!m_selectedAsset || !selectedAssetExists())
      showFirstAsset();
    else
      refreshSelectedAsset();
  });

  selectAssetAtIndexPath(tk::IndexPath(0, 0));
  m_previewObserver = tk::NotificationCenter::defaultCenter().addObserver(
      kPreviewActionNotification, nullptr,
      [this, alive](const tk::Notification&) {
        if (alive.lock()) photoCollectionContextWillPerformPreviewAction();
      },
      this);
}

void PhotoPreviewViewController::setUpPanel() {
  m_panningViewController = PanningViewController::make();
  addChildViewController(m_panningViewController);
  const tk::ViewPtr& panel = m_panningViewController->view();
  panel->setFrame(view()->bounds());
  panel->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  view()->addSubview(panel);
  m_panningViewController->didMoveToParentViewController(this);
  m_panningViewController->setTopViewAdjustsSize(false);
  m_panningViewController->setBottomViewAdjustsSize(true);
  m_panningViewController->setTapToExpandCollapse(true);
  m_panningViewController->setAnimationDuration(kPanelAnimationDuration);
  const double restY = m_assetsView->frame().origin.y;
  m_panningViewController->setDelegate(this);
  m_panningViewController->setBottomView(m_assetsView, m_photoView, kPanelExpandedY, restY, restY);
  m_panningViewController->enablePanning(m_photoCollectionNavigationController->navigationBar().sharedAs<tk::View>());
}

double PhotoPreviewViewController::panelRestY(const tk::Size& size, double viewerHeight) {
  const PhotoCollectionGridMetrics grid = PhotoCollectionView::gridMetrics(size.width);
  const double strip = tk::NavigationBar::kHeight + grid.side + 2.0 * grid.sectionInset;
  return std::max(kPanelExpandedY, std::min(viewerHeight, size.height - strip));
}

void PhotoPreviewViewController::viewDidLayoutSubviews() {
  tk::ViewController::viewDidLayoutSubviews();
  PanningViewController* panel = m_panningViewController.get();
  const tk::Size size = view()->bounds().size;
  if (panel == nullptr || panel->isExpandingCollapsing() || panel->bottomViewExpanded() || size.width <= 0.0 ||
      size.width == m_panelRestWidth)
    return;
  m_panelRestWidth = size.width;
  const tk::Rect viewer = AppConstants::defaultContentViewFrame();
  const double rest = panelRestY(size, std::min(viewer.size.height, size.height * 0.6));
  if (std::abs(m_assetsView->frame().origin.y - rest) < 0.5) return;
  // The rest keeps its distance from the bottom edge while the screen grows or shrinks in height.
  panel->setBottomView(m_assetsView, m_photoView, kPanelExpandedY, 0, rest, 1, rest, 1);
}

tk::Color PhotoPreviewViewController::barTextColor() { return tk::Color::label(); }

void PhotoPreviewViewController::panningViewControllerViewFrameChanged(PanningViewController& panel, bool animated) {
  // The viewer keeps its height while the panel moves and slides up under the open panel; at rest below
  // it is exactly as high as the room above the panel, so the picture stands in the middle of that room,
  // also after the screen changed size. (The panel lays the views out again with the new height.)
  const tk::ViewPtr& assets = panel.bottomView();
  if (!animated && !panel.isExpandingCollapsing() && assets && !panel.bottomViewExpanded()) {
    const double rest = assets->frame().origin.y;
    if (std::abs(m_photoView->frame().height() - rest) > 0.5) {
      m_photoView->setFrame(tk::Rect(0.0, 0.0, view()->bounds().width(), rest));
      panel.layoutViews();
      return;
    }
  }
  // What shows of the picture above the open panel is a strip: the viewer fades out on the way there.
  const double shown = m_photoView->frame().maxY() - kPanelExpandedY;
  m_photoView->setAlpha(std::clamp(shown / kViewerFadeHeight, 0.0, 1.0));
}

void PhotoPreviewViewController::setUpBar() {
  setTitle(kTitle);
  navigationItem().setTitle(kTitle);
  const tk::Color text = barTextColor();
  if (!navigationItem().titleView()) {
    m_titleButton = tk::Button::make(tk::ButtonType::Custom);
    if (const tk::ImagePtr mark = tk::Image::named("crop")) m_titleButton->setImage(mark, tk::ControlState::Normal);
    m_titleButton->setTitle(std::string(kTitleButtonText), tk::ControlState::Normal);
    m_titleButton->titleLabel()->setFont(AppAppearance::defaultTitleFont());
    m_titleButton->setTitleColor(text, tk::ControlState::Normal);
    m_titleButton->setTitleColor(text.withAlpha(0.5), tk::ControlState::Highlighted);
    m_titleButton->setTitleColor(text.withAlpha(0.35), tk::ControlState::Disabled);
    m_titleButton->setTintColor(text);
    std::weak_ptr<bool> alive = m_alive;
    m_titleButton->addAction(tk::ControlEvents::TouchUpInside, [this, alive](tk::Control&, const tk::Event*) {
      if (alive.lock()) crop();
    });
    m_titleButton->sizeToFit();
    // The crop mark after the text.
    const tk::ImagePtr mark = m_titleButton->currentImage();
    const double imageWidth = mark ? mark->size().width : 0.0;
    const double titleWidth = m_titleButton->titleLabel()->intrinsicContentSize().width;
    m_titleButton->setTitleEdgeInsets(tk::EdgeInsets(0, -imageWidth, 0, imageWidth));
    m_titleButton->setImageEdgeInsets(tk::EdgeInsets(0, titleWidth, 0, -titleWidth));
    navigationItem().setTitleView(m_titleButton);
  }
  navigationItem().setBackBarButtonItem(AppAppearance::defaultBackBarButtonItem());
  if (!m_doneButton) {
    // Done says what it does: the bar's picture button would read as sharing here.
    std::weak_ptr<bool> alive = m_alive;
    m_doneButton = tk::BarButtonItem::withTitle(kDoneTitle, tk::BarButtonItemStyle::Done, [this, alive](tk::BarButtonItem&) {
      if (alive.lock()) doneAction();
    });
    navigationItem().setRightBarButtonItem(m_doneButton);
  }
  if (tk::NavigationController* own = navigationController()) {
    tk::NavigationBar& bar = own->navigationBar();
    AppAppearance::setDefaultNavigationBarAppearance(&bar, false);
    AppAppearance::setNavigationBarWithColor(&bar, AppAppearance::defaultBackgroundColor());
    // The bar's buttons (the owner's Cancel among them) take the bar's word colour, not the application's
    // light tint, which would read as disabled on the light bar.
    bar.setTintColor(text);
  }
}

void PhotoPreviewViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  if (!m_panningViewController) setUpPanel();
  PhotoCollectionView& gallery = *m_photoCollectionNavigationController->photoCollectionView();
  if (!gallery.assetsGroup()) gallery.setPhotoCollectionAssetsSavedPhotosGroup();
  if (!m_shownBefore) {
    m_shownBefore = true;
    selectAssetAtIndexPath(tk::IndexPath(0, 0));
  }
  if (tk::NavigationController* own = navigationController()) own->setDelegate(this);
  setUpBar();
  refreshSelectedAsset();
  if (m_delegate) m_delegate->assetPreviewViewControllerWillShow(*this, true);
}

void PhotoPreviewViewController::viewWillDisappear(bool animated) {
  tk::ViewController::viewWillDisappear(animated);
  if (m_delegate) m_delegate->assetPreviewViewControllerWillShow(*this, false);
}

// --- Selection ---

void PhotoPreviewViewController::selectAssetAtIndexPath(const tk::IndexPath& path) {
  PhotoCollectionView& gallery = *m_photoCollectionNavigationController->photoCollectionView();
  m_selecting = true;
  const bool selected = gallery.selectItemAtIndexPath(path, false, tk::CollectionViewScrollPosition::Top);
  m_selecting = false;
  if (selected) didSelect(gallery, path);
}

void PhotoPreviewViewController::showFirstAsset() {
  PhotoCollectionView& gallery = *m_photoCollectionNavigationController->photoCollectionView();
  if (gallery.assets().count() == 0) return;
  const tk::IndexPath first(0, 0);
  // The grid may still be taking the change in: the viewer shows the asset whether or not the grid could
  // mark it yet.
  m_selecting = true;
  gallery.selectItemAtIndexPath(first, false, tk::CollectionViewScrollPosition::Top);
  m_selecting = false;
  didSelect(gallery, first);
}

void PhotoPreviewViewController::gallerySelectionChanged(const tk::IndexPath& path) {
  if (m_selecting) return;
  PhotoCollectionView& gallery = *m_photoCollectionNavigationController->photoCollectionView();
  const std::optional<photos::PhotoAsset> asset = gallery.assetAtIndexPath(path);
  if (!asset) return;
  if (m_selectedAsset && m_selectedAsset->localIdentifier == asset->localIdentifier && m_selectedIndexPath == path &&
      m_selectedCollectionView == &gallery)
    return;
  didSelect(gallery, path);
}

void PhotoPreviewViewController::didSelect(PhotoCollectionView& gallery, const tk::IndexPath& path) {
  if (m_panningViewController && m_panningViewController->bottomViewExpanded())
    gallery.collectionView()->scrollToItem(path, tk::CollectionViewScrollPosition::Top, true);
  if (m_cropScreen) m_cropScreen->setImage(nullptr);
  m_doneRequested = false;
  m_cropRequested = false;
  m_assetRequested = true;
  m_assetDegraded = true;
  std::weak_ptr<bool> alive = m_alive;
  gallery.updatePhotoCollectionViewCell(m_photoView, path, PhotoCollectionLayout::Single, true,
                                        [this, alive](bool degraded) {
                                          if (alive.lock()) pictureArrived(degraded);
                                        });
  m_selectedCollectionView = &gallery;
  m_selectedIndexPath = path;
  m_selectedAsset = gallery.assetAtIndexPath(path);
  refreshTitleForSelectedAsset();
  if (m_panningViewController) m_panningViewController->collapseBottomView();
}

void PhotoPreviewViewController::pictureArrived(bool degraded) {
  m_assetDegraded = degraded;
  if (!degraded) {
    m_assetRequested = false;
    if (m_cropRequested) {
      m_cropRequested = false;
      resumeTouches();
      crop();
    } else if (m_doneRequested) {
      m_doneRequested = false;
      resumeTouches();
      doneAction();
    }
  }
  if (const tk::ImagePtr shown = m_photoView->imageView()->image()) {
    AppAppearance::setColorAnalysisWithImage(shown, [] {
      AppAppearance::setOriginalImageColorAnalysis(AppAppearance::colorAnalysis());
    });
  }
}

void PhotoPreviewViewController::didPan(PhotoCollectionView& gallery, int state, tk::GestureRecognizer& recognizer) {
  if (!m_panningViewController) return;
  // Pulling a list up onto the bar takes the panel up with it: the panel follows the finger while it moves
  // on the bar and settles (open or back down) when the finger lets go or leaves the bar. A pull that
  // begins while the panel is open is the list's own scrolling.
  if (state == PhotoCollectionNavigationController::kPanBegan) {
    if (m_panningViewController->bottomViewExpanded()) return;
    m_panelFollowsPan = true;
    gallery.collectionView()->setScrollEnabled(false);
    m_panningViewController->handleGestureBegan(recognizer);
  } else if (!m_panelFollowsPan) {
    return;
  } else if (state == PhotoCollectionNavigationController::kPanChanged) {
    m_panningViewController->handleGestureChanged(recognizer);
  } else if (state == PhotoCollectionNavigationController::kPanEnded) {
    m_panelFollowsPan = false;
    m_panningViewController->handleGestureEnded(recognizer);
    gallery.collectionView()->setScrollEnabled(true);
  }
}

bool PhotoPreviewViewController::selectedAssetExists() const {
  return m_selectedAsset && m_selectedCollectionView &&
         m_selectedCollectionView->indexPathForAsset(*m_selectedAsset).has_value();
}

void PhotoPreviewViewController::refreshSelectedAsset() {
  if (m_selectedAsset && m_selectedCollectionView) {
    const std::optional<tk::IndexPath> found = m_selectedCollectionView->indexPathForAsset(*m_selectedAsset);
    if (!found)
      selectAssetAtIndexPath(tk::IndexPath(0, 0));
    else if (found != m_selectedIndexPath)
      selectAssetAtIndexPath(*found);
  }
  refreshTitleForSelectedAsset();
}

void PhotoPreviewViewController::refreshTitleForSelectedAsset() {
  if (m_titleButton) m_titleButton->setEnabled(!selectedAssetIsVideo() && m_cropScreenFactory != nullptr);
}

bool PhotoPreviewViewController::selectedAssetIsVideo() const {
  return m_selectedCollectionView && m_selectedIndexPath && m_selectedCollectionView->indexPathIsVideo(*m_selectedIndexPath);
}

bool PhotoPreviewViewController::selectedAssetHasSoftwareMetadata(const std::string& prefix) const {
  if (!m_selectedCollectionView || !m_selectedIndexPath) return false;
  const std::optional<QVariantMap> metadata = m_selectedCollectionView->metadataForIndexPath(*m_selectedIndexPath);
  return metadata && ImageMetadata(*metadata).hasSoftwareMetadata(QString::fromStdString(prefix));
}

std::string PhotoPreviewViewController::imageNameForAsset(const photos::PhotoAsset& asset) {
  return std::filesystem::path(asset.path).stem().string();
}

// --- Actions ---

void PhotoPreviewViewController::resumeTouches() {
  if (!m_ignoringTouches) return;
  m_ignoringTouches = false;
  ApplicationUtility::endIgnoringInteractionEvents();
}

void PhotoPreviewViewController::crop() {
  if (!m_photoView || !m_photoView->imageView()->image() || !m_cropScreenFactory) return;
  if (m_assetRequested && m_assetDegraded) {
    m_cropRequested = true;
    if (!m_ignoringTouches) {
      m_ignoringTouches = true;
      ApplicationUtility::beginIgnoringInteractionEvents();
    }
    return;
  }
  if (!m_cropScreen) {
    m_cropScreen = m_cropScreenFactory();
    if (!m_cropScreen) return;
    std::weak_ptr<bool> alive = m_alive;
    m_cropScreen->setFinishedBlock([this, alive](bool cropped) {
      if (!alive.lock()) return;
      // A crop screen that was never laid out has no cropped picture: the viewer keeps its own.
      if (cropped) {
        if (const tk::ImagePtr image = m_cropScreen->croppedAndScaledAndRotatedImage()) m_photoView->setImage(image);
      }
      if (m_cropContainer) m_cropContainer->dismiss(true);
    });
  }
  if (!m_cropScreen->image()) m_cropScreen->setImage(m_photoView->imageView()->image());
  m_cropContainer = tk::NavigationController::make(m_cropScreen->viewController());
  present(m_cropContainer, true);
}

void PhotoPreviewViewController::photoCollectionContextWillPerformPreviewAction() { doneAction(); }

void PhotoPreviewViewController::doneAction() {
  if (!m_photoView || !m_photoView->imageView()->image() || !m_selectedIndexPath || !selectedAssetExists()) return;
  if (m_assetRequested && m_assetDegraded && m_photoView->indeterminateProgress()) {
    m_doneRequested = true;
    if (!m_ignoringTouches) {
      m_ignoringTouches = true;
      ApplicationUtility::beginIgnoringInteractionEvents();
    }
    return;
  }
  if (m_doneButton) m_doneButton->setEnabled(false);
  PhotoCollectionView& gallery = *m_selectedCollectionView;
  const tk::IndexPath path = *m_selectedIndexPath;
  const std::string name = m_selectedAsset ? imageNameForAsset(*m_selectedAsset) : std::string();
  std::weak_ptr<bool> alive = m_alive;
  auto enableDone = [this, alive] {
    if (alive.lock() && m_doneButton) m_doneButton->setEnabled(true);
  };
  gallery.requestFullResolutionImageForIndexPath(
      path, tk::Rect(),
      [this, alive, &gallery, path, name, enableDone](const tk::ImagePtr& image, const PhotoImageInfo& info) {
        if (!alive.lock()) return;
        gallery.setProgressViewShowing(false, 1.0, m_photoView.get(), m_photoView.get());
        if (!image || !info.error.empty()) {
          enableDone();
          const std::string why = info.error.empty() ? std::string("it is damaged or in a format that cannot be read")
                                                     : info.error;
          if (m_delegate)
            m_delegate->assetPreviewViewControllerDidFailToLoadImage(
                *this, "The picture \"" + name + "\" cannot be opened: " + why + ".");
          return;
        }
        if (!m_delegate) {
          enableDone();
          return;
        }
        const QVariantMap metadata = gallery.metadataForIndexPath(path).value_or(QVariantMap());
        m_delegate->assetPreviewViewControllerWillLoadImage(
            *this, path,
            [this, alive, image, metadata, path, enableDone] {
              if (!alive.lock()) return;
              loadFullResolution(image, metadata, path);
              enableDone();
            },
            enableDone);
      },
      [this, alive, &gallery](double progress, const std::string&, bool*, const PhotoImageInfo&) {
        if (alive.lock()) gallery.setProgressViewShowing(true, progress, m_photoView.get(), m_photoView.get());
      });
}

void PhotoPreviewViewController::loadFullResolution(const tk::ImagePtr& full, const QVariantMap& metadata,
                                                    const tk::IndexPath& path) {
  const bool passOn = AppConstants::useDetailAdjustment() ||
                      m_delegate->assetPreviewViewControllerShouldLoadFullResolutionImage(*this, path);
  PhotoPreviewResult result;
  result.indexPath = path;
  result.metadata = metadata;
  result.imageName = m_selectedAsset ? imageNameForAsset(*m_selectedAsset) : std::string();
  const bool cropped = m_cropScreen && m_cropScreen->hasCropInfo();
  result.imageSize = full->size();
  result.image = ImageUtility::resizedImage(full, AppConstants::maximumContentPreviewSizeForImageSize(full->size()),
                                            ImageUtility::InterpolationQuality::Default);
  if (cropped) result.imageSize = m_cropScreen->croppedAndScaledAndRotatedImageSizeForImage(full);
  result.fullResolutionImage = passOn ? full : nullptr;
  if (cropped) {
    if (const tk::ImagePtr image = m_cropScreen->croppedAndRotatedImageForImage(result.image)) result.image = image;
    if (result.fullResolutionImage) {
      if (const tk::ImagePtr image = m_cropScreen->croppedAndScaledAndRotatedImageForImage(full))
        result.fullResolutionImage = image;
      result.imageSize = result.fullResolutionImage->size();
    }
  }
  m_delegate->assetPreviewViewControllerDidLoadImage(*this, result);
}
