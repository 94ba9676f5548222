#include "app/sharing/ShareServices.h"

#include <QDir>
#include <QTransform>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageWriter.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetReader.h"
#include "app/sharing/ComposeViewController.h"
#include "app/sharing/MailLauncher.h"
#include "app/sharing/MailUtility.h"
#include "app/sharing/ShareError.h"
#include "app/sharing/TwitterVideoUpload.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/presentation/SharePresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

// The JPEG quality of a picture posted to a service (the named file writer's).
constexpr double kPostedJpegQuality = ImageWriter::kNamedJpegQuality;

// The mail body: the share text and the store page's address, as plain text.
std::string plainShareText() {
  return AppConstants::defaultShareString() + "\n" + AppConstants::kStorePageAddress;
}

// The image's metadata for a shared file: the caller's copied, the orientation of the pixels as stored,
// no burst data, the digitised date, product keyword and software entry.
QVariantMap sharingMetadata(const tk::Image& image, const QVariantMap* metadata) {
  ImageMetadata dictionary(metadata ? *metadata : QVariantMap());
  dictionary.setImageOrientation(image.orientation());
  dictionary.removeBurstMetadata();
  dictionary.autoPopulate(ImageMetadata::kOptionDigitizedDate | ImageMetadata::kOptionSoftware);
  return dictionary.dictionary();
}

// Copies a file whole or not at all: into a partial file beside the target, renamed over it once complete
// (QVAtomicFile: the file keeps the target's mode when there is one, else gets that of a new file, and
// not the source's).
bool copyFileWhole(const std::string& source, const std::string& target) {
  QV::Foundation::QVAtomicFile file(target);
  std::string why = file.error();
  if (file.isOpen()) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      why = "cannot read it (" + std::string(std::strerror(errno)) + ")";
    } else {
      std::vector<char> buffer(std::size_t(1) << 20);
      for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = "cannot read it (" + std::string(std::strerror(errno)) + ")";
        if (n <= 0) break;
        if (!file.write(buffer.data(), static_cast<std::size_t>(n))) {
          why = file.error();
          break;
        }
      }
      ::close(in);
      if (why.empty() && !file.commit()) why = file.error();
    }
  }
  if (!why.empty()) {
    CLog::Format("ShareServices: %s could not be copied: %s", source.c_str(), why.c_str());
    return false;  // the partial file goes with the object
  }
  return true;
}

// The default movie saver: a copy in the photo album's folder under a name of its own.
void copyMovieToAlbum(const std::string& moviePath, std::function<void(bool saved)> saved) {
  const QString album = QString::fromStdString(ImageMetadataUtility::albumDirectory());
  bool done = QDir().mkpath(album);
  if (done) {
    const std::string target =
        QVFileUtility::uniqueFilename(QDir(album).filePath(QString(ShareServices::kShareFileName) + ".mov").toStdString());
    done = !target.empty() && copyFileWhole(moviePath, target);
    std::error_code ignored;
    if (!done && !target.empty()) std::filesystem::remove(target, ignored);
  }
  tk::MainQueue::async([saved = std::move(saved), done] {
    if (saved) saved(done);
  });
}

void saveImageToAlbum(const tk::ImagePtr& image, std::function<void(bool saved)> saved) {
  ImageMetadataUtility::saveToAlbumWithMetadata(image, nullptr, [saved = std::move(saved)](const AppError* error) {
    if (saved) saved(error == nullptr);
  });
}

}  // namespace

struct ShareServices::State {
  std::weak_ptr<tk::ViewController> presenter;
  ComposePresenter composePresenter;
  VideoSaver videoSaver;
  ImageSaver imageSaver;

  // Saves with save, then opens the service's page; a failed save is reported.
  static void saveThenOpen(const std::string& service, const std::function<void(std::function<void(bool)>)>& save) {
    save([service](bool saved) {
      if (!saved) {
        reportError(shareError(service, "The painting could not be saved to Photos."));
        return;
      }
      const std::optional<SocialAccount> account = ShareServiceAccounts::account(service);
      if (account && !account->webAddress.isEmpty()) ApplicationUtility::openURL(account->webAddress);
    });
  }
};

ShareServices::ShareServices() : m_state(std::make_shared<State>()) {}

ShareServices::~ShareServices() = default;

void ShareServices::setPresentingViewController(const std::shared_ptr<tk::ViewController>& controller) {
  m_state->presenter = controller;
}

void ShareServices::setComposePresenter(ComposePresenter presenter) { m_state->composePresenter = std::move(presenter); }
void ShareServices::setVideoSaver(VideoSaver saver) { m_state->videoSaver = std::move(saver); }
void ShareServices::setImageSaver(ImageSaver saver) { m_state->imageSaver = std::move(saver); }

std::shared_ptr<tk::ViewController> ShareServices::presenter() const {
  if (std::shared_ptr<tk::ViewController> controller = m_state->presenter.lock()) return controller;
  tk::ViewController* top = ApplicationUtility::topPresentingViewController();
  return top ? std::static_pointer_cast<tk::ViewController>(top->shared_from_this()) : nullptr;
}

// --- Availability ---

AppError ShareServices::errorForService(const std::string& service) {
  if (service == kMail)
    return shareError(service, "Could not send mail. Make sure you have mail configured on your device and have an "
                               "active internet connection.");
  if (service == kMessages)
    return shareError(service, "Messages not available. Message sharing may not be supported on this device or is "
                               "not available at this time.");
  if (service == kFacebook || service == kTwitter || service == kInstagram)
    return shareError(service, service + " is not available. To share with " + service +
                                   ", make sure you have " + service + " installed on your device.");
  return AppError();
}

bool ShareServices::isServiceAvailable(const std::string& service) {
  if (service == kMail) return MailLauncher::shared().canSendMail();
  if (service == kFacebook || service == kTwitter || service == kInstagram)
    return ShareServiceAccounts::account(service).has_value();
  return false;
}

std::vector<std::string> ShareServices::offeredServices() {
  std::vector<std::string> offered;
  for (const char* service : {kTwitter, kFacebook, kInstagram, kMail, kMessages})
    if (isServiceAvailable(service)) offered.push_back(service);
  return offered;
}

bool ShareServices::userHasAccessToTwitter() { return isServiceAvailable(kTwitter); }

void ShareServices::reportError(const AppError& error) { ErrorUtility::sharedInstance().showAlertForShareError(&error); }

// --- Mail ---

void ShareServices::shareToEmail(const tk::ImagePtr& image) { shareToEmail(image, nullptr); }

void ShareServices::shareToEmail(const tk::ImagePtr& image, const QVariantMap* metadata) {
  MailLauncher& launcher = MailLauncher::shared();
  if (!launcher.canSendMail()) return reportError(errorForService(kMail));
  if (!image) return;
  const std::string folder = MailUtility::newAttachmentFolder();
  std::string attachment;
  if (folder.empty()) {
    // Reported below like any attachment that could not be made.
  } else if (const std::shared_ptr<VideoAsset> asset = VideoAsset::associatedVideoAsset(*image)) {
    const std::string target = folder + "/" + kShareFileName + ".mov";
    if (copyFileWhole(asset->path(), target)) attachment = target;
  } else {
    const int type = AppSettingsReader::current().saveType() == ImageWriter::kFileTypeJPEG ? ImageWriter::kFileTypeJPEG
                                                                                          : ImageWriter::kFileTypeTIFF;
    attachment = writeImage(image, kShareFileName, metadata, type, folder);
  }
  MailMessage message;
  message.body = plainShareText();
  if (!attachment.empty()) message.attachments.push_back(attachment);
  if (attachment.empty() || !launcher.send(message)) reportError(errorForService(kMail));
}

std::string ShareServices::writeImage(const tk::ImagePtr& image, const std::string& name, const QVariantMap* metadata,
                                      int type, const std::string& directory) {
  if (!image) return {};
  const std::string folder = directory.empty() ? MailUtility::newAttachmentFolder() : directory;
  if (folder.empty()) return {};
  std::string error;
  const std::string path =
      ImageWriter::writeImage(*image, folder, name, type, sharingMetadata(*image, metadata), &error);
  if (path.empty()) CLog::Format("ShareServices: the picture could not be written: %s", error.c_str());
  return path;
}

std::string ShareServices::writeImage(const tk::ImagePtr& image, const std::string& name, const QVariantMap* metadata) {
  return writeImage(image, name, metadata, AppSettingsReader::current().saveType());
}

std::string ShareServices::mailMimeType(int saveType) {
  return saveType == ImageWriter::kFileTypeJPEG ? "image/jpeg" : "image/tiff";
}

// --- Messages ---

void ShareServices::shareToMessage(const tk::ImagePtr&) { showError(); }

void ShareServices::showError() { reportError(errorForService(kMessages)); }

// --- Facebook and Twitter ---

void ShareServices::shareToFacebook(const tk::ImagePtr& image) { sharePictureOrMovie(kFacebook, image, false); }

void ShareServices::shareAssetToFacebookApp(const std::shared_ptr<VideoAsset>& asset) {
  handOverMovie(kFacebook, asset, "Facebook",
                "Dabwork will now save your video to Photos and launch Facebook. Tap the Photo/Video button in your "
                "post to attach the saved video.");
}

void ShareServices::shareToTwitter(const tk::ImagePtr& image) { sharePictureOrMovie(kTwitter, image, true); }

// A movie is handed over; a picture goes through the compose sheet.
void ShareServices::sharePictureOrMovie(const std::string& service, const tk::ImagePtr& image, bool withURL) {
  if (!image) return;
  if (const std::shared_ptr<VideoAsset> asset = VideoAsset::associatedVideoAsset(*image))
    return service == kTwitter ? shareAssetToTwitter(asset) : shareAssetToFacebookApp(asset);
  if (!isServiceAvailable(service)) return reportError(errorForService(service));
  composePicture(service, image, withURL);
}

void ShareServices::shareAssetToTwitter(const std::shared_ptr<VideoAsset>& asset) { shareAssetToTwitterApp(asset); }

void ShareServices::shareAssetToTwitterApp(const std::shared_ptr<VideoAsset>& asset) {
  handOverMovie(kTwitter, asset, "Twitter",
                "Dabwork will now save your video to Photos and launch Twitter. Tap the media button in your tweet to "
                "attach the saved video.");
}

void ShareServices::handOverMovie(const std::string& service, const std::shared_ptr<VideoAsset>& asset,
                                  const std::string& title, const std::string& message) {
  if (!isServiceAvailable(service)) return reportError(errorForService(service));
  if (!asset) return;
  const std::shared_ptr<tk::ViewController> controller = presenter();
  if (!controller) {
    CLog::Format("ShareServices: no controller to ask about handing the movie to %s", service.c_str());
    return;
  }
  const tk::AlertControllerPtr alert = tk::AlertController::make(title, message);
  alert->addAction(tk::AlertAction::make("Cancel", tk::AlertActionStyle::Cancel));
  std::weak_ptr<State> weakState = m_state;
  const std::string moviePath = asset->path();
  alert->addAction(tk::AlertAction::make("OK", tk::AlertActionStyle::Default, [weakState, service, moviePath](tk::AlertAction&) {
    const std::shared_ptr<State> state = weakState.lock();
    if (!state) return;
    const VideoSaver saver = state->videoSaver ? state->videoSaver : VideoSaver(copyMovieToAlbum);
    State::saveThenOpen(service, [saver, moviePath](std::function<void(bool)> saved) { saver(moviePath, saved); });
  }));
  controller->present(alert, true);
}

void ShareServices::composePicture(const std::string& service, const tk::ImagePtr& image, bool withURL) {
  ComposeRequest request;
  request.service = service;
  request.account = *ShareServiceAccounts::account(service);
  request.initialText = AppConstants::defaultShareString();
  request.image = image;
  if (withURL) request.url = QUrl(QString::fromLatin1(AppConstants::kStorePageAddress));
  if (service == kTwitter) {
    const SocialAccount account = request.account;
    request.post = [image, account](const std::string& text, std::function<void(bool, const std::string&)> done) {
      const QVariantMap metadata = sharingMetadata(*image, nullptr);
      const QByteArray jpeg = ImageWriter::jpegRepresentation(*image, kPostedJpegQuality, metadata);
      TwitterVideoUpload::uploadTwitterImage(jpeg, text, account, std::move(done));
    };
  } else {
    std::weak_ptr<State> weakState = m_state;
    request.post = [weakState, image, service](const std::string&, std::function<void(bool, const std::string&)> done) {
      const std::shared_ptr<State> state = weakState.lock();
      const ImageSaver saver = state && state->imageSaver ? state->imageSaver : ImageSaver(saveImageToAlbum);
      State::saveThenOpen(service, [saver, image](std::function<void(bool)> saved) { saver(image, saved); });
      if (done) tk::MainQueue::async([done] { done(true, std::string()); });
    };
  }
  if (m_state->composePresenter) return m_state->composePresenter(request);
  presentComposeSheet(request);
}

void ShareServices::presentComposeSheet(const ComposeRequest& request) {
  const std::shared_ptr<tk::ViewController> controller = presenter();
  if (!controller) {
    CLog::Format("ShareServices: there is no controller to show the %s compose sheet", request.service.c_str());
    return;
  }
  const ComposeViewControllerPtr sheet = ComposeViewController::make();
  sheet->setTitle(request.service);
  sheet->setInitialText(request.initialText);
  sheet->setImage(request.image);
  sheet->setAccountTypeIdentifier(request.service);
  const std::string address = request.url.isEmpty() ? std::string() : request.url.toString().toStdString();
  sheet->setCompletionHandler([post = request.post, address, service = request.service](
                                  int result, const std::optional<SocialAccount>&, const std::string& text) {
    if (result != ComposeViewController::kResultPosted || !post) return;
    post(address.empty() ? text : text + " " + address, [service](bool success, const std::string& message) {
      if (!success) reportError(shareError(service, message));
    });
  });
  controller->present(sheet, true);
}

// --- Thumbnail ---

tk::ImagePtr ShareServices::thumbnailForVideoAsset(const std::shared_ptr<VideoAsset>& asset) {
  if (!asset) return nullptr;
  const std::unique_ptr<VideoAssetReader> reader = VideoAssetReader::openVideoTrack(asset->path(), 0, CMTime::Make(1, 1));
  VideoAssetReader::Frame frame;
  if (!reader || !reader->copyNextVideoFrame(frame) || frame.width <= 0 || frame.height <= 0) return nullptr;
  // Blue first in memory: the 32-bit pixels of QImage's RGB32.
  QImage pixels = QImage(frame.pixels.data(), frame.width, frame.height, qsizetype(frame.bytesPerRow),
                         QImage::Format_RGB32)
                      .copy();
  const QV::Foundation::CAffineTransform& turn = reader->preferredTransform();
  pixels = pixels.transformed(QTransform(turn.a, turn.b, turn.c, turn.d, 0.0, 0.0));
  const double scale = std::max(kThumbnailSide / pixels.width(), kThumbnailSide / pixels.height());
  const QSize filled(std::max(1, int(std::lround(pixels.width() * scale))),
                     std::max(1, int(std::lround(pixels.height() * scale))));
  const QImage scaled = pixels.scaled(filled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const int side = std::min(scaled.width(), scaled.height());
  return tk::Image::make(scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side));
}

// --- Instagram ---

void ShareServices::shareToInstagram(const tk::ImagePtr& image) {
  if (!image) return;
  if (const std::shared_ptr<VideoAsset> asset = VideoAsset::associatedVideoAsset(*image))
    return shareAssetToInstagram(asset);
  sharePhotoToInstagramApp(image);
}

void ShareServices::shareAssetToInstagram(const std::shared_ptr<VideoAsset>& asset) {
  if (!isServiceAvailable(kInstagram)) return reportError(errorForService(kInstagram));
  if (asset) shareFileToApp(asset->path());
}

void ShareServices::sharePhotoToInstagramApp(const tk::ImagePtr& image) {
  if (!isServiceAvailable(kInstagram)) return reportError(errorForService(kInstagram));
  const std::string path = writeImage(image, kShareFileName, nullptr, ImageWriter::kFileTypeJPEG);
  if (!path.empty()) shareFileToApp(path);
}

void ShareServices::shareFileToApp(const std::string& path) {
  const std::shared_ptr<tk::ViewController> controller = presenter();
  if (!controller || !controller->view()) {
    CLog::Line("ShareServices: there is no view to open the share list over");
    return;
  }
  tk::SharePresenter::Request request;
  request.items = {tk::SharePresenter::Item::file(QUrl::fromLocalFile(QString::fromStdString(path)))};
  request.suggestedName = kShareFileName;
  request.view = controller->view().get();
  request.location = controller->view()->bounds().center();
  tk::SharePresenter::shared().share(request, {});
}
