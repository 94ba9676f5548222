#include <gtest/gtest.h>

#include <cctype>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <optional>
#include <string>

#include "foundation/CLog.h"
#include "platform/toolkit/input/ItemProvider.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/TypeIdentifier.h"

namespace tk {
namespace {

using namespace std::chrono_literals;
using Code = ItemProviderError::Code;

class ItemProviderTest : public tk::testing::ToolkitTest {
protected:
  // A small file in the test's own temporary folder.
  QUrl makeFile(const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QUrl::fromLocalFile(path);
  }
  static QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }
  // Keeps the main queue turning until done (work on other threads posts back to it).
  static void waitFor(const bool& done) { ASSERT_TRUE(MainQueue::spinUntil([&done] { return done; }, 5000ms)); }

  QTemporaryDir folder;
};

TEST_F(ItemProviderTest, DataArrivesLaterOnTheMainQueueEvenWhenTheLoaderAnswersAtOnce) {
  auto provider = ItemProvider::make();
  provider->registerDataRepresentation(TypeIdentifier::kPlainText,
                                       [](ItemProvider::DataCompletion done) { done("hello", std::nullopt); });
  std::optional<QByteArray> got;
  provider->loadDataRepresentation(TypeIdentifier::kText, [&](const QByteArray& data, const ItemProvider::Error& error) {
    EXPECT_TRUE(MainQueue::isMainThread());
    EXPECT_FALSE(error);
    got = data;
  });
  EXPECT_FALSE(got) << "never inside the call";
  MainQueue::runPending();
  EXPECT_EQ(got, QByteArray("hello"));
}

TEST_F(ItemProviderTest, FailuresArriveLaterWithTheirError) {
  auto provider = ItemProvider::make();
  provider->registerDataRepresentation(TypeIdentifier::kPNG, [](ItemProvider::DataCompletion done) {
    done({}, ItemProviderError{Code::LoadFailed, "gone"});
  });
  struct Case {
    const char* type;
    Code code;
  };
  for (const Case& c : {Case{TypeIdentifier::kImage, Code::LoadFailed}, Case{TypeIdentifier::kMovie, Code::UnavailableType}}) {
    SCOPED_TRACE(c.type);
    std::optional<ItemProviderError> error;
    bool called = false;
    provider->loadDataRepresentation(c.type, [&](const QByteArray& data, const ItemProvider::Error& e) {
      called = true;
      EXPECT_TRUE(data.isEmpty());
      error = e;
    });
    EXPECT_FALSE(called);
    MainQueue::drain();
    ASSERT_TRUE(called);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, c.code);
  }
}

TEST_F(ItemProviderTest, ALoaderThatAnswersTwiceIsHeardOnce) {
  auto provider = ItemProvider::make();
  provider->registerDataRepresentation(TypeIdentifier::kData, [](ItemProvider::DataCompletion done) {
    done("first", std::nullopt);
    done("second", std::nullopt);
  });
  QV::Foundation::CLogCapture log;
  int calls = 0;
  QByteArray got;
  provider->loadDataRepresentation(TypeIdentifier::kData, [&](const QByteArray& data, const ItemProvider::Error&) {
    ++calls;
    got = data;
  });
  MainQueue::drain();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, QByteArray("first"));
  EXPECT_EQ(log.Count("more than once"), 1);
}

TEST_F(ItemProviderTest, AFileIsTypedByItsExtensionAndNamedAfterIt) {
  struct Case {
    const char* name;
    std::string type;
    bool image, movie;
  };
  const Case cases[] = {
      {"Mohn.JPG", TypeIdentifier::kJPEG, true, false},
      {"Seerosen.heic", TypeIdentifier::kHEIC, true, false},
      {"Welle.NEF", TypeIdentifier::kRawImage, true, false},
      {"Fluss.mov", TypeIdentifier::kQuickTimeMovie, false, true},
      {"Fluss.mp4", TypeIdentifier::kMPEG4Movie, false, true},
      {"Notiz.txt", TypeIdentifier::kPlainText, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto provider = ItemProvider::withContentsOfFile(makeFile(c.name, "x"));
    ASSERT_EQ(provider->registeredTypeIdentifiers().size(), 1u);
    EXPECT_EQ(provider->registeredTypeIdentifiers().front(), c.type);
    EXPECT_EQ(provider->suggestedName(), std::string(c.name));
    EXPECT_EQ(provider->hasItemConformingToTypeIdentifier(TypeIdentifier::kImage), c.image);
    EXPECT_EQ(provider->hasItemConformingToTypeIdentifier(TypeIdentifier::kMovie), c.movie);
    EXPECT_EQ(provider->canLoadObject(ItemProvider::imageReading()), c.image);
    EXPECT_TRUE(provider->hasItemConformingToTypeIdentifier(TypeIdentifier::kData));
    EXPECT_TRUE(provider->hasItemConformingToTypeIdentifier(TypeIdentifier::kItem));
  }
}

TEST_F(ItemProviderTest, UnknownExtensionsAreDynamicUntilTheApplicationDeclaresThem) {
  // Declarations last for the process: each run of the test declares a type of its own.
  static int run = 0;
  const std::string extension = "dndtest" + std::to_string(++run);
  const std::string documentType = "test.dnd.document." + extension;
  const std::string mimeType = "application/x-" + extension;
  auto before = ItemProvider::withContentsOfFile(makeFile(QString::fromStdString("Bild." + extension), "x"));
  const std::string dynamic = before->registeredTypeIdentifiers().front();
  EXPECT_TRUE(TypeIdentifier::isDynamic(dynamic));
  std::string upper = extension;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(dynamic, TypeIdentifier::forFileExtension(upper));  // the same every time, in any case
  EXPECT_TRUE(TypeIdentifier::conformsTo(dynamic, TypeIdentifier::kData));
  EXPECT_FALSE(before->hasItemConformingToTypeIdentifier(documentType));

  ASSERT_TRUE(TypeIdentifier::declare(documentType, {TypeIdentifier::kData}, mimeType, {extension}));
  auto after = ItemProvider::withContentsOfFile(makeFile(QString::fromStdString("Bild2." + extension), "x"));
  EXPECT_EQ(after->registeredTypeIdentifiers().front(), documentType);
  EXPECT_TRUE(after->hasItemConformingToTypeIdentifier(documentType));
  EXPECT_EQ(TypeIdentifier::mimeType(documentType), mimeType);
  EXPECT_EQ(TypeIdentifier::forMimeType(mimeType), documentType);

  QV::Foundation::CLogCapture log;
  EXPECT_FALSE(TypeIdentifier::declare("dyn.mine", {}, "", {}));
  EXPECT_EQ(log.Count("TypeIdentifier"), 1);
}

TEST_F(ItemProviderTest, TypesMeetMimeTypesInOneTable) {
  EXPECT_EQ(TypeIdentifier::mimeType(TypeIdentifier::kJPEG), "image/jpeg");
  EXPECT_EQ(TypeIdentifier::forMimeType("image/jpeg"), TypeIdentifier::kJPEG);
  EXPECT_EQ(TypeIdentifier::forMimeType("IMAGE/PNG"), TypeIdentifier::kPNG);
  EXPECT_EQ(TypeIdentifier::forMimeType("video/quicktime"), TypeIdentifier::kQuickTimeMovie);
  EXPECT_EQ(TypeIdentifier::preferredFileExtension(TypeIdentifier::kJPEG), "jpeg");
  // Types without a MIME type of their own travel under one made from them, and come back.
  const std::string made = TypeIdentifier::mimeType("org.example.thing");
  EXPECT_EQ(TypeIdentifier::forMimeType(made), "org.example.thing");
  const std::string unknown = TypeIdentifier::forMimeType("application/x-never-heard");
  EXPECT_TRUE(TypeIdentifier::isDynamic(unknown));
  EXPECT_EQ(TypeIdentifier::mimeType(unknown), "application/x-never-heard");
  EXPECT_FALSE(TypeIdentifier::conformsTo(TypeIdentifier::kImage, TypeIdentifier::kJPEG));
  EXPECT_TRUE(TypeIdentifier::conformsTo(TypeIdentifier::kUTF8PlainText, TypeIdentifier::kText));
}

TEST_F(ItemProviderTest, AFileLoadsAsDataInPlaceOrAsATemporaryCopy) {
  const QUrl url = makeFile("Mohn.jpg", "jpeg bytes");
  auto provider = ItemProvider::withContentsOfFile(url);

  bool done = false;
  QByteArray data;
  provider->loadDataRepresentation(TypeIdentifier::kImage, [&](const QByteArray& d, const ItemProvider::Error& error) {
    EXPECT_TRUE(MainQueue::isMainThread());
    EXPECT_FALSE(error);
    data = d;
    done = true;
  });
  EXPECT_FALSE(done);
  waitFor(done);
  EXPECT_EQ(data, QByteArray("jpeg bytes"));

  done = false;
  QUrl inPlace;
  bool isInPlace = false;
  provider->loadInPlaceFileRepresentation(TypeIdentifier::kJPEG, [&](const QUrl& u, bool flag, const ItemProvider::Error& error) {
    EXPECT_FALSE(error);
    inPlace = u;
    isInPlace = flag;
    done = true;
  });
  EXPECT_FALSE(done);
  waitFor(done);
  EXPECT_EQ(inPlace, url);
  EXPECT_TRUE(isInPlace);

  done = false;
  QString copyPath;
  provider->loadFileRepresentation(TypeIdentifier::kJPEG, [&](const QUrl& u, const ItemProvider::Error& error) {
    EXPECT_FALSE(error);
    copyPath = u.toLocalFile();
    EXPECT_NE(copyPath, url.toLocalFile());
    EXPECT_EQ(QFileInfo(copyPath).fileName(), "Mohn.jpg");
    QFile copy(copyPath);
    EXPECT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("jpeg bytes"));
    done = true;
  });
  waitFor(done);
  EXPECT_FALSE(QFileInfo::exists(copyPath)) << "the copy goes once the completion has returned";
  EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
}

TEST_F(ItemProviderTest, DataLoadsAsAFileThatLivesWithTheProvider) {
  auto provider = ItemProvider::make();
  provider->setSuggestedName("Skizze");
  provider->registerDataRepresentation(TypeIdentifier::kPNG, [](ItemProvider::DataCompletion done) { done("png", std::nullopt); });
  bool done = false;
  QString path;
  provider->loadInPlaceFileRepresentation(TypeIdentifier::kImage, [&](const QUrl& u, bool inPlace, const ItemProvider::Error& error) {
    EXPECT_FALSE(error);
    EXPECT_FALSE(inPlace);
    path = u.toLocalFile();
    done = true;
  });
  waitFor(done);
  EXPECT_EQ(QFileInfo(path).fileName(), "Skizze.png");
  EXPECT_TRUE(QFileInfo::exists(path));
  provider.reset();
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ItemProviderTest, AMissingFileFailsOnTheMainQueue) {
  const QUrl url = makeFile("weg.png", "x");
  auto provider = ItemProvider::withContentsOfFile(url);
  QFile::remove(url.toLocalFile());
  QV::Foundation::CLogCapture log;
  bool done = false;
  std::optional<ItemProviderError> error;
  provider->loadDataRepresentation(TypeIdentifier::kPNG, [&](const QByteArray&, const ItemProvider::Error& e) {
    EXPECT_TRUE(MainQueue::isMainThread());
    error = e;
    done = true;
  });
  waitFor(done);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, Code::LoadFailed);
}

TEST_F(ItemProviderTest, ObjectsAreReadFromTheirTypes) {
  auto file = ItemProvider::withContentsOfFile(makeFile("blau.png", png(5, 3)));
  bool done = false;
  ImagePtr image;
  file->loadObject(ItemProvider::imageReading(), [&](const std::any& object, const ItemProvider::Error& error) {
    EXPECT_FALSE(error);
    image = std::any_cast<ImagePtr>(object);
    done = true;
  });
  waitFor(done);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels().size(), QSize(5, 3));

  // Bytes that are no image fail to make one.
  QV::Foundation::CLogCapture log;
  auto broken = ItemProvider::withContentsOfFile(makeFile("kaputt.png", "not a png"));
  done = false;
  std::optional<ItemProviderError> error;
  broken->loadObject(ItemProvider::imageReading(), [&](const std::any& object, const ItemProvider::Error& e) {
    EXPECT_FALSE(object.has_value());
    error = e;
    done = true;
  });
  waitFor(done);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, Code::UnexpectedValue);

  // An image provider gives its own image to image readers, and strings and URLs read as theirs.
  auto own = Image::make(QImage(2, 2, QImage::Format_ARGB32));
  auto imageProvider = ItemProvider::withImage(own);
  EXPECT_FALSE(imageProvider->canLoadObject(ItemProvider::stringReading()));
  auto text = ItemProvider::withString("Sonnenblumen");
  auto link = ItemProvider::withURL(QUrl("https://example.org/x"));
  EXPECT_FALSE(text->canLoadObject(ItemProvider::urlReading()));
  int arrived = 0;
  imageProvider->loadObject(ItemProvider::imageReading(), [&](const std::any& object, const ItemProvider::Error&) {
    EXPECT_EQ(std::any_cast<ImagePtr>(object), own);
    ++arrived;
  });
  text->loadObject(ItemProvider::stringReading(), [&](const std::any& object, const ItemProvider::Error&) {
    EXPECT_EQ(std::any_cast<std::string>(object), "Sonnenblumen");
    ++arrived;
  });
  link->loadObject(ItemProvider::urlReading(), [&](const std::any& object, const ItemProvider::Error&) {
    EXPECT_EQ(std::any_cast<QUrl>(object), QUrl("https://example.org/x"));
    ++arrived;
  });
  EXPECT_EQ(arrived, 0);
  ASSERT_TRUE(MainQueue::spinUntil([&] { return arrived == 3; }, 5000ms));
}

TEST_F(ItemProviderTest, BadRegistrationsAreRefused) {
  auto provider = ItemProvider::make();
  QV::Foundation::CLogCapture log;
  provider->registerDataRepresentation("", [](ItemProvider::DataCompletion) {});
  provider->registerFileRepresentation(TypeIdentifier::kPNG, false, nullptr);
  EXPECT_EQ(log.Count("ItemProvider"), 2);
  EXPECT_TRUE(provider->registeredTypeIdentifiers().empty());
}

}  // namespace
}  // namespace tk
