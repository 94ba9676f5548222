// The gallery writing into a real temporary library, on the manual clock: edits reverted to their
// originals, paintings saved anew from their unpainted files, saves tried again on transient failures only,
// exports whose temporary files go whatever the outcome, temporary picture files, the names of the library
// edits, and a painting saved to the album appearing in the open gallery.

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/utilities/AppError.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "foundation/QVFileUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/services/MainQueue.h"

namespace gallery_saving_testing {
namespace {

using photos::PhotoAlbum;
using photos::PhotoLibrary;
using photos::PhotoSmartAlbum;
using QV::Foundation::QVFileUtility;
using tk::IndexPath;

using gallery_test_files::WriteFlatPicture;
using gallery_test_files::WriteMovie;
using gallery_test_files::WritePicture;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

tk::ImagePtr Painting() {
  QImage painting(64, 48, QImage::Format_RGB32);
  painting.fill(QColor(220, 120, 20));
  return tk::Image::make(painting);
}

// Counts the library's writes; the first failures of them fail with error (0: none fails).
struct WriteFaults {
  std::shared_ptr<std::atomic<int>> writes = std::make_shared<std::atomic<int>>(0);
  void failFirst(int count, int error) {
    PhotoLibrary::setWriteFaultForTesting([writes = writes, count, error](const std::string&) {
      return ++*writes <= count ? error : 0;
    });
  }
  ~WriteFaults() { PhotoLibrary::setWriteFaultForTesting({}); }
};

// Settings that allow PNG as the save type.
class PngSettings final : public AppSettingsReader {
public:
  bool useNativeVideoFramerate() const override { return false; }
  std::string videoExportFormat() const override { return "h264"; }
  int saveType() const override { return 1; }
};

class PhotoCollectionSavingTest : public gallery_test_files::GalleryWindowTest {
protected:
  void TearDown() override {
    ImageMetadataUtility::setPicturesDirectoryForTesting("");
    AppSettingsReader::install(nullptr);
    GalleryWindowTest::TearDown();
  }

  // Shows the album of a library of two pictures, a.png and b.png.
  void Open(const PhotoAlbum& album, bool watch = false) {
    WritePicture(pictures + "/a.png", 80, 60, QColor(200, 40, 40), 1);
    WritePicture(pictures + "/b.png", 60, 80, QColor(40, 200, 40), 2);
    OpenAlbum(album, libraryConfiguration(watch));
  }

  // Begins editing the asset of the row and waits for its input.
  void BeginEditing(int row) {
    bool done = false;
    gallery->beginEditingAssetAtIndexPath(IndexPath(0, row), [&](const tk::ImagePtr&,
                                                                 const std::optional<std::vector<std::uint8_t>>&) {
      done = true;
    });
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done; }, kPatience));
    ASSERT_TRUE(gallery->editingAsset());
  }

  std::vector<photos::PhotoAsset> ApplicationAlbum() const {
    return PhotoCollectionView::assetsInAssetCollection(*library, library->applicationAlbum()).assets;
  }

  // The one asset of the application's album whose file name starts with stem.
  std::optional<photos::PhotoAsset> AlbumAsset(const std::string& stem) const {
    for (const photos::PhotoAsset& asset : ApplicationAlbum())
      if (NameOf(asset.path).starts_with(stem)) return asset;
    return std::nullopt;
  }

  // The class save of the file, waited for: (success, error).
  std::pair<bool, std::string> SaveFile(const std::string& path) {
    std::optional<std::pair<bool, std::string>> result;
    PhotoCollectionView::saveAsset(library, nullptr, path, true, {}, {},
                                   [&](bool success, const std::string& error) { result.emplace(success, error); });
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return result.has_value(); }, kPatience));
    return result.value_or(std::make_pair(false, std::string("no answer")));
  }

  std::optional<std::string> Export(const std::string& path) {
    std::optional<std::string> error;
    PhotoCollectionView::exportNewAssetWithImageUrl(library, path, {}, true,
                                                    [&](const std::string& failure) { error = failure; });
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return error.has_value(); }, kPatience));
    return error;
  }
};

// --- Reverting ---

TEST_F(PhotoCollectionSavingTest, RevertingAnAssetWithoutAnEditFailsAndKeepsTheEditingInput) {
  Open(PhotoAlbum::forFolder(pictures));
  BeginEditing(RowOfFile("a.png"));
  int completions = 0;
  bool reverted = true;
  gallery->revertEditingForAssetIndexPath(IndexPath(0, RowOfFile("a.png")), [&](bool success) {
    ++completions;
    reverted = success;
  });
  ASSERT_TRUE(WaitAdvancing([&] { return completions > 0; }));
  EXPECT_FALSE(reverted);
  EXPECT_TRUE(gallery->editingAsset()) << "a failed revert keeps the input to try again";
  EXPECT_TRUE(std::filesystem::exists(pictures + "/a.png"));
  SettleGallery();
  EXPECT_EQ(completions, 1);
}

TEST_F(PhotoCollectionSavingTest, RevertingAnEditShowsTheOriginalAloneAgain) {
  Open(PhotoAlbum::forFolder(pictures));
  BeginEditing(RowOfFile("a.png"));
  std::optional<bool> finished;
  gallery->finishEditingAssetAtIndexPath(IndexPath(0, RowOfFile("a.png")), Painting(), {7}, {}, false,
                                         [&](bool success, bool) { finished = success; });
  ASSERT_TRUE(WaitAdvancing([&] { return finished.has_value(); }));
  ASSERT_TRUE(*finished);
  ASSERT_EQ(gallery->collectionView()->numberOfItemsInSection(0), 3);
  const int edited = RowOfFile("a (edited).jpg");
  ASSERT_GE(edited, 0);
  EXPECT_TRUE(gallery->editableAtIndexPath(IndexPath(0, edited)));

  BeginEditing(edited);
  int completions = 0;
  bool reverted = false;
  gallery->revertEditingForAssetIndexPath(IndexPath(0, edited), [&](bool success) {
    ++completions;
    reverted = success;
  });
  // Complete once the edit went and the grid applied the change it brought.
  ASSERT_TRUE(WaitAdvancing([&] { return completions > 0; }));
  EXPECT_TRUE(reverted);
  EXPECT_FALSE(gallery->editingAsset());
  EXPECT_EQ(gallery->collectionView()->numberOfItemsInSection(0), 2);
  EXPECT_EQ(RowOfFile("a (edited).jpg"), -1);
  EXPECT_GE(RowOfFile("a.png"), 0);
  EXPECT_FALSE(std::filesystem::exists(pictures + "/a (edited).jpg"));
  SettleGallery();
  EXPECT_EQ(completions, 1);
}

// --- Saving anew ---

TEST_F(PhotoCollectionSavingTest, APaintingSavedFromItsUnpaintedFileIsItsEditInTheDabworkAlbum) {
  Open(PhotoAlbum::forFolder(pictures));
  ASSERT_TRUE(WriteFlatPicture(root + "/Unpainted.png", 40, 30, QColor(30, 90, 160)));
  const std::vector<std::uint8_t> unpainted = FileBytes(root + "/Unpainted.png");
  int completions = 0;
  bool saved = false;
  gallery->saveNewAssetWithImage(Painting(), root + "/Unpainted.png", std::vector<std::uint8_t>{5, 6}, {},
                                 [&](bool success) {
                                   ++completions;
                                   saved = success;
                                 });
  ASSERT_TRUE(WaitAdvancing([&] { return completions > 0; }));
  EXPECT_TRUE(saved);
  // The gallery moved to the whole library, which shows the new asset and its edit.
  EXPECT_TRUE(gallery->assetsGroupIsSavedPhotos());
  ASSERT_TRUE(WaitForItems(4));
  const std::optional<photos::PhotoAsset> original = AlbumAsset("Unpainted.png");
  const std::optional<photos::PhotoAsset> edit = AlbumAsset("Unpainted (edited).jpg");
  ASSERT_TRUE(original && edit);
  EXPECT_EQ(FileBytes(original->path), unpainted);
  const std::optional<photos::PhotoAdjustmentData> adjustment = library->adjustmentData(*edit);
  ASSERT_TRUE(adjustment);
  EXPECT_TRUE(PhotoCollectionView::canHandleAdjustmentData(*adjustment));
  EXPECT_EQ(adjustment->data, (std::vector<std::uint8_t>{5, 6}));
  EXPECT_EQ(QImage(QString::fromStdString(edit->path)).size(), QSize(64, 48));
  EXPECT_TRUE(std::filesystem::exists(root + "/Unpainted.png")) << "the unpainted file stays";
  SettleGallery();
  EXPECT_EQ(completions, 1);
}

TEST_F(PhotoCollectionSavingTest, AnEditFinishedAsACopyIsANewAssetFromTheOriginalWithThePaintingAsItsEdit) {
  Open(PhotoAlbum::forFolder(pictures));
  BeginEditing(RowOfFile("b.png"));
  std::optional<std::pair<bool, bool>> finished;
  gallery->finishEditingAssetAtIndexPath(IndexPath(0, RowOfFile("b.png")), Painting(), {3, 4}, {}, true,
                                         [&](bool success, bool inPlace) { finished.emplace(success, inPlace); });
  ASSERT_TRUE(WaitAdvancing([&] { return finished.has_value(); }));
  EXPECT_EQ(*finished, std::make_pair(true, false));
  EXPECT_FALSE(gallery->editingAsset());
  const std::optional<photos::PhotoAsset> copy = AlbumAsset("b.png");
  const std::optional<photos::PhotoAsset> edit = AlbumAsset("b (edited).jpg");
  ASSERT_TRUE(copy && edit);
  EXPECT_EQ(FileBytes(copy->path), FileBytes(pictures + "/b.png"));
  EXPECT_EQ(library->adjustmentData(*edit)->data, (std::vector<std::uint8_t>{3, 4}));
}

TEST_F(PhotoCollectionSavingTest, AnUnpaintedPictureIsSavedThroughATemporaryFileThatGoesAfterwards) {
  Open(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(QColor(10, 120, 60));
  std::optional<bool> saved;
  gallery->saveNewAssetWithImage(Painting(), tk::Image::make(picture), {9}, {}, [&](bool success) { saved = success; });
  ASSERT_TRUE(WaitAdvancing([&] { return saved.has_value(); }));
  EXPECT_TRUE(*saved);
  ASSERT_EQ(ApplicationAlbum().size(), 2u);
  std::optional<photos::PhotoAsset> original;
  for (const photos::PhotoAsset& asset : ApplicationAlbum())
    if (!library->editedVersions(asset).empty() && library->editedVersions(asset).front() != asset.path) original = asset;
  ASSERT_TRUE(original);
  EXPECT_TRUE(NameOf(original->path).starts_with("Dabwork-")) << original->path;
  EXPECT_EQ(QImage(QString::fromStdString(original->path)).size(), QSize(30, 20));
  EXPECT_FALSE(std::filesystem::exists(QVFileUtility::temporaryDirectory() + "/" + NameOf(original->path)));
}

TEST_F(PhotoCollectionSavingTest, ASaveIsTriedAgainOnATransientErrorAndNotOnAMissingFile) {
  OpenLibrary(libraryConfiguration());
  ASSERT_TRUE(WriteFlatPicture(root + "/Busy.png", 20, 20, QColor(90, 90, 90)));
  {
    // Two writes fail with an I/O error, the third goes through.
    WriteFaults faults;
    faults.failFirst(2, EIO);
    const auto [success, error] = SaveFile(root + "/Busy.png");
    EXPECT_TRUE(success) << error;
    EXPECT_EQ(faults.writes->load(), 3);
  }
  {
    // A failure that stays: every attempt fails, and the last one's error comes back.
    WriteFaults faults;
    faults.failFirst(100, EIO);
    EXPECT_FALSE(SaveFile(root + "/Busy.png").first);
    EXPECT_EQ(faults.writes->load(), PhotoCollectionView::kSaveAttempts);
  }
  {
    // A full disk or a refused folder is not tried again.
    WriteFaults faults;
    faults.failFirst(100, EACCES);
    EXPECT_FALSE(SaveFile(root + "/Busy.png").first);
    EXPECT_EQ(faults.writes->load(), 1);
  }
  {
    WriteFaults faults;
    const auto [success, error] = SaveFile(root + "/Gone.png");
    EXPECT_FALSE(success);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_EQ(faults.writes->load(), 0);
  }
  EXPECT_EQ(ApplicationAlbum().size(), 1u);
}

// --- Exporting ---

TEST_F(PhotoCollectionSavingTest, TheExportedTemporaryFileIsGoneAfterSuccessAndAfterFailure) {
  OpenLibrary(libraryConfiguration());
  ASSERT_TRUE(WriteFlatPicture(root + "/Export 1.png", 20, 20, QColor(200, 90, 90)));
  EXPECT_EQ(Export(root + "/Export 1.png"), std::string());
  EXPECT_FALSE(std::filesystem::exists(root + "/Export 1.png"));
  EXPECT_TRUE(AlbumAsset("Export 1.png"));

  ASSERT_TRUE(WriteFlatPicture(root + "/Export 2.png", 20, 20, QColor(90, 200, 90)));
  {
    WriteFaults faults;
    faults.failFirst(100, EACCES);
    const std::optional<std::string> error = Export(root + "/Export 2.png");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->empty());
  }
  EXPECT_FALSE(std::filesystem::exists(root + "/Export 2.png"));
  EXPECT_FALSE(AlbumAsset("Export 2"));

  // A file kept when not asked to remove it.
  ASSERT_TRUE(WriteFlatPicture(root + "/Export 3.png", 20, 20, QColor(90, 90, 200)));
  std::optional<std::string> kept;
  PhotoCollectionView::exportNewAssetWithImageUrl(library, root + "/Export 3.png", {}, false,
                                                  [&](const std::string& error) { kept = error; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return kept.has_value(); }, kPatience));
  EXPECT_EQ(*kept, std::string());
  EXPECT_TRUE(std::filesystem::exists(root + "/Export 3.png"));
}

TEST_F(PhotoCollectionSavingTest, AnExportedPaintingIsANewAssetAndItsTemporaryFileGoes) {
  Open(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  std::optional<std::string> error;
  PhotoCollectionView::exportNewAssetWithImage(library, Painting(), {}, true,
                                               [&](const std::string& failure) { error = failure; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return error.has_value(); }, kPatience));
  EXPECT_EQ(*error, std::string());
  std::optional<bool> saved;
  gallery->exportNewAssetWithImage(Painting(), {}, [&](bool success) { saved = success; });
  ASSERT_TRUE(WaitAdvancing([&] { return saved.has_value(); }));
  EXPECT_TRUE(*saved);
  ASSERT_EQ(ApplicationAlbum().size(), 2u);
  for (const photos::PhotoAsset& asset : ApplicationAlbum()) {
    EXPECT_TRUE(NameOf(asset.path).starts_with("Dabwork-")) << asset.path;
    EXPECT_TRUE(library->editedVersions(asset).empty());
    EXPECT_FALSE(std::filesystem::exists(QVFileUtility::temporaryDirectory() + "/" + NameOf(asset.path)));
  }
  ASSERT_TRUE(WaitForItems(4));
}

// --- Writing pictures ---

TEST_F(PhotoCollectionSavingTest, APictureIsWrittenToAUniqueTemporaryFileOfTheSaveType) {
  const tk::ImagePtr painting = Painting();
  const std::string first = PhotoCollectionView::writeImage(painting, {});
  const std::string second = PhotoCollectionView::writeImage(painting, {}, true);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(std::filesystem::path(first).parent_path().string(), QVFileUtility::temporaryDirectory());
  EXPECT_TRUE(first.ends_with(".jpg"));
  EXPECT_EQ(QImage(QString::fromStdString(first)).size(), QSize(64, 48));
  // Other formats only when allowed, then the settings' save type.
  AppSettingsReader::install(std::make_shared<PngSettings>());
  EXPECT_TRUE(PhotoCollectionView::writeImage(painting, {}, false, true, false).ends_with(".jpg"));
  const std::string png = PhotoCollectionView::writeImage(painting, {}, false, true, true);
  EXPECT_TRUE(png.ends_with(".png")) << png;
  EXPECT_TRUE(PhotoCollectionView::writeImage(nullptr, {}).empty());
  for (const std::string& path : {first, second, png}) QFile::remove(QString::fromStdString(path));

  EXPECT_TRUE(PhotoCollectionView::writeImageForRenderedContent(painting, {}, root + "/rendered.jpg"));
  EXPECT_EQ(QImage(QString::fromStdString(root + "/rendered.jpg")).size(), QSize(64, 48));
  EXPECT_FALSE(PhotoCollectionView::writeImageForRenderedContent(painting, {}, root + "/no folder/rendered.jpg"));

  EXPECT_TRUE(PhotoCollectionView::urlIsImage("/x/picture.JPG"));
  EXPECT_TRUE(PhotoCollectionView::urlIsImage("/x/picture.tiff"));
  EXPECT_FALSE(PhotoCollectionView::urlIsImage("/x/movie.mov"));
  EXPECT_FALSE(PhotoCollectionView::urlIsImage("/x/notes.txt"));
}

// --- Library edits ---

TEST_F(PhotoCollectionSavingTest, TheLibraryEditsAnswerWhatEachAssetAllows) {
  WriteMovie(pictures + "/m.mp4", 3, 4);
  Open(PhotoAlbum::forFolder(pictures));
  const IndexPath picture(0, RowOfFile("a.png"));
  const IndexPath movie(0, RowOfFile("m.mp4"));
  EXPECT_TRUE(gallery->editableAtIndexPath(picture));
  EXPECT_TRUE(gallery->deletableAtIndexPath(picture));
  EXPECT_TRUE(gallery->favoriteableAtIndexPath(picture));
  EXPECT_FALSE(gallery->editableAtIndexPath(movie)) << "a painting is no edit of a movie file";
  EXPECT_TRUE(gallery->deletableAtIndexPath(movie));
  EXPECT_TRUE(gallery->favoriteableAtIndexPath(movie));
  const IndexPath none(0, 99);
  EXPECT_FALSE(gallery->editableAtIndexPath(none));
  EXPECT_FALSE(gallery->deletableAtIndexPath(none));
  EXPECT_FALSE(gallery->favoriteableAtIndexPath(none));
  std::filesystem::remove(pictures + "/b.png");
  EXPECT_FALSE(gallery->editableAtIndexPath(IndexPath(0, RowOfFile("b.png"))));
}

// --- End to end ---

TEST_F(PhotoCollectionSavingTest, APaintingSavedToTheAlbumAppearsInTheOpenGallerysDabworkAlbum) {
  PhotoAlbum dabwork = PhotoAlbum::forFolder(pictures + "/" + PhotoLibrary::kApplicationAlbumName);
  dabwork.isApplicationAlbum = true;
  Open(dabwork, true);
  ASSERT_EQ(gallery->collectionView()->numberOfItemsInSection(0), 0);
  std::optional<photos::PhotoLibraryChange> notice;
  library->addChangeObserver([&](const photos::PhotoLibraryChange& change) {
    if (!change.inserted.empty()) notice = change;
  });
  ImageMetadataUtility::setPicturesDirectoryForTesting(pictures);
  std::optional<bool> saved;
  ImageMetadataUtility::saveToAlbum(Painting(), [&](const AppError* error) { saved = error == nullptr; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return saved.has_value(); }, kPatience));
  ASSERT_TRUE(*saved);
  // The watcher notices the new file; the library's change notice brings it to the grid.
  ASSERT_TRUE(WaitAdvancing([&] { return notice.has_value(); }));
  ASSERT_TRUE(WaitForItems(1));
  const std::optional<photos::PhotoAsset> asset = gallery->assetAtIndexPath(IndexPath(0, 0));
  ASSERT_TRUE(asset);
  EXPECT_TRUE(notice->inserted.contains(asset->localIdentifier));
  EXPECT_EQ(asset->folder, library->applicationAlbumFolder());
}

}  // namespace
}  // namespace gallery_saving_testing
