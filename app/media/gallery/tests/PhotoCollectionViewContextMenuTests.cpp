// The gallery's context menu over a real library folder, on the manual clock: when it is offered, its
// rows, the live preview that switches to the full-screen picture, choosing the preview, copying a
// picture or a movie to the clipboard, sharing (through the desktop's share list by default, and the
// temporary movie file), favourites, and deleting to the trash after a confirmation. The menu is drawn
// once offscreen.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/LivePhotoView.h"
#include "app/controls/VideoPlayerView.h"
#include "app/media/gallery/ContextMenuPreviewProviderViewController.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/input/TargetedPreview.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingSharePresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/ContextMenuOverlayView.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Window.h"

namespace gallery_menu_testing {
namespace {

using photos::PhotoAlbum;
using tk::IndexPath;

constexpr std::chrono::seconds kPatience(20);

using gallery_test_files::WriteMovie;
using gallery_test_files::WritePicture;

QByteArray FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The desktop's share list replaced by a recording one for as long as it lives.
struct DesktopShareList {
  DesktopShareList() { shares = tk::testing::RecordingSharePresenter::install(&previous); }
  ~DesktopShareList() { tk::SharePresenter::setShared(previous); }
  std::shared_ptr<tk::SharePresenter> previous;
  std::shared_ptr<tk::testing::RecordingSharePresenter> shares;
};

class PhotoCollectionMenuTest : public gallery_test_files::GalleryWindowTest {
protected:
  void SetUp() override {
    GalleryWindowTest::SetUp();
    // The user's trash lives under the data folder: the test's own.
    std::filesystem::create_directories(root + "/data-home");
    m_previousDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(root + "/data-home"));
    alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    // The rows' symbols are generated icons, found by name in the built resources.
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
    WritePicture(pictures + "/a.png", 80, 60, QColor(200, 40, 40), 1);
    WritePicture(pictures + "/b.png", 60, 80, QColor(40, 200, 40), 2);
  }

  void TearDown() override {
    PhotoCollectionView::setSharePresenter(nullptr);
    std::filesystem::permissions(pictures, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    GalleryWindowTest::TearDown();
    tk::AlertPresenter::setShared(m_previousAlerts);
    if (m_previousDataHome.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", m_previousDataHome);
  }

  void Open() { OpenPictures(); }
  void Settle() { SettleGallery(); }
  int RowOf(const std::string& name) const { return RowOfFile(name); }
  PhotoCollectionViewCell* CellAt(int row) const { return PhotoCellAt(row); }

  // The titles of the menu of an item, in order.
  std::vector<std::string> Titles(const tk::ContextMenuConfigurationPtr& configuration) const {
    std::vector<std::string> titles;
    if (!configuration) return titles;
    const tk::MenuPtr menu = configuration->makeMenu();
    for (const tk::MenuElementPtr& element : menu->children()) titles.push_back(element->title());
    return titles;
  }

  // Opens the menu of the item by a secondary click on its centre.
  tk::ContextMenuInteraction* OpenMenuAt(int row) {
    PhotoCollectionViewCell* cell = CellAt(row);
    if (!cell) return nullptr;
    tk::ContextMenuInteraction* interaction = tk::ContextMenuInteraction::of(*gallery->collectionView());
    if (!interaction || !interaction->openMenu(cell->frame().center())) return nullptr;
    return interaction;
  }

  // The centre of the item's cell in the window.
  tk::Point CentreInWindow(int row) const {
    PhotoCollectionViewCell* cell = CellAt(row);
    return cell ? cell->convertPoint(cell->bounds().center(), nullptr) : tk::Point();
  }

  // The preview of the item of that file, made as the menu makes it (null without the item).
  ContextMenuPreviewProviderViewControllerPtr PreviewOf(const std::string& name) {
    const int row = RowOf(name);
    return row < 0 ? nullptr : gallery->previewingViewControllerForIndexPath(IndexPath(0, row));
  }

  // What lies over the preview's picture: its one subview (null with none or more).
  static tk::View* OverPicture(const ContextMenuPreviewProviderViewControllerPtr& controller) {
    tk::View* picture = controller ? controller->previewingView() : nullptr;
    return picture && picture->subviews().size() == 1 ? picture->subviews().front().get() : nullptr;
  }

  tk::ContextMenuInteraction* GridMenus() const { return tk::ContextMenuInteraction::of(*gallery->collectionView()); }

  std::shared_ptr<tk::testing::RecordingAlertPresenter> alerts;

private:
  QByteArray m_previousDataHome;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
};

// --- When the menu is offered ---

TEST_F(PhotoCollectionMenuTest, TheGridOnScreenOffersAMenuAndAGalleryOffScreenOffersNone) {
  Open();
  EXPECT_TRUE(gallery->contextMenuIsActive());
  const tk::ContextMenuConfigurationPtr configuration = gallery->contextMenuConfigurationForIndexPath(IndexPath(0, 1));
  ASSERT_TRUE(configuration);
  // The row as text, the index path carried along.
  EXPECT_EQ(configuration->identifier(), "1");
  ASSERT_TRUE(configuration->associatedValue<IndexPath>());
  EXPECT_EQ(*configuration->associatedValue<IndexPath>(), IndexPath(0, 1));
  EXPECT_FALSE(gallery->contextMenuConfigurationForIndexPath(IndexPath(0, 9)));

  gallery->removeFromSuperview();
  EXPECT_FALSE(gallery->contextMenuIsActive());
  EXPECT_FALSE(gallery->contextMenuConfigurationForIndexPath(IndexPath(0, 1)));
  EXPECT_FALSE(gallery->previewingViewControllerForIndexPath(IndexPath(0, 1)));
}

TEST_F(PhotoCollectionMenuTest, TheMenuCopiesSharesMarksAndDeletesInThatOrder) {
  Open();
  const tk::ContextMenuConfigurationPtr configuration = gallery->contextMenuConfigurationForIndexPath(IndexPath(0, 0));
  ASSERT_TRUE(configuration);
  EXPECT_EQ(Titles(configuration), (std::vector<std::string>{"Copy", "Share", "Favorite", "Delete"}));
  const tk::MenuPtr menu = configuration->makeMenu();
  EXPECT_EQ(menu->title(), "");
  // The second reads "Share" with the share symbol; each identifier is its title; only "Delete" is
  // destructive.
  ASSERT_EQ(menu->children().size(), 4u);
  auto* share = dynamic_cast<tk::Action*>(menu->children()[1].get());
  ASSERT_TRUE(share);
  EXPECT_EQ(share->title(), "Share");
  EXPECT_EQ(PhotoCollectionView::contextMenuSymbolForIdentifier(share->identifier()), "square.and.arrow.up");
  for (const tk::MenuElementPtr& element : menu->children()) {
    auto* action = dynamic_cast<tk::Action*>(element.get());
    ASSERT_TRUE(action);
    EXPECT_EQ(action->identifier(), action->title());
    EXPECT_EQ(action->isDestructive(), action->title() == "Delete") << action->title();
  }
  EXPECT_EQ(PhotoCollectionView::contextMenuSymbolForIdentifier("Copy"), "doc.on.doc");
  EXPECT_EQ(PhotoCollectionView::contextMenuSymbolForIdentifier("Delete"), "trash");
}

TEST_F(PhotoCollectionMenuTest, EachRowShowsItsSymbolAsATemplateAndOnlyDeleteIsDestructive) {
  Open();
  struct Row {
    const char* title;
    const char* symbol;
    bool destructive;
  };
  const int row = RowOf("a.png");
  std::optional<bool> marked;
  for (const bool favorite : {false, true}) {
    SCOPED_TRACE(favorite ? "a favourite" : "not a favourite");
    const std::vector<Row> expected = {{"Copy", "doc.on.doc", false},
                                       {"Share", "square.and.arrow.up", false},
                                       {favorite ? "Unfavorite" : "Favorite", favorite ? "heart.slash" : "heart", false},
                                       {"Delete", "trash", true}};
    const tk::ContextMenuConfigurationPtr configuration =
        gallery->contextMenuConfigurationForIndexPath(IndexPath(0, row));
    ASSERT_TRUE(configuration);
    const tk::MenuPtr menu = configuration->makeMenu();
    ASSERT_EQ(menu->children().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].title);
      auto* action = dynamic_cast<tk::Action*>(menu->children()[i].get());
      ASSERT_TRUE(action);
      EXPECT_EQ(action->title(), expected[i].title);
      EXPECT_EQ(PhotoCollectionView::contextMenuSymbolForIdentifier(action->identifier()), expected[i].symbol);
      EXPECT_EQ(action->isDestructive(), expected[i].destructive);
      // The generated glyph of that name, drawn in the row's colour.
      const tk::ImagePtr glyph = tk::Image::named(std::string(expected[i].symbol) + ".png");
      ASSERT_TRUE(glyph);
      ASSERT_TRUE(action->image());
      EXPECT_EQ(action->image()->renderingMode(), tk::Image::RenderingMode::AlwaysTemplate);
      EXPECT_EQ(action->image()->pixels(), glyph->pixels());
    }
    if (favorite) break;
    gallery->favoriteItemAtIndexPath(IndexPath(0, row), true, [&](bool ok) { marked = ok; });
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return marked.has_value(); }, kPatience));
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return gallery->favoritedAtIndexPath(IndexPath(0, row)); }, kPatience));
  }
}

TEST_F(PhotoCollectionMenuTest, TheSingleLayoutOffersNoMenuBySecondaryClickOrHeldPress) {
  Open();
  ASSERT_TRUE(gallery->contextMenuConfigurationForIndexPath(IndexPath(0, 0)));
  std::optional<bool> finished;
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Single, IndexPath(0, 0), false,
                                    [&](bool flag) { finished = flag; });
  for (int turn = 0; turn < 200 && !finished; ++turn) {
    advance(0.05);
    tk::MainQueue::drain();
  }
  ASSERT_TRUE(finished.has_value());
  Settle();
  EXPECT_FALSE(gallery->contextMenuIsActive());
  EXPECT_FALSE(gallery->contextMenuConfigurationForIndexPath(IndexPath(0, 0)));
  EXPECT_FALSE(gallery->previewingViewControllerForIndexPath(IndexPath(0, 0)));
  // The page's cell is there, and neither a secondary click nor a held press on it opens anything.
  PhotoCollectionViewCell* page = CellAt(0);
  ASSERT_TRUE(page);
  const tk::Point centre = page->convertPoint(page->bounds().center(), nullptr);
  EXPECT_FALSE(window->sendContextMenuRequest(centre));
  window->sendTouch(tk::TouchPhase::Began, centre);
  advance(tk::ContextMenuInteraction::kLongPressDuration + 0.1);
  EXPECT_FALSE(GridMenus()->isMenuShown());
  window->sendTouch(tk::TouchPhase::Ended, centre);
  tk::MainQueue::drain();
  EXPECT_FALSE(GridMenus()->isMenuShown());
}

TEST_F(PhotoCollectionMenuTest, AFavouriteReadsUnfavorite) {
  Open();
  const int row = RowOf("a.png");
  std::optional<bool> marked;
  gallery->favoriteItemAtIndexPath(IndexPath(0, row), true, [&](bool ok) { marked = ok; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return marked.has_value(); }, kPatience));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return gallery->favoritedAtIndexPath(IndexPath(0, row)); }, kPatience));
  EXPECT_EQ(Titles(gallery->contextMenuConfigurationForIndexPath(IndexPath(0, row))),
            (std::vector<std::string>{"Copy", "Share", "Unfavorite", "Delete"}));
  EXPECT_EQ(PhotoCollectionView::contextMenuSymbolForIdentifier("Unfavorite"), "heart.slash");
}

TEST_F(PhotoCollectionMenuTest, AnAssetWhoseFileWasRemovedBehindTheLibrarysBackHasNoDelete) {
  Open();
  const int row = RowOf("b.png");
  ASSERT_TRUE(std::filesystem::remove(pictures + "/b.png"));
  EXPECT_FALSE(gallery->deletableAtIndexPath(IndexPath(0, row)));
  EXPECT_EQ(Titles(gallery->contextMenuConfigurationForIndexPath(IndexPath(0, row))),
            (std::vector<std::string>{"Copy", "Share", "Favorite"}));
  std::optional<bool> deleted;
  gallery->deleteItemAtIndexPath(IndexPath(0, row), [&](bool ok) { deleted = ok; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return deleted.has_value(); }, kPatience));
  EXPECT_FALSE(*deleted);
}

TEST_F(PhotoCollectionMenuTest, AnAssetInAFolderThatCannotChangeHasNoDelete) {
  Open();
  const int row = RowOf("a.png");
  std::filesystem::permissions(pictures, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  if (QFileInfo(QString::fromStdString(pictures)).isWritable()) GTEST_SKIP() << "the folder stays writable (root)";
  EXPECT_EQ(Titles(gallery->contextMenuConfigurationForIndexPath(IndexPath(0, row))),
            (std::vector<std::string>{"Copy", "Share", "Favorite"}));
}

TEST_F(PhotoCollectionMenuTest, ChoosingFavoriteMarksTheAssetInTheLibrary) {
  Open();
  const int row = RowOf("b.png");
  tk::ContextMenuInteraction* interaction = OpenMenuAt(row);
  ASSERT_TRUE(interaction);
  ASSERT_TRUE(interaction->overlay());
  ASSERT_TRUE(interaction->overlay()->chooseElement("Favorite"));
  const std::string identifier = gallery->assetAtIndexPath(IndexPath(0, row))->localIdentifier;
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return library->asset(identifier)->favorite; }, kPatience));
}

// --- The preview ---

TEST_F(PhotoCollectionMenuTest, APreviewShowsTheThumbnailFirstAndSwitchesToTheFullScreenPicture) {
  WritePicture(pictures + "/large.jpg", 4000, 3000, QColor(30, 90, 160), 3);
  Open();
  const int row = RowOf("large.jpg");
  ASSERT_GE(row, 0);
  const tk::ImagePtr thumbnail = CellAt(row)->imageView()->image();
  ASSERT_TRUE(thumbnail);
  const ContextMenuPreviewProviderViewControllerPtr controller =
      gallery->previewingViewControllerForIndexPath(IndexPath(0, row));
  ASSERT_TRUE(controller);
  auto* picture = dynamic_cast<tk::ImageView*>(controller->previewingView());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->image(), thumbnail);
  EXPECT_EQ(picture->contentMode(), tk::ContentMode::ScaleAspectFit);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return picture->image() != thumbnail; }, kPatience));
  EXPECT_GT(picture->image()->size().width, thumbnail->size().width);
  // The preview takes the picture's shape: 4 : 3 inside the host's bounds.
  controller->view()->setFrame(tk::Rect(0, 0, 400, 600));
  controller->layoutForPreview();
  EXPECT_NEAR(controller->preferredContentSize().width, 400.0, 1.0);
  EXPECT_NEAR(controller->preferredContentSize().height, 300.0, 1.0);
  EXPECT_EQ(controller->preferredContentSize(), controller->previewingView()->bounds().size);
}

TEST_F(PhotoCollectionMenuTest, AMoviesPreviewPlaysItOverThePicture) {
  if (!AppConstants::usePhotoCollectionVideo()) GTEST_SKIP() << "the gallery shows no movies";
  WriteMovie(pictures + "/clip.mov", 10, 3);
  Open();
  const ContextMenuPreviewProviderViewControllerPtr controller = PreviewOf("clip.mov");
  ASSERT_TRUE(controller);
  auto* player = dynamic_cast<VideoPlayerView*>(OverPicture(controller));
  ASSERT_TRUE(player);
  EXPECT_FALSE(player->videoButtonView());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return player->isPlaying(); }, kPatience));
  EXPECT_EQ(player->playerItem()->asset()->path(), pictures + "/clip.mov");
}

TEST_F(PhotoCollectionMenuTest, ALivePhotosPreviewHoldsALivePhotoViewAndPlaysTheHintOnceTheLivePhotoArrives) {
  // A still and a movie with one identifier: one Live Photo asset; its movie lasts three seconds.
  WritePicture(pictures + "/live.png", 64, 48, QColor(90, 90, 90), 3, "LIVE-3");
  WriteMovie(pictures + "/live.mov", 30, 3, "LIVE-3");
  Open();
  const std::optional<photos::PhotoAsset> asset = gallery->assetAtIndexPath(IndexPath(0, RowOf("live.png")));
  ASSERT_TRUE(asset);
  ASSERT_EQ(asset->kind, photos::PhotoAssetKind::LivePhoto);
  const ContextMenuPreviewProviderViewControllerPtr controller = PreviewOf("live.png");
  ASSERT_TRUE(controller);
  auto* live = dynamic_cast<LivePhotoView*>(OverPicture(controller));
  ASSERT_TRUE(live);
  EXPECT_EQ(live->frame(), controller->previewingView()->bounds());
  EXPECT_EQ(live->autoresizingMask(), tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  // Nothing plays before the Live Photo is there: the thumbnail shows through.
  EXPECT_FALSE(live->livePhoto().movie);
  EXPECT_FALSE(live->isPlaying());
  std::vector<LivePhotoView::PlaybackStyle> ended;
  live->setPlaybackEndedBlock([&](LivePhotoView::PlaybackStyle style) { ended.push_back(style); });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return live->isPlaying(); }, kPatience));
  EXPECT_EQ(live->playbackStyle(), LivePhotoView::PlaybackStyle::Hint);
  ASSERT_TRUE(live->livePhoto().movie);
  EXPECT_EQ(live->livePhoto().movie->path(), pictures + "/live.mov");
  EXPECT_TRUE(live->imageView()->image());
  EXPECT_TRUE(live->moviePlayerView()->player()->isMuted());
  // The hint ends after its second and the still shows again.
  advance(LivePhotoView::kHintDuration);
  EXPECT_EQ(ended, (std::vector<LivePhotoView::PlaybackStyle>{LivePhotoView::PlaybackStyle::Hint}));
  EXPECT_TRUE(live->moviePlayerView()->isHidden());
}

TEST_F(PhotoCollectionMenuTest, APlainPicturesPreviewHasNothingOverIt) {
  Open();
  const ContextMenuPreviewProviderViewControllerPtr controller = PreviewOf("a.png");
  ASSERT_TRUE(controller);
  ASSERT_TRUE(controller->previewingView());
  EXPECT_TRUE(controller->previewingView()->subviews().empty());
}

TEST_F(PhotoCollectionMenuTest, ChoosingThePreviewSelectsTheAssetAndPostsTheNotification) {
  Open();
  std::vector<IndexPath> picked;
  gallery->setSelectedBlock([&](const IndexPath& path) { picked.push_back(path); });
  std::optional<int> selectedWhenPosted;
  const auto token = tk::NotificationCenter::defaultCenter().addObserver(
      PhotoCollectionView::kPhotoCollectionContextWillPerformPreviewActionNotification, nullptr,
      [&](const tk::Notification&) { selectedWhenPosted = gallery->lastSelectedIndex(); });
  tk::ContextMenuInteraction* interaction = OpenMenuAt(1);
  ASSERT_TRUE(interaction);
  ASSERT_TRUE(interaction->overlay());
  ASSERT_TRUE(interaction->overlay()->previewView());
  ASSERT_TRUE(interaction->overlay()->choosePreview());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return selectedWhenPosted.has_value(); }, kPatience));
  tk::NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(*selectedWhenPosted, 1);
  EXPECT_EQ(picked, (std::vector<IndexPath>{IndexPath(0, 1)}));
  EXPECT_EQ(gallery->collectionView()->indexPathsForSelectedItems(), (std::vector<IndexPath>{IndexPath(0, 1)}));
}

TEST_F(PhotoCollectionMenuTest, TheMenuWithItsPreviewIsDrawnOverTheDimmedGrid) {
  WritePicture(pictures + "/large.jpg", 1200, 900, QColor(30, 90, 160), 3);
  Open();
  tk::ContextMenuInteraction* interaction = OpenMenuAt(RowOf("large.jpg"));
  ASSERT_TRUE(interaction);
  ASSERT_TRUE(interaction->overlay());
  Settle();
  EXPECT_EQ(interaction->overlay()->rows().size(), 4u);
  const tk::Rect preview = interaction->overlay()->previewFrame();
  // The preview keeps the picture's 4 : 3.
  ASSERT_GT(preview.height(), 0.0);
  EXPECT_NEAR(preview.width() / preview.height(), 4.0 / 3.0, 0.05);
  // The preview has risen from the cell into its place.
  Settle();
  const QImage shot = window->renderToImage();
  EXPECT_FALSE(shot.isNull());
  if (const char* out = std::getenv("DABWORK_GALLERY_MENU_SNAPSHOT")) shot.save(out);
  interaction->dismissMenu();
}

// --- A held press, and the cell the menu rises from ---

TEST_F(PhotoCollectionMenuTest, APressHeldStillOnAThumbnailOpensTheMenuWithoutPickingIt) {
  Open();
  const std::vector<IndexPath> selected = gallery->collectionView()->indexPathsForSelectedItems();
  const tk::Point centre = CentreInWindow(1);
  window->sendTouch(tk::TouchPhase::Began, centre);
  advance(tk::ContextMenuInteraction::kLongPressDuration - 0.1);
  EXPECT_FALSE(GridMenus()->isMenuShown()) << "not before the press has lasted";
  advance(0.2);
  ASSERT_TRUE(GridMenus()->isMenuShown());
  ASSERT_TRUE(GridMenus()->overlay());
  EXPECT_EQ(GridMenus()->shownConfiguration()->identifier(), "1");
  EXPECT_EQ(GridMenus()->overlay()->rows().size(), 4u);
  // Lifting the finger leaves the menu open and picks nothing.
  window->sendTouch(tk::TouchPhase::Ended, centre);
  tk::MainQueue::drain();
  EXPECT_TRUE(GridMenus()->isMenuShown());
  EXPECT_EQ(gallery->collectionView()->indexPathsForSelectedItems(), selected);
  ASSERT_TRUE(GridMenus()->overlay()->chooseElement("Favorite"));
  const std::string identifier = gallery->assetAtIndexPath(IndexPath(0, 1))->localIdentifier;
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return library->asset(identifier)->favorite; }, kPatience));
}

TEST_F(PhotoCollectionMenuTest, APressThatMovesOpensNoMenu) {
  Open();
  const tk::Point centre = CentreInWindow(0);
  window->sendTouch(tk::TouchPhase::Began, centre);
  advance(0.1);
  window->sendTouch(tk::TouchPhase::Moved, tk::Point(centre.x, centre.y + 15));
  window->sendTouch(tk::TouchPhase::Moved, tk::Point(centre.x, centre.y + 40));
  advance(tk::ContextMenuInteraction::kLongPressDuration + 0.5);
  EXPECT_FALSE(GridMenus()->isMenuShown());
  window->sendTouch(tk::TouchPhase::Ended, tk::Point(centre.x, centre.y + 40));
  tk::MainQueue::drain();
  EXPECT_FALSE(GridMenus()->isMenuShown());
}

// Where the application previews the gallery's items, a press held still previews instead of opening the
// menu (a secondary click still opens it), and the gallery's pan waits for the previewing press.
TEST_F(PhotoCollectionMenuTest, WhereItemsArePreviewedAHeldPressPreviewsAndThePanWaitsForIt) {
  Open();
  struct Items : tk::ViewControllerPreviewingDelegate {
    tk::ViewControllerPtr previewingContextViewControllerForLocation(tk::ViewControllerPreviewing&,
                                                                     const tk::Point&) override {
      return tk::ViewController::make();
    }
    void previewingContextCommitViewController(tk::ViewControllerPreviewing&, tk::ViewController&) override {}
  } items;
  const tk::ViewControllerPtr owner = tk::ViewController::make();
  const tk::ViewControllerPreviewingPtr context = owner->registerForPreviewing(&items, gallery);
  AppConstants::setPreviewingContext(context);
  int pans = 0;
  gallery->setPanBlock([&pans](tk::GestureRecognizer&) { ++pans; });

  // As far as the press may wander, where the pan would begin, then held.
  const tk::Point centre = CentreInWindow(1);
  window->sendTouch(tk::TouchPhase::Began, centre);
  advance(0.1);
  window->sendTouch(tk::TouchPhase::Moved, centre + tk::Point(0, tk::DesktopFacts::kPreviewingAllowableMovement));
  advance(std::max(tk::DesktopFacts::kPreviewingPressDuration, tk::ContextMenuInteraction::kLongPressDuration));
  EXPECT_TRUE(context->isPreviewShowing());
  EXPECT_FALSE(GridMenus()->isMenuShown());
  EXPECT_EQ(pans, 0);
  window->sendTouch(tk::TouchPhase::Ended, centre);
  EXPECT_FALSE(context->isPreviewShowing());

  // A drag goes on to the pan once the press has wandered off; a secondary click opens the menu.
  window->sendTouch(tk::TouchPhase::Began, centre);
  for (int step = 1; step <= 4; ++step) {
    advance(0.02);
    window->sendTouch(tk::TouchPhase::Moved, centre + tk::Point(0, 8.0 * step));
  }
  window->sendTouch(tk::TouchPhase::Ended, centre + tk::Point(0, 32));
  EXPECT_GT(pans, 0);
  Settle();
  EXPECT_TRUE(window->sendContextMenuRequest(centre));
  EXPECT_TRUE(GridMenus()->isMenuShown());
  GridMenus()->dismissMenu();
  AppConstants::setPreviewingContext(nullptr);
  owner->unregisterForPreviewing(context);
}

TEST_F(PhotoCollectionMenuTest, TheTargetedPreviewIsTheCellsContentViewWithClearParametersAndNoneWithoutACell) {
  Open();
  const tk::ContextMenuConfigurationPtr configuration = gallery->contextMenuConfigurationForIndexPath(IndexPath(0, 1));
  ASSERT_TRUE(configuration);
  const tk::TargetedPreviewPtr preview = gallery->previewForContextMenuWithConfiguration(*configuration);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->view(), CellAt(1)->contentViewPtr());
  ASSERT_TRUE(preview->parameters().backgroundColor);
  EXPECT_EQ(preview->parameters().backgroundColor->toQt().alpha(), 0);
  // The row is read back from the identifier alone.
  EXPECT_EQ(gallery->previewForContextMenuWithConfiguration(*tk::ContextMenuConfiguration::make("0"))->view(),
            CellAt(0)->contentViewPtr());
  EXPECT_FALSE(gallery->previewForContextMenuWithConfiguration(*tk::ContextMenuConfiguration::make("9")));
  EXPECT_FALSE(gallery->previewForContextMenuWithConfiguration(*tk::ContextMenuConfiguration::make("none")));
}

TEST_F(PhotoCollectionMenuTest, TheCellsContentIsLiftedWhileTheMenuShowsAndReturnsWhenItIsDismissed) {
  Open();
  PhotoCollectionViewCell* cell = CellAt(1);
  ASSERT_TRUE(cell);
  ASSERT_FALSE(cell->contentView().isHidden());
  tk::ContextMenuInteraction* interaction = OpenMenuAt(1);
  ASSERT_TRUE(interaction);
  EXPECT_EQ(interaction->liftedView(), &cell->contentView());
  EXPECT_TRUE(cell->contentView().isHidden());
  Settle();
  EXPECT_TRUE(cell->contentView().isHidden()) << "lifted for as long as the menu shows";
  // Dismissed: the preview goes back into the cell, which shows again once it is there.
  auto overlay = interaction->overlay()->sharedAs<tk::ContextMenuOverlayView>();
  overlay->dismiss();
  EXPECT_TRUE(overlay->isReturning());
  EXPECT_TRUE(cell->contentView().isHidden());
  advance(tk::ContextMenuOverlayView::kLiftDuration + 0.05);
  tk::MainQueue::drain();
  EXPECT_FALSE(overlay->superview());
  EXPECT_FALSE(cell->contentView().isHidden());
  EXPECT_FALSE(interaction->isMenuShown());
  EXPECT_EQ(interaction->liftedView(), nullptr);
}

// --- Copy and share ---

TEST_F(PhotoCollectionMenuTest, CopyPutsThePictureOnTheClipboardAsPng) {
  Open();
  tk::Pasteboard::general().clear();
  const long before = tk::Pasteboard::general().changeCount();
  gallery->copyAction(IndexPath(0, RowOf("a.png")));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return tk::Pasteboard::general().changeCount() != before; }, kPatience));
  const tk::ImagePtr copied = tk::Pasteboard::general().image();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->pixels().size(), QSize(80, 60));
  EXPECT_TRUE(tk::Pasteboard::general().containsTypes({"public.png"}));
  // The ring that showed meanwhile is gone.
  tk::MainQueue::drain();
  EXPECT_FALSE(CellAt(RowOf("a.png"))->showProgressDecorator());
}

TEST_F(PhotoCollectionMenuTest, CopyingAMoviePutsItsBytesOnTheClipboardAndRemovesItsTemporaryFile) {
  if (!AppConstants::usePhotoCollectionVideo()) GTEST_SKIP() << "the gallery shows no movies";
  WriteMovie(pictures + "/menu-copy-clip.mov", 10, 3);
  Open();
  tk::Pasteboard::general().clear();
  const long before = tk::Pasteboard::general().changeCount();
  gallery->copyAction(IndexPath(0, RowOf("menu-copy-clip.mov")));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return tk::Pasteboard::general().changeCount() != before; }, kPatience));
  const std::optional<QByteArray> bytes = tk::Pasteboard::general().data("com.apple.quicktime-movie");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, FileBytes(pictures + "/menu-copy-clip.mov"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "menu-copy-clip.mov"));
}

TEST_F(PhotoCollectionMenuTest, AMovieIsSharedFromItsOwnNameAndCancellingRemovesTheFile) {
  if (!AppConstants::usePhotoCollectionVideo()) GTEST_SKIP() << "the gallery shows no movies";
  WriteMovie(pictures + "/menu-share-clip.mov", 10, 3);
  Open();
  std::vector<PhotoCollectionView::ShareRequest> shared;
  PhotoCollectionView::setSharePresenter([&](const PhotoCollectionView::ShareRequest& request) {
    shared.push_back(request);
  });
  const int row = RowOf("menu-share-clip.mov");
  const std::string file = (std::filesystem::temp_directory_path() / "menu-share-clip.mov").string();

  gallery->shareAction(IndexPath(0, row));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return shared.size() == 1; }, kPatience));
  EXPECT_EQ(shared[0].movieFile, file);
  EXPECT_EQ(FileBytes(file), FileBytes(pictures + "/menu-share-clip.mov"));
  EXPECT_EQ(shared[0].anchorView, CellAt(row));
  EXPECT_EQ(shared[0].anchorRect, CellAt(row)->bounds());
  // An activity chosen that did not complete leaves the file; a cancelled sheet removes it.
  shared[0].finished(true, false);
  EXPECT_TRUE(std::filesystem::exists(file));
  shared[0].finished(false, false);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PhotoCollectionMenuTest, ByDefaultAPictureIsSharedOnTheDesktopsShareListAtItsCell) {
  const DesktopShareList list;
  tk::testing::RecordingSharePresenter* shares = list.shares.get();
  Open();
  const int row = RowOf("b.png");
  gallery->shareAction(IndexPath(0, row));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return shares->requests().size() == 1; }, kPatience));
  const tk::SharePresenter::Request& request = shares->requests().front();
  ASSERT_EQ(request.items.size(), 1u);
  EXPECT_EQ(request.items[0].kind, tk::SharePresenter::Item::Kind::Image);
  ASSERT_TRUE(request.items[0].imageValue);
  EXPECT_EQ(request.items[0].imageValue->pixels().size(), QSize(60, 80));
  EXPECT_EQ(request.view, CellAt(row));
  EXPECT_EQ(request.location, CellAt(row)->bounds().center());
  // Nothing says it cannot share.
  EXPECT_TRUE(shares->complete(tk::SharePresenter::kCopyActivity, true));
  tk::MainQueue::drain();
  EXPECT_TRUE(alerts->presented().empty());
}

TEST_F(PhotoCollectionMenuTest, ByDefaultAMovieIsSharedAsItsFileWhichAClosedListRemoves) {
  if (!AppConstants::usePhotoCollectionVideo()) GTEST_SKIP() << "the gallery shows no movies";
  const DesktopShareList list;
  tk::testing::RecordingSharePresenter* shares = list.shares.get();
  WriteMovie(pictures + "/menu-list-clip.mov", 10, 3);
  Open();
  const std::string file = (std::filesystem::temp_directory_path() / "menu-list-clip.mov").string();
  struct Case {
    const char* activity;
    bool completed;
    bool fileLeft;
  };
  // An activity chosen that did not complete leaves the file; one that completed, or a list closed
  // without a choice, removes it.
  for (const Case& run : {Case{tk::SharePresenter::kSaveAsActivity, false, true},
                          Case{tk::SharePresenter::kSaveAsActivity, true, false}, Case{"", false, false}}) {
    const std::size_t before = shares->requests().size();
    gallery->shareAction(IndexPath(0, RowOf("menu-list-clip.mov")));
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return shares->requests().size() == before + 1; }, kPatience));
    const tk::SharePresenter::Request& request = shares->requests().back();
    ASSERT_EQ(request.items.size(), 1u);
    EXPECT_EQ(request.items[0].kind, tk::SharePresenter::Item::Kind::File);
    EXPECT_EQ(request.items[0].url, QUrl::fromLocalFile(QString::fromStdString(file)));
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(shares->complete(run.activity, run.completed));
    tk::MainQueue::drain();
    EXPECT_EQ(std::filesystem::exists(file), run.fileLeft) << run.activity << " " << run.completed;
  }
  std::filesystem::remove(file);
}

TEST_F(PhotoCollectionMenuTest, ProgressShowsTheCellsRingFromAFloorAndHidesItWhenDone) {
  Open();
  PhotoCollectionViewCell* cell = CellAt(0);
  gallery->reportProgress(0.01, IndexPath(0, 0), std::string());
  tk::MainQueue::drain();
  ASSERT_TRUE(cell->showProgressDecorator());
  EXPECT_FALSE(cell->indeterminateProgress());
  EXPECT_DOUBLE_EQ(cell->progressDecorator()->progress(), 0.05);
  gallery->reportProgress(0.5, IndexPath(0, 0), std::string());
  tk::MainQueue::drain();
  EXPECT_DOUBLE_EQ(cell->progressDecorator()->progress(), 0.5);
  gallery->reportProgress(0.7, IndexPath(0, 0), "the read failed");
  tk::MainQueue::drain();
  EXPECT_FALSE(cell->showProgressDecorator());
  gallery->reportProgress(0.5, IndexPath(0, 0), std::string());
  gallery->reportProgress(1.0, IndexPath(0, 0), std::string());
  tk::MainQueue::drain();
  EXPECT_FALSE(cell->showProgressDecorator());
}

// --- Delete ---

TEST_F(PhotoCollectionMenuTest, DeleteAsksFirstThenMovesTheFileToTheTrashAndTheGridLosesIt) {
  Open();
  const int row = RowOf("a.png");
  gallery->deleteAction(IndexPath(0, row));
  ASSERT_TRUE(alerts->current());
  EXPECT_EQ(alerts->current()->title(), "Delete");
  // Cancelled: nothing changes.
  ASSERT_TRUE(alerts->tap("Cancel"));
  tk::MainQueue::drain();
  EXPECT_TRUE(std::filesystem::exists(pictures + "/a.png"));

  const std::size_t applied = gallery->appliedFetchCount();
  gallery->deleteAction(IndexPath(0, row));
  ASSERT_TRUE(alerts->tap("Delete"));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return gallery->appliedFetchCount() > applied; }, kPatience));
  ASSERT_TRUE(WaitForItems(1));
  EXPECT_EQ(RowOf("a.png"), -1);
  EXPECT_FALSE(std::filesystem::exists(pictures + "/a.png"));
  // Moved, not unlinked: the trash holds it.
  EXPECT_TRUE(std::filesystem::exists(root + "/data-home/Trash/files/a.png"));
}

}  // namespace
}  // namespace gallery_menu_testing
