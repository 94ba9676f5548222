#include "app/media/gallery/PhotoCollectionNavigationController.h"

#include "app/utilities/AppAppearance.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"

namespace {

// Whether a pan over the navigation bar is under way, for every browser of the process.
bool gAlbumBrowserPanInProgress = false;

constexpr const char* kAlbumBrowserAlbumsTitle = "Albums";

}  // namespace

PhotoCollectionNavigationController::PhotoCollectionNavigationController(
    std::shared_ptr<photos::PhotoLibrary> library, std::shared_ptr<photos::ThumbnailCache> thumbnails)
    : m_library(std::move(library)), m_thumbnails(std::move(thumbnails)) {
  if (!m_thumbnails) m_thumbnails = std::make_shared<photos::ThumbnailCache>(photos::ThumbnailCache::standardRoot());
}

PhotoCollectionNavigationController::~PhotoCollectionNavigationController() {
  tk::NotificationCenter::defaultCenter().removeObserver(m_colorObserver);
  if (delegate() == this) setDelegate(nullptr);
  m_panBlock = nullptr;
}

PhotoCollectionNavigationControllerPtr PhotoCollectionNavigationController::make(
    std::shared_ptr<photos::PhotoLibrary> library, std::shared_ptr<photos::ThumbnailCache> thumbnails) {
  return std::make_shared<PhotoCollectionNavigationController>(std::move(library), std::move(thumbnails));
}

// --- The pan stream ---

int PhotoCollectionNavigationController::panStateForLocation(double y, double barHeight,
                                                             tk::GestureRecognizer::State state, bool& inProgress) {
  const bool finished = state == tk::GestureRecognizer::State::Ended || state == tk::GestureRecognizer::State::Cancelled;
  if (y >= 0.0 && y <= barHeight) {
    int reported = inProgress ? kPanChanged : kPanBegan;
    inProgress = true;
    if (finished) {
      inProgress = false;
      reported = kPanEnded;
    }
    return reported;
  }
  if (!inProgress) return 0;
  inProgress = false;
  return kPanEnded;
}

bool PhotoCollectionNavigationController::panInProgress() { return gAlbumBrowserPanInProgress; }

void PhotoCollectionNavigationController::photoCollectionDidPan(tk::GestureRecognizer& recognizer) {
  tk::NavigationBar& bar = navigationBar();
  const double y = recognizer.locationInView(&bar).y;
  const int state = panStateForLocation(y, bar.bounds().height(), recognizer.state(), gAlbumBrowserPanInProgress);
  if (state != 0 && m_panBlock) m_panBlock(recognizer.view(), state, recognizer);
}

// --- Appearance ---

void PhotoCollectionNavigationController::colorAnalysisChanged() {
  AppAppearance::setTranslucentNavigationBarAppearance(&navigationBar(), false);
}

// --- View controller ---

std::shared_ptr<tk::View> PhotoCollectionNavigationController::makePanHandle() const {
  const tk::ButtonPtr handle =
      tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kPanHandleSide, kPanHandleSide));
  handle->setUserInteractionEnabled(false);
  handle->setAlpha(kPanHandleAlpha);
  if (const tk::ImagePtr image = tk::Image::named("pan")) handle->setBackgroundImage(image, tk::ControlState::Normal);
  return handle;
}

void PhotoCollectionNavigationController::viewDidLoad() {
  tk::NavigationController::viewDidLoad();
  setDelegate(this);
  const tk::Rect frame = view()->frame();
  const unsigned flexible = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;

  // The albums: choosing one shows it in the gallery, keeping the gallery's selection row.
  m_photoGroupCollectionView = PhotoGroupCollectionView::make(frame, *m_library, *m_thumbnails);
  m_photoGroupCollectionView->setAutoresizingMask(flexible);
  m_photoGroupCollectionView->setSelectedBlock([this](const photos::PhotoAlbum& album) {
    m_photoCollectionView->setPhotoCollectionAssetsGroup(album, false);
    pushViewController(m_photoCollectionViewController, true);
  });
  m_photoGroupCollectionView->setPanBlock([this](tk::PanGestureRecognizer& pan) { photoCollectionDidPan(pan); });

  // The gallery, on the whole library.
  m_photoCollectionView = PhotoCollectionView::make(frame, m_library, m_thumbnails);
  m_photoCollectionView->setAutoresizingMask(flexible);
  m_photoCollectionView->setSelectedBlock([this](const tk::IndexPath& path) {
    if (m_selectedBlock) m_selectedBlock(*m_photoCollectionView, path);
  });
  m_photoCollectionView->setPhotoCollectionAssetsSavedPhotosGroup();
  m_photoCollectionView->setPanBlock([this](tk::GestureRecognizer& pan) { photoCollectionDidPan(pan); });

  m_photoGroupCollectionViewController = tk::ViewController::make();
  m_photoGroupCollectionViewController->setView(m_photoGroupCollectionView);
  m_photoCollectionViewController = tk::ViewController::make();
  m_photoCollectionViewController->setView(m_photoCollectionView);
  setViewControllers({m_photoGroupCollectionViewController, m_photoCollectionViewController}, false);

  for (const tk::ViewControllerPtr& level : {m_photoGroupCollectionViewController, m_photoCollectionViewController}) {
    AppAppearance::setDefaultViewControllerBehavior(level.get());
    level->navigationItem().setBackBarButtonItem(AppAppearance::defaultBackBarButtonItem());
    level->navigationItem().setRightBarButtonItem(tk::BarButtonItem::withCustomView(makePanHandle()));
  }
  m_photoGroupCollectionViewController->navigationItem().setTitle(kAlbumBrowserAlbumsTitle);
  m_photoCollectionViewController->navigationItem().setTitle(m_photoCollectionView->assetGroupName());

  m_colorObserver = tk::NotificationCenter::defaultCenter().addObserver(
      AppAppearance::kColorAnalysisChangedNotification, nullptr,
      [this](const tk::Notification&) { colorAnalysisChanged(); }, this);
  colorAnalysisChanged();
}

void PhotoCollectionNavigationController::viewWillAppear(bool animated) {
  tk::NavigationController::viewWillAppear(animated);
  colorAnalysisChanged();
}

void PhotoCollectionNavigationController::navigationControllerWillShow(tk::NavigationController&,
                                                                       tk::ViewController& shown, bool) {
  if (&shown == m_photoGroupCollectionViewController.get()) {
    shown.navigationItem().setTitle(kAlbumBrowserAlbumsTitle);
    if (m_albumsShownBlock) m_albumsShownBlock();
  } else
    shown.navigationItem().setTitle(m_photoCollectionView->assetGroupName());
}
