// The entries from outside in the desktop window on the offscreen platform, over a temporary library
// folder: the "edit" link opens the photo library on its first picture and waits for the user (nothing
// reaches the editing screen), "Load Photo" opens the library, a picture file handed over opens in the
// window, and the clean-up closes the library before the next entry acts.

#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>

#include "app/editing/CameraImportCommand.h"
#include "app/editing/HomeScreenEntries.h"
#include "app/editing/HomeScreenWindowRoads.h"
#include "app/editing/PhotoLibraryImportCommand.h"
#include "app/editing/tests/EditingTest.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/shell/MainWindow.h"
#include "app/utilities/AppConstants.h"
#include "platform/photos/ThumbnailCache.h"

namespace editing_testing {
namespace window_home_entries_testing {
namespace {

class WindowHomeEntriesTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    ASSERT_TRUE(m_folder.isValid());
    root = m_folder.path().toStdString();
    pictures = root + "/Pictures";
    std::filesystem::create_directories(pictures);
    ASSERT_TRUE(gallery_test_files::WriteFlatPicture(pictures + "/harbour.png", 320, 200, QColor(70, 120, 190)));
    ASSERT_TRUE(gallery_test_files::WriteFlatPicture(pictures + "/meadow.png", 200, 300, QColor(200, 150, 90)));
    m_window = MakeEditingWindow(1000, 800, m_adapter);
    ASSERT_NE(m_adapter, nullptr);
    photos::PhotoLibraryConfiguration configuration;
    configuration.folders = {pictures};
    configuration.databasePath = root + "/data/library.sqlite";
    configuration.watchFolders = false;
    m_album = std::make_unique<PhotoLibraryImportCommand>(
        *m_window, configuration, std::make_shared<photos::ThumbnailCache>(root + "/cache/thumbnails", 1));
    m_camera = std::make_unique<CameraImportCommand>(*m_window);
    m_entries = std::make_unique<HomeScreenEntries>(HomeScreenWindowRoads::make(*m_window, *m_album, *m_camera));
    m_entries->setContainerPath(QString::fromStdString(root + "/group"));
    m_entries->transitionForIntroWillFinish();
  }

  void TearDown() override {
    Settle();
    m_entries.reset();
    m_camera.reset();
    m_album.reset();
    m_window.reset();
    EditingTest::TearDown();
  }

  PhotoLibraryImportController& Importer() { return m_album->importer(); }

  QTemporaryDir m_folder;
  std::string root;
  std::string pictures;
  EditingScreenAdapter* m_adapter = nullptr;
  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<PhotoLibraryImportCommand> m_album;
  std::unique_ptr<CameraImportCommand> m_camera;
  std::unique_ptr<HomeScreenEntries> m_entries;
};

TEST_F(WindowHomeEntriesTest, TheEditLinkShowsTheFirstPictureOfTheLibraryAndWaitsForDone) {
  ASSERT_TRUE(m_entries->openURL(QUrl("dabwork:edit")));
  EXPECT_FALSE(Importer().showing()) << "the gate acts a fifth of a second later";
  ASSERT_TRUE(RunUntil([&] { return Importer().showing(); }));
  PhotoPreviewViewController& preview = *Importer().preview();
  PhotoCollectionView& gallery = *preview.photoCollectionNavigationController()->photoCollectionView();
  ASSERT_TRUE(RunUntil([&] { return !Importer().indexing() && gallery.assets().count() == 2; }));
  EXPECT_TRUE(gallery.assetsGroupIsSavedPhotos());
  ASSERT_TRUE(RunUntil([&] { return preview.selectedIndexPath().has_value() && !preview.assetRequested(); }));
  EXPECT_EQ(*preview.selectedIndexPath(), tk::IndexPath(0, 0));
  // Done is the user's: nothing was handed to the editing screen, and the library stays.
  EXPECT_FALSE(preview.doneRequested());
  for (int turn = 0; turn < 20; ++turn) advance(0.05);
  EXPECT_TRUE(Importer().showing());
  EXPECT_FALSE(m_window->editingScreen().hasImage());
}

TEST_F(WindowHomeEntriesTest, LoadPhotoOpensTheLibraryAndTheCleanUpClosesItBeforeTheNextEntry) {
  m_entries->performActionForShortcutItem(HomeScreenEntries::kLoadPhotoShortcut, {});
  ASSERT_TRUE(RunUntil([&] { return Importer().showing(); }));
  ASSERT_TRUE(RunUntil([&] { return !Importer().indexing(); }));
  // A link that does nothing still brings the window back to its clean state.
  ASSERT_TRUE(m_entries->openURL(QUrl("dabwork:nothing")));
  ASSERT_TRUE(RunUntil([&] { return !Importer().showing(); }));
  EXPECT_FALSE(m_window->editingScreen().hasImage());
}

TEST_F(WindowHomeEntriesTest, APictureFileHandedOverOpensInTheWindow) {
  const std::string photo = root + "/handed over.png";
  ASSERT_TRUE(gallery_test_files::WriteFlatPicture(photo, 120, 80, QColor(30, 160, 90)));
  ASSERT_TRUE(m_entries->openURL(QUrl::fromLocalFile(QString::fromStdString(photo))));
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  EXPECT_EQ(m_window->editingScreen().imageName(), "handed over");
}

}  // namespace
}  // namespace window_home_entries_testing
}  // namespace editing_testing
