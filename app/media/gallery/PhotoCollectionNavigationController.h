#pragma once

// The photo-library browser the photo preview embeds: the list of albums (PhotoGroupCollectionView) at
// the root of a navigation stack with the gallery of the chosen album (PhotoCollectionView) pushed on
// it. It starts on the gallery of the whole library, with a back button to the albums; the albums level
// is titled "Albums" and the gallery level with its album's name. Choosing an album shows it in the
// gallery (keeping the gallery's selection row) and pushes the gallery; picking an asset there reports it
// to the owner (selectedBlock). Pans over either list are followed against the navigation bar and
// reported to the owner as a stream (panBlock): began when a pan first reaches the bar, changed for
// every further move on it, ended when it leaves the bar or the gesture ends. A pan that never reaches
// the bar reports nothing. Whether a pan is under way is one flag for the whole process.
//
// Decided here once: there is no button for choosing more photos. The library is the user's own
// picture folders, read without any permission, so access is never limited
// (AccessViewController::hasLimitedPhotoAccess answers no) and the gallery keeps a zero bottom inset.
// Both levels begin under the navigation bar, not behind it, so that no row or thumbnail scrolls under
// the bar's title.
//
// Everything is built when the view loads. Main thread; the library and the thumbnail cache are shared
// with the rest of the application and outlive nothing here.

#include <functional>
#include <memory>
#include <string>

#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/gallery/PhotoGroupCollectionView.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/values/IndexPath.h"

namespace photos {
class PhotoLibrary;
class ThumbnailCache;
}  // namespace photos

class PhotoCollectionNavigationController;
using PhotoCollectionNavigationControllerPtr = std::shared_ptr<PhotoCollectionNavigationController>;

class PhotoCollectionNavigationController : public tk::NavigationController, public tk::NavigationControllerDelegate {
public:
  // The states of the pan stream.
  static constexpr int kPanBegan = 1;
  static constexpr int kPanChanged = 2;
  static constexpr int kPanEnded = 3;
  // The side of the right bar item that marks the bar as the panel's handle, and its alpha.
  static constexpr double kPanHandleSide = 44.0;
  static constexpr double kPanHandleAlpha = 0.1;

  using SelectedBlock = std::function<void(PhotoCollectionView& gallery, const tk::IndexPath& path)>;
  // (the recognizer's view, kPanBegan / kPanChanged / kPanEnded, the recognizer).
  using PanBlock = std::function<void(tk::View* view, int state, tk::GestureRecognizer& recognizer)>;
  using ErrorBlock = std::function<void(const std::string& error)>;
  // Told each time the albums level is about to show (going back from the gallery).
  using AlbumsShownBlock = std::function<void()>;

  // Null thumbnails: the user's thumbnail cache.
  PhotoCollectionNavigationController(std::shared_ptr<photos::PhotoLibrary> library,
                                      std::shared_ptr<photos::ThumbnailCache> thumbnails = nullptr);
  ~PhotoCollectionNavigationController() override;
  static PhotoCollectionNavigationControllerPtr make(std::shared_ptr<photos::PhotoLibrary> library,
                                                     std::shared_ptr<photos::ThumbnailCache> thumbnails = nullptr);

  // --- Parts (made when the view loads) ---
  const PhotoGroupCollectionViewPtr& photoGroupCollectionView() const { return m_photoGroupCollectionView; }
  const PhotoCollectionViewPtr& photoCollectionView() const { return m_photoCollectionView; }
  const tk::ViewControllerPtr& photoGroupCollectionViewController() const {
    return m_photoGroupCollectionViewController;
  }
  const tk::ViewControllerPtr& photoCollectionViewController() const { return m_photoCollectionViewController; }

  const SelectedBlock& selectedBlock() const { return m_selectedBlock; }
  void setSelectedBlock(SelectedBlock block) { m_selectedBlock = std::move(block); }
  const PanBlock& panBlock() const { return m_panBlock; }
  void setPanBlock(PanBlock block) { m_panBlock = std::move(block); }
  // Kept for the owner; nothing here calls it.
  const ErrorBlock& errorBlock() const { return m_errorBlock; }
  void setErrorBlock(ErrorBlock block) { m_errorBlock = std::move(block); }
  void setAlbumsShownBlock(AlbumsShownBlock block) { m_albumsShownBlock = std::move(block); }

  // --- The pan stream ---
  // One step of the stream for a pan at y in the bar's coordinates: the state to report, or 0 for none;
  // inProgress is the process's flag, updated.
  static int panStateForLocation(double y, double barHeight, tk::GestureRecognizer::State state, bool& inProgress);
  static bool panInProgress();
  // Follows a pan of either list against the navigation bar and reports it to panBlock.
  void photoCollectionDidPan(tk::GestureRecognizer& recognizer);

  // --- Appearance ---
  // The navigation bar in the application's translucent appearance.
  void colorAnalysisChanged();

  // --- View controller and its own navigation delegate ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Titles the level about to show.
  void navigationControllerWillShow(tk::NavigationController& controller, tk::ViewController& shown,
                                    bool animated) override;

private:
  std::shared_ptr<tk::View> makePanHandle() const;

  std::shared_ptr<photos::PhotoLibrary> m_library;
  std::shared_ptr<photos::ThumbnailCache> m_thumbnails;
  PhotoGroupCollectionViewPtr m_photoGroupCollectionView;
  PhotoCollectionViewPtr m_photoCollectionView;
  tk::ViewControllerPtr m_photoGroupCollectionViewController;
  tk::ViewControllerPtr m_photoCollectionViewController;
  SelectedBlock m_selectedBlock;
  PanBlock m_panBlock;
  ErrorBlock m_errorBlock;
  AlbumsShownBlock m_albumsShownBlock;
  tk::NotificationCenter::Token m_colorObserver = 0;
};
