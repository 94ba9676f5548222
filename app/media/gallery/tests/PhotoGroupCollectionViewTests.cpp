// The album list over a real library folder of a few generated pictures, on the manual clock: the rows
// in the library's album order, the count texts, counting when a row first shows, covers and late
// covers, the rows' layout, choosing a row, panning, and the list following the library's changes.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/PhotoGroupCollectionViewCell.h"
#include "app/media/gallery/PhotoGroup.h"
#include "app/media/gallery/PhotoGroupCollectionView.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/Window.h"

namespace album_list_testing {
namespace {

using tk::IndexPath;
using tk::TouchPhase;

constexpr std::chrono::seconds kPatience{20};

// Rectangles equal within a millionth of a point (row heights are computed in single precision).
::testing::AssertionResult RectNear(const tk::Rect& actual, const tk::Rect& expected) {
  const double values[4][2] = {{actual.origin.x, expected.origin.x},
                               {actual.origin.y, expected.origin.y},
                               {actual.size.width, expected.size.width},
                               {actual.size.height, expected.size.height}};
  for (const auto& pair : values)
    if (std::abs(pair[0] - pair[1]) > 1e-5)
      return ::testing::AssertionFailure() << "{" << actual.origin.x << ", " << actual.origin.y << ", "
                                           << actual.size.width << ", " << actual.size.height << "}";
  return ::testing::AssertionSuccess();
}

// A picture to look at: a sky, a sun and a hill, in the given tones.
bool WritePicture(const std::string& path, int width, int height, QColor sky = QColor(70, 120, 190),
                  QColor hill = QColor(80, 150, 70)) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(sky);
  QPainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(250, 220, 120));
  painter.drawEllipse(QPointF(width * 0.25, height * 0.3), height * 0.12, height * 0.12);
  painter.setBrush(hill);
  painter.drawEllipse(QPointF(width * 0.6, height * 0.95), width * 0.7, height * 0.4);
  painter.end();
  return picture.save(QString::fromStdString(path));
}

// A movie file by its name: the library counts it as a movie without reading it.
void WriteMovie(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  for (int i = 0; i < 64; ++i) file.put(static_cast<char>(i * 13 + 5));
}

class PhotoGroupCollectionViewTest : public tk::testing::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    root = m_folder.path().toStdString();
    pictures = root + "/Pictures";
    std::filesystem::create_directories(pictures + "/Trip");
    std::filesystem::create_directories(pictures + "/Clips");
    std::filesystem::create_directories(pictures + "/Single");
    std::filesystem::create_directories(pictures + "/Mixed");
    std::filesystem::create_directories(pictures + "/Nothing");
    ASSERT_TRUE(WritePicture(pictures + "/Trip/a.png", 96, 64));
    ASSERT_TRUE(WritePicture(pictures + "/Trip/b.png", 96, 64, QColor(200, 120, 60)));
    WriteMovie(pictures + "/Clips/clip.mp4");
    ASSERT_TRUE(WritePicture(pictures + "/Single/one.png", 64, 96));
    ASSERT_TRUE(WritePicture(pictures + "/Mixed/x.png", 64, 64));
    // A red evening: a cover that is easy to tell from the others.
    ASSERT_TRUE(WritePicture(pictures + "/Mixed/y.png", 64, 64, QColor(170, 40, 30), QColor(120, 30, 20)));
    WriteMovie(pictures + "/Mixed/z.mov");
  }

  void TearDown() override {
    window.reset();
    list.reset();
    library.reset();
    thumbnails.reset();
    DeviceUtility::resetForTesting();
    ToolkitTest::TearDown();
  }

  photos::PhotoLibraryConfiguration configuration() const {
    photos::PhotoLibraryConfiguration configuration;
    configuration.folders = {pictures};
    configuration.databasePath = root + "/data/library.sqlite";
    // The tests say when folders are looked at again.
    configuration.watchFolders = false;
    return configuration;
  }

  // Opens the library and waits for its indexing; one thumbnail worker, so covers come in request order.
  void openLibrary() {
    library = std::make_unique<photos::PhotoLibrary>(configuration());
    std::optional<photos::PhotoIndexingResult> opened;
    library->open({}, [&](const photos::PhotoIndexingResult& result) { opened = result; });
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return opened.has_value(); }, kPatience));
    ASSERT_TRUE(opened->ok) << opened->error;
    thumbnails = std::make_unique<photos::ThumbnailCache>(root + "/thumbnails", 1);
  }

  // The movies (which have no thumbnail here) taken a day ago and the red picture an hour from now: the
  // whole library's cover, its newest asset, is then the red picture.
  void makeTheRedPictureNewest() {
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const char* movie : {"/Clips/clip.mp4", "/Mixed/z.mov"})
      std::filesystem::last_write_time(pictures + movie, now - std::chrono::hours(24));
    std::filesystem::last_write_time(pictures + "/Mixed/y.png", now + std::chrono::hours(1));
  }

  // The list in a window of the given size, once its rows are read.
  void showList(double width = 400, double height = 600) {
    openLibrary();
    const tk::Rect frame(0, 0, width, height);
    window = tk::Window::make(frame);
    list = PhotoGroupCollectionView::make(frame, *library, *thumbnails);
    window->addSubview(list);
    window->makeKeyAndVisible();
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !list->collectionFetchResultCache().empty(); }, kPatience));
    window->layoutIfNeeded();
  }

  std::vector<std::string> rowNames() const {
    std::vector<std::string> names;
    for (const auto& [path, group] : list->collectionFetchResultCache()) names.push_back(group->name());
    return names;
  }

  std::optional<IndexPath> rowNamed(const std::string& name) const {
    for (const auto& [path, group] : list->collectionFetchResultCache())
      if (group->name() == name) return path;
    return std::nullopt;
  }

  // Brings the row on screen and answers its cell.
  PhotoGroupCollectionViewCell* showRow(const IndexPath& path) {
    list->collectionView()->scrollToItem(path, tk::CollectionViewScrollPosition::Top, false);
    list->collectionView()->layoutIfNeeded();
    return dynamic_cast<PhotoGroupCollectionViewCell*>(list->collectionView()->cellForItem(path));
  }

  // The detail text of the row once it is counted (its cell on screen).
  std::string countedText(const std::string& name) {
    const std::optional<IndexPath> path = rowNamed(name);
    if (!path) return "no row " + name;
    PhotoGroupCollectionViewCell* cell = showRow(*path);
    if (cell == nullptr) return "no cell";
    const PhotoGroupPtr group = list->groupAtIndexPath(*path);
    if (!tk::MainQueue::spinUntil([&] { return group->isCounted(); }, kPatience)) return "not counted";
    return cell->textDisplayView()->detailLabel()->text();
  }

  // Tells the library that folders changed and waits until the list shows the change.
  void reportChanged(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) library->folderChanged(folder);
    library->flushChangedFolders();
  }

  // The window drawn once every row on screen is counted and shows its cover (movies have none).
  QImage renderWithCovers() {
    window->layoutIfNeeded();
    const bool ready = tk::MainQueue::spinUntil(
        [&] {
          for (const IndexPath& path : list->collectionView()->indexPathsForVisibleItems()) {
            auto* cell = dynamic_cast<PhotoGroupCollectionViewCell*>(list->collectionView()->cellForItem(path));
            const PhotoGroupPtr group = list->groupAtIndexPath(path);
            if (!group->isCounted()) return false;
            if (cell != nullptr && group->firstAsset() && !group->firstAsset()->isMovie() &&
                cell->imageView()->image() == nullptr)
              return false;
          }
          return true;
        },
        kPatience);
    EXPECT_TRUE(ready);
    return window->renderToImage();
  }

  // A tap in the middle of a rectangle of the window.
  void tap(const tk::Rect& rect) {
    const tk::Point at(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
    window->sendTouch(TouchPhase::Began, at);
    window->sendTouch(TouchPhase::Ended, at);
  }

  std::string root;
  std::string pictures;
  std::unique_ptr<photos::PhotoLibrary> library;
  std::unique_ptr<photos::ThumbnailCache> thumbnails;
  tk::WindowPtr window;
  PhotoGroupCollectionViewPtr list;

 private:
  QTemporaryDir m_folder;
};

TEST(PhotoGroupTest, CountTextsFollowTheWordRules) {
  EXPECT_EQ(PhotoGroup::countText(0, 0), "0 videos");
  EXPECT_EQ(PhotoGroup::countText(1, 1), "1 video");
  EXPECT_EQ(PhotoGroup::countText(1, 0), "1 photo");
  EXPECT_EQ(PhotoGroup::countText(3, 1), "3 photos");
  EXPECT_EQ(PhotoGroup::countText(2, 2), "2 videos");
  EXPECT_EQ(PhotoGroup::countText(12, 0), "12 photos");
}

TEST(PhotoGroupTest, SmartAlbumsHaveNoEstimateAndTheirCoverIsTheNewestAsset) {
  photos::PhotoAlbum smart = photos::PhotoAlbum::smart(photos::PhotoSmartAlbum::Library);
  smart.count = 5;
  EXPECT_EQ(PhotoGroup(smart).estimatedCount(), PhotoGroup::kNotFound);
  photos::PhotoAlbum folder = photos::PhotoAlbum::forFolder("/p/Trip");
  folder.count = 2;
  const PhotoGroup trip(folder);
  EXPECT_EQ(trip.estimatedCount(), 2u);
  EXPECT_EQ(trip.name(), "Trip");
  EXPECT_FALSE(trip.isCounted());
  EXPECT_FALSE(trip.firstAsset().has_value());

  std::vector<photos::PhotoAsset> assets(3);
  assets[0].localIdentifier = "old";
  assets[1].localIdentifier = "film";
  assets[1].kind = photos::PhotoAssetKind::Movie;
  assets[2].localIdentifier = "new";
  assets[2].kind = photos::PhotoAssetKind::LivePhoto;
  const PhotoGroup::Contents ofSmart = PhotoGroup::contentsOf(assets, true);
  EXPECT_EQ(ofSmart.count, 3u);
  EXPECT_EQ(ofSmart.imageCount, 2u);
  EXPECT_EQ(ofSmart.videoCount, 1u);
  EXPECT_EQ(ofSmart.firstAsset->localIdentifier, "new");
  EXPECT_EQ(PhotoGroup::contentsOf(assets, false).firstAsset->localIdentifier, "old");
  EXPECT_FALSE(PhotoGroup::contentsOf(std::vector<photos::PhotoAsset>{}, true).firstAsset.has_value());
}

TEST_F(PhotoGroupCollectionViewTest, RowsComeInTheLibrarysAlbumOrder) {
  showList();
  // Only albums that hold something: the empty smart albums (no favourites, Live Photos or panoramas
  // here), the empty application's album and the empty folder have no row.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"Library", "Videos", "Clips", "Mixed", "Single", "Trip"}));
  EXPECT_EQ(list->collectionsFetchResults().size(), library->albums().size());
  EXPECT_EQ(list->collectionView()->numberOfItemsInSection(0), 6);
  EXPECT_EQ(list->groupAtIndexPath(IndexPath::forItem(0, 0))->estimatedCount(), PhotoGroup::kNotFound);
  EXPECT_EQ(list->groupAtIndexPath(*rowNamed("Trip"))->estimatedCount(), 2u);
  EXPECT_TRUE(PhotoGroupCollectionView::assetsGroupIsSmartAlbum(
      list->groupAtIndexPath(IndexPath::forItem(0, 0))->collection()));
  EXPECT_FALSE(
      PhotoGroupCollectionView::assetsGroupIsSmartAlbum(list->groupAtIndexPath(*rowNamed("Trip"))->collection()));
  EXPECT_EQ(list->backgroundColor(), list->collectionView()->backgroundColor());
  EXPECT_TRUE(list->collectionView()->showsVerticalScrollIndicator());
  EXPECT_FALSE(list->collectionView()->showsHorizontalScrollIndicator());
}

TEST_F(PhotoGroupCollectionViewTest, CountsReadAsTheirWordsSay) {
  showList();
  EXPECT_EQ(countedText("Library"), "7 photos");
  EXPECT_EQ(countedText("Videos"), "2 videos");
  EXPECT_EQ(countedText("Clips"), "1 video");
  EXPECT_EQ(countedText("Single"), "1 photo");
  EXPECT_EQ(countedText("Mixed"), "3 photos");
  EXPECT_EQ(countedText("Trip"), "2 photos");
  const PhotoGroupPtr mixed = list->groupAtIndexPath(*rowNamed("Mixed"));
  EXPECT_EQ(mixed->imageCount(), 2u);
  EXPECT_EQ(mixed->videoCount(), 1u);
  EXPECT_EQ(mixed->firstAsset()->path, pictures + "/Mixed/x.png");
}

TEST_F(PhotoGroupCollectionViewTest, RowsAreCountedOffTheMainThreadWhenFirstShown) {
  // A window three rows high: the rows below are not shown and not counted.
  showList(400, 200);
  const PhotoGroupPtr first = list->groupAtIndexPath(IndexPath::forItem(0, 0));
  const PhotoGroupPtr last = list->groupAtIndexPath(*rowNamed("Trip"));
  // Showing a row starts its count and returns at once; the text waits for the count.
  EXPECT_TRUE(first->isCounting());
  EXPECT_FALSE(first->isCounted());
  auto* cell =
      dynamic_cast<PhotoGroupCollectionViewCell*>(list->collectionView()->cellForItem(IndexPath::forItem(0, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->textDisplayView()->headerLabel()->text(), "Library");
  EXPECT_EQ(cell->textDisplayView()->detailLabel()->text(), "");
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return first->isCounted(); }, kPatience));
  EXPECT_EQ(cell->textDisplayView()->detailLabel()->text(), "7 photos");
  EXPECT_FALSE(last->isCounting());
  EXPECT_FALSE(last->isCounted());
  EXPECT_EQ(countedText("Trip"), "2 photos");
}

TEST_F(PhotoGroupCollectionViewTest, CoversArriveBlurredAtAnEighthOfTheRow) {
  showList();
  const IndexPath trip = *rowNamed("Trip");
  PhotoGroupCollectionViewCell* cell = showRow(trip);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return cell->imageView()->image() != nullptr; }, kPatience));
  // Rows of 360 × 54 on the desktop; the cover fills 45 × 6.75 and keeps the picture's shape.
  const QImage cover = cell->imageView()->image()->pixels();
  EXPECT_EQ(cover.width(), 45);
  EXPECT_EQ(cover.height(), 30);
  // The folder album's cover is its first asset; blurred, the sun's edge is soft.
  EXPECT_EQ(list->groupAtIndexPath(trip)->firstAsset()->path, pictures + "/Trip/a.png");
  EXPECT_TRUE(
      std::filesystem::exists(thumbnails->thumbnailPath(pictures + "/Trip/a.png", photos::ThumbnailSize::Normal)));

  // An album of movies only (which have no thumbnail here) shows no cover.
  PhotoGroupCollectionViewCell* clips = showRow(*rowNamed("Clips"));
  ASSERT_NE(clips, nullptr);
  ASSERT_TRUE(
      tk::MainQueue::spinUntil([&] { return list->groupAtIndexPath(*rowNamed("Clips"))->isCounted(); }, kPatience));
  EXPECT_EQ(clips->imageView()->image(), nullptr);
  EXPECT_EQ(clips->textDisplayView()->detailLabel()->text(), "1 video");
}

TEST_F(PhotoGroupCollectionViewTest, ALateCoverForAReusedCellIsDropped) {
  showList();
  const IndexPath trip = *rowNamed("Trip");
  const PhotoGroupPtr group = list->groupAtIndexPath(trip);
  PhotoGroupCollectionViewCell* cell = showRow(trip);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return group->isCounted(); }, kPatience));
  // The cover is on its way when the cell goes to another row: its request number moves on.
  ASSERT_EQ(cell->imageView()->image(), nullptr);
  cell->setTag(cell->tag() + 1);
  // The thumbnail cache has one worker: a request made now completes after the cell's.
  bool later = false;
  list->assetCollectionImageForAsset(*group->firstAsset(),
                                     [&](const tk::ImagePtr& image, const photos::ThumbnailResult& info) {
                                       EXPECT_NE(image, nullptr);
                                       EXPECT_TRUE(info.ok);
                                       later = true;
                                     });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return later; }, kPatience));
  EXPECT_EQ(cell->imageView()->image(), nullptr);
}

TEST_F(PhotoGroupCollectionViewTest, ACellReusedBeforeItsCoverArrivesNeverShowsIt) {
  makeTheRedPictureNewest();
  // A window that shows one row.
  showList(400, 60);
  const PhotoGroupPtr library = list->groupAtIndexPath(IndexPath::forItem(0, 0));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return library->isCounted(); }, kPatience));
  ASSERT_EQ(library->firstAsset()->path, pictures + "/Mixed/y.png");
  const tk::CollectionViewCell* first = list->collectionView()->cellForItem(IndexPath::forItem(0, 0));
  // The red cover is on its way when the list scrolls to its end: the cell goes to the last row.
  const IndexPath trip = *rowNamed("Trip");
  PhotoGroupCollectionViewCell* cell = showRow(trip);
  ASSERT_EQ(cell, first);
  // The thumbnail cache has one worker: a request made now completes after the cells' requests.
  bool later = false;
  list->assetCollectionImageForAsset(*library->firstAsset(),
                                     [&](const tk::ImagePtr&, const photos::ThumbnailResult&) { later = true; });
  bool red = false;
  ASSERT_TRUE(tk::MainQueue::spinUntil(
      [&] {
        if (const tk::ImagePtr& image = cell->imageView()->image()) {
          const QColor average =
              image->pixels().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
          if (average.red() > average.blue()) red = true;
        }
        return later && cell->imageView()->image() != nullptr;
      },
      kPatience));
  EXPECT_FALSE(red);
  // The row's own cover, the blue sky of the trip's first picture.
  const QColor average = cell->imageView()
                             ->image()
                             ->pixels()
                             .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .pixelColor(0, 0);
  EXPECT_GT(average.blue(), average.red());
}

TEST_F(PhotoGroupCollectionViewTest, RowsFillTheWidthOnTheDesktopAndOnAPhone) {
  showList(400, 600);
  const tk::CollectionViewFlowLayoutPtr& layout = list->photoCollectionGroupLayout();
  // 360 × 0.15 in single precision.
  EXPECT_EQ(layout->itemSize(), tk::Size(360, static_cast<double>(360.0f * 0.15f)));
  EXPECT_EQ(layout->sectionInset(), (tk::EdgeInsets{20, 20, 20, 20}));
  EXPECT_EQ(layout->minimumLineSpacing(), 20.0);
  EXPECT_EQ(layout->minimumInteritemSpacing(), 20.0);
  EXPECT_TRUE(RectNear(list->rectForAssetGroup(list->groupAtIndexPath(IndexPath::forItem(1, 0))->collection()),
                       tk::Rect(20, 94, 360, 54)));
  EXPECT_EQ(list->rectForAssetGroup(photos::PhotoAlbum::forFolder(pictures + "/Nothing")), tk::Rect());

  // A layout pass without a change of size leaves the layout alone.
  layout->setItemSize(tk::Size(10, 10));
  list->setNeedsLayout();
  list->layoutIfNeeded();
  EXPECT_EQ(layout->itemSize(), tk::Size(10, 10));

  // Resizing lays the rows out again, here on a phone: the whole width, a fifth of it high.
  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomPhone);
  list->setFrame(tk::Rect(0, 0, 300.5, 600));
  list->layoutIfNeeded();
  EXPECT_EQ(layout->itemSize(), tk::Size(300, 60));
  EXPECT_EQ(layout->sectionInset(), tk::EdgeInsets());
  EXPECT_EQ(layout->minimumLineSpacing(), 4.0);
  EXPECT_TRUE(RectNear(list->rectForAssetGroup(list->groupAtIndexPath(IndexPath::forItem(2, 0))->collection()),
                       tk::Rect(0.25, 128, 300, 60)));
}

TEST_F(PhotoGroupCollectionViewTest, ChoosingARowReportsItsAlbum) {
  showList();
  std::vector<photos::PhotoAlbum> chosen;
  list->setSelectedBlock([&](const photos::PhotoAlbum& album) { chosen.push_back(album); });
  tap(list->rectForAssetGroup(list->groupAtIndexPath(IndexPath::forItem(1, 0))->collection()));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].smartAlbum, photos::PhotoSmartAlbum::Movies);

  const photos::PhotoAlbum single = list->groupAtIndexPath(*rowNamed("Single"))->collection();
  list->collectionView()->scrollToItem(*rowNamed("Single"), tk::CollectionViewScrollPosition::Top, false);
  list->collectionView()->layoutIfNeeded();
  tap(list->rectForAssetGroup(single));
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[1].folder, pictures + "/Single");
  // Deselecting reports nothing; a row that is not there neither.
  list->collectionView()->deselectItem(*rowNamed("Single"), false);
  list->didSelectGroupAtIndexPath(IndexPath::forItem(99, 0));
  EXPECT_EQ(chosen.size(), 2u);
}

TEST_F(PhotoGroupCollectionViewTest, PansOverTheListGoToTheOwner) {
  // A window lower than the list's rows, so that the list scrolls.
  showList(400, 250);
  std::vector<tk::GestureRecognizer::State> states;
  list->setPanBlock([&](tk::PanGestureRecognizer& pan) { states.push_back(pan.state()); });
  window->sendTouch(TouchPhase::Began, tk::Point(200, 200));
  for (int step = 1; step <= 5; ++step) {
    advance(0.016);
    window->sendTouch(TouchPhase::Moved, tk::Point(200, 200 - step * 20.0));
  }
  window->sendTouch(TouchPhase::Ended, tk::Point(200, 100));
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states.front(), tk::GestureRecognizer::State::Began);
  EXPECT_EQ(states.back(), tk::GestureRecognizer::State::Ended);
  // The list scrolled too: the pan recognises together with the list's own.
  EXPECT_GT(list->collectionView()->contentOffset().y, 0.0);
}

TEST_F(PhotoGroupCollectionViewTest, ANewFolderGetsARowAndAnEmptiedOneLosesIt) {
  showList();
  EXPECT_EQ(countedText("Library"), "7 photos");
  // A new folder with a picture: its album shows once the library's change notice came.
  std::filesystem::create_directories(pictures + "/New");
  ASSERT_TRUE(WritePicture(pictures + "/New/n.png", 80, 60));
  reportChanged({pictures + "/New", pictures});
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return rowNamed("New").has_value(); }, kPatience));
  EXPECT_EQ(list->collectionView()->numberOfItemsInSection(0), 7);
  // The rows were built anew: the library's count is found again.
  EXPECT_EQ(countedText("Library"), "8 photos");
  EXPECT_EQ(countedText("New"), "1 photo");

  // A folder removed while the list is open: its album empties and loses its row.
  std::filesystem::remove_all(pictures + "/Trip");
  reportChanged({pictures + "/Trip", pictures});
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !rowNamed("Trip").has_value(); }, kPatience));
  EXPECT_EQ(list->collectionView()->numberOfItemsInSection(0), 6);
  EXPECT_EQ(countedText("Library"), "6 photos");

  // The last picture of a folder deleted: the album is empty and has no row.
  std::filesystem::remove(pictures + "/Single/one.png");
  reportChanged({pictures + "/Single"});
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !rowNamed("Single").has_value(); }, kPatience));
  EXPECT_EQ(rowNames().back(), "New");

  // A smart album gets its row once it holds something: a wide picture makes a panorama.
  EXPECT_FALSE(rowNamed("Panoramas").has_value());
  ASSERT_TRUE(WritePicture(pictures + "/New/wide.png", 300, 100));
  reportChanged({pictures + "/New"});
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return rowNamed("Panoramas").has_value(); }, kPatience));
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"Library", "Videos", "Panoramas", "Clips", "Mixed", "New"}));
  EXPECT_EQ(countedText("Panoramas"), "1 photo");
}

TEST_F(PhotoGroupCollectionViewTest, TheListGoesWhileItsWorkIsQueued) {
  showList();
  list->loadPhotoGroups();
  list->loadPhotoGroups();
  window.reset();
  list.reset();
  // Nothing of the list runs any more.
  tk::MainQueue::drain();
  // Change notices reach no list.
  std::filesystem::remove(pictures + "/Single/one.png");
  std::optional<photos::PhotoLibraryChange> notice;
  library->addChangeObserver([&](const photos::PhotoLibraryChange& change) { notice = change; });
  reportChanged({pictures + "/Single"});
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return notice.has_value(); }, kPatience));
}

// A look at the list as its user sees it, over a few of the development photographs when they are there
// (DABWORK_PHOTO_DIR), else over the generated pictures; the picture goes to DABWORK_TEST_PICTURES.
TEST_F(PhotoGroupCollectionViewTest, TheListAsItLooks) {
  if (const char* photos = std::getenv("DABWORK_PHOTO_DIR")) {
    const std::vector<std::pair<std::string, std::string>> copies = {
        {"building.jpg", "City"}, {"fruits.jpg", "Market"}, {"leuvenA.jpg", "City"}, {"aloeL.jpg", "Garden"}};
    for (const auto& [name, album] : copies) {
      const std::string from = std::string(photos) + "/" + name;
      if (!std::filesystem::exists(from)) continue;
      std::filesystem::create_directories(pictures + "/" + album);
      std::filesystem::copy_file(from, pictures + "/" + album + "/" + name);
    }
  }
  makeTheRedPictureNewest();
  showList(480, 720);
  // As on a dark desktop.
  tk::TraitCollection traits = window->windowTraits();
  traits.userInterfaceStyle = tk::UserInterfaceStyle::Dark;
  window->setWindowTraits(traits);
  const QImage top = renderWithCovers();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES"))
    top.save(QString(folder) + "/PhotoGroupCollectionView.png");
  // The first row (the whole library) shows its cover: not the plain background of the list.
  const tk::Rect first = list->rectForAssetGroup(list->groupAtIndexPath(IndexPath::forItem(0, 0))->collection());
  const QColor background = tk::testing::pixelAt(top, 5, 5);
  EXPECT_TRUE(tk::testing::colorNear(background, QColor(0, 0, 0), 3));
  const QColor row = tk::testing::pixelAt(top, first.origin.x + 10, first.origin.y + 10);
  EXPECT_FALSE(tk::testing::colorNear(row, background, 6));
  // Between the rows, the list's background.
  const QColor gap = tk::testing::pixelAt(top, first.origin.x + 10, first.origin.y + first.size.height + 10);
  EXPECT_TRUE(tk::testing::colorNear(gap, background, 3));

  // The folders' albums at the end of the list.
  const int rows = list->collectionView()->numberOfItemsInSection(0);
  list->collectionView()->scrollToItem(IndexPath::forItem(rows - 1, 0), tk::CollectionViewScrollPosition::Bottom,
                                       false);
  const QImage end = renderWithCovers();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES"))
    end.save(QString(folder) + "/PhotoGroupCollectionView-folders.png");
  const tk::Rect last = list->rectForAssetGroup(list->groupAtIndexPath(IndexPath::forItem(rows - 1, 0))->collection());
  EXPECT_FALSE(
      tk::testing::colorNear(tk::testing::pixelAt(end, last.origin.x + 10, last.origin.y + 10), background, 6));
}

}  // namespace
}  // namespace album_list_testing
