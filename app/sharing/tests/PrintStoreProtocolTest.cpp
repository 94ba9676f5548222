#include "app/sharing/PrintStoreProtocol.h"
#include "app/sharing/PrintStoreSettings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace print_store_protocol_testing {
namespace {

QByteArray golden(const char* name) {
  QFile file(QString(DABWORK_SHARING_TEST_DIR) + "/" + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// A few bytes in the place of a picture, holding a line end and two hyphens as a picture may.
QByteArray pictureBytes() {
  const char bytes[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\r\n--\xFF\xD9";
  return QByteArray(bytes, sizeof bytes - 1);
}

TEST(PrintStoreProtocolTest, PrintUploadBodyHoldsTheTokenBeforeThePictureByteForByte) {
  const QByteArray body = PrintStoreProtocol::multipartBody({{"token", "token-4f2a9c"}}, pictureBytes());
  EXPECT_EQ(body, golden("PrintUploadBody.golden"));
  EXPECT_LT(body.indexOf("name=\"token\""), body.indexOf("name=\"image\""));
}

TEST(PrintStoreProtocolTest, PreviewUploadBodyHoldsOnlyThePictureAndTheClosingLine) {
  EXPECT_EQ(PrintStoreProtocol::multipartBody({}, pictureBytes()), golden("PreviewUploadBody.golden"));
}

TEST(PrintStoreProtocolTest, BodyWithoutPictureHoldsTheFieldsAndTheClosingLine) {
  EXPECT_EQ(PrintStoreProtocol::multipartBody({}, QByteArray()), "--" + QByteArray(PrintStoreProtocol::kBoundary) + "--\r\n");
  EXPECT_EQ(PrintStoreProtocol::multipartBody({{"token", "t"}}, QByteArray()),
            "------------------------------424803ff66c6\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nt\r\n"
            "------------------------------424803ff66c6--\r\n");
}

TEST(PrintStoreProtocolTest, BoundaryAndContentType) {
  EXPECT_EQ(std::string(PrintStoreProtocol::kBoundary).size(), 40u);
  EXPECT_EQ(std::string(PrintStoreProtocol::kBoundary).find_first_not_of('-'), 28u);
  EXPECT_EQ(PrintStoreProtocol::multipartContentType(), "multipart/form-data; boundary=----------------------------424803ff66c6");
}

TEST(PrintStoreProtocolTest, AddressesTruncateThePixelSizeAndCarryNoKey) {
  const QUrl origin("https://store.example");
  EXPECT_EQ(PrintStoreProtocol::productLookupUrl(origin, tk::Size(400.9, 300.2)).toString(),
            "https://store.example/api/store/products/400/300");
  EXPECT_EQ(PrintStoreProtocol::previewUploadUrl(origin).toString(), "https://store.example/api/push/preview");
  EXPECT_EQ(PrintStoreProtocol::printUploadUrl(origin).toString(), "https://store.example/api/push/print");
  EXPECT_EQ(PrintStoreProtocol::orderPageUrl(origin, "abc123", tk::Size(400.9, 300.2)).toString(),
            "https://store.example/loader/abc123/400/300");
  const QUrl local("http://127.0.0.1:8123");
  EXPECT_EQ(PrintStoreProtocol::productLookupUrl(local, tk::Size(1700, 1275)).toString(),
            "http://127.0.0.1:8123/api/store/products/1700/1275");
}

TEST(PrintStoreProtocolTest, TokenIsOnePathSegment) {
  const QUrl url = PrintStoreProtocol::orderPageUrl(QUrl("https://store.example"), "../../evil?x=1#y", tk::Size(10, 20));
  EXPECT_EQ(url.host(), "store.example");
  EXPECT_FALSE(url.hasQuery());
  EXPECT_FALSE(url.hasFragment());
  EXPECT_EQ(url.toString(QUrl::FullyEncoded), "https://store.example/loader/..%2F..%2Fevil%3Fx%3D1%23y/10/20");
}

TEST(PrintStoreProtocolTest, SameOrigin) {
  const QUrl origin("http://127.0.0.1:8123");
  EXPECT_TRUE(PrintStoreProtocol::isSameOrigin(QUrl("http://127.0.0.1:8123/loader/t/1/2"), origin));
  EXPECT_FALSE(PrintStoreProtocol::isSameOrigin(QUrl("http://127.0.0.1:8124/"), origin));
  EXPECT_FALSE(PrintStoreProtocol::isSameOrigin(QUrl("https://127.0.0.1:8123/"), origin));
  EXPECT_FALSE(PrintStoreProtocol::isSameOrigin(QUrl("http://localhost:8123/"), origin));
  EXPECT_FALSE(PrintStoreProtocol::isSameOrigin(QUrl("null"), origin));
  EXPECT_FALSE(PrintStoreProtocol::isSameOrigin(QUrl("http://127.0.0.1:8123/"), QUrl()));
  EXPECT_TRUE(PrintStoreProtocol::isSameOrigin(QUrl("https://store.example:443/x"), QUrl("https://store.example")));
}

TEST(PrintStoreProtocolTest, StatusAndConnectionErrors) {
  for (int status : {201, 404, 500}) {
    const AppError error = PrintStoreProtocol::statusError(status);
    EXPECT_EQ(error.domain, "HTTP Property Status Code");
    EXPECT_EQ(error.code, status);
    EXPECT_EQ(error.localizedDescription, "Server returned status code " + std::to_string(status));
  }
  const AppError offline = PrintStoreProtocol::offlineError();
  EXPECT_EQ(offline.code, -1009);
  EXPECT_EQ(offline.localizedDescription, "The Internet connection appears to be offline.");
  EXPECT_EQ(PrintStoreProtocol::timedOutError().code, -1001);
  EXPECT_EQ(PrintStoreProtocol::notSetUpError().domain, PrintStoreProtocol::kPrintStoreErrorDomain);
  EXPECT_FALSE(PrintStoreProtocol::refusedMessageError().localizedDescription.empty());
}

TEST(PrintStoreProtocolTest, PageMessagesArePercentEscapedJsonWithAnEvent) {
  struct Case {
    const char* body;
    bool valid;
    const char* event;
  };
  for (const Case& c : {Case{"%7B%22event%22%3A%22userCancelStore%22%7D", true, "userCancelStore"},
                        Case{R"({"event":"userChangedSize","args":{"width":16,"height":"20"}})", true, "userChangedSize"},
                        Case{"%7B%22event%22%3A%22caf%C3%A9%22%7D", true, "caf\xC3\xA9"},
                        Case{"not json", false, ""}, Case{"[1,2]", false, ""}, Case{R"({"event": 7})", false, ""},
                        Case{R"({"args": {}})", false, ""}, Case{"", false, ""}}) {
    const auto message = PrintStoreProtocol::parsePageMessage(QString::fromUtf8(c.body));
    EXPECT_EQ(message.has_value(), c.valid) << c.body;
    if (message) {
      EXPECT_EQ(message->event, c.event);
    }
  }
  const auto size = PrintStoreProtocol::parsePageMessage(R"({"event":"userChangedSize","args":{"width":16,"height":"20"}})");
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->args.value("width").toInt(), 16);
  EXPECT_EQ(size->args.value("height").toString(), "20");
  EXPECT_TRUE(PrintStoreProtocol::parsePageMessage(R"({"event":"x","args":5})")->args.isEmpty());
}

TEST(PrintStoreProtocolTest, ScriptsCarryTheirValuesJsonEncoded) {
  EXPECT_EQ(PrintStoreProtocol::setValueScript("size", "16|20"),
            "(function() { var element = document.getElementById(\"size\"); if (element) element.value = \"16|20\"; })()");
  const QString hostile = PrintStoreProtocol::setValueScript("frame", "\"; alert(1); \"\n</script>");
  EXPECT_TRUE(hostile.contains(R"(element.value = "\"; alert(1); \"\n</script>";)")) << hostile.toStdString();
  EXPECT_TRUE(PrintStoreProtocol::valueScript("product").contains("document.getElementById(\"product\")"));
  EXPECT_TRUE(PrintStoreProtocol::changeEventScript("edge").contains("\"change\""));
  const QString press = PrintStoreProtocol::checkoutContinueScript();
  EXPECT_LT(press.indexOf("mouseover"), press.indexOf("mousedown"));
  EXPECT_LT(press.indexOf("mousedown"), press.indexOf("'click'"));
  EXPECT_LT(press.indexOf("'click'"), press.indexOf("mouseup"));
}

TEST(PrintStoreProtocolTest, StoreOriginComesOnlyFromAUsableAddress) {
  struct Case {
    const char* address;
    const char* origin;
    // The origin while the tests allow plain http to loopback.
    const char* originWithLoopbackHttp;
  };
  for (const Case& c : {Case{"https://store.example", "https://store.example", "https://store.example"},
                        Case{"https://store.example/", "https://store.example", "https://store.example"},
                        Case{" https://Store.Example:8443 ", "https://store.example:8443", "https://store.example:8443"},
                        Case{"https://127.0.0.1:9443", "https://127.0.0.1:9443", "https://127.0.0.1:9443"},
                        Case{"http://127.0.0.1:9000", "", "http://127.0.0.1:9000"},
                        Case{"http://127.1.2.3", "", "http://127.1.2.3"},
                        Case{"http://localhost:9000", "", "http://localhost:9000"},
                        Case{"HTTP://LocalHost:9000", "", "http://localhost:9000"},
                        Case{"http://[::1]:9000", "", "http://[::1]:9000"},
                        Case{"http://store.example", "", ""}, Case{"http://192.168.1.20:9000", "", ""},
                        Case{"http://localhost.store.example", "", ""}, Case{"ftp://127.0.0.1", "", ""},
                        Case{"ftp://store.example", "", ""}, Case{"", "", ""}, Case{"store.example", "", ""},
                        Case{"https://user:pw@store.example", "", ""}, Case{"https://store.example/shop", "", ""},
                        Case{"https://store.example/?k=1", "", ""}, Case{"https://store.example/#x", "", ""},
                        Case{"file:///etc/passwd", "", ""}}) {
    EXPECT_EQ(PrintStoreSettings::storeOrigin(c.address).toString(), c.origin) << c.address;
    PrintStoreSettings::allowLoopbackHttpForTesting(true);
    EXPECT_EQ(PrintStoreSettings::storeOrigin(c.address).toString(), c.originWithLoopbackHttp)
        << c.address << " (loopback http allowed)";
    PrintStoreSettings::allowLoopbackHttpForTesting(false);
  }
}

TEST(PrintStoreProtocolTest, AStoreOverPlainHttpIsNotSetUp) {
  PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>("http://127.0.0.1:9000", "key"));
  EXPECT_FALSE(PrintStoreSettings::storeConfigured());
  PrintStoreSettings::allowLoopbackHttpForTesting(true);
  EXPECT_TRUE(PrintStoreSettings::storeConfigured());
  PrintStoreSettings::allowLoopbackHttpForTesting(false);
  PrintStoreSettings::install(nullptr);
}

TEST(PrintStoreProtocolTest, NoStoreIsSetUpUntilTheSettingsNameOne) {
  PrintStoreSettings::install(nullptr);
  EXPECT_FALSE(PrintStoreSettings::storeConfigured());
  PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>("", "key"));
  EXPECT_FALSE(PrintStoreSettings::storeConfigured());
  PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>("https://store.example", "key"));
  EXPECT_TRUE(PrintStoreSettings::storeConfigured());
  EXPECT_EQ(PrintStoreSettings::installed()->printStoreKey(), "key");
  PrintStoreSettings::install(nullptr);
}

}  // namespace
}  // namespace print_store_protocol_testing
