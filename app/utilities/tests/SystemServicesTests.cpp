#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCameraDevice>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMediaDevices>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/utilities/AccessViewController.h"
#include "app/utilities/DownloadUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "app/utilities/LocationUtility.h"
#include "app/utilities/NetworkUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/views/Window.h"

namespace {

using QV::Foundation::CLogCapture;
using tk::testing::RecordingAlertPresenter;
using Media = AccessViewController::MediaType;

// The system's answers as a test sets them; requests grant what they are asked for and are counted.
struct FakeSystem : AccessViewController::System {
  int photoAuthorizationStatus(int level) override { return level == 0 ? photo : addOnlyPhoto; }
  void requestPhotoAuthorization(int level, std::function<void(int)> answer) override {
    ++requests;
    (level == 0 ? photo : addOnlyPhoto) = 3;
    answer(3);  // at once, on the caller's thread
  }
  int captureAuthorizationStatus(Media type) override { return type == Media::Video ? camera : microphone; }
  void requestCaptureAccess(Media type, std::function<void(bool)> answer) override {
    ++requests;
    (type == Media::Video ? camera : microphone) = grantOnRequest ? 3 : 2;
    answer(grantOnRequest);
  }
  int locationAuthorizationStatus() override { return location; }

  int photo = 0, addOnlyPhoto = 0, camera = 0, microphone = 0, location = 0;
  bool grantOnRequest = true;
  int requests = 0;
};

class SystemServicesTest : public dabwork::testing::UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    presenter = RecordingAlertPresenter::install(&previous);
    window = tk::Window::make(tk::Rect(0, 0, 400, 300));
    root = tk::ViewController::make();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    system = std::make_shared<FakeSystem>();
    AccessViewController::setSystemForTesting(system);
    ASSERT_TRUE(pictures.isValid());
    ImageMetadataUtility::setPicturesDirectoryForTesting(pictures.path().toStdString());
  }
  void TearDown() override {
    AccessViewController::setSystemForTesting(nullptr);
    LocationUtility::sharedInstance().setManagerForTesting(nullptr);
    NetworkUtility::setReachabilityForTesting(std::nullopt);
    ImageMetadataUtility::setPicturesDirectoryForTesting("");
    ImageMetadataUtility::setMetadataProvider(nullptr);
    ErrorUtility::sharedInstance().resetForTesting();
    tk::AlertPresenter::setShared(previous);
    UtilitiesTest::TearDown();
  }

  std::shared_ptr<RecordingAlertPresenter> presenter;
  std::shared_ptr<tk::AlertPresenter> previous;
  tk::WindowPtr window;
  tk::ViewControllerPtr root;
  std::shared_ptr<FakeSystem> system;
  QTemporaryDir pictures;
};

// --- Access ---

TEST_F(SystemServicesTest, AccessMappings) {
  struct Case {
    int status, photo, media, location;
  };
  // A limited photo grant (4) counts as granted; so does location when in use (4).
  for (const Case& c : {Case{-1, 0, 0, 0}, Case{0, 0, 0, 0}, Case{1, 1, 1, 1}, Case{2, 2, 2, 2}, Case{3, 3, 3, 3},
                        Case{4, 3, 0, 3}, Case{5, 0, 0, 0}}) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(AccessViewController::accessForPhotoStatus(c.status), c.photo);
    EXPECT_EQ(AccessViewController::accessForMediaAccess(c.status), c.media);
    EXPECT_EQ(AccessViewController::accessForLocationStatus(c.status), c.location);
  }
}

TEST_F(SystemServicesTest, AccessQueriesReadTheSystem) {
  system->photo = 4;
  system->addOnlyPhoto = 2;
  system->camera = 3;
  system->microphone = 7;
  system->location = 4;
  EXPECT_EQ(AccessViewController::hasPhotoAccess(), 3);
  EXPECT_EQ(AccessViewController::hasAddOnlyPhotoAccess(), 2);
  EXPECT_EQ(AccessViewController::hasCameraAccess(), 3);
  EXPECT_EQ(AccessViewController::hasMicrophoneAccess(), 0);
  EXPECT_EQ(AccessViewController::hasLocationAccess(), 3);
  EXPECT_TRUE(AccessViewController::hasCameraAndPhotoAccess());
  system->camera = 2;
  EXPECT_FALSE(AccessViewController::hasCameraAndPhotoAccess());
  EXPECT_FALSE(AccessViewController::hasLimitedPhotoAccess());
}

TEST_F(SystemServicesTest, GrantedRequestsAnswerAtOnceWithoutAsking) {
  system->camera = 3;
  system->photo = 3;
  std::vector<int> answers;
  AccessViewController::requestCameraAccess([&](int access) { answers.push_back(access); });
  AccessViewController::requestPhotoAccess([&](int access) { answers.push_back(access); });
  EXPECT_EQ(answers, (std::vector<int>{3, 3}));
  EXPECT_EQ(system->requests, 0);
}

TEST_F(SystemServicesTest, RequestsAskTheSystemAndAnswerWithTheNewState) {
  std::vector<int> answers;
  AccessViewController::requestCameraAccess([&](int access) { answers.push_back(access); });
  system->grantOnRequest = false;
  AccessViewController::requestMicrophoneAccess([&](int access) { answers.push_back(access); });
  AccessViewController::requestPhotoAccess([&](int access) { answers.push_back(access); });
  EXPECT_EQ(answers, (std::vector<int>{3, 2, 3}));
  EXPECT_EQ(system->requests, 3);
  // The add-only request answers on the main queue, even when the system answers at once.
  AccessViewController::requestAddOnlyPhotoAccess([&](int access) { answers.push_back(access); });
  EXPECT_EQ(answers.size(), 3u);
  tk::MainQueue::drain();
  EXPECT_EQ(answers, (std::vector<int>{3, 2, 3, 3}));
}

TEST_F(SystemServicesTest, TheDesktopReportsItsCamerasAndNoLocation) {
  AccessViewController::setSystemForTesting(nullptr);
  EXPECT_EQ(AccessViewController::hasCameraAccess(), QMediaDevices::videoInputs().isEmpty() ? 1 : 3);
  EXPECT_EQ(AccessViewController::hasMicrophoneAccess(), QMediaDevices::audioInputs().isEmpty() ? 1 : 3);
  EXPECT_EQ(AccessViewController::hasPhotoAccess(), 3);
  EXPECT_EQ(AccessViewController::hasLocationAccess(), 1);
  std::optional<int> answer;
  AccessViewController::requestCameraAccess([&](int access) { answer = access; });
  tk::MainQueue::drain();
  EXPECT_EQ(answer, AccessViewController::hasCameraAccess());
}

TEST_F(SystemServicesTest, NotAuthorizedPrompt) {
  for (const std::string choice : {"Settings", "Dismiss"}) {
    int dismissed = 0;
    CLogCapture log;
    AccessViewController::showNotAuthorizedPromptWithDismissBlock([&] { ++dismissed; });
    const tk::AlertControllerPtr alert = presenter->current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Camera and Photos Access Required");
    EXPECT_EQ(alert->message(),
              "To take photos and process existing ones, the app needs permission to access your camera and photos. "
              "Tap Settings, then toggle on Camera and Photos to enable access.");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->preferredAction()->title(), "Settings");
    EXPECT_EQ(alert->cancelAction()->title(), "Dismiss");
    tk::MainQueue::drain();
    ASSERT_TRUE(presenter->tap(choice));
    tk::MainQueue::drain();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(log.Count("no privacy settings page"), choice == "Settings" ? 1 : 0);
  }
}

// --- Location ---

struct FakeManager : LocationUtility::Manager {
  explicit FakeManager(std::vector<std::string>& calls) : calls(calls) {}
  bool locationServicesEnabled() override { return true; }
  int authorizationStatus() override { return status; }
  bool offersWhenInUseAuthorization() override { return true; }
  void requestWhenInUseAuthorization() override { calls.push_back("authorize"); }
  void startUpdating() override { calls.push_back("start"); }
  void stopUpdating() override { calls.push_back("stop"); }
  std::vector<std::string>& calls;
  int status = 4;
};

TEST_F(SystemServicesTest, LocationIsUnavailableOnTheDesktop) {
  LocationUtility& location = LocationUtility::sharedInstance();
  CLogCapture log;
  EXPECT_FALSE(location.locationServicesAvailable());
  location.startUpdating();
  location.startUpdating();
  EXPECT_FALSE(location.enabled());
  EXPECT_EQ(log.Count("location services are unavailable"), 1);
}

TEST_F(SystemServicesTest, LocationFixesMustBeFresh) {
  std::vector<std::string> calls;
  LocationUtility& location = LocationUtility::sharedInstance();
  location.setManagerForTesting(std::make_unique<FakeManager>(calls));
  location.startUpdating();
  location.startUpdating();
  EXPECT_TRUE(location.enabled());
  EXPECT_EQ(calls, (std::vector<std::string>{"authorize", "start"}));

  advance(1000.0);
  struct Case {
    double age;
    bool accepted;
  };
  for (const Case& c : {Case{180.0, false}, Case{10.0, true}, Case{-10.0, true}, Case{-130.0, false}}) {
    location.didFail();
    location.didUpdateLocations({{47.0, 8.0, 400.0, 5.0, now() - c.age}});
    EXPECT_EQ(location.currentLocationAvailable(), c.accepted) << c.age;
  }
  location.didUpdateHeading({90.0, 92.0, now()});
  EXPECT_TRUE(location.currentHeadingAvailable());
  location.didFail();
  EXPECT_FALSE(location.currentLocationAvailable());
  EXPECT_FALSE(location.currentHeadingAvailable());

  location.stopUpdating();
  EXPECT_FALSE(location.enabled());
  EXPECT_EQ(calls.back(), "stop");
}

// --- Network ---

TEST_F(SystemServicesTest, Reachability) {
  using R = NetworkUtility::Reachability;
  struct Case {
    R state;
    bool reachable;
  };
  for (const Case& c : {Case{R::Unknown, true}, Case{R::Disconnected, false}, Case{R::Local, false},
                        Case{R::Site, true}, Case{R::Online, true}}) {
    NetworkUtility::setReachabilityForTesting(c.state);
    EXPECT_EQ(NetworkUtility::hasNetworkConnectivity(), c.reachable) << int(c.state);
  }
}

// --- Downloads: only from a server of this test on 127.0.0.1 ---

// Answers every request with one fixed response, then closes the connection.
class LocalServer {
public:
  explicit LocalServer(QByteArray response) : m_response(std::move(response)) {
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          m_request += socket->readAll();
          if (!m_request.contains("\r\n\r\n")) return;
          socket->write(m_response);
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    m_server.listen(QHostAddress::LocalHost);
  }
  QUrl url(const QString& path) const {
    return QUrl(QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
  }
  bool listening() const { return m_server.isListening(); }

private:
  QTcpServer m_server;
  QByteArray m_response;
  QByteArray m_request;
};

struct DownloadResult {
  bool done = false;
  QByteArray data;
  std::string file;
  std::optional<AppError> error;
  std::vector<double> progress;
};

void startDownload(const QUrl& url, DownloadResult& result) {
  DownloadUtility::download(
      url,
      [&result](const QByteArray& data, const std::string& file, const AppError* error) {
        EXPECT_FALSE(result.done) << "a download completes once";
        result.done = true;
        result.data = data;
        result.file = file;
        if (error) result.error = *error;
      },
      [&result](double progress) { result.progress.push_back(progress); });
}

bool waitFor(const DownloadResult& result) {
  return tk::MainQueue::spinUntil([&] { return result.done; }, std::chrono::milliseconds(5000));
}

QByteArray readAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SystemServicesTest, DownloadOfKnownLength) {
  const QByteArray body(3000, 'x');
  LocalServer server("HTTP/1.1 200 OK\r\nContent-Length: 3000\r\nConnection: close\r\n\r\n" + body);
  ASSERT_TRUE(server.listening());
  DownloadResult result;
  startDownload(server.url("/brushes/pack.zip"), result);
  EXPECT_TRUE(DownloadUtility::sharedInstance().downloading());
  ASSERT_TRUE(waitFor(result));
  EXPECT_FALSE(result.error.has_value());
  EXPECT_EQ(result.data, body);
  EXPECT_EQ(readAll(result.file), body);
  EXPECT_NE(result.file.find("/Dabworkpack"), std::string::npos) << result.file;
  ASSERT_GE(result.progress.size(), 3u);
  EXPECT_EQ(result.progress.front(), 0.0);
  EXPECT_EQ(result.progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(result.progress.begin(), result.progress.end()));
  EXPECT_FALSE(DownloadUtility::sharedInstance().downloading());
  EXPECT_EQ(DownloadUtility::sharedInstance().expectedBytes(), 0);
  QFile::remove(QString::fromStdString(result.file));
}

TEST_F(SystemServicesTest, DownloadOfUnknownLengthReportsNegativeProgressUntilTheEnd) {
  LocalServer server("HTTP/1.0 200 OK\r\n\r\nabcdef");
  DownloadResult result;
  startDownload(server.url("/"), result);
  ASSERT_TRUE(waitFor(result));
  EXPECT_FALSE(result.error.has_value());
  EXPECT_EQ(result.data, "abcdef");
  ASSERT_GE(result.progress.size(), 3u);
  EXPECT_EQ(result.progress.front(), 0.0);
  for (std::size_t i = 1; i + 1 < result.progress.size(); ++i) EXPECT_LT(result.progress[i], 0.0);
  EXPECT_EQ(result.progress.back(), 1.0);
  EXPECT_NE(result.file.find("/DabworkDownload"), std::string::npos) << result.file;
  QFile::remove(QString::fromStdString(result.file));
}

TEST_F(SystemServicesTest, FailedDownloadsCompleteWithAnError) {
  LocalServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
  // A port that refuses connections: a socket of this test holds it without listening, so that nothing
  // else (another test program, or the download's own socket) can take it meanwhile.
  QTcpSocket closed;
  ASSERT_TRUE(closed.bind(QHostAddress::LocalHost, 0));
  const quint16 closedPort = closed.localPort();
  struct Case {
    QUrl url;
    int code;
  };
  for (const Case& c : {Case{missing.url("/missing"), 404},
                        Case{QUrl(QString("http://127.0.0.1:%1/").arg(closedPort)), int(QNetworkReply::ConnectionRefusedError)},
                        Case{QUrl("not an address"), -1}}) {
    SCOPED_TRACE(c.url.toString().toStdString());
    CLogCapture log;
    DownloadResult result;
    startDownload(c.url, result);
    ASSERT_TRUE(waitFor(result));
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->domain, DownloadUtility::kErrorDomain);
    EXPECT_EQ(result.error->code, c.code);
    EXPECT_TRUE(result.data.isEmpty());
    EXPECT_TRUE(result.file.empty());
    EXPECT_EQ(log.Count("DownloadUtility"), 1);
  }
}

TEST_F(SystemServicesTest, ANewDownloadReplacesTheRunningOne) {
  LocalServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  DownloadResult first, second;
  startDownload(server.url("/first"), first);
  startDownload(server.url("/second"), second);
  EXPECT_TRUE(first.done);
  ASSERT_TRUE(first.error.has_value());
  EXPECT_EQ(first.error->localizedDescription, "The download was replaced by a newer one.");
  ASSERT_TRUE(waitFor(second));
  EXPECT_EQ(second.data, "ok");
  QFile::remove(QString::fromStdString(second.file));
}

// --- Album ---

struct SaveResult {
  bool done = false;
  std::optional<AppError> error;
};

ImageMetadataUtility::Completion recordInto(SaveResult& result) {
  return [&result](const AppError* error) {
    result.done = true;
    if (error) result.error = *error;
  };
}

tk::ImagePtr redImage() {
  QImage pixels(8, 6, QImage::Format_ARGB32);
  pixels.fill(Qt::red);
  return tk::Image::make(pixels);
}

QStringList albumFiles(const std::string& album) {
  return QDir(QString::fromStdString(album)).entryList(QDir::Files | QDir::Hidden);
}

// The media subsystem's filler and writer as the album saver sees them: it records what it is asked.
struct FakeMetadataProvider : ImageMetadataProvider {
  void removeBurstMetadata(QVariantMap& metadata) override {
    ++burstRemovals;
    QVariantMap maker = metadata.value("{MakerNote}").toMap();
    maker.remove("11");
    if (!maker.isEmpty()) metadata.insert("{MakerNote}", maker);
  }
  void autoPopulateMetadata(QVariantMap& metadata, int options) override {
    filledWith.push_back(options);
    if (options & 32) metadata.insert("Orientation", 1);
    metadata.insert("filled", options);
  }
  bool writeMetadata(QByteArray& encoded, const QVariantMap& metadata, std::string& error) override {
    written.push_back(metadata);
    wroteIntoPng = encoded.startsWith("\x89PNG");
    if (!failWrites) return true;
    error = "refused";
    return false;
  }

  int burstRemovals = 0;
  std::vector<int> filledWith;
  std::vector<QVariantMap> written;
  bool wroteIntoPng = false;
  bool failWrites = false;
};

TEST_F(SystemServicesTest, SavingWithoutMetadataFillsInTheDefaults) {
  system->photo = 3;
  const auto provider = std::make_shared<FakeMetadataProvider>();
  ImageMetadataUtility::setMetadataProvider(provider);
  SaveResult result;
  ImageMetadataUtility::saveToAlbum(redImage(), recordInto(result));
  EXPECT_FALSE(result.done) << "the completion comes on a later turn";
  tk::MainQueue::drain();
  ASSERT_TRUE(result.done);
  EXPECT_FALSE(result.error.has_value());
  const std::string album = ImageMetadataUtility::albumDirectory();
  EXPECT_EQ(album, pictures.filePath("Dabwork").toStdString());
  const QStringList files = albumFiles(album);
  ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
  EXPECT_TRUE(files[0].startsWith("Dabwork ") && files[0].endsWith(".png"));

  // A new dictionary filled with options 46 (orientation up among them), written into the PNG data.
  EXPECT_EQ(provider->burstRemovals, 0);
  ASSERT_EQ(provider->filledWith, (std::vector<int>{46, 32}));
  ASSERT_EQ(provider->written.size(), 1u);
  EXPECT_EQ(provider->written[0].value("filled").toInt(), 32);
  EXPECT_TRUE(provider->wroteIntoPng);
  QImageReader reader(QDir(QString::fromStdString(album)).filePath(files[0]));
  const QImage saved = reader.read();
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), QSize(8, 6));
  EXPECT_EQ(saved.pixelColor(3, 3), QColor(Qt::red));
}

TEST_F(SystemServicesTest, SavingWithMetadataDropsBurstInformationAndKeepsTheRest) {
  system->photo = 3;
  const auto provider = std::make_shared<FakeMetadataProvider>();
  ImageMetadataUtility::setMetadataProvider(provider);
  QVariantMap metadata;
  metadata.insert("{MakerNote}", QVariantMap{{"11", "burst-1"}, {"8", "kept"}});
  metadata.insert("{TIFF}", QVariantMap{{"Artist", "Ada"}});
  SaveResult first, second;
  ImageMetadataUtility::saveToAlbumWithMetadata(redImage(), &metadata, recordInto(first));
  ImageMetadataUtility::saveToAlbumWithMetadata(redImage(), &metadata, 8 | 64, recordInto(second));
  tk::MainQueue::drain();
  ASSERT_TRUE(first.done && second.done);
  EXPECT_FALSE(first.error || second.error);
  EXPECT_EQ(albumFiles(ImageMetadataUtility::albumDirectory()).size(), 2) << "two saves in the same second get two names";
  EXPECT_EQ(provider->burstRemovals, 2);
  EXPECT_EQ(provider->filledWith, (std::vector<int>{4, 8 | 64})) << "no orientation: nothing set upright";
  ASSERT_EQ(provider->written.size(), 2u);
  for (const QVariantMap& written : provider->written) {
    EXPECT_EQ(written.value("{MakerNote}").toMap(), (QVariantMap{{"8", "kept"}}));
    EXPECT_EQ(written.value("{TIFF}").toMap().value("Artist"), "Ada");
  }
  // The caller's dictionary is untouched.
  EXPECT_EQ(metadata.value("{MakerNote}").toMap().value("11"), "burst-1");
}

TEST_F(SystemServicesTest, SavingFailsWhenTheMetadataCannotBeWrittenAndWorksWithoutAProvider) {
  system->photo = 3;
  const auto provider = std::make_shared<FakeMetadataProvider>();
  provider->failWrites = true;
  ImageMetadataUtility::setMetadataProvider(provider);
  SaveResult refused;
  {
    CLogCapture log;
    ImageMetadataUtility::saveToAlbum(redImage(), recordInto(refused));
    EXPECT_EQ(log.Count("cannot be written: refused"), 1);
  }
  tk::MainQueue::drain();
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.error->localizedFailureReason, "The image file could not be written.");
  EXPECT_TRUE(albumFiles(ImageMetadataUtility::albumDirectory()).isEmpty()) << "nothing half-written is left";
  presenter->tap("OK");
  tk::MainQueue::drain();

  ImageMetadataUtility::setMetadataProvider(nullptr);
  SaveResult plain;
  ImageMetadataUtility::saveToAlbum(redImage(), recordInto(plain));
  tk::MainQueue::drain();
  EXPECT_FALSE(plain.error.has_value());
  EXPECT_EQ(albumFiles(ImageMetadataUtility::albumDirectory()).size(), 1);
}

TEST_F(SystemServicesTest, SavingWithoutPhotoAccessShowsThePromptAndWritesNothing) {
  system->photo = 2;
  SaveResult result;
  ImageMetadataUtility::saveToAlbum(redImage(), recordInto(result));
  tk::MainQueue::drain();
  ASSERT_TRUE(result.done);
  EXPECT_FALSE(result.error.has_value());
  ASSERT_NE(presenter->current(), nullptr);
  EXPECT_EQ(presenter->current()->title(), "Camera and Photos Access Required");
  EXPECT_FALSE(QDir(QString::fromStdString(ImageMetadataUtility::albumDirectory())).exists());
}

TEST_F(SystemServicesTest, AFailedSaveShowsAShareErrorAndReportsIt) {
  system->photo = 3;
  // The album's name is taken by a file, so the folder cannot be made.
  QFile blocker(pictures.filePath("Dabwork"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  CLogCapture log;
  SaveResult result;
  ImageMetadataUtility::saveToAlbum(redImage(), recordInto(result));
  tk::MainQueue::drain();
  ASSERT_TRUE(result.done);
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(result.error->domain, ImageMetadataUtility::kErrorDomain);
  ASSERT_NE(presenter->current(), nullptr);
  EXPECT_EQ(presenter->current()->title(), "Share Error");
  EXPECT_EQ(presenter->current()->message(), "The image could not be saved to the album.The album folder cannot be made.");
  EXPECT_EQ(log.Count("album folder"), 1);

  // A null image is refused the same way.
  presenter->tap("OK");
  tk::MainQueue::drain();
  SaveResult nothing;
  ImageMetadataUtility::saveToAlbum(nullptr, recordInto(nothing));
  tk::MainQueue::drain();
  ASSERT_TRUE(nothing.error.has_value());
  EXPECT_EQ(nothing.error->localizedFailureReason, "There is no image.");
}

}  // namespace
