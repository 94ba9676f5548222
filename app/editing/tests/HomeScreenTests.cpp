// The home screen (PigmoraViewController): the album thumbnail's border rule, the discard-prompt rule, the
// question for a photo library painting of ours (Continue, Share, Cancel), the kept camera shot, the
// panels, and the whole screen end to end in the desktop window: shown before a picture, its album and
// camera buttons reaching their screens, its information, reference and news panels coming and going (a
// news item opening in its sheet and closing again), and gone once a picture arrives; and the previewing
// of the album's items: a press held on a thumbnail (or Space for the selected one) shows its picture with
// "Edit" and "Crop", going into it selects it with a bounce, the actions run the album's Done and crop, and
// nothing previews where no thumbnail is or while the album is away.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editing/CameraImportCommand.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/InfoViewController.h"
#include "app/editing/PhotoLibraryImportCommand.h"
#include "app/editing/PigmoraViewController.h"
#include "app/editing/PreviewViewController.h"
#include "app/editing/ReferenceViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/help/NewsItem.h"
#include "app/help/NewsItemViewController.h"
#include "app/help/NewsViewController.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageWriter.h"
#include "app/media/VideoAsset.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/LocationUtility.h"
#include "app/utilities/TransitionFactory.h"
#include "platform/camera/testsupport/FakeCaptureSession.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/input/ToolTipInteraction.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewCell.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"

namespace editing_testing {
namespace home_screen_testing {
namespace {

using camera::testing::FakeCaptureSession;

// Answers every analysis with the background colour it is told.
class GreyAnalysisProvider : public ColorAnalysisProvider {
public:
  explicit GreyAnalysisProvider(double grey) : m_grey(grey) {}
  void setGrey(double grey) { m_grey = grey; }
  void analyzeImage(const tk::ImagePtr&, const tk::Color&, Completion completion) override {
    const tk::Color background = tk::Color::rgb(m_grey, m_grey, m_grey);
    completion(std::make_shared<ColorAnalysis>(background, tk::Color::rgb(0.9, 0.1, 0.1), tk::Color::rgb(0.1, 0.8, 0.2),
                                               tk::Color::rgb(0.2, 0.3, 0.9), tk::Color::rgb(0.95, 0.15, 0.1)));
  }

private:
  double m_grey;
};

tk::ImagePtr FlatImage(QColor colour) {
  QImage pixels(8, 8, QImage::Format_RGB32);
  pixels.fill(colour);
  return tk::Image::make(pixels);
}

// A picture this program painted: a JPEG whose software entry names it.
bool WriteOwnPainting(const std::string& folder, const std::string& name) {
  QImage pixels(240, 160, QImage::Format_RGB32);
  pixels.fill(QColor(180, 90, 60));
  const tk::ImagePtr image = tk::Image::make(pixels);
  ImageMetadata metadata;
  metadata.autoPopulate(ImageMetadata::kOptionSoftware);
  std::string error;
  const std::string written =
      ImageWriter::writeImage(*image, folder, name, ImageWriter::kFileTypeJPEG, metadata.dictionary(), &error);
  return !written.empty();
}

class HomeScreenRulesTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    PigmoraViewController::resetForTesting();
    MakeWindow(900, 700);
    m_home = PigmoraViewController::make();
    m_home->view()->setFrame(m_window->bounds());
    m_window->addSubview(m_home->view());
  }
  void TearDown() override {
    m_home.reset();
    PigmoraViewController::resetForTesting();
    EditingTest::TearDown();
  }

  void Analyse(double grey) {
    if (!m_provider) {
      m_provider = std::make_shared<GreyAnalysisProvider>(grey);
      AppAppearance::setColorAnalysisProvider(m_provider);
    }
    m_provider->setGrey(grey);
    AppAppearance::setColorAnalysisWithImage(FlatImage(QColor(20, 20, 20)));
    tk::MainQueue::drain();
  }

  double BorderWidth() const { return m_home->albumImageView()->layer().borderWidth(); }

  std::shared_ptr<GreyAnalysisProvider> m_provider;
  std::shared_ptr<PigmoraViewController> m_home;
};

TEST_F(HomeScreenRulesTest, ADarkFirstAnalysisGivesTheThumbnailAWhiteBorderThatLaterAnalysesKeep) {
  EXPECT_EQ(BorderWidth(), 0.0);
  Analyse(0.049);
  EXPECT_EQ(BorderWidth(), PigmoraViewController::kBorderWidth);
  EXPECT_TRUE(m_home->albumImageView()->layer().borderColor() == tk::Color::white(1.0, 0.6));
  // A bright analysis later changes nothing.
  Analyse(0.9);
  EXPECT_EQ(BorderWidth(), PigmoraViewController::kBorderWidth);
}

TEST_F(HomeScreenRulesTest, ABackgroundOfExactlyTheLimitGivesNoBorderAndADarkerOneLaterNone) {
  ASSERT_EQ(AppearanceUtility::colorLuminance(tk::Color::rgb(0.05, 0.05, 0.05)), 0.05);
  Analyse(0.05);
  EXPECT_EQ(BorderWidth(), 0.0);
  Analyse(0.0);
  EXPECT_EQ(BorderWidth(), 0.0) << "the decision is taken at the first analysis only";
}

TEST_F(HomeScreenRulesTest, TheDecisionIsTheProgramsNotTheScreens) {
  Analyse(0.049);
  // A second home screen made later finds the decision taken.
  auto second = PigmoraViewController::make();
  second->loadViewIfNeeded();
  Analyse(0.0);
  EXPECT_EQ(second->albumImageView()->layer().borderWidth(), 0.0);
}

TEST_F(HomeScreenRulesTest, TheEditingScreenIsMadeOnceWithTheHomeScreenAsItsDelegate) {
  EXPECT_FALSE(m_home->hasEditViewController());
  const std::shared_ptr<PigmoraEditViewController> screen = m_home->editViewController();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->delegate(), m_home.get());
  EXPECT_EQ(m_home->editViewController(), screen);
}

TEST_F(HomeScreenRulesTest, ASnapOrAPictureWithAMovieAsksBeforeItIsThrownAway) {
  const tk::ImagePtr still = FlatImage(Qt::gray);
  EXPECT_TRUE(PigmoraViewController::shouldPromptToDiscard(still, true));
  EXPECT_FALSE(PigmoraViewController::shouldPromptToDiscard(still, false));
  const tk::ImagePtr poster = FlatImage(Qt::gray);
  poster->setAssociatedValue(std::make_shared<VideoAsset>("/nowhere/movie.mov", VideoFileReader::Facts()));
  ASSERT_TRUE(VideoAsset::hasAssociatedVideoAsset(*poster));
  EXPECT_TRUE(PigmoraViewController::shouldPromptToDiscard(poster, false));
  EXPECT_FALSE(PigmoraViewController::shouldPromptToDiscard(nullptr, false));
}

TEST_F(HomeScreenRulesTest, TheIntroCountsAsFinishedFromTheStart) {
  EXPECT_TRUE(m_home->transitionForIntroFinished());
  EXPECT_TRUE(PigmoraViewController::make()->transitionForIntroFinished());
}

TEST_F(HomeScreenRulesTest, TheKeptShotGoesOnRetakeAndCancelButItsSizeStays) {
  auto screen = PigmoraCameraViewController::make(std::make_shared<FakeCaptureSession>());
  const tk::ImagePtr shot = FlatImage(Qt::darkGreen);
  m_home->pigmoraCameraViewControllerDidCaptureImage(*screen, shot, shot, tk::Size(4000, 3000), {});
  EXPECT_EQ(m_home->highResolutionImageFromSnap(), shot);
  EXPECT_EQ(m_home->highResolutionImageFromSnapSize(), tk::Size(4000, 3000));
  m_home->pigmoraCameraViewControllerDidRetake(*screen, true);
  EXPECT_EQ(m_home->highResolutionImageFromSnap(), nullptr);
  EXPECT_EQ(m_home->highResolutionImageFromSnapSize(), tk::Size(4000, 3000));

  m_home->pigmoraCameraViewControllerDidCaptureImage(*screen, shot, shot, tk::Size(640, 480), {});
  m_home->pigmoraCameraViewControllerDidCancel(*screen, true);
  EXPECT_EQ(m_home->highResolutionImageFromSnap(), nullptr);
  EXPECT_EQ(m_home->highResolutionImageFromSnapSize(), tk::Size(640, 480));
}

TEST_F(HomeScreenRulesTest, InformationAndReferenceTakeTheContentsPlaceAndGiveItBack) {
  const QString settings = PigmoraAppSettings::sharedInstance().filePath();
  QFile::remove(settings);
  m_home->infoButtonTouched();
  ASSERT_NE(m_home->infoViewController(), nullptr);
  const std::shared_ptr<InfoViewController> info = m_home->infoViewController();
  Settle();
  EXPECT_TRUE(m_home->contentView()->isHidden());
  EXPECT_EQ(info->view()->superview(), m_home->view().get());
  EXPECT_EQ(info->view()->alpha(), 1.0);
  // A second panel waits for the first to go.
  m_home->referenceButtonTouched();
  EXPECT_EQ(m_home->referenceViewController(), nullptr);

  info->dismissBlock()();
  EXPECT_EQ(m_home->infoViewController(), nullptr) << "the field goes as the fade-out begins";
  Settle();
  EXPECT_EQ(info->view()->superview(), nullptr);
  EXPECT_FALSE(m_home->contentView()->isHidden());
  EXPECT_EQ(m_home->contentView()->alpha(), 1.0);

  m_home->referenceButtonTouched();
  const std::shared_ptr<ReferenceViewController> reference = m_home->referenceViewController();
  ASSERT_NE(reference, nullptr);
  Settle();
  EXPECT_EQ(reference->view()->superview(), m_home->view().get());
  reference->dismissBlock()();
  Settle();
  EXPECT_EQ(reference->view()->superview(), nullptr);
  EXPECT_EQ(m_home->referenceViewController(), nullptr);
  EXPECT_FALSE(m_home->contentView()->isHidden());
  EXPECT_FALSE(QFile::exists(settings)) << "panels dismissed without changes save nothing";
}

TEST_F(HomeScreenRulesTest, TheNewsButtonCountsTheUnseenNewsAndOpensTheNewsList) {
  const NewsButtonPtr& news = m_home->newsButton();
  ASSERT_NE(news, nullptr);
  EXPECT_FALSE(news->isHidden());
  EXPECT_TRUE(news->isEnabled());
  ASSERT_NE(news->isNewBadgeLabel(), nullptr);
  EXPECT_EQ(news->isNewBadgeLabel()->text(), "2") << "nothing has been opened yet";

  m_home->newsButtonTouched();
  const std::shared_ptr<NewsViewController> list = m_home->newsViewController();
  ASSERT_NE(list, nullptr);
  Settle();
  EXPECT_EQ(m_home->shownPanel(), list);
  EXPECT_EQ(list->view()->superview(), m_home->view().get());
  EXPECT_EQ(list->newsItemViews().size(), 2u);

  // An item opened while the list shows: the badge waits for the list to go.
  NewsItem::availableNewsItems()[0]->setIsNew(false);
  EXPECT_EQ(news->isNewBadgeLabel()->text(), "2");
  list->dismissBlock()();
  EXPECT_EQ(m_home->newsViewController(), nullptr);
  EXPECT_EQ(news->isNewBadgeLabel()->text(), "1");
  Settle();
  EXPECT_EQ(list->view()->superview(), nullptr);
  EXPECT_FALSE(m_home->contentView()->isHidden());
}

TEST_F(HomeScreenRulesTest, DismissingThePanelsTakesTheShownPanelAway) {
  // The clean-up before an entry from outside passes the shown panel's own field, which the dismissal
  // empties on its way.
  for (void (PigmoraViewController::*open)() :
       {&PigmoraViewController::infoButtonTouched, &PigmoraViewController::newsButtonTouched}) {
    (m_home.get()->*open)();
    Settle();
    const tk::ViewControllerPtr shown = m_home->shownPanel();
    ASSERT_NE(shown, nullptr);
    m_home->dismissPanels();
    EXPECT_EQ(m_home->shownPanel(), nullptr);
    Settle();
    EXPECT_EQ(shown->view()->superview(), nullptr);
    EXPECT_FALSE(m_home->contentView()->isHidden());
  }
  m_home->dismissPanels();  // nothing shown: nothing happens
  EXPECT_EQ(m_home->shownPanel(), nullptr);
}

// --- In the desktop window, with the photo library and the camera ---

class WindowHomeScreenTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    PigmoraViewController::resetForTesting();
    AppConstants::setDetailLevel(0);
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    DeviceUtility::setCameraQuery([this] { return m_cameraPresent; });
    ASSERT_TRUE(m_folder.isValid());
    const std::string root = m_folder.path().toStdString();
    m_pictures = root + "/Pictures";
    std::filesystem::create_directories(m_pictures);
    ASSERT_TRUE(gallery_test_files::WriteFlatPicture(m_pictures + "/meadow.png", 200, 300, QColor(200, 150, 90)));
    ASSERT_TRUE(WriteOwnPainting(m_pictures, "painted"));

    m_screens = std::make_shared<EditingShellScreens>();
    m_window = std::make_unique<MainWindow>(m_screens);
    m_window->resize(1000, 800);
    m_window->show();
    m_adapter = dynamic_cast<EditingScreenAdapter*>(&m_window->editingScreen());
    ASSERT_NE(m_adapter, nullptr);
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_window);

    photos::PhotoLibraryConfiguration configuration;
    configuration.folders = {m_pictures};
    configuration.databasePath = root + "/data/library.sqlite";
    configuration.watchFolders = false;
    m_library = std::make_unique<PhotoLibraryImportCommand>(
        *m_window, configuration, std::make_shared<photos::ThumbnailCache>(root + "/cache/thumbnails", 1));
    m_library->handOnTo(*m_controller);
    m_camera = std::make_unique<CameraImportCommand>(*m_window, [this] {
      m_session = std::make_shared<FakeCaptureSession>();
      return m_session;
    });
    m_camera->handOnTo(*m_controller);

    // Wired as the program wires it.
    PigmoraViewController& home = Home();
    home.setPhotoLibraryImport(m_library.get());
    home.setCameraImport(m_camera.get());
    home.setSettingsPresenter([this] { m_window->showSettingsSheet(); });
    home.setShareHandler([this](const tk::ImagePtr& image) {
      m_shared.push_back(image);
      return true;
    });
    m_controller->setOwnPaintingAnsweredRule(
        [this](const tk::ImagePtr& image) { return Home().ownPaintingAnswered(image); });
    home.enablePreviewing(true);
  }

  void TearDown() override {
    Settle();
    if (m_screens) {
      m_screens->homeScreen()->setPhotoLibraryImport(nullptr);
      m_screens->homeScreen()->setCameraImport(nullptr);
    }
    m_camera.reset();
    m_library.reset();
    m_controller.reset();
    m_window.reset();
    m_session.reset();
    DeviceUtility::setCameraQuery({});
    tk::AlertPresenter::setShared(m_previousAlerts);
    PigmoraViewController::resetForTesting();
    EditingTest::TearDown();
  }

  PigmoraViewController& Home() { return *m_screens->homeScreen(); }
  PhotoLibraryImportController& Importer() { return m_library->importer(); }
  tk::Window& EditingWindow() { return m_window->editingHost()->window(); }
  PhotoCollectionView& Gallery() {
    return *Importer().preview()->photoCollectionNavigationController()->photoCollectionView();
  }
  tk::IndexPath ItemNamed(const std::string& name) {
    for (int item = 0; item < 2; ++item) {
      const std::optional<photos::PhotoAsset> asset = Gallery().assetAtIndexPath(tk::IndexPath(0, item));
      if (asset && PhotoPreviewViewController::imageNameForAsset(*asset) == name) return tk::IndexPath(0, item);
    }
    ADD_FAILURE() << "no picture " << name;
    return tk::IndexPath(0, 0);
  }
  // The middle of what shows of the item's thumbnail (once it has arrived), in the editing column's window.
  tk::Point ThumbnailPoint(const tk::IndexPath& path) {
    auto* cell = dynamic_cast<PhotoCollectionViewCell*>(Gallery().collectionView()->cellForItem(path));
    if (cell == nullptr || !RunUntil([cell] { return cell->imageView()->image() != nullptr; })) {
      ADD_FAILURE() << "the item has no thumbnail";
      return tk::Point();
    }
    const tk::Rect shown = cell->convertRect(cell->bounds(), nullptr).intersection(EditingWindow().bounds());
    return shown.center();
  }

  // The album button, then the screen with the library read and its first picture shown.
  void OpenTheAlbum() {
    Home().albumButtonTouched();
    ASSERT_TRUE(Importer().showing());
    PhotoPreviewViewController& preview = *Importer().preview();
    ASSERT_TRUE(RunUntil([&] {
      return !Importer().indexing() &&
             preview.photoCollectionNavigationController()->photoCollectionView()->assets().count() == 2;
    }));
    ASSERT_TRUE(RunUntil([&] { return preview.selectedAsset().has_value() && !preview.assetRequested(); }));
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

  // Chooses the painting of ours and presses Done: the question comes.
  void AskAboutTheOwnPainting() {
    OpenTheAlbum();
    Choose("painted");
    ASSERT_TRUE(Importer().preview()->selectedAssetHasSoftwareMetadata("Dabwork"));
    Importer().preview()->doneAction();
    ASSERT_TRUE(RunUntil([&] { return !m_alerts->presented().empty(); }));
  }

  bool m_cameraPresent = true;
  QTemporaryDir m_folder;
  std::string m_pictures;
  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
  std::shared_ptr<EditingShellScreens> m_screens;
  EditingScreenAdapter* m_adapter = nullptr;
  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<PigmoraMacAppController> m_controller;
  std::unique_ptr<PhotoLibraryImportCommand> m_library;
  std::unique_ptr<CameraImportCommand> m_camera;
  std::shared_ptr<FakeCaptureSession> m_session;
  std::vector<tk::ImagePtr> m_shared;
};

TEST_F(WindowHomeScreenTest, TheHomeScreenShowsUntilAPictureArrivesAndItsButtonsReachTheirScreens) {
  EditingColumnViewController& column = m_window->editingColumn();
  // Before a picture: the home screen over the editing screen, with today's open-file prompt in it.
  ASSERT_EQ(column.homeViewController().get(), &Home());
  EXPECT_EQ(column.loadPhotoView(), Home().view());
  EXPECT_EQ(Home().view()->superview(), column.view().get());
  EXPECT_TRUE(column.isLoadPhotoViewShowing());
  EXPECT_EQ(column.loadPhotoViewController(), Home().loadPhotoViewController());
  EXPECT_EQ(Home().loadPhotoViewController()->view()->superview(), Home().contentView().get());
  EXPECT_EQ(Home().editViewController().get(), &m_adapter->screen())
      << "the window's editing screen is the home screen's";
  EXPECT_TRUE(Home().cameraButton()->isEnabled());
  // Today's prompt still opens a file.
  int openings = 0;
  m_window->setOpenPhotoHandler([&openings] { ++openings; });
  const MacLoadPhotoViewController& prompt = *Home().loadPhotoViewController();
  const tk::Rect panel = prompt.importMediaBackgroundView()->frame();
  EXPECT_TRUE(Home().loadPhotoViewController()->contentViewTapped(panel.center()));
  EXPECT_EQ(openings, 1);

  // The album once the library has been read: its newest photo as the thumbnail, without a border.
  ASSERT_TRUE(RunUntil([&] { return !Importer().indexing() && Importer().library(); }));
  ASSERT_TRUE(RunUntil([&] { return Home().albumImageView()->contentMode() == tk::ContentMode::ScaleAspectFill; }));
  EXPECT_NE(Home().albumImageView()->image(), nullptr);
  EXPECT_EQ(Home().albumImageView()->layer().borderWidth(), 0.0);

  // The album button shows the photo library over the column; Cancel takes it away.
  OpenTheAlbum();
  EXPECT_EQ(Importer().container()->view()->superview(), column.view().get());
  Importer().cancel();
  Settle();
  EXPECT_FALSE(Importer().showing());

  // The camera button shows the camera screen with the live preview.
  Home().cameraButtonTouched();
  ASSERT_TRUE(m_camera->showing());
  ASSERT_TRUE(RunUntil([&] { return m_session && m_session->isRunning() && m_session->framesDelivered() > 2; }));
  EXPECT_EQ(m_camera->screen()->delegate(), &Home());
  m_camera->screen()->cameraDismissTouched();
  Settle();
  EXPECT_FALSE(m_camera->showing());

  // Information and the gesture reference come over the home screen and go again.
  Home().infoButtonTouched();
  Settle();
  ASSERT_EQ(Home().shownPanel(), Home().infoViewController());
  EXPECT_EQ(Home().infoViewController()->view()->window(), column.view()->window());
  Home().infoViewController()->dismissBlock()();
  Settle();
  EXPECT_EQ(Home().shownPanel(), nullptr);
  Home().referenceButtonTouched();
  Settle();
  ASSERT_NE(Home().referenceViewController(), nullptr);
  EXPECT_EQ(Home().referenceViewController()->view()->window(), column.view()->window());
  Home().referenceViewController()->dismissBlock()();
  Settle();
  EXPECT_FALSE(Home().contentView()->isHidden());
  EXPECT_TRUE(column.isLoadPhotoViewShowing());

  // The news list comes over the home screen; a card opens its item in a sheet over the whole window,
  // which closes again onto the list.
  Home().newsButtonTouched();
  Settle();
  const std::shared_ptr<NewsViewController> news = Home().newsViewController();
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->view()->window(), column.view()->window());
  news->openNewsItemView(*news->newsItemViews()[1]);
  Settle();
  ASSERT_NE(news->newsItemViewController(), nullptr);
  const NewsItemViewControllerPtr sheet = news->newsItemViewController();
  EXPECT_NE(sheet->view()->window(), nullptr);
  EXPECT_EQ(sheet->newsItem()->identifier(), "Scrivelle");
  EXPECT_TRUE(sheet->newsItemView()->newsItemExpanded());
  sheet->dismissBlock()();
  Settle();
  EXPECT_EQ(news->newsItemViewController(), nullptr);
  EXPECT_EQ(sheet->view()->window(), nullptr);
  EXPECT_EQ(news->view()->window(), column.view()->window()) << "the list is back where it was";
  news->dismissBlock()();
  Settle();
  EXPECT_EQ(Home().newsButton()->isNewBadgeLabel()->text(), "1");
  EXPECT_FALSE(Home().contentView()->isHidden());

  // A picture arriving fades the home screen away.
  OpenTheAlbum();
  Choose("meadow");
  Importer().preview()->doneAction();
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  Settle();
  EXPECT_EQ(m_window->editingScreen().imageName(), "meadow");
  EXPECT_FALSE(column.isLoadPhotoViewShowing());
  EXPECT_TRUE(Home().view()->isHidden());
}

TEST_F(WindowHomeScreenTest, WithoutACameraTheCameraButtonIsDisabled) {
  m_cameraPresent = false;
  Home().refreshCameraButton();
  EXPECT_FALSE(Home().cameraButton()->isEnabled());
  m_cameraPresent = true;
  Home().applicationDidBecomeActive();
  EXPECT_TRUE(Home().cameraButton()->isEnabled());
}

TEST_F(WindowHomeScreenTest, ASecondAlbumTouchWhileTheAlbumComesInShowsItOnce) {
  Home().albumButtonTouched();
  ASSERT_TRUE(Importer().showing());
  const tk::NavigationControllerPtr first = Importer().container();
  const std::size_t children = m_window->editingColumn().children().size();
  Home().albumButtonTouched();
  EXPECT_EQ(Importer().container(), first);
  EXPECT_EQ(m_window->editingColumn().children().size(), children);
  // Even with the album gone again, a touch while it was still coming in shows nothing.
  Importer().cancel();
  Home().albumButtonTouched();
  EXPECT_FALSE(Importer().showing());
  // Once the coming in is over, the album shows again.
  Settle();
  Home().albumButtonTouched();
  EXPECT_TRUE(Importer().showing());
  EXPECT_NE(Importer().container(), first);
  EXPECT_EQ(Importer().container()->view()->alpha(), 1.0);
}

TEST_F(WindowHomeScreenTest, APaintingOfOursAsksWhetherToPaintItOrShareIt) {
  AskAboutTheOwnPainting();
  ASSERT_EQ(m_alerts->presented().size(), 1u);
  const tk::AlertControllerPtr& alert = m_alerts->presented().front();
  EXPECT_EQ(alert->title(), "Dabwork Image");
  EXPECT_EQ(alert->message(),
            "This image was previously created with Dabwork. You can continue to apply effects over the existing "
            "painting or go directly to sharing.");
  ASSERT_EQ(alert->actions().size(), 3u);
  EXPECT_EQ(alert->actions()[0]->title(), "Continue");
  EXPECT_EQ(alert->actions()[1]->title(), "Share");
  EXPECT_EQ(alert->actions()[2]->title(), "Cancel");
  EXPECT_EQ(alert->actions()[2]->style(), tk::AlertActionStyle::Cancel);
}

TEST_F(WindowHomeScreenTest, ContinuePaintsThePaintingAfterAMomentWithoutASecondQuestion) {
  AskAboutTheOwnPainting();
  ASSERT_TRUE(m_alerts->tap("Continue"));
  // Half a second passes first.
  EXPECT_FALSE(m_window->editingScreen().hasImage());
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  Settle();
  EXPECT_EQ(m_window->editingScreen().imageName(), "painted");
  EXPECT_EQ(m_alerts->presented().size(), 1u) << "the window's own question is not asked again";
  EXPECT_FALSE(Home().presentingShareView());
}

TEST_F(WindowHomeScreenTest, ShareGoesToTheShareScreenWithoutThePaintingCover) {
  AskAboutTheOwnPainting();
  ASSERT_TRUE(m_alerts->tap("Share"));
  ASSERT_TRUE(RunUntil([&] { return !m_shared.empty(); }));
  EXPECT_TRUE(Home().presentingShareView());
  EXPECT_EQ(TransitionFactory::lastTransition(), nullptr) << "no painting cover";
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  ASSERT_EQ(m_shared.size(), 1u);
  ASSERT_NE(m_shared.front(), nullptr);
  EXPECT_EQ(m_shared.front()->size(), tk::Size(240, 160)) << "the full-resolution picture";
  EXPECT_TRUE(ImageMetadata(m_shared.front()->metadata()).hasSoftwareMetadata("Dabwork"));
  Settle();
  EXPECT_FALSE(Importer().showing());
  EXPECT_FALSE(m_window->editingScreen().hasImage()) << "nothing is painted";
}

TEST_F(WindowHomeScreenTest, CancelInTheQuestionLeavesTheAlbumAsItWas) {
  AskAboutTheOwnPainting();
  ASSERT_TRUE(m_alerts->tap("Cancel"));
  Settle();
  EXPECT_TRUE(Importer().showing());
  EXPECT_FALSE(m_window->editingScreen().hasImage());
  EXPECT_TRUE(m_shared.empty());
}

TEST_F(HomeScreenRulesTest, AMovieOfOursIsAskedAboutInMovieWords) {
  const auto [stillTitle, stillMessage] = PigmoraViewController::appImagePromptTexts(false);
  EXPECT_EQ(stillTitle, "Dabwork Image");
  const auto [title, message] = PigmoraViewController::appImagePromptTexts(true);
  EXPECT_EQ(title, "Dabwork Video");
  EXPECT_EQ(message,
            "This video was previously created with Dabwork. You can continue to apply effects over the existing "
            "painting or go directly to sharing.");
}

TEST_F(WindowHomeScreenTest, ASettingsSheetClosedWithoutChangesSavesNothingAndLeavesLocationAlone) {
  const QString file = PigmoraAppSettings::sharedInstance().filePath();
  QFile::remove(file);
  const bool locating = LocationUtility::sharedInstance().enabled();
  std::optional<bool> saved;
  m_window->settingsSheet().setDismissedHandler([&](bool didSave) { saved = didSave; });
  Home().settingsButtonTouched();
  ASSERT_TRUE(m_window->settingsSheet().isPresenting());
  Settle();
  m_window->settingsSheet().sheet()->dismissTouched();
  ASSERT_TRUE(RunUntil([&] { return saved.has_value(); }));
  EXPECT_FALSE(*saved);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(LocationUtility::sharedInstance().enabled(), locating);
}

// --- Previewing the album's items ---

TEST(PreviewViewControllerTest, ItHoldsItsPreviewViewWithoutOwningItAndOffersItsActions) {
  auto controller = PreviewViewController::make();
  controller->view()->setFrame(tk::Rect(0, 0, 100, 100));
  tk::ViewPtr picture = tk::View::make(tk::Rect(5, 5, 10, 10));
  controller->setPreviewView(picture);
  EXPECT_EQ(controller->previewView(), picture.get());
  EXPECT_EQ(picture->superview(), controller->view().get());
  EXPECT_EQ(picture->frame(), tk::Rect(0, 0, 100, 100));
  EXPECT_EQ(controller->view()->backgroundColor(), tk::Color::clear());
  EXPECT_EQ(controller->view()->autoresizingMask(),
            tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  EXPECT_TRUE(controller->previewActionItems().empty());
  auto edit = tk::PreviewAction::make("Edit", tk::PreviewActionStyle::Default, {});
  controller->setCustomPreviewActionItems({edit});
  EXPECT_EQ(controller->previewActionItems(), (std::vector<tk::PreviewActionPtr>{edit}));
  // Not owned: the view goes with whoever holds it.
  picture->removeFromSuperview();
  picture.reset();
  EXPECT_EQ(controller->previewView(), nullptr);
}

TEST_F(WindowHomeScreenTest, PreviewingIsRegisteredOverTheEditingColumnAndTakenBackWhenDisabled) {
  const tk::ViewControllerPreviewingPtr context = Home().previewingContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->sourceView(), m_window->editingColumn().view().get());
  EXPECT_EQ(AppConstants::previewingContext(), context);
  Home().enablePreviewing(true);
  EXPECT_EQ(Home().previewingContext(), context) << "registered once";
  Home().enablePreviewing(false);
  EXPECT_EQ(Home().previewingContext(), nullptr);
  EXPECT_EQ(AppConstants::previewingContext(), nullptr);
  EXPECT_EQ(context->previewingGestureRecognizerForFailureRelationship(), nullptr);
  Home().enablePreviewing(true);
  EXPECT_NE(Home().previewingContext(), nullptr);
}

TEST_F(WindowHomeScreenTest, NothingPreviewsWhileTheAlbumIsAwayOrWhereNoThumbnailIs) {
  tk::ViewControllerPreviewing& context = *Home().previewingContext();
  const tk::Point middle = EditingWindow().bounds().center();
  EXPECT_FALSE(context.showPreview(middle)) << "no album yet";
  EXPECT_FALSE(Home().previewingContextLocationForKeyboard(context).has_value());
  OpenTheAlbum();
  // The large picture of the album is no thumbnail.
  EXPECT_FALSE(context.showPreview(tk::Point(middle.x, 150)));
  EXPECT_FALSE(Home().previewingIndexPath().has_value());
  Importer().cancel();
  Settle();
  EXPECT_FALSE(Home().previewingContextLocationForKeyboard(context).has_value());
  EXPECT_EQ(Home().previewingContextViewControllerForLocation(context, middle), nullptr);
}

TEST_F(WindowHomeScreenTest, AHeldPressOnAThumbnailPreviewsItsPictureAndLettingGoTakesItAway) {
  OpenTheAlbum();
  tk::ViewControllerPreviewing& context = *Home().previewingContext();
  const tk::IndexPath meadow = ItemNamed("meadow");
  const std::optional<tk::IndexPath> selected = Importer().preview()->selectedIndexPath();
  ASSERT_NE(selected, meadow) << "the album starts on the other picture";
  const tk::Point at = ThumbnailPoint(meadow);
  tk::Window& window = EditingWindow();
  window.sendTouch(tk::TouchPhase::Began, at);
  advance(tk::DesktopFacts::kPreviewingPressDuration - 0.05);
  EXPECT_FALSE(context.isPreviewShowing());
  advance(0.1);
  ASSERT_TRUE(context.isPreviewShowing());
  EXPECT_EQ(Home().previewingIndexPath(), meadow);
  tk::CollectionViewCell* cell = Gallery().collectionView()->cellForItem(meadow);
  EXPECT_EQ(context.sourceRect(), cell->convertRect(cell->bounds(), context.sourceView()));
  auto* preview = dynamic_cast<PreviewViewController*>(context.previewViewController());
  ASSERT_NE(preview, nullptr);
  auto* picture = dynamic_cast<tk::ImageView*>(preview->previewView());
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->image(), nullptr) << "the thumbnail first";
  EXPECT_EQ(picture->contentMode(), tk::ContentMode::ScaleAspectFit);
  // In the picture's shape (200 by 300).
  const tk::Size shape = preview->preferredContentSize();
  EXPECT_NEAR(shape.width / shape.height, 2.0 / 3.0, 0.02);
  const std::vector<tk::PreviewActionPtr> actions = preview->previewActionItems();
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0]->title(), "Edit");
  EXPECT_EQ(actions[1]->title(), "Crop");
  // The full-screen picture takes the thumbnail's place.
  auto* thumbnail = dynamic_cast<PhotoCollectionViewCell*>(cell);
  ASSERT_NE(thumbnail, nullptr);
  const double thumbnailWidth = thumbnail->imageView()->image()->size().width;
  ASSERT_TRUE(RunUntil([&] { return picture->image()->size().width > thumbnailWidth; }));

  window.sendTouch(tk::TouchPhase::Ended, at);
  EXPECT_FALSE(context.isPreviewShowing());
  Settle();
  EXPECT_EQ(Importer().preview()->selectedIndexPath(), selected) << "a look selects nothing";
  EXPECT_FALSE(m_window->editingScreen().hasImage());
}

TEST_F(WindowHomeScreenTest, GoingIntoThePreviewSelectsTheItemWithABounceOfTheLargePicture) {
  OpenTheAlbum();
  tk::ViewControllerPreviewing& context = *Home().previewingContext();
  const tk::IndexPath meadow = ItemNamed("meadow");
  ASSERT_TRUE(context.showPreview(context.sourceView()->convertPointFrom(ThumbnailPoint(meadow), nullptr)));
  ASSERT_TRUE(context.commitPreview());
  EXPECT_FALSE(context.isPreviewShowing());
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents()) << "while the picture bounces";
  EXPECT_EQ(Importer().preview()->selectedIndexPath(), meadow);
  advance(2 * PigmoraViewController::kSelectionBounceDuration + 0.05);
  tk::MainQueue::drain();
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(Importer().preview()->photoView()->imageView()->transform(), tk::AffineTransform::identity());
  Settle();
  EXPECT_FALSE(m_window->editingScreen().hasImage()) << "going in only selects";
  EXPECT_TRUE(Importer().showing());
}

TEST_F(WindowHomeScreenTest, EditGoesIntoTheItemAndRunsTheAlbumsDone) {
  OpenTheAlbum();
  tk::ViewControllerPreviewing& context = *Home().previewingContext();
  ASSERT_TRUE(context.showPreview(context.sourceView()->convertPointFrom(ThumbnailPoint(ItemNamed("meadow")), nullptr)));
  ASSERT_TRUE(context.choosePreviewAction("Edit"));
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  EXPECT_EQ(m_window->editingScreen().imageName(), "meadow");
}

TEST_F(WindowHomeScreenTest, CropGoesIntoTheItemAndOpensTheAlbumsCropScreenOnIt) {
  OpenTheAlbum();
  tk::ViewControllerPreviewing& context = *Home().previewingContext();
  const tk::IndexPath meadow = ItemNamed("meadow");
  ASSERT_TRUE(context.showPreview(context.sourceView()->convertPointFrom(ThumbnailPoint(meadow), nullptr)));
  ASSERT_TRUE(context.choosePreviewAction("Crop"));
  PhotoPreviewViewController& album = *Importer().preview();
  ASSERT_TRUE(RunUntil([&] { return album.cropScreen() && album.cropScreen()->image(); }));
  EXPECT_EQ(album.selectedIndexPath(), meadow);
  EXPECT_EQ(album.cropScreen()->image()->size(), tk::Size(200, 300));
  EXPECT_FALSE(m_window->editingScreen().hasImage());
}

// End to end through the window's widgets: the mouse held on a thumbnail and let go, then Space, Escape,
// Space and Return as the keyboard sends them.
TEST_F(WindowHomeScreenTest, TheMouseHeldOnAThumbnailAndTheKeysPreviewThroughTheWindow) {
  OpenTheAlbum();
  tk::ViewControllerPreviewing& context = *Home().previewingContext();
  QWidget* host = m_window->editingHost();
  const tk::IndexPath meadow = ItemNamed("meadow");
  const tk::Point at = ThumbnailPoint(meadow);
  auto mouse = [host](QEvent::Type type, const tk::Point& where) {
    const QPointF point(where.x, where.y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, host->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(host, &event);
  };
  mouse(QEvent::MouseButtonPress, at);
  advance(tk::DesktopFacts::kPreviewingPressDuration + 0.05);
  ASSERT_TRUE(context.isPreviewShowing());
  EXPECT_EQ(Home().previewingIndexPath(), meadow);
  mouse(QEvent::MouseButtonRelease, at);
  EXPECT_FALSE(context.isPreviewShowing());
  Settle();

  // The keys go where the window's keys go: to the widget with the keyboard, through the window's filter.
  host->setFocus();
  auto type = [](Qt::Key key, const QString& text) {
    QWidget* receiver = QApplication::focusWidget();
    ASSERT_NE(receiver, nullptr) << "nothing has the keyboard";
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(receiver, &release);
  };
  const std::optional<tk::IndexPath> selected = Importer().preview()->selectedIndexPath();
  type(Qt::Key_Space, QStringLiteral(" "));
  ASSERT_TRUE(context.isPreviewShowing()) << "Space shows the selected item";
  EXPECT_EQ(Home().previewingIndexPath(), selected);
  type(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(context.isPreviewShowing());
  EXPECT_TRUE(Importer().showing()) << "Escape took the preview, not the album";
  type(Qt::Key_Space, QStringLiteral(" "));
  ASSERT_TRUE(context.isPreviewShowing());
  type(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(context.isPreviewShowing());
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents()) << "gone into: the picture bounces";
  Settle();
  EXPECT_EQ(Importer().preview()->selectedIndexPath(), selected);
  EXPECT_FALSE(m_window->editingScreen().hasImage());
}

}  // namespace
}  // namespace home_screen_testing
}  // namespace editing_testing
