#pragma once

// The share screen's hand-overs of the finished painting (or painted movie) to services outside the
// application: mail, Messages, Facebook, Twitter and Instagram, and the file writer mail uses. The share
// screen keeps one and calls a service with the processed image; a painted movie arrives as its poster
// image carrying the movie (VideoAsset::associatedVideoAsset), and every service treats it apart. Main
// thread.
//
// Decided here once for the desktop:
// - Mail goes to the desktop's mail handler (MailLauncher): mail can be sent when it can. The painting is
//   attached as a file named "Dabwork.jpg" (JPEG, type image/jpeg) with the save type 0 and "Dabwork.tiff"
//   (TIFF, image/tiff) with any other, written with the painting's metadata; a movie as "Dabwork.mov"
//   (video/quicktime). The body is the plain share text followed by the store page's address (the mail
//   handler carries no HTML).
// - There is no message service on a Linux desktop: Messages always answers with its error, and is not
//   offered.
// - A social service can be used when the user's settings name an account for it
//   (ShareServiceAccounts); without one it answers with its error and is not offered (offeredServices).
// - Twitter and Facebook pictures go through a compose sheet (ComposeViewController, presented by the
//   presenting controller; or whatever setComposePresenter shows instead) with the share text, the
//   painting and, for Twitter, the store page's address, which goes after the posted text; its post sends
//   a Twitter picture as a JPEG ("image/jpeg") media upload with a status update
//   (TwitterVideoUpload::uploadTwitterImage), and hands a Facebook picture over as a movie is handed over.
//   A post that fails is reported with the share error alert and the failure's description.
// - A hand-over (a Facebook or Twitter movie, after the user agreed in the alert; a Facebook picture after
//   its post) saves the painting or movie to the photo album and then opens the service's page in the
//   browser (the account's web address).
// - Instagram gets the painting or movie as a file through the desktop's share list (its Open With...
//   passes it to whichever program the user picks), opened over the share screen's view.
//
// A service that cannot be used is reported with the share error alert ("Share Error") and its error
// (shareError: the service's name as domain, code 1, what to install or set up); nothing else changes.

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sharing/SocialAccount.h"
#include "app/utilities/AppError.h"
#include "platform/toolkit/values/Image.h"

class VideoAsset;

namespace tk {
class ViewController;
}  // namespace tk

class ShareServices {
public:
  static constexpr const char* kMail = "Mail";
  static constexpr const char* kMessages = "Messages";
  static constexpr const char* kFacebook = "Facebook";
  static constexpr const char* kTwitter = "Twitter";
  static constexpr const char* kInstagram = "Instagram";
  // The attachment's and hand-over files' name.
  static constexpr const char* kShareFileName = "Dabwork";

  // What the compose sheet shows, and what posting it does.
  struct ComposeRequest {
    std::string service;
    SocialAccount account;
    std::string initialText;
    tk::ImagePtr image;
    QUrl url;  // empty: none
    // The sheet calls it with the text the user posts; done hears whether it went out (and why not).
    std::function<void(const std::string& text, std::function<void(bool success, const std::string& message)> done)>
        post;
  };
  using ComposePresenter = std::function<void(const ComposeRequest& request)>;
  // Saves a movie file to the photo album; saved tells whether it is there.
  using VideoSaver = std::function<void(const std::string& moviePath, std::function<void(bool saved)> saved)>;
  using ImageSaver = std::function<void(const tk::ImagePtr& image, std::function<void(bool saved)> saved)>;

  ShareServices();
  ~ShareServices();
  ShareServices(const ShareServices&) = delete;
  ShareServices& operator=(const ShareServices&) = delete;

  // The controller that presents the alerts (kept weakly; none: the application's top one) and whose view
  // the share list opens over.
  void setPresentingViewController(const std::shared_ptr<tk::ViewController>& controller);
  // Null: the compose sheet (ComposeViewController) over the presenting controller.
  void setComposePresenter(ComposePresenter presenter);
  // Null: the movie is copied into the photo album folder (ImageMetadataUtility::albumDirectory).
  void setVideoSaver(VideoSaver saver);
  // Null: ImageMetadataUtility::saveToAlbumWithMetadata.
  void setImageSaver(ImageSaver saver);

  // --- Availability ---
  // The error a service that cannot be used is reported with (its row of the table; empty domain for an
  // unknown service).
  static AppError errorForService(const std::string& service);
  static bool isServiceAvailable(const std::string& service);
  // The services that can be used now, in the share group's order: Twitter, Facebook, Instagram, Mail.
  static std::vector<std::string> offeredServices();
  static bool userHasAccessToTwitter();

  // --- Mail ---
  void shareToEmail(const tk::ImagePtr& image);
  void shareToEmail(const tk::ImagePtr& image, const QVariantMap* metadata);
  // Writes the image for sharing: the metadata copied (none: empty), its orientation set from the image's,
  // burst data removed, the digitised date, product keyword and software entry added; then written as
  // directory (empty: a new folder of its own in the process's temporary folder) / name + the extension of
  // type (0 ".jpg" at quality 0.9, 1 ".png", 2 ".tiff"). The file's path, or empty (a log line).
  static std::string writeImage(const tk::ImagePtr& image, const std::string& name, const QVariantMap* metadata,
                                int type, const std::string& directory = {});
  // The same with the settings' save type.
  static std::string writeImage(const tk::ImagePtr& image, const std::string& name, const QVariantMap* metadata);
  // The attachment's type for a save type: "image/jpeg" for 0, "image/tiff" for any other.
  static std::string mailMimeType(int saveType);

  // --- Messages ---
  void shareToMessage(const tk::ImagePtr& image);
  void showError();

  // --- Facebook, Twitter, Instagram ---
  void shareToFacebook(const tk::ImagePtr& image);
  void shareAssetToFacebookApp(const std::shared_ptr<VideoAsset>& asset);
  void shareToTwitter(const tk::ImagePtr& image);
  void shareAssetToTwitter(const std::shared_ptr<VideoAsset>& asset);
  void shareAssetToTwitterApp(const std::shared_ptr<VideoAsset>& asset);
  void shareToInstagram(const tk::ImagePtr& image);
  void shareAssetToInstagram(const std::shared_ptr<VideoAsset>& asset);
  void sharePhotoToInstagramApp(const tk::ImagePtr& image);

  // A square thumbnail of a movie: its frame at 1 s (the last one of a shorter movie), turned by the video
  // track's display transform, scaled with smooth interpolation to fill 70 by 70 points and cut to the
  // centred square of the shorter side. Null when the movie cannot be read.
  static tk::ImagePtr thumbnailForVideoAsset(const std::shared_ptr<VideoAsset>& asset);
  static constexpr double kThumbnailSide = 70.0;

  // Shows the share error alert for the error.
  static void reportError(const AppError& error);

private:
  struct State;
  void handOverMovie(const std::string& service, const std::shared_ptr<VideoAsset>& asset, const std::string& title,
                     const std::string& message);
  void saveThenOpen(const std::string& service, const std::function<void(std::function<void(bool)>)>& save);
  void sharePictureOrMovie(const std::string& service, const tk::ImagePtr& image, bool withURL);
  void composePicture(const std::string& service, const tk::ImagePtr& image, bool withURL);
  void presentComposeSheet(const ComposeRequest& request);
  void shareFileToApp(const std::string& path);
  std::shared_ptr<tk::ViewController> presenter() const;

  std::shared_ptr<State> m_state;
};
