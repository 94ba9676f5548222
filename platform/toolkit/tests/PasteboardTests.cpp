#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <functional>
#include <string>

#include "foundation/CLog.h"
#include "platform/toolkit/input/ItemProvider.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/TypeIdentifier.h"

namespace tk {
namespace {

class PasteboardTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    Pasteboard::general().clear();
  }
  void TearDown() override {
    Pasteboard::general().clear();
    ToolkitTest::TearDown();
  }

  static QImage picture() {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 10));
    return image;
  }
  static QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
  }
};

TEST_F(PasteboardTest, WhatIsWrittenReadsBackOfItsKindOnly) {
  Pasteboard& board = Pasteboard::general();
  struct Case {
    const char* name;
    std::function<void()> write;
    bool strings, urls, images;
    std::string type;
  };
  const Case cases[] = {
      {"text", [&] { board.setString("Seerosen"); }, true, false, false, TypeIdentifier::kUTF8PlainText},
      {"url", [&] { board.setURL(QUrl("https://example.org/a b")); }, false, true, false, TypeIdentifier::kURL},
      {"file url", [&] { board.setURL(QUrl::fromLocalFile("/tmp/x.png")); }, false, true, false, TypeIdentifier::kFileURL},
      {"image", [&] { board.setImage(Image::make(picture())); }, false, false, true, TypeIdentifier::kPNG},
      {"jpeg data", [&] { board.setData(encoded(picture(), "JPEG"), TypeIdentifier::kJPEG); }, false, false, true,
       TypeIdentifier::kJPEG},
      {"movie data", [&] { board.setData("moov", TypeIdentifier::kQuickTimeMovie); }, false, false, false,
       TypeIdentifier::kQuickTimeMovie},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    EXPECT_EQ(board.hasStrings(), c.strings);
    EXPECT_EQ(board.hasURLs(), c.urls);
    EXPECT_EQ(board.hasImages(), c.images);
    ASSERT_EQ(board.types().size(), 1u);
    EXPECT_EQ(board.types().front(), c.type);
    EXPECT_EQ(board.numberOfItems(), 1u);
  }
}

TEST_F(PasteboardTest, ValuesSurviveTheRoundTrip) {
  Pasteboard& board = Pasteboard::general();
  board.setString("Tag und Nacht");
  EXPECT_EQ(board.string(), "Tag und Nacht");
  EXPECT_EQ(board.data(TypeIdentifier::kPlainText), QByteArray("Tag und Nacht"));

  board.setURLs({QUrl("https://example.org/1"), QUrl::fromLocalFile("/tmp/two.jpg")});
  ASSERT_EQ(board.urls().size(), 2u);
  EXPECT_EQ(board.url(), QUrl("https://example.org/1"));
  EXPECT_EQ(board.items().size(), 2u);
  EXPECT_FALSE(board.string().has_value());

  board.setImage(Image::make(picture()));
  ImagePtr image = board.image();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels().size(), QSize(6, 4));
  EXPECT_EQ(QColor(image->pixels().pixel(2, 2)), QColor(200, 40, 10));
  // An image is offered as the data of image types on request.
  ImagePtr fromPNG = ItemProvider::imageFromData(board.data(TypeIdentifier::kPNG).value_or(QByteArray()));
  ASSERT_TRUE(fromPNG);
  EXPECT_EQ(fromPNG->pixels().size(), QSize(6, 4));

  const QByteArray jpeg = encoded(picture(), "JPEG");
  board.setData(jpeg, TypeIdentifier::kJPEG);
  EXPECT_EQ(board.data(TypeIdentifier::kJPEG), jpeg);
  EXPECT_EQ(board.data(TypeIdentifier::kImage), jpeg);  // a JPEG is an image
  EXPECT_FALSE(board.data(TypeIdentifier::kPNG).has_value());
  ASSERT_TRUE(board.image());
  EXPECT_EQ(board.image()->pixels().size(), QSize(6, 4));

  board.setData("moov", TypeIdentifier::kQuickTimeMovie);
  EXPECT_EQ(board.data(TypeIdentifier::kMovie), QByteArray("moov"));
  EXPECT_FALSE(board.image());
}

TEST_F(PasteboardTest, TheChangeCountCountsOurWritesAndOtherApplicationsCopies) {
  Pasteboard& board = Pasteboard::general();
  const long start = board.changeCount();
  board.setString("one");
  board.setImage(Image::make(picture()));
  EXPECT_EQ(board.changeCount(), start + 2);
  // Someone else writes to the clipboard.
  QGuiApplication::clipboard()->setText("from elsewhere");
  EXPECT_EQ(board.changeCount(), start + 3);
  EXPECT_EQ(board.string(), "from elsewhere");
  // Reading changes nothing.
  (void)board.items();
  EXPECT_EQ(board.changeCount(), start + 3);
}

TEST_F(PasteboardTest, DataWithoutATypeIsRefused) {
  Pasteboard& board = Pasteboard::general();
  board.setString("kept");
  const long before = board.changeCount();
  QV::Foundation::CLogCapture log;
  board.setData("bytes", "");
  EXPECT_EQ(log.Count("Pasteboard"), 1);
  EXPECT_EQ(board.changeCount(), before);
  EXPECT_EQ(board.string(), "kept");
  EXPECT_FALSE(board.data("").has_value());
}

TEST_F(PasteboardTest, ItemsWriteTheFirstItemAndEveryURL) {
  Pasteboard& board = Pasteboard::general();
  board.setItems({{{TypeIdentifier::kUTF8PlainText, "first"}, {TypeIdentifier::kURL, "https://example.org/a"}},
                  {{TypeIdentifier::kUTF8PlainText, "second"}, {TypeIdentifier::kURL, "https://example.org/b"}}});
  EXPECT_EQ(board.urls().size(), 2u);
  EXPECT_EQ(board.data(TypeIdentifier::kPlainText), QByteArray("first"));
}

TEST_F(PasteboardTest, AnImageWithItsItemIsOneWriteOfEveryRepresentation) {
  Pasteboard& board = Pasteboard::general();
  const long before = board.changeCount();
  const QByteArray png = encoded(picture(), "PNG");
  board.setImage(Image::make(picture()),
                 {{TypeIdentifier::kPNG, png}, {TypeIdentifier::kFileURL, "file:///tmp/picture.png"}});
  EXPECT_EQ(board.changeCount(), before + 1);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasImage());
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-qt-image")));
  EXPECT_EQ(mime->data(QStringLiteral("image/png")), png);
  EXPECT_EQ(board.urls(), (std::vector<QUrl>{QUrl("file:///tmp/picture.png")}));
  ASSERT_TRUE(board.hasImages());
  EXPECT_EQ(board.image()->pixels().size(), QSize(6, 4));
  // Without an image only the item is written.
  board.setImage(nullptr, {{TypeIdentifier::kUTF8PlainText, "alone"}});
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)->hasImage());
  EXPECT_EQ(board.string(), std::optional<std::string>("alone"));
}

}  // namespace
}  // namespace tk
