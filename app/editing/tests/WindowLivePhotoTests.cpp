// Live Photos opened in the desktop window with the real editing screen on the offscreen platform: File >
// Open on a still whose movie (carrying its identifier) lies beside it, or on a phone's motion photo, and a
// Live Photo chosen in Import from Photo Library, put the still on the editing screen carrying the Live
// Photo, so that the content controller and the application controller answer hasAssociatedLivePhoto and
// the menu bar takes the shape of a picture with video; a crop keeps the Live Photo; a plain picture opened
// afterwards brings the still picture's menus back.

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/editing/CropViewController.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PhotoLibraryImportCommand.h"
#include "app/editing/tests/EditingTest.h"
#include "app/media/LivePhoto.h"
#include "app/media/LivePhotoReader.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/media/testsupport/LivePhotoFixtures.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowFileCommands.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ErrorUtility.h"
#include "foundation/QVFileUtility.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"

namespace editing_testing {
namespace window_live_photo_testing {
namespace {

using dabwork::testing::WriteLivePhotoMovie;
using dabwork::testing::WriteLivePhotoStill;
using dabwork::testing::WriteMotionPhoto;

class WindowLivePhotoTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    ErrorUtility::sharedInstance().resetForTesting();
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    m_dialogs = tk::testing::RecordingFileDialogPresenter::install(&m_previousDialogs);
    root = m_folder.path().toStdString();
    pictures = root + "/Pictures";
    std::filesystem::create_directories(pictures);
    // The window of the application delegate, which File > Open goes through.
    m_delegate = std::make_unique<PigmoraAppDelegate>(std::make_shared<EditingShellScreens>());
    m_delegate->setOpenFinishedHandler([this](const QString&, bool opened) { m_opened.push_back(opened); });
    m_window = m_delegate->initializeWindow();
    m_window->resize(1000, 800);
    m_window->show();
    m_adapter = dynamic_cast<EditingScreenAdapter*>(&m_window->editingScreen());
    ASSERT_NE(m_adapter, nullptr);
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_window);
  }

  void TearDown() override {
    Settle();
    m_command.reset();
    m_controller.reset();
    m_fileCommands.reset();
    m_delegate.reset();
    ErrorUtility::sharedInstance().resetForTesting();
    tk::AlertPresenter::setShared(m_previousAlerts);
    tk::FileDialogPresenter::setShared(m_previousDialogs);
    EditingTest::TearDown();
  }

  // File > Open, the file chosen in the dialog, and the wait until the picture is on the editing screen.
  void Open(const std::string& path, const std::string& name) {
    m_window->revalidateMenus();
    QAction* open = m_window->menuAction(MenuIdentifiers::kOpenPhoto);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    const std::size_t before = m_opened.size();
    open->trigger();
    ASSERT_TRUE(RunUntil([&] { return m_dialogs->waiting() > 0; }));
    ASSERT_TRUE(m_dialogs->answer({path}));
    ASSERT_TRUE(RunUntil([&] { return m_opened.size() > before; }));
    ASSERT_TRUE(m_opened.back()) << "the file did not open";
    ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage() && m_adapter->imageName() == name; }));
    Settle();
  }

  GraphicsContentViewController& Content() { return *m_adapter->screen().graphicsContentViewController(); }

  // The Live Photo on the editing screen, as the three places that ask see it; null when there is none.
  LivePhotoPtr ShownLivePhoto() {
    const tk::ImagePtr source = m_window->editingScreen().sourcePicture();
    if (source == nullptr) return nullptr;
    const LivePhotoPtr carried = LivePhoto::associatedLivePhoto(*source);
    EXPECT_EQ(Content().associatedLivePhoto(), carried);
    EXPECT_EQ(Content().hasAssociatedLivePhoto(), carried != nullptr);
    EXPECT_EQ(m_controller->hasAssociatedLivePhoto(), carried != nullptr);
    return carried;
  }

  // The menu bar as for a picture with video: one "Export..." entry, no Ship or Print.
  bool MenusShowAPictureWithVideo() const {
    return m_window->menuShape().pictureHasVideo && m_window->menuAction(MenuIdentifiers::kExportMovie) != nullptr &&
           m_window->menuAction(MenuIdentifiers::kPrint) == nullptr;
  }

  QTemporaryDir m_folder;
  std::string root;
  std::string pictures;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
  std::shared_ptr<tk::FileDialogPresenter> m_previousDialogs;
  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::testing::RecordingFileDialogPresenter> m_dialogs;
  std::unique_ptr<PigmoraAppDelegate> m_delegate;
  MainWindow* m_window = nullptr;
  EditingScreenAdapter* m_adapter = nullptr;
  std::unique_ptr<PigmoraMacAppController> m_controller;
  std::unique_ptr<PhotoLibraryImportCommand> m_command;
  std::unique_ptr<WindowFileCommands> m_fileCommands;
  std::vector<bool> m_opened;
};

TEST_F(WindowLivePhotoTest, OpeningAStillWithItsMovieBesideItOpensALivePhoto) {
  ASSERT_TRUE(WriteLivePhotoStill(pictures + "/IMG_0007.JPG", 96, 64, QColor(70, 120, 190), "9A41-SEVEN"));
  ASSERT_TRUE(WriteLivePhotoMovie(pictures + "/IMG_0007.MOV", 96, 64, 8, "9A41-SEVEN"));
  ASSERT_TRUE(WriteLivePhotoStill(pictures + "/plain.png", 80, 60, QColor(200, 150, 90), ""));
  EXPECT_FALSE(MenusShowAPictureWithVideo());

  Open(pictures + "/IMG_0007.JPG", "IMG_0007");
  const LivePhotoPtr livePhoto = ShownLivePhoto();
  ASSERT_NE(livePhoto, nullptr);
  EXPECT_EQ(livePhoto->photoPath(), pictures + "/IMG_0007.JPG");
  EXPECT_EQ(livePhoto->videoPath(), pictures + "/IMG_0007.MOV");
  EXPECT_EQ(livePhoto->identifier(), "9A41-SEVEN");
  EXPECT_EQ(m_window->editingScreen().sourcePicture()->size(), tk::Size(96, 64));
  // Painted as the still: no movie asset rides with it.
  EXPECT_FALSE(Content().hasAssociatedVideoAsset());
  EXPECT_TRUE(MenusShowAPictureWithVideo());
  EXPECT_EQ(m_alerts->current(), nullptr);
  // Unlike a movie, a Live Photo can be cropped; the cropped picture still stands for it.
  EXPECT_TRUE(m_controller->commandState().picture);
  EXPECT_FALSE(m_controller->commandState().pictureHasVideo);
  m_adapter->presentCropScreen();
  ASSERT_TRUE(m_adapter->cropScreenShowing());
  CropViewController& crop = *m_adapter->cropScreen();
  ASSERT_NE(crop.cropView(), nullptr);
  tk::MainQueue::drain();
  crop.cropView()->setImageCropRect({0, 0, 48, 32});
  Settle();
  ASSERT_TRUE(crop.isCropped());
  m_adapter->endCropScreen(true);
  ASSERT_TRUE(RunUntil([&] { return !m_adapter->cropScreenShowing(); }));
  Settle();
  EXPECT_EQ(ShownLivePhoto(), livePhoto);
  EXPECT_TRUE(MenusShowAPictureWithVideo());

  // A plain picture: no Live Photo, the still picture's menus again.
  Open(pictures + "/plain.png", "plain");
  EXPECT_EQ(ShownLivePhoto(), nullptr);
  EXPECT_FALSE(MenusShowAPictureWithVideo());
  EXPECT_NE(m_window->menuAction(MenuIdentifiers::kPrint), nullptr);
}

TEST_F(WindowLivePhotoTest, OpeningAMotionPhotoOpensALivePhotoWithItsMovieTakenOut) {
  ASSERT_TRUE(WriteMotionPhoto(pictures + "/PXL_0008.MP.jpg", 96, 64, QColor(20, 160, 60), 6));
  Open(pictures + "/PXL_0008.MP.jpg", "PXL_0008.MP");
  const LivePhotoPtr livePhoto = ShownLivePhoto();
  ASSERT_NE(livePhoto, nullptr);
  EXPECT_EQ(livePhoto->photoPath(), pictures + "/PXL_0008.MP.jpg");
  EXPECT_EQ(std::filesystem::path(livePhoto->videoPath()).parent_path().string(),
            QV::Foundation::QVFileUtility::temporaryDirectory());
  std::string error;
  const auto movie = VideoAsset::open(livePhoto->videoPath(), &error);
  ASSERT_NE(movie, nullptr) << error;
  EXPECT_EQ(movie->normalizedVideoDimensions(), tk::Size(96, 64));
  EXPECT_TRUE(MenusShowAPictureWithVideo());
}

TEST_F(WindowLivePhotoTest, ALivePhotoChosenInThePhotoLibraryOpensAsALivePhoto) {
  ASSERT_TRUE(WriteLivePhotoStill(pictures + "/IMG_0009.JPG", 96, 64, QColor(70, 120, 190), "9A41-NINE"));
  ASSERT_TRUE(WriteLivePhotoMovie(pictures + "/IMG_0009.MOV", 96, 64, 8, "9A41-NINE"));
  photos::PhotoLibraryConfiguration configuration;
  configuration.folders = {pictures};
  configuration.databasePath = root + "/data/library.sqlite";
  configuration.watchFolders = false;
  m_command = std::make_unique<PhotoLibraryImportCommand>(
      *m_window, configuration, std::make_shared<photos::ThumbnailCache>(root + "/cache/thumbnails", 1));
  m_command->handOnTo(*m_controller);

  m_window->revalidateMenus();
  QAction* entry = m_window->menuAction(MenuIdentifiers::kImportFromPhotoLibrary);
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->isEnabled());
  entry->trigger();
  PhotoLibraryImportController& importer = m_command->importer();
  ASSERT_TRUE(importer.showing());
  PhotoPreviewViewController& preview = *importer.preview();
  PhotoCollectionView& gallery = *preview.photoCollectionNavigationController()->photoCollectionView();
  // One asset: the still and its movie.
  ASSERT_TRUE(RunUntil([&] { return !importer.indexing() && gallery.assets().count() == 1; }));
  ASSERT_EQ(gallery.assetAtIndexPath(tk::IndexPath(0, 0))->kind, photos::PhotoAssetKind::LivePhoto);
  ASSERT_TRUE(RunUntil([&] { return preview.selectedAsset().has_value() && !preview.assetRequested(); }));
  preview.doneAction();
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  Settle();
  EXPECT_EQ(m_window->editingScreen().imageName(), "IMG_0009");
  const LivePhotoPtr livePhoto = ShownLivePhoto();
  ASSERT_NE(livePhoto, nullptr);
  EXPECT_EQ(livePhoto->videoPath(), pictures + "/IMG_0009.MOV");
  EXPECT_EQ(livePhoto->identifier(), "9A41-NINE");
  EXPECT_TRUE(livePhoto->wasLoadedFromResourceURLs());
  EXPECT_TRUE(MenusShowAPictureWithVideo());
}

// A Live Photo opened in the window, from a camera's pair or a phone's motion photo, is exported through
// File > Export...: the painted still, then the painted movie offered as "<name>Video", written with one new
// identifier, so that the reader takes the two back as one Live Photo.
TEST_F(WindowLivePhotoTest, ALivePhotoIsExportedAsAPaintedPairThatReopensAsOneLivePhoto) {
  struct Source {
    std::string file;
    std::string name;
    bool motionPhoto;
  };
  ASSERT_TRUE(WriteLivePhotoStill(pictures + "/IMG_0011.JPG", 96, 64, QColor(70, 120, 190), "9A41-ELEVEN"));
  ASSERT_TRUE(WriteLivePhotoMovie(pictures + "/IMG_0011.MOV", 96, 64, 8, "9A41-ELEVEN"));
  ASSERT_TRUE(WriteMotionPhoto(pictures + "/PXL_0012.MP.jpg", 96, 64, QColor(20, 160, 60), 6));
  m_fileCommands = std::make_unique<WindowFileCommands>(*m_window, StateController::sharedInstance());
  m_fileCommands->handOnTo(*m_controller);
  m_controller->setProjectController(&m_fileCommands->projects());
  int round = 0;
  for (const Source& source : {Source{"IMG_0011.JPG", "IMG_0011", false}, Source{"PXL_0012.MP.jpg", "PXL_0012.MP", true}}) {
    SCOPED_TRACE(source.file);
    Open(pictures + "/" + source.file, source.name);
    const LivePhotoPtr opened = ShownLivePhoto();
    ASSERT_NE(opened, nullptr);
    const std::string folder = root + "/export" + std::to_string(++round);
    std::filesystem::create_directories(folder);
    const std::string still = folder + "/Painted.jpg", movie = folder + "/PaintedVideo.mov";

    m_window->revalidateMenus();
    QAction* exportEntry = m_window->menuAction(MenuIdentifiers::kExportMovie);
    ASSERT_NE(exportEntry, nullptr);
    ASSERT_TRUE(exportEntry->isEnabled());
    const std::size_t asked = m_dialogs->saveRequests().size();
    exportEntry->trigger();
    ASSERT_TRUE(RunUntil([&] { return m_dialogs->waiting() > 0; }));
    ASSERT_TRUE(m_dialogs->answer({still}));
    // The movie is offered once the still is written.
    ASSERT_TRUE(RunUntil([&] { return m_dialogs->waiting() > 0; }));
    ASSERT_EQ(m_dialogs->saveRequests().size(), asked + 2);
    EXPECT_TRUE(QString::fromStdString(m_dialogs->saveRequests().back().suggestedName).endsWith("Video.mov"));
    ASSERT_TRUE(m_dialogs->answer({movie}));
    ASSERT_TRUE(RunUntil([&] {
      std::string error;
      return std::filesystem::exists(movie) && VideoAsset::open(movie, &error) != nullptr;
    }));
    Settle();
    // At most the note that the movie is saved.
    if (m_alerts->current() != nullptr) {
      EXPECT_NE(m_alerts->current()->message().find("is saved"), std::string::npos);
    }

    std::string error;
    const LivePhotoPtr reopened = LivePhotoReader::open(still, &error);
    ASSERT_NE(reopened, nullptr) << error;
    EXPECT_EQ(reopened->videoPath(), movie);
    EXPECT_FALSE(reopened->identifier().empty());
    EXPECT_NE(reopened->identifier(), opened->identifier());
    EXPECT_EQ(dabwork::testing::ProbeFormatTag(movie, VideoAssetMetadata::kContentIdentifierKey), reopened->identifier());
    // Painted still and moving, in the source's shape (a movie is painted at least at the movie export's
    // smallest size).
    const std::string size = dabwork::testing::Probe(movie, "v:0", "width,height");
    const std::size_t comma = size.find(',');
    ASSERT_NE(comma, std::string::npos) << size;
    EXPECT_NEAR(std::stod(size.substr(0, comma)) / std::stod(size.substr(comma + 1)), 96.0 / 64.0, 0.01) << size;
    EXPECT_EQ(dabwork::testing::Probe(movie, "v:0", "nb_read_frames"), source.motionPhoto ? "6" : "8");
  }
}

}  // namespace
}  // namespace window_live_photo_testing
}  // namespace editing_testing
