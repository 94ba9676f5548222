#pragma once

// The pictures and movies the gallery's tests write into their library folders, a fixture of a temporary
// library folder, and one that shows a gallery of it in a window on the manual clock. Each test file takes
// these into its own named namespace (the tests are compiled in unity batches).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/media/LivePhotoReader.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/testsupport/LivePhotoFixtures.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace gallery_test_files {

// A file time minute minutes after a fixed moment; the library takes it as the capture date of a file
// that does not say.
inline std::filesystem::file_time_type Moment(int minute) {
  return std::filesystem::file_time_type(std::chrono::seconds(1'700'000'000)) + std::chrono::minutes(minute);
}

// Writes a picture of one colour (PNG, JPEG or TIFF by the extension) taken at Moment(minute); with a Live
// Photo identifier, its metadata carries it (a movie of the same folder carrying it too makes a Live Photo).
inline void WritePicture(const std::string& path, int width, int height, QColor color, int minute,
                         const std::string& livePhotoIdentifier = {}) {
  if (livePhotoIdentifier.empty()) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
  } else {
    ASSERT_TRUE(dabwork::testing::WriteLivePhotoStill(path, width, height, color, livePhotoIdentifier));
  }
  std::filesystem::last_write_time(path, Moment(minute));
}

// Writes a movie of 64 × 48 taken at Moment(minute), carrying the Live Photo identifier when one is given.
inline void WriteMovie(const std::string& path, int frames, int minute, const std::string& livePhotoIdentifier = {}) {
  if (livePhotoIdentifier.empty())
    ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(path, 64, 48, frames));
  else
    ASSERT_TRUE(dabwork::testing::WriteLivePhotoMovie(path, 64, 48, frames, livePhotoIdentifier));
  std::filesystem::last_write_time(path, Moment(minute));
}

// What the tests' libraries read of their files' metadata: only the Live Photo identifiers and whether a
// still is a motion photo, so that the other facts stay those of the files' headers.
inline photos::PhotoMetadataReader LivePhotoIdentifierReader() {
  return [](const std::string& path, photos::PhotoAssetKind kind) {
    photos::PhotoMetadataFacts facts;
    if (kind == photos::PhotoAssetKind::Movie) {
      facts.contentIdentifier = LivePhotoReader::movieIdentifier(path);
    } else {
      facts.contentIdentifier = LivePhotoReader::stillIdentifier(path);
      facts.motionPhoto = LivePhotoReader::isMotionPhoto(path);
    }
    return std::optional<photos::PhotoMetadataFacts>(facts);
  };
}

// A picture of one colour with a pale quarter at its top left (PNG by the extension).
inline bool WriteFlatPicture(const std::string& path, int width, int height, QColor colour) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  QPainter painter(&picture);
  painter.fillRect(QRect(0, 0, width / 2, height / 2), QColor(250, 220, 120));
  painter.end();
  return picture.save(QString::fromStdString(path));
}

// A folder "Pictures" in a temporary folder, and the library of it, opened when a test asks.
class GalleryLibraryTest : public tk::testing::ToolkitTest {
protected:
  // How long a test waits for the library's workers before it fails. The waits end as soon as what they
  // wait for happens; this only has to outlast a loaded two-core machine decoding a 12-megapixel picture.
  static constexpr std::chrono::seconds kPatience{90};

  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    root = m_folder.path().toStdString();
    pictures = root + "/Pictures";
    std::filesystem::create_directories(pictures);
  }

  void TearDown() override {
    library.reset();
    tk::MainQueue::drain();
    DeviceUtility::resetForTesting();
    ToolkitTest::TearDown();
  }

  // The library of the pictures folder: not watched unless asked, changes on disk collected for 50 ms.
  // Requests get the library's own time limit: a shorter one made a 12-megapixel preview time out when the
  // machine was busy, and the tests of time limits set their own.
  photos::PhotoLibraryConfiguration libraryConfiguration(bool watch = false) const {
    photos::PhotoLibraryConfiguration configuration;
    configuration.folders = {pictures};
    configuration.databasePath = root + "/data/library.sqlite";
    configuration.debounce = std::chrono::milliseconds(50);
    configuration.watchFolders = watch;
    configuration.requestTimeout = PhotoCollectionView::kDefaultRequestTimeout;
    configuration.metadataReader = LivePhotoIdentifierReader();
    return configuration;
  }

  // Opens the library and waits for its indexing.
  void OpenLibrary(photos::PhotoLibraryConfiguration configuration) {
    library = std::make_shared<photos::PhotoLibrary>(std::move(configuration));
    std::optional<photos::PhotoIndexingResult> indexed;
    library->open({}, [&](const photos::PhotoIndexingResult& result) { indexed = result; });
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return indexed.has_value(); }, kPatience));
    ASSERT_TRUE(indexed->ok) << indexed->error;
  }

  std::string root;
  std::string pictures;
  std::shared_ptr<photos::PhotoLibrary> library;

private:
  QTemporaryDir m_folder;
};

// A gallery of one album of that library filling a window of 400 × 600.
class GalleryWindowTest : public GalleryLibraryTest {
protected:
  void TearDown() override {
    gallery.reset();
    thumbnails.reset();
    window.reset();
    GalleryLibraryTest::TearDown();
  }

  // Opens the library, waits for its indexing, and shows a gallery of the album in a window once its
  // assets have arrived.
  void OpenAlbum(const photos::PhotoAlbum& album, photos::PhotoLibraryConfiguration configuration) {
    OpenLibrary(std::move(configuration));
    if (HasFatalFailure()) return;
    window = tk::Window::make(tk::Rect(0, 0, 400, 600));
    window->makeKeyAndVisible();
    thumbnails = std::make_shared<photos::ThumbnailCache>(root + "/cache/thumbnails");
    gallery = PhotoCollectionView::make(window->bounds(), library, thumbnails);
    window->addSubview(gallery);
    window->layoutIfNeeded();
    gallery->setPhotoCollectionAssetsGroup(album);
    ASSERT_TRUE(WaitForItems(PhotoCollectionView::assetsInAssetCollection(*library, album).count()));
  }

  // The folder album of the pictures, with the thumbnails of the visible cells.
  void OpenPictures() {
    OpenAlbum(photos::PhotoAlbum::forFolder(pictures), libraryConfiguration());
    ASSERT_TRUE(WaitForVisiblePictures());
  }

  // Waits until the grid shows count items, then lets it settle.
  bool WaitForItems(std::size_t count) {
    const bool shown = tk::MainQueue::spinUntil(
        [&] {
          return gallery->appliedFetchCount() > 0 &&
                 gallery->collectionView()->numberOfItemsInSection(0) == static_cast<int>(count);
        },
        kPatience);
    SettleGallery();
    return shown;
  }

  // Lets animations end and the collection view lay out.
  void SettleGallery() {
    advance(1.0);
    tk::MainQueue::drain();
    window->layoutIfNeeded();
  }

  // Waits for done while the toolkit's clock moves on, so that the grid's animations end.
  bool WaitAdvancing(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!tk::MainQueue::spinUntil(done, std::chrono::milliseconds(5))) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      advance(0.05);
    }
    return true;
  }

  bool WaitForVisiblePictures() {
    return tk::MainQueue::spinUntil(
        [&] {
          window->layoutIfNeeded();
          for (tk::CollectionViewCell* cell : gallery->collectionView()->visibleCells()) {
            auto* photo = dynamic_cast<PhotoCollectionViewCell*>(cell);
            if (!photo || !photo->imageView()->image()) return false;
          }
          return true;
        },
        kPatience);
  }

  // The row of the file of that name, or -1.
  int RowOfFile(const std::string& name) const {
    for (int row = 0; row < gallery->collectionView()->numberOfItemsInSection(0); ++row) {
      const std::optional<photos::PhotoAsset> asset = gallery->assetAtIndexPath(tk::IndexPath(0, row));
      if (asset && std::filesystem::path(asset->path).filename() == name) return row;
    }
    return -1;
  }

  PhotoCollectionViewCell* PhotoCellAt(int row) const {
    return dynamic_cast<PhotoCollectionViewCell*>(gallery->collectionView()->cellForItem(tk::IndexPath(0, row)));
  }

  std::shared_ptr<photos::ThumbnailCache> thumbnails;
  tk::WindowPtr window;
  PhotoCollectionViewPtr gallery;
};

}  // namespace gallery_test_files
