// The share screen on the toolkit's manual clock with a host of our own: the painting made once per image
// for sharing, Save and Saved, the groups and the done button, taps on the preview, and the New question.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "app/sharing/MailLauncher.h"
#include "app/sharing/ShareViewController.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace share_view_controller_testing {
namespace {

tk::ImagePtr picture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(qRgba(30, 140, 200, 255));
  return tk::Image::make(image);
}

class RecordingHost : public ShareScreenHost {
public:
  void processImageForSharing(bool fullSize, const std::string& completionString,
                              std::function<void(tk::ImagePtr)> completion) override {
    requests.push_back({fullSize, completionString});
    tk::ImagePtr made = produces;
    tk::MainQueue::async([completion, made] { completion(made); });
  }
  tk::Size fullSizedImageSize() const override { return tk::Size(4000, 3000); }
  bool holdsMovie() const override { return movie; }
  bool saveHighResolution() const override { return highResolution; }
  void startNewPicture() override { ++newPictures; }

  struct Request {
    bool fullSize;
    std::string completionString;
  };
  std::vector<Request> requests;
  tk::ImagePtr produces = picture(40, 30);
  bool movie = false;
  bool highResolution = true;
  int newPictures = 0;
};

// Mail that can be sent, and what was handed to it.
class MailDesk : public MailLauncher {
public:
  bool canSendMail() const override { return true; }
  bool send(const MailMessage& message) override {
    sent.push_back(message);
    return true;
  }
  std::vector<MailMessage> sent;
};

class ShareViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_previousMail = MailLauncher::setShared(m_mail);
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    ASSERT_TRUE(m_pictures.isValid());
    ImageMetadataUtility::setPicturesDirectoryForTesting(m_pictures.path().toStdString());
    m_screen = ShareViewController::make(m_host);
    m_screen->view()->setFrame(tk::Rect(0, 0, 1024, 768));
  }
  void TearDown() override {
    m_screen.reset();
    tk::MainQueue::drain();
    ImageMetadataUtility::setPicturesDirectoryForTesting("");
    tk::AlertPresenter::setShared(m_previousAlerts);
    MailLauncher::setShared(m_previousMail);
    ToolkitTest::TearDown();
  }
  // Lets every animation and queued answer run out.
  void settle() {
    for (int step = 0; step < 40; ++step) {
      tk::MainQueue::drain();
      advance(0.1);
    }
    tk::MainQueue::drain();
  }
  int savedFiles() const {
    return static_cast<int>(QDir(m_pictures.path() + "/" + ImageMetadataUtility::kAlbumName).entryList(QDir::Files).size());
  }

  RecordingHost m_host;
  ShareViewControllerPtr m_screen;
  QTemporaryDir m_pictures;
  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
  std::shared_ptr<MailDesk> m_mail = std::make_shared<MailDesk>();
  std::shared_ptr<MailLauncher> m_previousMail;
};

TEST_F(ShareViewControllerTest, APaintingHandedInReadsSavedAndNoneIsMadeOnceOnTheFirstShare) {
  m_screen->setImage(picture(40, 30), {}, picture(40, 30));
  m_screen->viewWillAppear(false);
  EXPECT_EQ(m_screen->shareAlbum()->label()->text(), ShareViewController::kSavedTitle);
  EXPECT_FALSE(m_screen->shareAlbum()->isEnabled());
  EXPECT_FALSE(m_screen->imageShouldBeProcessed());

  m_screen->setImage(picture(40, 30), {});
  m_screen->viewWillAppear(false);
  EXPECT_EQ(m_screen->shareAlbum()->label()->text(), ShareViewController::kSaveTitle);
  EXPECT_TRUE(m_screen->shareAlbum()->isEnabled());
  std::vector<ShareViewController::Service> shared;
  m_screen->setServiceHandler([&](ShareViewController::Service service, const tk::ImagePtr& image) {
    EXPECT_EQ(image, m_host.produces);
    shared.push_back(service);
  });
  m_screen->share(*m_screen->shareMail());
  settle();
  m_screen->share(*m_screen->shareTwitter());
  settle();
  ASSERT_EQ(m_host.requests.size(), 1u) << "the second share takes the painting made for the first";
  EXPECT_TRUE(m_host.requests.front().fullSize);
  EXPECT_EQ(m_host.requests.front().completionString, ShareViewController::kReadyText);
  EXPECT_EQ(shared, (std::vector<ShareViewController::Service>{ShareViewController::Service::Mail,
                                                                ShareViewController::Service::Twitter}));
  // A new image needs a new painting.
  m_screen->setImage(picture(40, 30), {});
  m_screen->share(*m_screen->shareMail());
  settle();
  EXPECT_EQ(m_host.requests.size(), 2u);
}

TEST_F(ShareViewControllerTest, MailTakesThePaintingMadeForSharingAsAnAttachment) {
  m_screen->setImage(picture(40, 30), {});
  m_screen->share(*m_screen->shareMail());
  settle();
  ASSERT_EQ(m_mail->sent.size(), 1u);
  ASSERT_EQ(m_mail->sent.front().attachments.size(), 1u);
  EXPECT_EQ(QImage(QString::fromStdString(m_mail->sent.front().attachments.front())).size(), QSize(40, 30));
}

TEST_F(ShareViewControllerTest, NothingMadeMeansNothingShared) {
  m_host.produces = nullptr;
  m_screen->setImage(picture(40, 30), {});
  int shared = 0;
  m_screen->setServiceHandler([&](ShareViewController::Service, const tk::ImagePtr&) { ++shared; });
  m_screen->share(*m_screen->shareMail());
  settle();
  EXPECT_EQ(shared, 0);
  EXPECT_EQ(m_screen->processedImage(), nullptr);
}

TEST_F(ShareViewControllerTest, SaveWritesToTheAlbumAndAnAlreadyMadePaintingShowsTheSavedIndicator) {
  m_screen->setImage(picture(40, 30), {});
  m_screen->shareToAlbum();
  settle();
  ASSERT_EQ(m_host.requests.size(), 1u);
  EXPECT_EQ(m_host.requests.front().completionString, ShareViewController::kSavedTitle);
  EXPECT_EQ(savedFiles(), 1);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());

  // Made already: no processing cover, so the screen says "Saved" itself, ignoring touches meanwhile.
  m_screen->shareToAlbum();
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  settle();
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(m_host.requests.size(), 1u);
  EXPECT_EQ(savedFiles(), 2);
}

TEST_F(ShareViewControllerTest, TheShareGroupTakesTheMainGroupsPlaceWithTheDoneButton) {
  m_screen->setImage(picture(40, 30), {});
  m_screen->createBackgroundCanvasPreviewViewController();
  m_screen->showCurrentViews(true, 0.0, false);
  EXPECT_EQ(m_screen->currentViews(), m_screen->mainViews());
  // Only mail can be used here (no social account is set up, and the desktop has no message service).
  ASSERT_EQ(m_screen->shareViews(), std::vector<tk::ViewPtr>{m_screen->shareMail()});
  m_screen->shareTouched(*m_screen->shareShare());
  settle();
  EXPECT_TRUE(m_screen->shareShowing());
  EXPECT_EQ(m_screen->currentViews(), m_screen->shareViews());
  for (const tk::ViewPtr& button : m_screen->shareViews()) EXPECT_FALSE(button->isHidden());
  for (const tk::ViewPtr& button : m_screen->mainViews()) EXPECT_TRUE(button->isHidden());
  EXPECT_DOUBLE_EQ(m_screen->shareDone()->alpha(), 1.0);
  // The preview tapped with the share group open acts as Done.
  m_screen->canvasPreviewDidTap(false);
  settle();
  EXPECT_FALSE(m_screen->shareShowing());
  EXPECT_DOUBLE_EQ(m_screen->shareDone()->alpha(), 0.0);
  for (const tk::ViewPtr& button : m_screen->mainViews()) EXPECT_FALSE(button->isHidden());
}

TEST_F(ShareViewControllerTest, ATapHidesAndShowsTheButtonsButNotOnAZoomedPreview) {
  m_screen->setImage(picture(40, 30), {});
  m_screen->createBackgroundCanvasPreviewViewController();
  m_screen->showCurrentViews(true, 0.0, false);
  m_screen->canvasPreviewDidTap(false);
  settle();
  EXPECT_FALSE(m_screen->viewsShowing());
  for (const tk::ViewPtr& button : m_screen->mainViews()) EXPECT_TRUE(button->isHidden());
  m_screen->canvasPreviewDidTap(true);
  settle();
  EXPECT_FALSE(m_screen->viewsShowing()) << "a zoomed preview ignores the tap";
  m_screen->canvasPreviewDidTap(false);
  settle();
  EXPECT_TRUE(m_screen->viewsShowing());
  // Zooming in hides them, zooming out shows them again.
  m_screen->canvasPreviewWillZoom(true);
  settle();
  EXPECT_FALSE(m_screen->viewsShowing());
  m_screen->canvasPreviewWillZoom(false);
  settle();
  EXPECT_TRUE(m_screen->viewsShowing());
}

TEST_F(ShareViewControllerTest, NewAsksBeforeDiscardingInTheWordsOfAPictureOrAMovie) {
  const struct {
    bool movie;
    const char* title;
    const char* message;
  } rows[] = {{false, "New Image", "Do you want to discard the current image?"},
              {true, "New Video", "Do you want to discard the current video?"}};
  for (const auto& row : rows) {
    m_host.movie = row.movie;
    m_screen->setImage(picture(40, 30), {});
    m_screen->newButtonTouched();
    tk::AlertControllerPtr alert = m_alerts->current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), row.title);
    EXPECT_EQ(alert->message(), row.message);
    EXPECT_EQ(alert->preferredAction()->title(), "OK");
    const int before = m_host.newPictures;
    ASSERT_TRUE(m_alerts->tap("Cancel"));
    tk::MainQueue::drain();
    EXPECT_EQ(m_host.newPictures, before);
    m_screen->newButtonTouched();
    ASSERT_TRUE(m_alerts->tap("OK"));
    tk::MainQueue::drain();
    EXPECT_EQ(m_host.newPictures, before + 1);
  }
}

TEST_F(ShareViewControllerTest, AMovieDisablesShipAndTheSharedSizeFollowsTheSetting) {
  m_host.movie = true;
  m_screen->setImage(picture(40, 30), {});
  m_screen->viewWillAppear(false);
  EXPECT_FALSE(m_screen->shareCanvas()->isEnabled());
  EXPECT_DOUBLE_EQ(m_screen->shareCanvas()->alpha(), ShareViewController::kDisabledShipAlpha);
  EXPECT_EQ(m_screen->processedImageSize(), tk::Size(4000, 3000));
  m_host.highResolution = false;
  EXPECT_EQ(m_screen->processedImageSize(), tk::Size(40, 30));
  m_host.movie = false;
  m_screen->viewWillAppear(false);
  EXPECT_TRUE(m_screen->shareCanvas()->isEnabled());
  EXPECT_DOUBLE_EQ(m_screen->shareCanvas()->alpha(), 1.0);
}

}  // namespace
}  // namespace share_view_controller_testing
