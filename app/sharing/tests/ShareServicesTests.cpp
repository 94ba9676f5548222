#include "app/sharing/ShareServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/media/VideoAsset.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/sharing/ComposeViewController.h"
#include "app/sharing/MailLauncher.h"
#include "app/sharing/TwitterVideoUpload.h"
#include "app/sharing/tests/FakeSocialServer.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/controls/TextView.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingSharePresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace share_services_testing {
namespace {

using social_server_testing::FakeSocialServer;
using social_server_testing::httpResponse;
using social_server_testing::ReceivedRequest;
using tk::testing::RecordingAlertPresenter;

class RecordingMailLauncher : public MailLauncher {
public:
  bool canSendMail() const override { return available; }
  bool send(const MailMessage& message) override {
    sent.push_back(message);
    return sendSucceeds;
  }
  bool available = true;
  bool sendSucceeds = true;
  std::vector<MailMessage> sent;
};

class FakeAccounts : public ShareServiceAccounts {
public:
  std::optional<SocialAccount> accountForService(const std::string& service) const override {
    const auto found = accounts.find(service);
    if (found == accounts.end()) return std::nullopt;
    return found->second;
  }
  std::map<std::string, SocialAccount> accounts;
};

class SaveTypeReader : public AppSettingsReader {
public:
  explicit SaveTypeReader(int type) : m_type(type) {}
  bool useNativeVideoFramerate() const override { return false; }
  std::string videoExportFormat() const override { return "h264"; }
  int saveType() const override { return m_type; }

private:
  int m_type;
};

SocialAccount accountFor(const std::string& service, const QUrl& host = QUrl("https://upload.example.com")) {
  SocialAccount account;
  account.service = service;
  account.username = "painter";
  account.uploadAddress = host;
  account.apiAddress = host;
  account.webAddress = QUrl(QString::fromStdString("https://" + service + ".example.com/"));
  account.accessKey = "secret-" + service;
  return account;
}

class ShareServicesTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ErrorUtility::sharedInstance().resetForTesting();
    alerts = RecordingAlertPresenter::install(&previousAlerts);
    window = tk::Window::make(tk::Rect(0, 0, 800, 600));
    root = tk::ViewController::make();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    launcher = std::make_shared<RecordingMailLauncher>();
    previousLauncher = MailLauncher::setShared(launcher);
    accounts = std::make_shared<FakeAccounts>();
    ShareServiceAccounts::install(accounts);
    tk::Application::shared().setURLOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    ImageMetadataUtility::setPicturesDirectoryForTesting(pictures.path().toStdString());
    services.setPresentingViewController(root);
  }
  void TearDown() override {
    ImageMetadataUtility::setPicturesDirectoryForTesting({});
    tk::Application::shared().setURLOpener({});
    ShareServiceAccounts::install(nullptr);
    AppSettingsReader::install(nullptr);
    MailLauncher::setShared(previousLauncher);
    tk::AlertPresenter::setShared(previousAlerts);
    ErrorUtility::sharedInstance().resetForTesting();
    ToolkitTest::TearDown();
  }

  // Shares a picture to a Twitter account at address, and answers the compose sheet that shows (null: none).
  ComposeViewController* composeSheetForTwitterAt(const QUrl& address) {
    accounts->accounts["Twitter"] = accountFor("Twitter", address);
    services.shareToTwitter(picture());
    tk::MainQueue::drain();
    advance(1.0);
    return dynamic_cast<ComposeViewController*>(root->presentedViewController());
  }
  static tk::ImagePtr picture(int width = 12, int height = 8) {
    QImage pixels(width, height, QImage::Format_RGB32);
    pixels.fill(QColor(200, 40, 40));
    return tk::Image::make(pixels);
  }
  // A poster image carrying a movie file of a few bytes.
  tk::ImagePtr moviePicture() {
    moviePath = folder.filePath("painted.mov").toStdString();
    QFile file(QString::fromStdString(moviePath));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not really a movie, but its bytes");
    file.close();
    tk::ImagePtr poster = picture();
    poster->setAssociatedValue(std::make_shared<VideoAsset>(moviePath, VideoFileReader::Facts()));
    return poster;
  }
  // The share error alert showing now, as (domain's message) text; empty when none.
  std::string shareErrorShown() const {
    const tk::AlertControllerPtr alert = alerts->current();
    if (!alert) return {};
    EXPECT_EQ(alert->title(), "Share Error");
    return alert->message();
  }
  static std::string fileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
  }

  QTemporaryDir folder;
  QTemporaryDir pictures;
  std::shared_ptr<RecordingAlertPresenter> alerts;
  std::shared_ptr<tk::AlertPresenter> previousAlerts;
  std::shared_ptr<tk::Window> window;
  tk::ViewControllerPtr root;
  std::shared_ptr<RecordingMailLauncher> launcher;
  std::shared_ptr<MailLauncher> previousLauncher;
  std::shared_ptr<FakeAccounts> accounts;
  std::vector<QUrl> opened;
  std::string moviePath;
  ShareServices services;
};

// --- Availability and errors ---

TEST_F(ShareServicesTest, TheErrorsNameTheServiceWithCodeOne) {
  const AppError mail = ShareServices::errorForService("Mail");
  EXPECT_EQ(mail.domain, "Mail");
  EXPECT_EQ(mail.code, 1);
  EXPECT_EQ(mail.localizedDescription,
            "Could not send mail. Make sure you have mail configured on your device and have an active internet "
            "connection.");
  EXPECT_EQ(ShareServices::errorForService("Messages").localizedDescription,
            "Messages not available. Message sharing may not be supported on this device or is not available at "
            "this time.");
  EXPECT_EQ(ShareServices::errorForService("Facebook").localizedDescription,
            "Facebook is not available. To share with Facebook, make sure you have Facebook installed on your "
            "device.");
  EXPECT_EQ(ShareServices::errorForService("Twitter").localizedDescription,
            "Twitter is not available. To share with Twitter, make sure you have Twitter installed on your device.");
  EXPECT_EQ(ShareServices::errorForService("Instagram").localizedDescription,
            "Instagram is not available. To share with Instagram, make sure you have Instagram installed on your "
            "device.");
  EXPECT_EQ(ShareServices::errorForService("Instagram").domain, "Instagram");
}

TEST_F(ShareServicesTest, WithoutAccountsOnlyMailIsOffered) {
  EXPECT_EQ(ShareServices::offeredServices(), (std::vector<std::string>{"Mail"}));
  EXPECT_FALSE(ShareServices::userHasAccessToTwitter());
  launcher->available = false;
  EXPECT_TRUE(ShareServices::offeredServices().empty());
  ShareServiceAccounts::install(nullptr);
  EXPECT_FALSE(ShareServices::isServiceAvailable("Twitter"));
}

TEST_F(ShareServicesTest, AServiceWithAnAccountInTheSettingsIsOffered) {
  accounts->accounts["Twitter"] = accountFor("Twitter");
  accounts->accounts["Instagram"] = accountFor("Instagram");
  EXPECT_EQ(ShareServices::offeredServices(), (std::vector<std::string>{"Twitter", "Instagram", "Mail"}));
  EXPECT_TRUE(ShareServices::userHasAccessToTwitter());
  EXPECT_FALSE(ShareServices::isServiceAvailable("Messages")) << "no message service on the desktop";
}

TEST_F(ShareServicesTest, AnAccountThatIsNotUsableIsNoAccount) {
  SocialAccount cleartext = accountFor("Twitter", QUrl("http://upload.example.com"));
  accounts->accounts["Twitter"] = cleartext;
  EXPECT_FALSE(ShareServices::isServiceAvailable("Twitter"));
  SocialAccount keyless = accountFor("Facebook");
  keyless.accessKey.clear();
  accounts->accounts["Facebook"] = keyless;
  EXPECT_FALSE(ShareServices::isServiceAvailable("Facebook"));
}

TEST_F(ShareServicesTest, ServicesThatCannotBeUsedShowTheirShareError) {
  services.shareToTwitter(picture());
  EXPECT_EQ(shareErrorShown(), ShareServices::errorForService("Twitter").localizedDescription);
  ASSERT_TRUE(alerts->tap("OK"));
  tk::MainQueue::drain();

  services.shareToFacebook(picture());
  EXPECT_EQ(shareErrorShown(), ShareServices::errorForService("Facebook").localizedDescription);
  ASSERT_TRUE(alerts->tap("OK"));
  tk::MainQueue::drain();

  services.shareToInstagram(picture());
  EXPECT_EQ(shareErrorShown(), ShareServices::errorForService("Instagram").localizedDescription);
  ASSERT_TRUE(alerts->tap("OK"));
  tk::MainQueue::drain();

  services.shareToMessage(picture());
  EXPECT_EQ(shareErrorShown(), ShareServices::errorForService("Messages").localizedDescription);
  EXPECT_TRUE(launcher->sent.empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(ShareServicesTest, AMovieThroughMessagesShowsTheMessagesError) {
  services.shareToMessage(moviePicture());
  EXPECT_EQ(shareErrorShown(), ShareServices::errorForService("Messages").localizedDescription);
}

// --- Mail ---

TEST_F(ShareServicesTest, MailThatCannotBeSentShowsTheMailError) {
  launcher->available = false;
  services.shareToEmail(picture());
  EXPECT_EQ(shareErrorShown(), ShareServices::errorForService("Mail").localizedDescription);
  EXPECT_TRUE(launcher->sent.empty());
}

TEST_F(ShareServicesTest, WithSaveTypeJpegTheMailedFileIsAJpegNamedDabworkJpg) {
  services.shareToEmail(picture(12, 8));
  ASSERT_EQ(launcher->sent.size(), 1u);
  const MailMessage& message = launcher->sent.front();
  ASSERT_EQ(message.attachments.size(), 1u);
  const std::string& path = message.attachments.front();
  EXPECT_EQ(fileName(path), "Dabwork.jpg");
  EXPECT_EQ(QImageReader(QString::fromStdString(path)).format(), "jpeg");
  EXPECT_EQ(QImageReader(QString::fromStdString(path)).size(), QSize(12, 8));
  EXPECT_EQ(QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name(), "image/jpeg");
  EXPECT_EQ(ShareServices::mailMimeType(0), "image/jpeg");
  EXPECT_EQ(message.body, "Created with Dabwork\nhttps://www.dabwork.app/store");
  EXPECT_EQ(alerts->current(), nullptr);
}

TEST_F(ShareServicesTest, WithSaveTypeTiffTheMailedFileIsATiffNamedDabworkTiff) {
  AppSettingsReader::install(std::make_shared<SaveTypeReader>(2));
  services.shareToEmail(picture());
  ASSERT_EQ(launcher->sent.size(), 1u);
  const std::string& path = launcher->sent.front().attachments.front();
  EXPECT_EQ(fileName(path), "Dabwork.tiff");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray header = file.read(4);
  EXPECT_TRUE(header == QByteArray("II*\0", 4) || header == QByteArray("MM\0*", 4)) << header.toHex().toStdString();
  EXPECT_EQ(QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name(), "image/tiff");
  EXPECT_EQ(ShareServices::mailMimeType(2), "image/tiff");
}

TEST_F(ShareServicesTest, AnyOtherSaveTypeMailsATiffToo) {
  AppSettingsReader::install(std::make_shared<SaveTypeReader>(1));
  services.shareToEmail(picture());
  ASSERT_EQ(launcher->sent.size(), 1u);
  EXPECT_EQ(fileName(launcher->sent.front().attachments.front()), "Dabwork.tiff");
  EXPECT_EQ(ShareServices::mailMimeType(1), "image/tiff");
}

TEST_F(ShareServicesTest, TwoMailsInARowKeepTheirOwnFiles) {
  services.shareToEmail(picture(12, 8));
  services.shareToEmail(picture(6, 4));
  ASSERT_EQ(launcher->sent.size(), 2u);
  const std::string first = launcher->sent[0].attachments.front();
  const std::string second = launcher->sent[1].attachments.front();
  EXPECT_NE(first, second);
  EXPECT_EQ(QImageReader(QString::fromStdString(first)).size(), QSize(12, 8));
  EXPECT_EQ(QImageReader(QString::fromStdString(second)).size(), QSize(6, 4));
}

TEST_F(ShareServicesTest, AMovieIsMailedAsDabworkMov) {
  services.shareToEmail(moviePicture());
  ASSERT_EQ(launcher->sent.size(), 1u);
  const std::string& path = launcher->sent.front().attachments.front();
  EXPECT_EQ(fileName(path), "Dabwork.mov");
  QFile copy(QString::fromStdString(path));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "not really a movie, but its bytes");
}

TEST_F(ShareServicesTest, AMailHandlerThatDoesNotStartShowsTheMailError) {
  launcher->sendSucceeds = false;
  services.shareToEmail(picture());
  EXPECT_EQ(launcher->sent.size(), 1u);
  EXPECT_EQ(shareErrorShown(), ShareServices::errorForService("Mail").localizedDescription);
}

TEST_F(ShareServicesTest, AWrittenImageCarriesTheSharingMetadata) {
  QVariantMap metadata;
  metadata.insert("{MakerNote}", QVariantMap{{"11", "burst"}});
  const std::string path = ShareServices::writeImage(picture(), "Lake", &metadata, 1, folder.path().toStdString());
  EXPECT_EQ(fileName(path), "Lake.png");
  EXPECT_EQ(QImageReader(QString::fromStdString(path)).format(), "png");
  EXPECT_EQ(ShareServices::writeImage(nullptr, "Lake", nullptr, 0, folder.path().toStdString()), "");
  EXPECT_EQ(ShareServices::writeImage(picture(), "Lake", nullptr, 7, folder.path().toStdString()), "")
      << "a type without a writer";
}

// --- Compose sheets ---

TEST_F(ShareServicesTest, ATwitterPictureOpensTheComposeSheetWithTextPictureAndAddress) {
  accounts->accounts["Twitter"] = accountFor("Twitter");
  std::vector<ShareServices::ComposeRequest> requests;
  services.setComposePresenter([&requests](const ShareServices::ComposeRequest& request) { requests.push_back(request); });
  const tk::ImagePtr image = picture();
  services.shareToTwitter(image);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].service, "Twitter");
  EXPECT_EQ(requests[0].initialText, "Created with Dabwork");
  EXPECT_EQ(requests[0].image, image);
  EXPECT_EQ(requests[0].url, QUrl("https://www.dabwork.app/store"));
  EXPECT_EQ(requests[0].account.username, "painter");
  EXPECT_TRUE(requests[0].post);
}

TEST_F(ShareServicesTest, PostingATwitterPictureUploadsAJpegAndTheStatus) {
  FakeSocialServer server([](const ReceivedRequest& request, int) -> std::optional<QByteArray> {
    if (request.path.endsWith("/1.1/statuses/update.json")) return httpResponse(200, "{}");
    return httpResponse(200, R"({"media_id_string":"42"})");
  });
  accounts->accounts["Twitter"] = accountFor("Twitter", server.url(""));
  std::optional<ShareServices::ComposeRequest> request;
  services.setComposePresenter([&request](const ShareServices::ComposeRequest& made) { request = made; });
  services.shareToTwitter(picture(10, 6));
  ASSERT_TRUE(request && request->post);

  int doneCalls = 0;
  bool posted = false;
  request->post("My lake", [&](bool success, const std::string&) {
    ++doneCalls;
    posted = success;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return doneCalls > 0; }, std::chrono::milliseconds(20'000)));
  EXPECT_TRUE(posted);
  ASSERT_EQ(server.requests().size(), 2u);
  const ReceivedRequest& upload = server.requests()[0];
  EXPECT_EQ(upload.path, "/1.1/media/upload.json");
  EXPECT_TRUE(upload.multipartHeaders("media").contains("image/jpeg")) << upload.multipartHeaders("media").toStdString();
  QImage sent;
  ASSERT_TRUE(sent.loadFromData(upload.multipartField("media"), "JPEG"));
  EXPECT_EQ(sent.size(), QSize(10, 6));
  EXPECT_EQ(upload.headers.value("authorization"), "Bearer secret-Twitter");
  EXPECT_EQ(server.requests()[1].body, "status=My%20lake&media_ids=42");
}

TEST_F(ShareServicesTest, AFailedPictureUploadPostsNoStatus) {
  FakeSocialServer server([](const ReceivedRequest&, int) -> std::optional<QByteArray> { return httpResponse(500); });
  accounts->accounts["Twitter"] = accountFor("Twitter", server.url(""));
  std::optional<ShareServices::ComposeRequest> request;
  services.setComposePresenter([&request](const ShareServices::ComposeRequest& made) { request = made; });
  services.shareToTwitter(picture());
  ASSERT_TRUE(request);
  int doneCalls = 0;
  std::string message;
  request->post("text", [&](bool success, const std::string& why) {
    ++doneCalls;
    EXPECT_FALSE(success);
    message = why;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return doneCalls > 0; }, std::chrono::milliseconds(20'000)));
  EXPECT_EQ(message, "Twitter upload failure");
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ShareServicesTest, PostingAFacebookPictureSavesItAndOpensThePage) {
  accounts->accounts["Facebook"] = accountFor("Facebook");
  std::optional<ShareServices::ComposeRequest> request;
  services.setComposePresenter([&request](const ShareServices::ComposeRequest& made) { request = made; });
  std::vector<tk::ImagePtr> saved;
  services.setImageSaver([&saved](const tk::ImagePtr& image, std::function<void(bool)> done) {
    saved.push_back(image);
    tk::MainQueue::async([done] { done(true); });
  });
  const tk::ImagePtr image = picture();
  services.shareToFacebook(image);
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->url.isEmpty());
  request->post("text", {});
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !opened.empty(); }, std::chrono::milliseconds(5'000)));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], image);
  EXPECT_EQ(opened[0], QUrl("https://Facebook.example.com/"));
}

TEST_F(ShareServicesTest, WithoutAPresenterOfItsOwnTheComposeSheetShowsAndNothingIsPostedYet) {
  accounts->accounts["Twitter"] = accountFor("Twitter");
  const tk::ImagePtr image = picture();
  services.shareToTwitter(image);
  tk::MainQueue::drain();
  auto* sheet = dynamic_cast<ComposeViewController*>(root->presentedViewController());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "Twitter");
  EXPECT_EQ(sheet->initialText(), "Created with Dabwork");
  EXPECT_EQ(sheet->image(), image);
  EXPECT_EQ(sheet->accountTypeIdentifier(), "Twitter");
  EXPECT_EQ(alerts->current(), nullptr);
  EXPECT_TRUE(opened.empty());
}

// A service that takes the media upload (answering with mediaId) and the status update.
FakeSocialServer::Responder acceptingTwitterServer(const char* mediaId) {
  return [mediaId](const ReceivedRequest& request, int) -> std::optional<QByteArray> {
    if (request.path.endsWith("/1.1/statuses/update.json")) return httpResponse(200, "{}");
    return httpResponse(200, QByteArray(R"({"media_id_string":")") + mediaId + "\"}");
  };
}

TEST_F(ShareServicesTest, PostingInTheComposeSheetSendsThePictureWithTheTextAndAddress) {
  FakeSocialServer server(acceptingTwitterServer("77"));
  ComposeViewController* sheet = composeSheetForTwitterAt(server.url(""));
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->account().has_value());
  sheet->setContentText("Evening light");
  QV::Foundation::CLogCapture log;
  sheet->didSelectPost();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return log.Count("Twitter upload success !") == 1; },
                                       std::chrono::milliseconds(20'000)));
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].body,
            "status=Evening%20light%20https%3A%2F%2Fwww.dabwork.app%2Fstore&media_ids=77");
}

// Keys as the desktop reports them, to the window's first responder.
void typeInto(tk::Window& window, const QString& letters, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  for (const QChar c : letters) {
    const tk::Key key = tk::WindowHost::keyFromQt(c.toUpper().unicode(), modifiers,
                                                  modifiers == Qt::NoModifier ? QString(c) : QString());
    window.sendKey(tk::PressPhase::Began, key);
    window.sendKey(tk::PressPhase::Ended, key);
  }
}

TEST_F(ShareServicesTest, TextTypedInTheComposeSheetReachesThePostedStatus) {
  FakeSocialServer server(acceptingTwitterServer("78"));
  ComposeViewController* sheet = composeSheetForTwitterAt(server.url(""));
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->textView(), nullptr);
  ASSERT_TRUE(sheet->textView()->isFirstResponder()) << "the sheet's text has the keyboard";
  // Select the initial text and type over it.
  typeInto(*window, "a", Qt::ControlModifier);
  typeInto(*window, "Dusk");
  EXPECT_EQ(sheet->contentText(), "Dusk");
  ASSERT_TRUE(sheet->postButton()->isEnabled());
  window->layoutIfNeeded();
  const tk::Point post = sheet->postButton()->convertPoint(sheet->postButton()->bounds().center(), nullptr);
  QV::Foundation::CLogCapture log;
  window->sendTouch(tk::TouchPhase::Began, post);
  window->sendTouch(tk::TouchPhase::Ended, post);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return log.Count("Twitter upload success !") == 1; },
                                       std::chrono::milliseconds(20'000)));
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].body, "status=Dusk%20https%3A%2F%2Fwww.dabwork.app%2Fstore&media_ids=78");
}

TEST_F(ShareServicesTest, APostThatFailsInTheComposeSheetShowsItsShareError) {
  FakeSocialServer server([](const ReceivedRequest&, int) -> std::optional<QByteArray> { return httpResponse(503); });
  accounts->accounts["Twitter"] = accountFor("Twitter", server.url(""));
  services.shareToTwitter(picture());
  tk::MainQueue::drain();
  advance(1.0);
  auto* sheet = dynamic_cast<ComposeViewController*>(root->presentedViewController());
  ASSERT_NE(sheet, nullptr);
  sheet->didSelectPost();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return alerts->current() != nullptr; }, std::chrono::milliseconds(20'000)));
  EXPECT_EQ(shareErrorShown(), "Twitter upload failure");
  EXPECT_EQ(server.requests().size(), 1u) << "no status after a failed upload";
}

// --- Movies handed over ---

TEST_F(ShareServicesTest, ATwitterMovieAsksFirstAndCancellingDoesNothing) {
  accounts->accounts["Twitter"] = accountFor("Twitter");
  int saves = 0;
  services.setVideoSaver([&saves](const std::string&, std::function<void(bool)>) { ++saves; });
  services.shareToTwitter(moviePicture());
  const tk::AlertControllerPtr alert = alerts->current();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Twitter");
  EXPECT_EQ(alert->message(),
            "Dabwork will now save your video to Photos and launch Twitter. Tap the media button in your tweet to "
            "attach the saved video.");
  ASSERT_TRUE(alerts->tap("Cancel"));
  tk::MainQueue::drain();
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(opened.empty());
}

TEST_F(ShareServicesTest, AFacebookMovieIsSavedToPhotosThenThePageOpens) {
  accounts->accounts["Facebook"] = accountFor("Facebook");
  std::vector<std::string> savedPaths;
  services.setVideoSaver([&savedPaths](const std::string& path, std::function<void(bool)> done) {
    savedPaths.push_back(path);
    tk::MainQueue::async([done] { done(true); });
  });
  services.shareToFacebook(moviePicture());
  const tk::AlertControllerPtr alert = alerts->current();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Facebook");
  EXPECT_EQ(alert->message(),
            "Dabwork will now save your video to Photos and launch Facebook. Tap the Photo/Video button in your post "
            "to attach the saved video.");
  ASSERT_TRUE(alerts->tap("OK"));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !opened.empty(); }, std::chrono::milliseconds(5'000)));
  EXPECT_EQ(savedPaths, (std::vector<std::string>{moviePath}));
  EXPECT_EQ(opened[0], QUrl("https://Facebook.example.com/"));
}

TEST_F(ShareServicesTest, AMovieThatCannotBeSavedIsReportedAndNothingOpens) {
  accounts->accounts["Twitter"] = accountFor("Twitter");
  bool asked = false;
  services.setVideoSaver([&asked](const std::string&, std::function<void(bool)> done) {
    asked = true;
    tk::MainQueue::async([done] { done(false); });
  });
  services.shareToTwitter(moviePicture());
  ASSERT_TRUE(alerts->tap("OK"));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return asked && alerts->current() != nullptr; },
                                       std::chrono::milliseconds(5'000)));
  EXPECT_EQ(shareErrorShown(), "The painting could not be saved to Photos.");
  EXPECT_TRUE(opened.empty());
}

TEST_F(ShareServicesTest, TheDefaultMovieSaverCopiesTheMovieIntoTheAlbum) {
  accounts->accounts["Twitter"] = accountFor("Twitter");
  services.shareToTwitter(moviePicture());
  ASSERT_TRUE(alerts->tap("OK"));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !opened.empty(); }, std::chrono::milliseconds(5'000)));
  const QDir album(QString::fromStdString(ImageMetadataUtility::albumDirectory()));
  const QStringList movies = album.entryList({"*.mov"}, QDir::Files);
  ASSERT_EQ(movies.size(), 1) << movies.join(", ").toStdString();
  QFile copy(album.filePath(movies[0]));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "not really a movie, but its bytes");
  EXPECT_EQ(album.entryList({".*.part"}, QDir::Files | QDir::Hidden).size(), 0) << "no partial file left";
}

// --- Thumbnail ---

TEST_F(ShareServicesTest, AMovieThumbnailIsASquareOfSeventyPointsFilledFromTheMovie) {
  const std::string path = folder.filePath("quadrants.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(path, 64, 48, 20));
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(path);
  ASSERT_NE(asset, nullptr);
  const tk::ImagePtr thumbnail = ShareServices::thumbnailForVideoAsset(asset);
  ASSERT_NE(thumbnail, nullptr);
  const QImage pixels = thumbnail->pixels();
  EXPECT_EQ(pixels.size(), QSize(70, 70));
  // Filled, not fitted: the quadrants reach every corner (red, green, blue, white).
  EXPECT_TRUE(tk::testing::colorNear(pixels.pixelColor(4, 4), QColor(255, 0, 0), 40));
  EXPECT_TRUE(tk::testing::colorNear(pixels.pixelColor(65, 4), QColor(0, 255, 0), 40));
  EXPECT_TRUE(tk::testing::colorNear(pixels.pixelColor(4, 65), QColor(0, 0, 255), 40));
  EXPECT_TRUE(tk::testing::colorNear(pixels.pixelColor(65, 65), QColor(255, 255, 255), 40));
}

TEST_F(ShareServicesTest, AMovieThumbnailIsTurnedAsTheMovieIsShown) {
  const std::string path = folder.filePath("turned.mov").toStdString();
  const QV::Foundation::CAffineTransform quarterTurn{0.0, 1.0, -1.0, 0.0, 48.0, 0.0};
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(path, 64, 48, 20, &quarterTurn));
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(path);
  ASSERT_NE(asset, nullptr);
  const tk::ImagePtr upright = asset->imageForVideoAsset();
  const tk::ImagePtr thumbnail = ShareServices::thumbnailForVideoAsset(asset);
  ASSERT_TRUE(upright && thumbnail);
  EXPECT_EQ(upright->pixels().width(), 48) << "the movie is shown upright, taller than wide";
  const QImage shown = upright->pixels();
  const QImage pixels = thumbnail->pixels();
  EXPECT_TRUE(tk::testing::colorNear(pixels.pixelColor(4, 4), shown.pixelColor(2, 2), 40));
  EXPECT_TRUE(tk::testing::colorNear(pixels.pixelColor(65, 65), shown.pixelColor(45, 61), 40));
  EXPECT_FALSE(tk::testing::colorNear(pixels.pixelColor(4, 4), QColor(255, 0, 0), 40))
      << "the stored frame's top left (red) is elsewhere once turned";
}

TEST_F(ShareServicesTest, NoThumbnailWithoutAReadableMovie) {
  EXPECT_EQ(ShareServices::thumbnailForVideoAsset(nullptr), nullptr);
  moviePicture();
  EXPECT_EQ(ShareServices::thumbnailForVideoAsset(std::make_shared<VideoAsset>(moviePath, VideoFileReader::Facts())),
            nullptr);
}

// --- Instagram ---

TEST_F(ShareServicesTest, InstagramGetsThePaintingAsAFileThroughTheShareList) {
  accounts->accounts["Instagram"] = accountFor("Instagram");
  std::shared_ptr<tk::SharePresenter> previousShare;
  const auto shares = tk::testing::RecordingSharePresenter::install(&previousShare);
  services.shareToInstagram(picture());
  ASSERT_EQ(shares->requests().size(), 1u);
  const tk::SharePresenter::Request& request = shares->requests()[0];
  ASSERT_EQ(request.items.size(), 1u);
  EXPECT_EQ(request.items[0].kind, tk::SharePresenter::Item::Kind::File);
  EXPECT_EQ(request.items[0].url.fileName(), "Dabwork.jpg");
  EXPECT_EQ(request.view, root->view().get());

  services.shareToInstagram(moviePicture());
  ASSERT_EQ(shares->requests().size(), 2u);
  EXPECT_EQ(shares->requests()[1].items[0].url.toLocalFile().toStdString(), moviePath);
  tk::SharePresenter::setShared(previousShare);
}

}  // namespace
}  // namespace share_services_testing
