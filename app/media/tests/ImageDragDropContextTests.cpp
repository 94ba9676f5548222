#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageDragDropContext.h"
#include "app/media/ImageEncoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/VideoAsset.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/media/tests/DngFixture.h"
#include "foundation/CImage.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/input/DropSession.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/TypeIdentifier.h"

namespace drag_drop_context_testing {
namespace {

using namespace std::chrono_literals;
using QV::Foundation::CImage;
using dabwork::testing::ReadBytes;
using dabwork::testing::WriteBytes;
using dabwork::testing::WriteQuadrantMovie;

// What a drop handed over.
struct Dropped {
  tk::ImagePtr image;
  std::string name;
  QByteArray data;
  QVariantMap metadata;
};

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

CImage gradient(std::uint32_t width, std::uint32_t height) {
  CImage image(width, height, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = image.Pixel(x, y);
      pixel[0] = std::uint8_t(x * 255 / width), pixel[1] = std::uint8_t(y * 255 / height), pixel[2] = 90, pixel[3] = 255;
    }
  return image;
}

class DragDropContextTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    view = tk::View::make(tk::Rect(0, 0, 200, 100));
    DragDropUtility::enableImageDropping(*view, true, [this](const tk::ImagePtr& image, const std::string& name,
                                                             const QByteArray& data, const QVariantMap& metadata) {
      dropped = Dropped{image, name, data, metadata};
    });
    context = DragDropUtility::existingContext(*view);
    ASSERT_NE(context, nullptr);
    context->dropFailed = [this](const std::string& name, const std::string& reason) { failed = name + ": " + reason; };
  }

  // A picture file in the test's folder.
  std::string writePicture(const std::string& fileName, ImageFileFormat format, std::uint32_t width = 64,
                           std::uint32_t height = 48) {
    const std::string path = folder.filePath(QString::fromStdString(fileName)).toStdString();
    std::string error;
    EXPECT_FALSE(ImageEncoder::writeFile(gradient(width, height), path, format, ImageEncoder::Options(), &error).empty()) << error;
    return path;
  }
  std::string writeText(const std::string& fileName, const QByteArray& text) {
    const QString path = folder.filePath(QString::fromStdString(fileName));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path.toStdString();
  }
  static tk::DropSessionPtr sessionOfFiles(const std::vector<std::string>& paths) {
    std::vector<tk::DragItemPtr> items;
    for (const std::string& path : paths)
      items.push_back(tk::DragItem::make(tk::ItemProvider::withContentsOfFile(QUrl::fromLocalFile(QString::fromStdString(path)))));
    return tk::DropSession::make(std::move(items));
  }
  bool canHandle(tk::DropSession& session) {
    return context->canHandleSession(*DragDropUtility::dropInteraction(*view), session);
  }
  void drop(tk::DropSession& session) { context->performDrop(*DragDropUtility::dropInteraction(*view), session); }
  // Waits for the drop's outcome: a picture handed over or a failure said.
  bool waitForOutcome() {
    return tk::MainQueue::spinUntil([this] { return dropped.has_value() || !failed.empty(); }, 20s);
  }

  QTemporaryDir folder;
  tk::ViewPtr view;
  std::shared_ptr<ImageDragDropContext> context;
  std::optional<Dropped> dropped;
  std::string failed;
};

// --- Names ---

TEST_F(DragDropContextTest, SuggestedNamesAreSanitisedBeforeTheyBecomeNames) {
  EXPECT_EQ(ImageDragDropContext::sanitizedName("Beach.jpg"), "Beach.jpg");
  EXPECT_EQ(ImageDragDropContext::sanitizedName("../../.config/evil.jpg"), "evil.jpg");
  EXPECT_EQ(ImageDragDropContext::sanitizedName("C:\\Users\\me\\pic.png"), "pic.png");
  EXPECT_EQ(ImageDragDropContext::sanitizedName("..hidden.png"), "hidden.png");
  EXPECT_EQ(ImageDragDropContext::sanitizedName("a\nb\tc.jpg"), "abc.jpg");
  EXPECT_EQ(ImageDragDropContext::sanitizedName("what?<is>this|.jpg"), "what__is_this_.jpg");
  EXPECT_EQ(ImageDragDropContext::sanitizedName(""), ImageDragDropContext::kUntitledName);
  EXPECT_EQ(ImageDragDropContext::sanitizedName("/"), ImageDragDropContext::kUntitledName);
  const std::string longName = ImageDragDropContext::sanitizedName(std::string(500, 'x') + ".jpeg");
  EXPECT_EQ(QString::fromStdString(longName).size(), ImageDragDropContext::kMaximumNameLength);
  EXPECT_TRUE(QString::fromStdString(longName).endsWith(".jpeg"));
  std::string base, extension;
  ImageDragDropContext::splitName("Holiday.Photo.JPG", &base, &extension);
  EXPECT_EQ(base, "Holiday.Photo");
  EXPECT_EQ(extension, "jpg");
}

// --- Accepting ---

TEST_F(DragDropContextTest, TheProposalFollowsTheContentType) {
  const std::string jpeg = writePicture("photo.jpg", ImageFileFormat::JPEG);
  const std::string png = writePicture("photo.png", ImageFileFormat::PNG);
  const std::string movie = folder.filePath("clip.mov").toStdString();
  ASSERT_TRUE(WriteQuadrantMovie(movie, 64, 48, 3));
  const std::string project = writeText("work.dabwork", "PK");
  EXPECT_TRUE(canHandle(*sessionOfFiles({jpeg})));
  EXPECT_TRUE(canHandle(*sessionOfFiles({png})));
  EXPECT_TRUE(canHandle(*sessionOfFiles({movie})));
  EXPECT_EQ(context->sessionDidUpdate(*DragDropUtility::dropInteraction(*view), *sessionOfFiles({jpeg})).operation(),
            tk::DropOperation::Copy);
  // Text that is not a file is refused; a project only while documents are taken.
  auto text = tk::DropSession::make({tk::DragItem::make(tk::ItemProvider::withString("hello"))});
  EXPECT_FALSE(canHandle(*text));
  auto projectData = tk::ItemProvider::make();
  projectData->registerDataRepresentation(ImageDragDropContext::kDocumentType,
                                          [](tk::ItemProvider::DataCompletion done) { done("PK", std::nullopt); });
  auto projectSession = tk::DropSession::make({tk::DragItem::make(projectData)});
  EXPECT_FALSE(canHandle(*projectSession));
  DragDropUtility::enableDocumentDropping(*view, true, [](const QUrl&, const std::string&) {});
  EXPECT_TRUE(canHandle(*projectSession));
  EXPECT_TRUE(canHandle(*sessionOfFiles({project})));
}

TEST_F(DragDropContextTest, TwoItemsAreRefused) {
  const std::string one = writePicture("one.jpg", ImageFileFormat::JPEG);
  const std::string two = writePicture("two.jpg", ImageFileFormat::JPEG);
  EXPECT_FALSE(canHandle(*sessionOfFiles({one, two})));
}

TEST_F(DragDropContextTest, ADropOnTheViewItWasDraggedFromIsRefused) {
  const std::string jpeg = writePicture("photo.jpg", ImageFileFormat::JPEG);
  context->imageIsDragging = true;
  EXPECT_FALSE(canHandle(*sessionOfFiles({jpeg})));
  context->imageIsDragging = false;
  EXPECT_TRUE(canHandle(*sessionOfFiles({jpeg})));
}

// --- Dropping ---

TEST_F(DragDropContextTest, AJpegArrivesWithItsFileBytes) {
  const std::string jpeg = writePicture("Beach.jpg", ImageFileFormat::JPEG, 80, 60);
  drop(*sessionOfFiles({jpeg}));
  ASSERT_TRUE(waitForOutcome());
  ASSERT_TRUE(dropped) << failed;
  EXPECT_EQ(dropped->name, "Beach");
  ASSERT_NE(dropped->image, nullptr);
  EXPECT_EQ(dropped->image->size().width, 80);
  const std::vector<std::uint8_t> file = ReadBytes(jpeg);
  EXPECT_EQ(dropped->data, QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())));
}

TEST_F(DragDropContextTest, APngArrivesWithoutFileBytes) {
  const std::string png = writePicture("Chart.png", ImageFileFormat::PNG);
  drop(*sessionOfFiles({png}));
  ASSERT_TRUE(waitForOutcome());
  ASSERT_TRUE(dropped) << failed;
  EXPECT_EQ(dropped->name, "Chart");
  ASSERT_NE(dropped->image, nullptr);
  EXPECT_FALSE(ImageMetadata::isRawFormat(*dropped->image));
  EXPECT_TRUE(dropped->data.isEmpty());
}

TEST_F(DragDropContextTest, ACameraRawFileArrivesMarkedAsRaw) {
  const std::vector<std::uint8_t> dng = dngfixture::makeDng(32, 24);
  ASSERT_FALSE(dng.empty());
  const std::string path = writeText("Field.dng", QByteArray(reinterpret_cast<const char*>(dng.data()), qsizetype(dng.size())));
  drop(*sessionOfFiles({path}));
  ASSERT_TRUE(waitForOutcome());
  ASSERT_TRUE(dropped) << failed;
  ASSERT_NE(dropped->image, nullptr);
  EXPECT_TRUE(ImageMetadata::isRawFormat(*dropped->image));
  EXPECT_EQ(dropped->image->size().width, 32);
  // Only JPEG and HEIF pictures travel with their file's bytes.
  EXPECT_TRUE(dropped->data.isEmpty());
}

TEST_F(DragDropContextTest, PictureDataFromAnotherProgramIsReadThroughTheReaders) {
  std::string error;
  const std::vector<std::uint8_t> bytes =
      ImageEncoder::encode(gradient(40, 30), ImageFileFormat::PNG, ImageEncoder::Options(), &error);
  auto provider = tk::ItemProvider::make();
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  provider->registerDataRepresentation(tk::TypeIdentifier::kPNG, [data](tk::ItemProvider::DataCompletion done) { done(data, std::nullopt); });
  provider->setSuggestedName("../web image.png");
  auto session = tk::DropSession::make({tk::DragItem::make(provider)});
  ASSERT_TRUE(canHandle(*session));
  drop(*session);
  ASSERT_TRUE(waitForOutcome());
  ASSERT_TRUE(dropped) << failed;
  EXPECT_EQ(dropped->name, "web image");
  EXPECT_EQ(dropped->image->size().height, 30);
}

TEST_F(DragDropContextTest, AHugePictureHeaderIsRefusedBeforeAnyDecoder) {
  std::string error;
  std::vector<std::uint8_t> png = ImageEncoder::encode(gradient(8, 8), ImageFileFormat::PNG, ImageEncoder::Options(), &error);
  ASSERT_GT(png.size(), 33u);
  // The IHDR chunk says 100,000 x 100,000 pixels.
  for (int i = 0; i < 4; ++i) png[16 + i] = png[20 + i] = std::uint8_t(100000u >> (24 - 8 * i));
  const std::uint32_t crc = crc32(png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
  const std::string path = folder.filePath("huge.png").toStdString();
  ASSERT_TRUE(WriteBytes(path, png));
  drop(*sessionOfFiles({path}));
  ASSERT_TRUE(waitForOutcome());
  EXPECT_FALSE(dropped);
  EXPECT_NE(failed.find("huge.png"), std::string::npos) << failed;
  EXPECT_NE(failed.find("too large"), std::string::npos) << failed;
  EXPECT_NE(failed.find("100000 x 100000"), std::string::npos) << failed;
}

TEST_F(DragDropContextTest, ACorruptPictureOrATextFileSaysWhy) {
  const std::string corrupt = writeText("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg", 24));
  drop(*sessionOfFiles({corrupt}));
  ASSERT_TRUE(waitForOutcome());
  EXPECT_FALSE(dropped);
  EXPECT_NE(failed.find("broken.jpg"), std::string::npos) << failed;
  failed.clear();
  const std::string text = writeText("notes.txt", "shopping list");
  ASSERT_TRUE(canHandle(*sessionOfFiles({text})));
  drop(*sessionOfFiles({text}));
  ASSERT_TRUE(waitForOutcome());
  EXPECT_FALSE(dropped);
  EXPECT_NE(failed.find("notes.txt: It is not a picture, a movie or a project"), std::string::npos) << failed;
}

TEST_F(DragDropContextTest, AMovieIsStreamedToAFileOfItsOwnAndArrivesAsItsPoster) {
  const std::string movie = folder.filePath("Clip.mov").toStdString();
  ASSERT_TRUE(WriteQuadrantMovie(movie, 64, 48, 3));
  std::vector<std::string> copies;
  for (int round = 0; round < 2; ++round) {
    dropped.reset();
    drop(*sessionOfFiles({movie}));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(dropped) << failed;
    EXPECT_EQ(dropped->name, "Clip");
    EXPECT_TRUE(dropped->data.isEmpty());
    ASSERT_TRUE(VideoAsset::hasAssociatedVideoAsset(*dropped->image));
    const std::string copy = VideoAsset::associatedVideoAsset(*dropped->image)->path();
    EXPECT_NE(copy, movie);
    EXPECT_EQ(QFileInfo(QString::fromStdString(copy)).absolutePath().toStdString(),
              QV::Foundation::QVFileUtility::temporaryDirectory());
    EXPECT_EQ(ReadBytes(copy), ReadBytes(movie));
    copies.push_back(copy);
  }
  // Every drop has a file of its own.
  EXPECT_NE(copies[0], copies[1]);
}

// --- Projects ---

TEST_F(DragDropContextTest, AProjectWithADynamicTypeAndTheDabworkExtensionStillOpens) {
  const std::string project = writeText("Painting.dabwork", "PK");
  std::optional<QUrl> opened;
  std::string openedName;
  DragDropUtility::enableDocumentDropping(
      *view, true,
      [&](const QUrl& url, const std::string& name) {
        opened = url;
        openedName = name;
      },
      [](const QUrl&, std::string*) { return true; });
  // The desktop does not know the type: the file arrives under a dynamic one.
  auto provider = tk::ItemProvider::make();
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(project));
  provider->registerFileRepresentation("dyn.ah62d4rv4gu8y", true,
                                       [url](tk::ItemProvider::FileCompletion done) { done(url, false, std::nullopt); });
  provider->setSuggestedName("Painting.dabwork");
  auto session = tk::DropSession::make({tk::DragItem::make(provider)});
  ASSERT_TRUE(canHandle(*session));
  drop(*session);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return opened.has_value() || !failed.empty(); }, 10s));
  ASSERT_TRUE(opened) << failed;
  EXPECT_EQ(opened->toLocalFile(), QString::fromStdString(project));
  EXPECT_EQ(openedName, "Painting");
}

TEST_F(DragDropContextTest, AProjectIsTakenOnlyWhenItsPackageValidates) {
  const std::string project = writeText("Fake.dabwork", "this is no project");
  bool opened = false;
  DragDropUtility::enableDocumentDropping(
      *view, true, [&](const QUrl&, const std::string&) { opened = true; },
      [](const QUrl&, std::string* reason) {
        *reason = "The file is not a Dabwork project.";
        return false;
      });
  drop(*sessionOfFiles({project}));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !failed.empty(); }, 10s));
  EXPECT_FALSE(opened);
  EXPECT_EQ(failed, "Fake.dabwork: The file is not a Dabwork project.");
}

// --- The view operations ---

TEST_F(DragDropContextTest, TurningDroppingOffWithDraggingOnKeepsTheContext) {
  DragDropUtility::enableImageDragging(*view, true, [] { return tk::ImagePtr(); });
  ASSERT_NE(DragDropUtility::dragInteraction(*view), nullptr);
  EXPECT_EQ(DragDropUtility::context(*view), context);
  DragDropUtility::enableImageDropping(*view, false, {});
  EXPECT_EQ(DragDropUtility::dropInteraction(*view), nullptr);
  EXPECT_EQ(DragDropUtility::existingContext(*view), context);
  DragDropUtility::enableImageDragging(*view, false, {});
  EXPECT_EQ(DragDropUtility::existingContext(*view), nullptr);
  EXPECT_TRUE(tk::Interaction::of(view.get()).empty());
}

TEST_F(DragDropContextTest, ADraggedPictureIsACompletePngFileAndItsData) {
  tk::ImagePtr painting = tk::Image::fromCImage(gradient(90, 70));
  DragDropUtility::enableImageDragging(*view, true, [painting] { return painting; });
  auto drag = DragDropUtility::dragInteraction(*view);
  tk::DragSession session(nullptr, tk::Point());
  const std::vector<tk::DragItemPtr> items = context->itemsForBeginningSession(*drag, session);
  EXPECT_TRUE(context->imageIsDragging);
  ASSERT_EQ(items.size(), 2u);
  const tk::ImagePtr* local = std::any_cast<tk::ImagePtr>(&items.front()->localObject());
  ASSERT_TRUE(local);
  EXPECT_EQ(*local, painting);
  std::optional<QUrl> file;
  items.front()->itemProvider()->loadInPlaceFileRepresentation(
      tk::TypeIdentifier::kPNG, [&](const QUrl& url, bool, const tk::ItemProvider::Error&) { file = url; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return file.has_value(); }, 10s));
  const std::string path = file->toLocalFile().toStdString();
  EXPECT_TRUE(QString::fromStdString(path).startsWith(QString::fromStdString(QV::Foundation::QVFileUtility::temporaryDirectory())));
  const DecodedImage decoded = ImageDecoder::decodeFile(path);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.format, ImageFileFormat::PNG);
  EXPECT_EQ(decoded.image.Width(), 90u);
  EXPECT_TRUE(items.back()->itemProvider()->hasItemConformingToTypeIdentifier(tk::TypeIdentifier::kPNG));
  context->sessionDidEnd(*drag, session, tk::DropOperation::Copy);
  EXPECT_FALSE(context->imageIsDragging);
}

}  // namespace
}  // namespace drag_drop_context_testing
