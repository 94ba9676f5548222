// The "Select Photo" screen over a real library folder of a few generated pictures, on the manual clock:
// the first picture shown large, choosing another thumbnail, Done with and without a crop, Done pressed
// while the picture is still loading, and a damaged picture refused with a message.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/media/gallery/PhotoPreviewViewController.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/TraitCollection.h"
#include "platform/toolkit/views/Window.h"

namespace photo_preview_testing {
namespace {

using tk::IndexPath;
using tk::testing::pixelAt;

constexpr std::chrono::seconds kPatience{20};

using gallery_test_files::WriteFlatPicture;

// A crop screen that keeps the left half of whatever it is given once the user pressed Crop.
class HalfCropScreen final : public PhotoPreviewCropScreen {
public:
  tk::ViewControllerPtr viewController() override { return m_controller; }
  tk::ImagePtr image() const override { return m_image; }
  void setImage(const tk::ImagePtr& image) override {
    if (image != m_image) m_cropped = false;
    m_image = image;
  }
  bool hasCropInfo() const override { return m_cropped; }
  tk::ImagePtr croppedAndScaledAndRotatedImage() const override { return half(m_image); }
  tk::ImagePtr croppedAndRotatedImageForImage(const tk::ImagePtr& image) const override { return half(image); }
  tk::ImagePtr croppedAndScaledAndRotatedImageForImage(const tk::ImagePtr& image) const override {
    return half(image);
  }
  tk::Size croppedAndScaledAndRotatedImageSizeForImage(const tk::ImagePtr& image) const override {
    return tk::Size(std::floor(image->size().width / 2), image->size().height);
  }
  void setFinishedBlock(Finished finished) override { m_finished = std::move(finished); }

  // The user's answer on the screen.
  void finish(bool crop) {
    m_cropped = m_cropped || crop;
    m_finished(crop);
  }

private:
  static tk::ImagePtr half(const tk::ImagePtr& image) {
    if (!image) return nullptr;
    const QImage source = image->uprightPixels();
    return tk::Image::make(source.copy(0, 0, source.width() / 2, source.height()));
  }

  tk::ViewControllerPtr m_controller = tk::ViewController::make();
  tk::ImagePtr m_image;
  bool m_cropped = false;
  Finished m_finished;
};

class RecordingDelegate final : public AssetPreviewViewControllerDelegate {
public:
  void assetPreviewViewControllerWillShow(PhotoPreviewViewController&, bool show) override { shows.push_back(show); }
  void assetPreviewViewControllerDidLoadImage(PhotoPreviewViewController&, const PhotoPreviewResult& result) override {
    results.push_back(result);
  }
  void assetPreviewViewControllerDidFailToLoadImage(PhotoPreviewViewController&, const std::string& message) override {
    failures.push_back(message);
  }

  std::vector<bool> shows;
  std::vector<PhotoPreviewResult> results;
  std::vector<std::string> failures;
};

class PhotoPreviewViewControllerTest : public gallery_test_files::GalleryLibraryTest {
protected:
  void SetUp() override {
    GalleryLibraryTest::SetUp();
    ASSERT_TRUE(WriteFlatPicture(pictures + "/wide.png", 120, 60, QColor(200, 40, 40)));
    ASSERT_TRUE(WriteFlatPicture(pictures + "/tall.png", 50, 100, QColor(40, 200, 40)));
  }

  void TearDown() override {
    window.reset();
    container.reset();
    preview.reset();
    thumbnails.reset();
    GalleryLibraryTest::TearDown();
  }

  // The screen at the root of its own navigation controller in a window, the library indexed, the
  // gallery filled and the first picture shown.
  void Show() {
    OpenLibrary(libraryConfiguration());
    if (HasFatalFailure()) return;
    thumbnails = std::make_shared<photos::ThumbnailCache>(root + "/cache/thumbnails", 1);
    preview = PhotoPreviewViewController::make(library, thumbnails);
    preview->setDelegate(&delegate);
    preview->setCropScreenFactory([this] {
      crops = std::make_shared<HalfCropScreen>();
      return crops;
    });
    container = tk::NavigationController::make(preview);
    window = tk::Window::make(tk::Rect(0, 0, 800, 900));
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    ASSERT_TRUE(WaitAdvancing([&] { return Gallery().collectionView()->numberOfItemsInSection(0) == ItemCount(); }));
    // The gallery selects its first asset once its album arrives, and the screen shows it.
    ASSERT_TRUE(WaitAdvancing([&] { return preview->selectedAsset().has_value() && !preview->assetRequested(); }));
  }

  virtual int ItemCount() const { return 2; }

  PhotoCollectionView& Gallery() { return *preview->photoCollectionNavigationController()->photoCollectionView(); }

  std::optional<IndexPath> PathNamed(const std::string& name) {
    for (int item = 0; item < Gallery().collectionView()->numberOfItemsInSection(0); ++item) {
      const std::optional<photos::PhotoAsset> asset = Gallery().assetAtIndexPath(IndexPath(0, item));
      if (asset && PhotoPreviewViewController::imageNameForAsset(*asset) == name) return IndexPath(0, item);
    }
    return std::nullopt;
  }

  // Chooses the picture in the browser and waits until its full-quality picture shows.
  void Choose(const std::string& name) {
    const std::optional<IndexPath> path = PathNamed(name);
    ASSERT_TRUE(path.has_value()) << name;
    Gallery().didSelectAssetAtIndexPath(*path);
    ASSERT_TRUE(WaitAdvancing([&] { return !preview->assetRequested(); }));
  }

  bool WaitAdvancing(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!tk::MainQueue::spinUntil(done, std::chrono::milliseconds(5))) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      advance(0.05);
    }
    return true;
  }

  std::shared_ptr<photos::ThumbnailCache> thumbnails;
  RecordingDelegate delegate;
  std::shared_ptr<HalfCropScreen> crops;
  PhotoPreviewViewControllerPtr preview;
  tk::NavigationControllerPtr container;
  tk::WindowPtr window;
};

TEST_F(PhotoPreviewViewControllerTest, ShowsTheFirstPictureLargeUnderItsTitleWithTheBrowserBelow) {
  Show();
  EXPECT_EQ(preview->title(), "Select Photo");
  ASSERT_NE(preview->titleButton(), nullptr);
  EXPECT_EQ(preview->navigationItem().titleView(), preview->titleButton());
  EXPECT_TRUE(preview->titleButton()->isEnabled());
  EXPECT_EQ(preview->navigationItem().rightBarButtonItem(), preview->doneButton());
  ASSERT_FALSE(delegate.shows.empty());
  EXPECT_TRUE(delegate.shows.back());
  EXPECT_EQ(preview->selectedIndexPath(), IndexPath(0, 0));
  EXPECT_NE(preview->photoView()->imageView()->image(), nullptr);
  EXPECT_FALSE(preview->assetDegraded());
  // The photo above, the panel with the browser below it.
  ASSERT_NE(preview->panningViewController(), nullptr);
  EXPECT_EQ(preview->panningViewController()->bottomView(), preview->assetsView());
  EXPECT_EQ(preview->panningViewController()->topView(), preview->photoView());
  EXPECT_DOUBLE_EQ(preview->assetsView()->frame().origin.y, preview->photoView()->frame().maxY());
  EXPECT_EQ(preview->photoCollectionNavigationController()->view()->superview(), preview->assetsView().get());
  EXPECT_TRUE(preview->assetsError().empty());
}

TEST_F(PhotoPreviewViewControllerTest, TheBarsWordsAreDarkOnTheLightBarAndLightOnTheDarkOneAndDoneIsAWord) {
  Show();
  // The owner's Cancel, as the import puts it on the bar.
  preview->navigationItem().setLeftBarButtonItem(tk::BarButtonItem::withTitle("Cancel", tk::BarButtonItemStyle::Plain));
  ASSERT_NE(preview->doneButton(), nullptr);
  EXPECT_EQ(preview->doneButton()->title(), "Done");
  EXPECT_EQ(preview->doneButton()->customView(), nullptr);
  EXPECT_EQ(preview->doneButton()->image(), nullptr);

  for (tk::UserInterfaceStyle style : {tk::UserInterfaceStyle::Light, tk::UserInterfaceStyle::Dark}) {
    window->setOverrideUserInterfaceStyle(style);
    window->layoutIfNeeded();
    const QImage shown = window->renderToImage();
    const bool lightLook = style == tk::UserInterfaceStyle::Light;
    const tk::View* cancel = preview->navigationItem().leftBarButtonItem()->view();
    const tk::View* done = preview->doneButton()->view();
    ASSERT_TRUE(cancel && done);
    const auto* doneButton = dynamic_cast<const tk::Button*>(done);
    ASSERT_NE(doneButton, nullptr);
    EXPECT_EQ(doneButton->titleForState(tk::ControlState::Normal), "Done");
    // Each word has strokes of the bar's word colour: near black on the light bar, near white on the dark.
    for (const tk::View* word : {cancel, done, static_cast<const tk::View*>(preview->titleButton().get())}) {
      const tk::Rect area = word->convertRect(word->bounds(), nullptr);
      int strokes = 0;
      for (double y = area.minY(); y < area.maxY(); y += 1.0)
        for (double x = area.minX(); x < area.maxX(); x += 1.0) {
          const int value = pixelAt(shown, x, y).value();
          if (lightLook ? value < 80 : value > 200) ++strokes;
        }
      EXPECT_GT(strokes, 20) << (lightLook ? "light look" : "dark look") << " at " << area.minX() << ", " << area.minY();
    }
  }
}

TEST_F(PhotoPreviewViewControllerTest, ThePictureStandsInTheMiddleOfTheRoomAboveThePanelAlsoAfterTheScreenGrew) {
  Show();
  const auto expectCentred = [this](const char* when) {
    window->layoutIfNeeded();
    const tk::View& bar = container->navigationBar();
    const double barBottom = bar.convertRect(bar.bounds(), nullptr).maxY();
    const double panelTop = preview->assetsView()->convertRect(preview->assetsView()->bounds(), nullptr).minY();
    const tk::View& viewer = *preview->photoView()->imageView();
    const tk::Rect shown = viewer.convertRect(viewer.bounds(), nullptr);
    EXPECT_NEAR(shown.minY(), barBottom, 0.5) << when << ": the viewer begins under the bar";
    EXPECT_NEAR(shown.maxY(), panelTop, 0.5) << when << ": and ends at the panel";
    EXPECT_NEAR(shown.midY(), (barBottom + panelTop) / 2.0, 0.5) << when;
  };
  expectCentred("as shown");
  window->setFrame(tk::Rect(0, 0, 1100, 1200));
  expectCentred("grown");
  window->setFrame(tk::Rect(0, 0, 700, 760));
  expectCentred("shrunk");

  // The panel opens over the viewer, which fades on its way up, and comes back down.
  preview->panningViewController()->expandBottomView();
  advance(PhotoPreviewViewController::kPanelAnimationDuration + 0.05);
  ASSERT_TRUE(preview->panningViewController()->bottomViewExpanded());
  EXPECT_EQ(preview->photoView()->alpha(), 0.0);
  preview->panningViewController()->collapseBottomView();
  advance(PhotoPreviewViewController::kPanelAnimationDuration + 0.05);
  expectCentred("after the panel opened and closed");
  EXPECT_EQ(preview->photoView()->alpha(), 1.0);
}

TEST_F(PhotoPreviewViewControllerTest, AListPulledOntoTheBarTakesThePanelWithTheFingerAndItSettlesOnRelease) {
  Show();
  PanningViewController& panel = *preview->panningViewController();
  const tk::View& bar = preview->photoCollectionNavigationController()->navigationBar();
  const auto panelTop = [this] {
    return preview->assetsView()->convertRect(preview->assetsView()->bounds(), nullptr).minY();
  };
  const double rest = panelTop();
  const double barHeight = bar.bounds().height();

  // A slow pull from the grid up onto the bar and on upwards, 8 points every tenth of a second.
  tk::Point at(400.0, rest + barHeight + 40.0);
  window->sendTouch(tk::TouchPhase::Began, at);
  const auto moveUp = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      advance(0.1);
      at = at + tk::Point(0.0, -8.0);
      window->sendTouch(tk::TouchPhase::Moved, at);
    }
  };
  moveUp(10);  // the finger is on the bar now
  EXPECT_LE(at.y, rest + barHeight);
  moveUp(3);
  const double grip = at.y - panelTop();
  EXPECT_LT(panelTop(), rest) << "the panel came up before the finger let go";
  moveUp(40);
  EXPECT_DOUBLE_EQ(at.y - panelTop(), grip) << "the panel keeps under the finger";
  EXPECT_TRUE(panel.isExpandingCollapsing());
  EXPECT_FALSE(Gallery().collectionView()->isScrollEnabled()) << "the list holds still while the panel moves";

  // Past half way, a slow release opens the panel.
  ASSERT_LT(panelTop(), rest - (rest - PhotoPreviewViewController::kPanelExpandedY) / 2.0);
  advance(0.5);
  window->sendTouch(tk::TouchPhase::Ended, at);
  advance(PhotoPreviewViewController::kPanelAnimationDuration + 0.05);
  tk::MainQueue::drain();
  EXPECT_TRUE(panel.bottomViewExpanded());
  EXPECT_FALSE(panel.isExpandingCollapsing());
  EXPECT_TRUE(Gallery().collectionView()->isScrollEnabled());
  EXPECT_EQ(preview->photoView()->alpha(), 0.0) << "no speck of the picture above the open panel";

  // Down again, then a short pull that stops early settles back down.
  panel.collapseBottomView();
  advance(PhotoPreviewViewController::kPanelAnimationDuration + 0.05);
  ASSERT_DOUBLE_EQ(panelTop(), rest);
  at = tk::Point(400.0, rest + barHeight + 20.0);
  window->sendTouch(tk::TouchPhase::Began, at);
  moveUp(10);
  EXPECT_LT(panelTop(), rest);
  advance(0.5);
  window->sendTouch(tk::TouchPhase::Ended, at);
  advance(PhotoPreviewViewController::kPanelAnimationDuration + 0.05);
  tk::MainQueue::drain();
  EXPECT_DOUBLE_EQ(panelTop(), rest);
  EXPECT_FALSE(panel.bottomViewExpanded());
  EXPECT_EQ(preview->photoView()->alpha(), 1.0);
}

TEST_F(PhotoPreviewViewControllerTest, GoingBackToTheAlbumsOpensThePanelAndTheRowsShowWholeUnderTheBar) {
  Show();
  PhotoCollectionNavigationController& browser = *preview->photoCollectionNavigationController();
  const tk::View& bar = browser.navigationBar();
  const auto barBottom = [&] { return bar.convertRect(bar.bounds(), nullptr).maxY(); };
  // The gallery's thumbnails begin under the bar, not behind it.
  const tk::View& gallery = *Gallery().collectionView();
  EXPECT_GE(gallery.convertRect(gallery.bounds(), nullptr).minY(), barBottom() - 0.5);

  ASSERT_FALSE(preview->panningViewController()->bottomViewExpanded());
  browser.popViewController(true);
  ASSERT_TRUE(WaitAdvancing([&] {
    return preview->panningViewController()->bottomViewExpanded() &&
           !browser.photoGroupCollectionView()->collectionFetchResultCache().empty();
  }));
  advance(1.0);
  window->layoutIfNeeded();
  tk::CollectionView& list = *browser.photoGroupCollectionView()->collectionView();
  list.layoutIfNeeded();
  const tk::Rect room = list.convertRect(list.bounds(), nullptr);
  EXPECT_GE(room.minY(), barBottom() - 0.5) << "the list begins under the bar";
  // Every album of the library (the whole library, and the folder) shows whole in the open panel.
  const int rows = list.numberOfItemsInSection(0);
  ASSERT_GE(rows, 2);
  for (int row = 0; row < rows; ++row) {
    const auto attributes = list.layoutAttributesForItem(IndexPath::forItem(row, 0));
    ASSERT_TRUE(attributes.has_value());
    const tk::Rect shown = list.convertRect(attributes->frame(), nullptr);
    EXPECT_TRUE(room.contains(shown)) << row << ": " << shown.minY() << "..." << shown.maxY() << " in "
                                      << room.minY() << "..." << room.maxY();
  }
}

TEST_F(PhotoPreviewViewControllerTest, TheRestingPanelHoldsAWholeRowOfThumbnailsAlsoAfterTheScreenChanged) {
  Show();
  const auto expectWholeRow = [this](const char* when) {
    window->layoutIfNeeded();
    tk::CollectionView& grid = *Gallery().collectionView();
    grid.layoutIfNeeded();
    ASSERT_FALSE(preview->panningViewController()->bottomViewExpanded()) << when;
    const tk::Rect room = grid.convertRect(grid.bounds(), nullptr).intersection(window->bounds());
    const auto first = grid.layoutAttributesForItem(IndexPath(0, 0));
    ASSERT_TRUE(first.has_value()) << when;
    const tk::Rect shown = grid.convertRect(first->frame(), nullptr);
    EXPECT_TRUE(room.contains(shown)) << when << ": " << shown.minY() << "..." << shown.maxY() << " in "
                                      << room.minY() << "..." << room.maxY();
  };
  expectWholeRow("as shown");
  window->setFrame(tk::Rect(0, 0, 1400, 800));
  expectWholeRow("wide");
  window->setFrame(tk::Rect(0, 0, 900, 740));
  expectWholeRow("as a desktop window");
}

TEST_F(PhotoPreviewViewControllerTest, ChoosingAThumbnailShowsItAbove) {
  Show();
  Choose("tall");
  ASSERT_TRUE(preview->selectedAsset().has_value());
  EXPECT_EQ(PhotoPreviewViewController::imageNameForAsset(*preview->selectedAsset()), "tall");
  const tk::ImagePtr shown = preview->photoView()->imageView()->image();
  ASSERT_NE(shown, nullptr);
  EXPECT_LT(shown->size().width, shown->size().height);
  Choose("wide");
  const tk::ImagePtr wide = preview->photoView()->imageView()->image();
  ASSERT_NE(wide, nullptr);
  EXPECT_GT(wide->size().width, wide->size().height);
}

TEST_F(PhotoPreviewViewControllerTest, DoneHandsTheFullPictureWithItsNameAndMetadataOver) {
  Show();
  Choose("wide");
  preview->doneAction();
  EXPECT_FALSE(preview->doneButton()->isEnabled());
  ASSERT_TRUE(WaitAdvancing([&] { return !delegate.results.empty(); }));
  const PhotoPreviewResult& result = delegate.results.front();
  EXPECT_EQ(result.imageName, "wide");
  ASSERT_NE(result.fullResolutionImage, nullptr);
  EXPECT_EQ(result.fullResolutionImage->size(), tk::Size(120, 60));
  EXPECT_EQ(result.imageSize, tk::Size(120, 60));
  ASSERT_NE(result.image, nullptr);
  EXPECT_EQ(result.indexPath, *PathNamed("wide"));
  EXPECT_TRUE(preview->doneButton()->isEnabled());
  EXPECT_TRUE(delegate.failures.empty());
}

TEST_F(PhotoPreviewViewControllerTest, DoneAfterACropHandsTheCroppedPictureOver) {
  Show();
  Choose("wide");
  preview->crop();
  ASSERT_NE(crops, nullptr);
  EXPECT_EQ(crops->image(), preview->photoView()->imageView()->image());
  EXPECT_NE(preview->presentedViewController(), nullptr);
  // The crop screen has come in before the user answers on it.
  advance(1.0);
  tk::MainQueue::drain();
  crops->finish(true);
  ASSERT_TRUE(WaitAdvancing([&] { return preview->presentedViewController() == nullptr; }));
  // The viewer shows the cropped picture.
  EXPECT_DOUBLE_EQ(preview->photoView()->imageView()->image()->size().width,
                   std::floor(crops->image()->size().width / 2));
  preview->doneAction();
  ASSERT_TRUE(WaitAdvancing([&] { return !delegate.results.empty(); }));
  const PhotoPreviewResult& result = delegate.results.front();
  ASSERT_NE(result.fullResolutionImage, nullptr);
  EXPECT_EQ(result.fullResolutionImage->size(), tk::Size(60, 60));
  EXPECT_EQ(result.imageSize, tk::Size(60, 60));
  EXPECT_EQ(result.imageName, "wide");

  // Another picture empties the crop screen: its crop is not applied to the next one.
  Choose("tall");
  EXPECT_EQ(crops->image(), nullptr);
  preview->doneAction();
  ASSERT_TRUE(WaitAdvancing([&] { return delegate.results.size() == 2; }));
  EXPECT_EQ(delegate.results.back().fullResolutionImage->size(), tk::Size(50, 100));
}

TEST_F(PhotoPreviewViewControllerTest, DonePressedWhileThePictureLoadsStillHandsItOver) {
  Show();
  const std::optional<IndexPath> tall = PathNamed("tall");
  ASSERT_TRUE(tall.has_value());
  Gallery().didSelectAssetAtIndexPath(*tall);
  EXPECT_TRUE(preview->assetRequested());
  preview->doneAction();
  ASSERT_TRUE(WaitAdvancing([&] { return !delegate.results.empty(); }));
  EXPECT_EQ(delegate.results.front().imageName, "tall");
  EXPECT_FALSE(preview->doneRequested());
}

class PhotoPreviewWithADamagedPictureTest : public PhotoPreviewViewControllerTest {
protected:
  void SetUp() override {
    PhotoPreviewViewControllerTest::SetUp();
    std::ofstream damaged(pictures + "/damaged.jpg", std::ios::binary);
    damaged << "\xff\xd8\xff\xe0 this is no picture at all";
  }
  int ItemCount() const override { return 3; }
};

TEST_F(PhotoPreviewWithADamagedPictureTest, ADamagedPictureIsRefusedWithAMessage) {
  Show();
  const std::optional<IndexPath> damaged = PathNamed("damaged");
  ASSERT_TRUE(damaged.has_value());
  Gallery().didSelectAssetAtIndexPath(*damaged);
  ASSERT_TRUE(WaitAdvancing([&] { return !preview->assetRequested() || preview->photoView()->imageView()->image(); }));
  // Whatever the viewer could show, Done refuses the picture and says which one.
  if (!preview->photoView()->imageView()->image()) preview->photoView()->setImage(tk::Image::make(QImage(4, 4, QImage::Format_RGB32)));
  preview->doneAction();
  ASSERT_TRUE(WaitAdvancing([&] { return !delegate.failures.empty(); }));
  EXPECT_NE(delegate.failures.front().find("\"damaged\" cannot be opened"), std::string::npos) << delegate.failures.front();
  EXPECT_TRUE(delegate.results.empty());
  EXPECT_TRUE(preview->doneButton()->isEnabled());
}

}  // namespace
}  // namespace photo_preview_testing
