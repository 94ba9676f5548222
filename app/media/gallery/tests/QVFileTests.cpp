// The application's dump files: the album forms saving into a real temporary photo library, the file forms
// and the comparison of resource images.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/media/gallery/QVFile.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "foundation/CFile.h"
#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

namespace qvfile_testing {
namespace {

using QV::Foundation::CFile;
using QV::Foundation::CHalf;
using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;

class QVFileTest : public gallery_test_files::GalleryLibraryTest {
protected:
  void SetUp() override {
    GalleryLibraryTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenLibrary(libraryConfiguration()));
    QVFile::setPhotoLibrary(library);
  }
  void TearDown() override {
    QVFile::setPhotoLibrary(nullptr);
    GalleryLibraryTest::TearDown();
  }

  // Waits for the album's answer and reads the saved file back.
  CFile::sPNG Saved(std::optional<photos::PhotoSaveResult>& answer) {
    CFile::sPNG png;
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return answer.has_value(); }, kPatience));
    if (!answer) return png;
    EXPECT_TRUE(answer->ok) << answer->error;
    EXPECT_EQ(std::filesystem::path(answer->asset.path).parent_path().string(), library->applicationAlbumFolder());
    EXPECT_TRUE(CFile::ReadPNG(answer->asset.path, png)) << answer->asset.path;
    return png;
  }
};

TEST_F(QVFileTest, AlbumFormsSaveTheDumpAsANewPictureOfTheApplicationsAlbum) {
  struct SCase {
    const char* name;
    std::function<bool(QVFile::AlbumCompletion)> save;
    std::vector<std::uint8_t> pixels;
  };
  static const std::uint8_t rgba[] = {1, 2, 3, 4, 250, 251, 252, 0};
  static const std::uint8_t grey[] = {10, 200};
  static const std::uint16_t halves[] = {CHalf::FromFloat(0.5f), CHalf::FromFloat(2.0f), CHalf::FromFloat(-1.0f),
                                         CHalf::FromFloat(1.0f), 0, 0, 0, 0};
  const SCase cases[] = {
      {"bgra", [](auto done) { return QVFile::saveRGBAToAlbum(2, 1, false, true, false, rgba, done); },
       {3, 2, 1, 4, 252, 251, 250, 0}},
      {"opaque", [](auto done) { return QVFile::saveRGBAToAlbum(2, 1, true, false, true, rgba, done); },
       {1, 2, 3, 255, 250, 251, 252, 255}},
      {"halves", [](auto done) { return QVFile::saveRGBAAsUCharToAlbum(2, 1, false, false, false, halves, done); },
       {128, 255, 0, 255, 0, 0, 0, 0}},
      {"grey", [](auto done) { return QVFile::saveRAsRRR255ToAlbum(2, 1, false, grey, done); },
       {10, 10, 10, 255, 200, 200, 200, 255}},
  };
  std::vector<std::string> paths;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<photos::PhotoSaveResult> answer;
    ASSERT_TRUE(c.save([&](const photos::PhotoSaveResult& result) { answer = result; }));
    const CFile::sPNG png = Saved(answer);
    EXPECT_EQ(png.width, 2u);
    EXPECT_EQ(png.channels, 4);
    EXPECT_EQ(png.bytes, c.pixels);
    if (answer) paths.push_back(answer->asset.path);
  }
  EXPECT_EQ(rgba[0], 1) << "the caller's buffer stays as it was";
  // Each dump is a picture of its own.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
  EXPECT_EQ(library->fetchAssets(library->applicationAlbum()).assets.size(), 4u);
}

TEST_F(QVFileTest, AnImageGoesToTheAlbumAndToAFileAsItsStoredPixels) {
  QImage picture(3, 2, QImage::Format_RGBA8888);
  picture.fill(QColor(20, 40, 60, 255));
  picture.setPixelColor(2, 1, QColor(200, 100, 50, 255));
  const tk::ImagePtr image = tk::Image::make(picture);

  std::optional<photos::PhotoSaveResult> answer;
  ASSERT_TRUE(QVFile::saveUIImageToAlbum(image, [&](const photos::PhotoSaveResult& result) { answer = result; }));
  const CFile::sPNG png = Saved(answer);
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  EXPECT_EQ(png.Sample(2, 1, 0), 200u);
  EXPECT_EQ(png.Sample(0, 0, 2), 60u);

  const std::string path = root + "/image.png";
  ASSERT_TRUE(QVFile::saveUIImageToFile(path, image));
  CFile::sPNG file;
  ASSERT_TRUE(CFile::ReadPNG(path, file));
  EXPECT_EQ(file.bytes, png.bytes);

  // Nothing to save: nothing written, nothing handed to the album.
  CLogCapture log;
  EXPECT_FALSE(QVFile::saveUIImageToAlbum(nullptr));
  EXPECT_FALSE(QVFile::saveUIImageToFile(root + "/none.png", nullptr));
  EXPECT_FALSE(QVFile::saveRGBAToAlbum(0, 1, false, false, false, png.bytes.data()));
  EXPECT_FALSE(QVFile::saveRAsRRR255ToAlbum(1, 1, false, nullptr));
  EXPECT_FALSE(QVFile::saveRGBAAsUCharToAlbum(1, 1, false, false, false, nullptr));
  EXPECT_FALSE(std::filesystem::exists(root + "/none.png"));
  tk::MainQueue::drain();
  EXPECT_EQ(library->fetchAssets(library->applicationAlbum()).assets.size(), 1u);
}

TEST_F(QVFileTest, ALibraryThatCannotSaveAnswersWithItsError) {
  // A library never opened has no index to save into.
  auto closed = std::make_shared<photos::PhotoLibrary>(libraryConfiguration());
  QVFile::setPhotoLibrary(closed);
  const std::uint8_t pixel[] = {1, 2, 3, 4};
  std::optional<photos::PhotoSaveResult> answer;
  CLogCapture log;
  ASSERT_TRUE(QVFile::saveRGBAToAlbum(1, 1, false, false, false, pixel,
                                      [&](const photos::PhotoSaveResult& result) { answer = result; }));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return answer.has_value(); }, kPatience));
  EXPECT_FALSE(answer->ok);
  EXPECT_FALSE(answer->error.empty());
  EXPECT_EQ(log.Count("not saved to the album"), 1);
  QVFile::setPhotoLibrary(library);
}

TEST_F(QVFileTest, FileFormsWriteWhatTheDumpFilesWrite) {
  const std::uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::uint16_t halves[] = {CHalf::FromFloat(0.5f), CHalf::FromFloat(1.0f), 0, CHalf::FromFloat(1.0f)};
  ASSERT_TRUE(QVFile::saveRGBAUCharToFile(root + "/a.png", 2, 1, false, true, false, rgba));
  ASSERT_TRUE(QVFile::saveRGBAAsUCharToFile(root + "/b.png", 1, 1, false, false, false, halves));
  ASSERT_TRUE(QVFile::saveRGBAFloat16ToFile(root + "/c.png", 1, 1, false, false, false, halves));
  ASSERT_TRUE(QVFile::saveRToFile(root + "/d.png", 2, 1, false, rgba));
  ASSERT_TRUE(QVFile::saveRAsUCharToFile(root + "/e.png", 1, 1, false, halves));
  ASSERT_TRUE(QVFile::saveRAsRRR255ToFile(root + "/f.png", 2, 1, false, rgba));
  ASSERT_TRUE(QVFile::saveRGBAAsRToFile(root + "/g.png", 2, 1, false, rgba));
  struct SCase {
    const char* name;
    int channels, bitDepth;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"a.png", 4, 8, {3, 2, 1, 4, 7, 6, 5, 8}},
      {"b.png", 4, 8, {128, 255, 0, 255}},
      {"c.png", 4, 16, {0x80, 0x00, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}},
      {"d.png", 1, 8, {1, 2}},
      {"e.png", 1, 8, {128}},
      {"f.png", 4, 8, {1, 1, 1, 255, 2, 2, 2, 255}},
      {"g.png", 1, 8, {1, 5}},
  };
  for (const SCase& c : cases) {
    CFile::sPNG png;
    ASSERT_TRUE(CFile::ReadPNG(root + "/" + c.name, png)) << c.name;
    EXPECT_EQ(png.channels, c.channels) << c.name;
    EXPECT_EQ(png.bitDepth, c.bitDepth) << c.name;
    EXPECT_EQ(png.bytes, c.bytes) << c.name;
  }
}

TEST_F(QVFileTest, CompareCountsTheDifferingPixelsOfTwoResourceImages) {
  QImage a(3, 2, QImage::Format_RGBA8888);
  a.fill(QColor(10, 20, 30, 255));
  QImage b = a;
  b.setPixelColor(1, 0, QColor(10, 21, 30, 255));
  b.setPixelColor(2, 1, QColor(10, 20, 30, 254));
  const std::string folder = root + "/resources";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(a.save(QString::fromStdString(folder + "/qvfileA.png")));
  ASSERT_TRUE(b.save(QString::fromStdString(folder + "/qvfileB.png")));
  ASSERT_TRUE(a.copy(0, 0, 2, 2).save(QString::fromStdString(folder + "/qvfileSmall.png")));
  tk::Image::addResourceDirectory(folder);

  EXPECT_EQ(QVFile::Compare("qvfileA", "qvfileA"), 0);
  EXPECT_EQ(QVFile::Compare("qvfileA", "qvfileB.png"), 2);
  CLogCapture log;
  EXPECT_EQ(QVFile::Compare("qvfileA", "qvfileSmall"), -1);
  EXPECT_EQ(QVFile::Compare("qvfileA", "qvfileMissing"), -1);
}

}  // namespace
}  // namespace qvfile_testing
