// File > Import from Photo Library end to end in the desktop window on the offscreen platform, over a
// temporary library folder of generated pictures: the menu entry shows the "Select Photo" screen over the
// editing column, Done puts the chosen picture with its name on the editing screen, Cancel changes
// nothing, and the crop screen behind the title button turns what is handed over.

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/editing/EditingShellScreens.h"
#include "app/editing/PhotoLibraryImportCommand.h"
#include "app/editing/tests/EditingTest.h"
#include "app/media/gallery/PhotoCollectionViewCell.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/utilities/AppConstants.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/testsupport/RecordingSharePresenter.h"
#include "platform/toolkit/views/ContextMenuOverlayView.h"

namespace editing_testing {
namespace photo_library_import_testing {
namespace {

bool WriteLandscape(const std::string& path, int width, int height, QColor sky) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(sky);
  QPainter painter(&picture);
  painter.setBrush(QColor(80, 150, 70));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(width * 0.6, height * 0.95), width * 0.7, height * 0.4);
  painter.end();
  return picture.save(QString::fromStdString(path));
}

class WindowPhotoLibraryImportTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    ASSERT_TRUE(m_folder.isValid());
    root = m_folder.path().toStdString();
    pictures = root + "/Pictures";
    std::filesystem::create_directories(pictures);
    ASSERT_TRUE(WriteLandscape(pictures + "/harbour.png", 320, 200, QColor(70, 120, 190)));
    ASSERT_TRUE(WriteLandscape(pictures + "/meadow.png", 200, 300, QColor(200, 150, 90)));
    m_window = MakeEditingWindow(1000, 800, m_adapter);
    ASSERT_NE(m_adapter, nullptr);
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_window);
    photos::PhotoLibraryConfiguration configuration;
    configuration.folders = {pictures};
    configuration.databasePath = root + "/data/library.sqlite";
    configuration.watchFolders = false;
    m_command = std::make_unique<PhotoLibraryImportCommand>(
        *m_window, configuration, std::make_shared<photos::ThumbnailCache>(root + "/cache/thumbnails", 1));
    m_command->handOnTo(*m_controller);
  }

  void TearDown() override {
    Settle();
    m_command.reset();
    m_controller.reset();
    m_window.reset();
    EditingTest::TearDown();
  }

  PhotoLibraryImportController& Importer() { return m_command->importer(); }

  // The menu entry, then the screen with its first picture shown in full quality.
  void ChooseTheMenuEntry() {
    m_window->revalidateMenus();
    QAction* entry = m_window->menuAction(MenuIdentifiers::kImportFromPhotoLibrary);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(Importer().showing());
    PhotoPreviewViewController& preview = *Importer().preview();
    ASSERT_TRUE(RunUntil([&] {
      return !Importer().indexing() &&
             preview.photoCollectionNavigationController()->photoCollectionView()->assets().count() == 2;
    }));
    ASSERT_TRUE(RunUntil([&] { return preview.selectedAsset().has_value() && !preview.assetRequested(); }));
    // The first picture shows large once it has been read.
    EXPECT_NE(preview.photoView()->imageView()->image(), nullptr);
  }

  void Choose(const std::string& name) {
    PhotoPreviewViewController& preview = *Importer().preview();
    PhotoCollectionView& gallery = *preview.photoCollectionNavigationController()->photoCollectionView();
    for (int item = 0; item < 2; ++item) {
      const std::optional<photos::PhotoAsset> asset = gallery.assetAtIndexPath(tk::IndexPath(0, item));
      if (asset && PhotoPreviewViewController::imageNameForAsset(*asset) == name) {
        gallery.didSelectAssetAtIndexPath(tk::IndexPath(0, item));
        ASSERT_TRUE(RunUntil([&] { return !preview.assetRequested(); }));
        return;
      }
    }
    FAIL() << "no picture " << name;
  }

  QTemporaryDir m_folder;
  std::string root;
  std::string pictures;
  EditingScreenAdapter* m_adapter = nullptr;
  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<PigmoraMacAppController> m_controller;
  std::unique_ptr<PhotoLibraryImportCommand> m_command;
};

TEST_F(WindowPhotoLibraryImportTest, TheChosenPictureReachesTheEditingScreenWithItsName) {
  EXPECT_FALSE(m_window->editingScreen().hasImage());
  ChooseTheMenuEntry();
  // Over the editing column, filling it.
  const tk::ViewPtr& screen = Importer().container()->view();
  EXPECT_EQ(screen->superview(), m_window->editingColumn().view().get());
  EXPECT_EQ(screen->frame(), m_window->editingColumn().view()->bounds());

  Choose("meadow");
  Importer().preview()->doneAction();
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  Settle();
  EXPECT_FALSE(Importer().showing());
  EXPECT_EQ(m_window->editingScreen().imageName(), "meadow");
  const tk::ImagePtr source = m_window->editingScreen().sourcePicture();
  ASSERT_NE(source, nullptr);
  EXPECT_DOUBLE_EQ(source->size().width / source->size().height, 200.0 / 300.0);
  EXPECT_EQ(m_window->windowTitle().left(6), "meadow");
}

TEST_F(WindowPhotoLibraryImportTest, TheGalleryMenusShareOpensTheDesktopsShareListOverThePicture) {
  std::shared_ptr<tk::SharePresenter> previousShares;
  const auto shares = tk::testing::RecordingSharePresenter::install(&previousShares);
  ChooseTheMenuEntry();
  PhotoCollectionView& gallery = *Importer().preview()->photoCollectionNavigationController()->photoCollectionView();
  int row = -1;
  for (int item = 0; item < 2; ++item) {
    const std::optional<photos::PhotoAsset> asset = gallery.assetAtIndexPath(tk::IndexPath(0, item));
    if (asset && PhotoPreviewViewController::imageNameForAsset(*asset) == "harbour") row = item;
  }
  ASSERT_GE(row, 0);
  auto* cell = dynamic_cast<PhotoCollectionViewCell*>(gallery.collectionView()->cellForItem(tk::IndexPath(0, row)));
  ASSERT_NE(cell, nullptr);
  // A secondary click on the thumbnail, then Share.
  tk::ContextMenuInteraction* menus = tk::ContextMenuInteraction::of(*gallery.collectionView());
  ASSERT_NE(menus, nullptr);
  ASSERT_TRUE(menus->openMenu(cell->frame().center()));
  ASSERT_TRUE(menus->overlay());
  ASSERT_TRUE(menus->overlay()->chooseElement("Share"));
  const bool listed = RunUntil([&] { return shares->requests().size() == 1; });
  tk::SharePresenter::setShared(previousShares);
  ASSERT_TRUE(listed);
  const tk::SharePresenter::Request& request = shares->requests().front();
  ASSERT_EQ(request.items.size(), 1u);
  EXPECT_EQ(request.items[0].kind, tk::SharePresenter::Item::Kind::Image);
  ASSERT_NE(request.items[0].imageValue, nullptr);
  EXPECT_EQ(request.items[0].imageValue->pixels().size(), QSize(320, 200));
  EXPECT_EQ(request.view, cell);
  // The library screen stays as it was.
  EXPECT_TRUE(Importer().showing());
}

TEST_F(WindowPhotoLibraryImportTest, CancelLeavesEverythingAsItWas) {
  ChooseTheMenuEntry();
  Importer().cancel();
  Settle();
  EXPECT_FALSE(Importer().showing());
  EXPECT_TRUE(m_window->editingColumn().view()->subviews().size() > 0);
  EXPECT_FALSE(m_window->editingScreen().hasImage());
  // The command can run again.
  ChooseTheMenuEntry();
  EXPECT_TRUE(Importer().showing());
}

TEST_F(WindowPhotoLibraryImportTest, TheCompareButtonHidesWhileTheLibraryCoversThePainting) {
  ChooseTheMenuEntry();
  Choose("meadow");
  Importer().preview()->doneAction();
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  Settle();
  auto* compare = m_window->findChild<QToolButton*>(QLatin1String(MenuIdentifiers::kCompareButton));
  ASSERT_NE(compare, nullptr);
  ASSERT_TRUE(compare->isVisibleTo(m_window.get()));
  // It floats above the column and would stand over the library's Done.
  ChooseTheMenuEntry();
  EXPECT_FALSE(compare->isVisibleTo(m_window.get()));
  Importer().cancel();
  Settle();
  EXPECT_TRUE(compare->isVisibleTo(m_window.get()));
}

TEST_F(WindowPhotoLibraryImportTest, TheCropScreenTurnsWhatIsHandedOver) {
  ChooseTheMenuEntry();
  Choose("harbour");
  PhotoPreviewViewController& preview = *Importer().preview();
  ASSERT_TRUE(preview.titleButton()->isEnabled());
  preview.crop();
  auto* crops = dynamic_cast<PhotoPreviewCropScreenAdapter*>(preview.cropScreen().get());
  ASSERT_NE(crops, nullptr);
  Settle();
  EXPECT_NE(preview.presentedViewController(), nullptr);
  // A quarter turn, accepted with Crop: the screen goes and the viewer shows the turned picture.
  // Drawing the window lays the crop screen out.
  m_window->grab();
  crops->cropViewController()->rotate();
  Settle();
  crops->cropViewController()->done();
  Settle();
  ASSERT_TRUE(crops->hasCropInfo());
  EXPECT_TRUE(RunUntil([&] { return preview.presentedViewController() == nullptr; }));
  preview.doneAction();
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  Settle();
  EXPECT_EQ(m_window->editingScreen().imageName(), "harbour");
  const tk::ImagePtr source = m_window->editingScreen().sourcePicture();
  ASSERT_NE(source, nullptr);
  EXPECT_NEAR(source->size().width / source->size().height, 200.0 / 320.0, 0.02);
}

}  // namespace
}  // namespace photo_library_import_testing
}  // namespace editing_testing
