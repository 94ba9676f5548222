#include "app/media/LivePhotoContext.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QUuid>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/ImageWriter.h"
#include "app/media/VideoAssetOutputController.h"
#include "app/media/VideoTrack.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace live_photo_context_files {

void removeQuietly(const std::string& path) {
  if (path.empty()) return;
  std::error_code code;
  std::filesystem::remove(path, code);
}

// A movie's frames as the writer wants them: even sides, at least two pixels.
int evenSide(double side) { return std::max(2, int(std::lround(side / 2.0)) * 2); }

// Writes the painted still of a pair: the metadata given with the pair's identifier and the still's own
// orientation. A still that could not be written whole is removed; false with the reason in error.
bool writePairedStill(const tk::Image& painted, const QVariantMap& metadata, const std::string& identifier,
                      const std::string& path, std::string& error) {
  ImageMetadata stillMetadata(metadata);
  stillMetadata.setLivePhotoIdentifier(QString::fromStdString(identifier));
  stillMetadata.setImageOrientation(painted.orientation());
  if (ImageWriter::writeJpegRepresentation(painted, LivePhotoContext::kStillQuality, stillMetadata.dictionary(), path, &error))
    return true;
  removeQuietly(path);
  return false;
}

}  // namespace live_photo_context_files

using live_photo_context_files::evenSide;
using live_photo_context_files::removeQuietly;

// --- Working folder ---

struct LivePhotoContext::WorkingFolder {
  std::string path;
  ~WorkingFolder() {
    if (path.empty()) return;
    std::error_code code;
    std::filesystem::remove_all(path, code);
  }
};

LivePhotoContext::LivePhotoContext() : m_folder(std::make_shared<WorkingFolder>()) {
  const std::string root = QVFileUtility::temporaryDirectory();
  std::string folder = root + "/DabworkLivePhoto-XXXXXX";
  if (root.empty() || mkdtemp(folder.data()) == nullptr) {
    CLog::Format("LivePhotoContext: no working folder could be made in %s", root.c_str());
    return;
  }
  m_folder->path = folder;
  m_workingFolder = folder;
}

LivePhotoContext::~LivePhotoContext() = default;

// Every working file is named by the product word followed by its role.
std::string LivePhotoContext::workingFile(const std::string& role) const {
  return m_workingFolder.empty() ? std::string() : m_workingFolder + "/Dabwork" + role;
}

std::string LivePhotoContext::livePhotoContextAdjustmentURL() const { return workingFile("LivePhotoInfo.plist"); }
std::string LivePhotoContext::livePhotoContextEditingPhotoUrl() const { return workingFile("LivePhotoEditing.jpg"); }
std::string LivePhotoContext::livePhotoContextEditingVideoUrl() const { return workingFile("LivePhotoEditing.mov"); }

// --- Making a context ---

void LivePhotoContext::writeLivePhoto(const LivePhoto& livePhoto, const std::string& photoPath,
                                      const std::string& videoPath, const ProgressBlock& progress,
                                      const WriteCompletion& completion) {
  const auto finish = [&](const std::string& error) {
    if (!error.empty()) CLog::Line("LivePhotoContext: the Live Photo was not written: " + error);
    if (completion) completion(error);
  };
  // A Live Photo without its still or its movie completes with an error; it used to be left without any
  // answer, so whoever waited for it waited for ever.
  std::error_code code;
  if (livePhoto.photoPath().empty() || !std::filesystem::is_regular_file(livePhoto.photoPath(), code))
    return finish("the Live Photo has no still: " + livePhoto.photoPath());
  if (livePhoto.videoPath().empty() || !std::filesystem::is_regular_file(livePhoto.videoPath(), code))
    return finish("the Live Photo has no movie: " + livePhoto.videoPath());
  if (photoPath.empty() || videoPath.empty()) return finish("there is no working file to write to");
  removeQuietly(photoPath);
  removeQuietly(videoPath);
  if (progress) progress(0.0);
  if (!std::filesystem::copy_file(livePhoto.photoPath(), photoPath, code))
    return finish("the still could not be copied (" + code.message() + ")");
  if (progress) progress(0.5);
  if (!std::filesystem::copy_file(livePhoto.videoPath(), videoPath, code)) {
    removeQuietly(photoPath);
    return finish("the movie could not be copied (" + code.message() + ")");
  }
  if (progress) progress(1.0);
  finish({});
}

void LivePhotoContext::livePhotoContextWithLivePhoto(const LivePhotoPtr& livePhoto, const ProgressBlock& progress,
                                                     const ContextCompletion& completion) {
  if (livePhoto == nullptr) {
    if (completion) completion(nullptr, "there is no Live Photo");
    return;
  }
  auto context = std::make_shared<LivePhotoContext>();
  if (context->workingFolder().empty()) {
    if (completion) completion(nullptr, "no working folder could be made for the Live Photo");
    return;
  }
  // The copies keep their files' extensions (a HEIC still stays HEIC).
  const std::string photo =
      context->workingFile("LivePhoto" + std::filesystem::path(livePhoto->photoPath()).extension().string());
  const std::string video =
      context->workingFile("LivePhoto" + std::filesystem::path(livePhoto->videoPath()).extension().string());
  writeLivePhoto(*livePhoto, photo, video, progress, [&](const std::string& error) {
    if (!error.empty()) {
      if (completion) completion(nullptr, error);
      return;
    }
    context->livePhoto = livePhoto;
    context->photoUrl = photo;
    context->videoUrl = video;
    if (completion) completion(context, {});
  });
}

void LivePhotoContext::livePhotoContextWithLivePhotoInput(const std::shared_ptr<LivePhotoEditingInput>& input,
                                                          const ProgressBlock& progress,
                                                          const ContextCompletion& completion) {
  if (input == nullptr || input->livePhoto == nullptr) {
    if (completion) completion(nullptr, {});
    return;
  }
  livePhotoContextWithLivePhoto(input->livePhoto, progress,
                                [&](const LivePhotoContextPtr& context, const std::string& error) {
                                  if (context != nullptr) context->editingInput = input;
                                  if (completion) completion(context, error);
                                });
}

LivePhotoContextPtr LivePhotoContext::livePhotoContextWithEditingBlock(EditingBlock editing,
                                                                       EditingExportBlock exporting,
                                                                       EditingStartBlock start,
                                                                       EditingCompletionBlock completion,
                                                                       const LivePhotoContextPtr& context) {
  auto made = std::make_shared<LivePhotoContext>();
  if (context != nullptr) {
    made->livePhoto = context->livePhoto;
    made->photoUrl = context->photoUrl;
    made->videoUrl = context->videoUrl;
    made->editingCropContext = context->editingCropContext;
    made->editingInput = context->editingInput;
    // The copies stay where they are: the new context takes the same folder rather than one of its own.
    if (!context->workingFolder().empty()) {
      made->m_folder = context->m_folder;
      made->m_workingFolder = context->m_workingFolder;
    }
  }
  made->editingBlock = std::move(editing);
  made->editingExportBlock = std::move(exporting);
  made->editingStartBlock = std::move(start);
  made->editingCompletionBlock = std::move(completion);
  return made;
}

LivePhotoPtr LivePhotoContext::livePhotoWithPhotoUrl(const std::string& photoPath, const std::string& videoPath) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(photoPath, code) || !std::filesystem::is_regular_file(videoPath, code)) {
    CLog::Line("LivePhotoContext: no Live Photo of " + photoPath + " and " + videoPath + ": a file is missing");
    return nullptr;
  }
  const std::optional<QVariantMap> metadata = ImageMetadataIO::readMetadataFromFile(photoPath);
  const std::optional<QString> identifier =
      metadata ? ImageMetadata(*metadata).livePhotoIdentifier() : std::optional<QString>();
  LivePhotoPtr livePhoto = LivePhoto::make(photoPath, videoPath, identifier ? identifier->toStdString() : std::string());
  livePhoto->setLivePhotoResourcePhotoURL(photoPath);
  livePhoto->setLivePhotoResourceVideoURL(videoPath);
  return livePhoto;
}

tk::ImagePtr LivePhotoContext::imageForLivePhotoImage(const tk::ImagePtr& image) {
  if (image == nullptr) return image;
  const LivePhotoPtr livePhoto = LivePhoto::associatedLivePhoto(*image);
  if (livePhoto == nullptr) return image;
  livePhotoContextWithLivePhoto(
      livePhoto, [](double progress) { CLog::Format("%f", progress); },
      [&](const LivePhotoContextPtr& context, const std::string&) {
        if (context != nullptr) image->setAssociatedValue(context);
      });
  return image;
}

// --- Adjustment data ---

bool LivePhotoContext::writeLivePhotoEditingAdjustmentData(const LivePhotoAdjustmentData& adjustment,
                                                           const std::string& path, std::string* error) {
  const auto text = [](const std::string& value) { return QString::fromStdString(value).toHtmlEscaped(); };
  const QByteArray data(reinterpret_cast<const char*>(adjustment.data.data()), qsizetype(adjustment.data.size()));
  const QString plist = QStringLiteral(
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<plist version=\"1.0\">\n"
                            "<dict>\n"
                            "\t<key>adjustmentBaseVersion</key>\n"
                            "\t<integer>0</integer>\n"
                            "\t<key>adjustmentData</key>\n"
                            "\t<data>%1</data>\n"
                            "\t<key>adjustmentEditorBundleID</key>\n"
                            "\t<string></string>\n"
                            "\t<key>adjustmentFormatIdentifier</key>\n"
                            "\t<string>%2</string>\n"
                            "\t<key>adjustmentFormatVersion</key>\n"
                            "\t<string>%3</string>\n"
                            "</dict>\n"
                            "</plist>\n")
                            .arg(QString::fromLatin1(data.toBase64()), text(adjustment.formatIdentifier),
                                 text(adjustment.formatVersion));
  const QByteArray bytes = plist.toUtf8();
  std::string reason;
  if (path.empty() || !QVFileUtility::writeFileAtomically(path, bytes.constData(), std::size_t(bytes.size()), &reason)) {
    CLog::Line("LivePhotoContext: the adjustment data could not be written to " + path + " (" + reason + ")");
    if (error != nullptr) *error = reason.empty() ? "there is no file to write to" : reason;
    return false;
  }
  return true;
}

std::string LivePhotoContext::writeLivePhotoEditingAdjustmentData(const LivePhotoAdjustmentData& adjustment) {
  const std::string path = livePhotoContextAdjustmentURL();
  return writeLivePhotoEditingAdjustmentData(adjustment, path) ? path : std::string();
}

// --- Events ---

void LivePhotoContext::raiseBlockOnMainThread(const std::function<void()>& block) {
  if (!block) return;
  tk::MainQueue::sync(block);
}

void LivePhotoContext::raiseEditingStartBlock() { raiseBlockOnMainThread(editingStartBlock); }

void LivePhotoContext::raiseEditingCompletionBlock(bool success) {
  raiseBlockOnMainThread([this, success] {
    if (editingCompletionBlock) editingCompletionBlock(success, {});
  });
}

// --- Associated value ---

bool LivePhotoContext::hasAssociatedLivePhotoContext(tk::Object& object) {
  return associatedLivePhotoContext(object) != nullptr;
}

LivePhotoContextPtr LivePhotoContext::associatedLivePhotoContext(tk::Object& object) {
  const LivePhotoContextPtr* context = object.associatedValue<LivePhotoContextPtr>();
  return context != nullptr ? *context : nullptr;
}

bool LivePhotoContext::hasAssociatedLivePhotoEditingContext(tk::Object& object) {
  const LivePhotoContextPtr context = associatedLivePhotoContext(object);
  return context != nullptr && context->hasEditing();
}

// --- Saving an edit ---

namespace live_photo_context_files {

// Paints the movie's frames for the painted-movie export: each source frame through the editing callback
// (none: the frame as it is) and the crop, drawn into the writer's buffer. The first error ends the export.
class LivePhotoFramePainter : public VideoAssetPaintingTarget {
public:
  LivePhotoContext::EditingBlock editing;
  LivePhotoCropContextPtr crop;
  CMTime duration = CMTime::Zero();
  CMTime photoTime = CMTime::Zero();
  double stillWidth = 0.0;
  VideoAssetOutputController* output = nullptr;
  std::string error;

  void beginVideoAssetRecording() override {}
  void endVideoAssetRecording() override {}

  bool renderForVideoAssetRecording(const VideoAssetRenderRequest& request) override {
    if (request.bufferTime != nullptr) *request.bufferTime = CMTime::Invalid();
    // Nothing waits in a pipeline here, and after an error nothing more is painted.
    if (request.pixels == nullptr || !error.empty()) return false;
    const QImage source(static_cast<const uchar*>(request.pixels), request.subWidth, request.height,
                        qsizetype(request.width) * 4, QImage::Format_ARGB32);
    tk::ImagePtr image = tk::Image::make(source.copy());
    if (editing) {
      const double scale = stillWidth > 0.0 ? double(request.subWidth) / stillWidth : 1.0;
      const LivePhotoFrame frame(image, request.pixelsTime, LivePhotoFrame::kVideoFrame, scale);
      std::string frameError;
      image = editing(frame, &frameError, duration, photoTime);
      if (!frameError.empty() || image == nullptr) {
        return abort(frameError.empty() ? "a frame at " + std::to_string(request.pixelsTime.Seconds()) +
                                              " s could not be painted"
                                        : frameError);
      }
    }
    if (crop != nullptr) {
      image = crop->crop(image);
      if (image == nullptr) return abort("a frame could not be cropped");
    }
    QImage buffer(static_cast<uchar*>(request.buffer), request.scaledOutputWidth, request.scaledOutputHeight,
                  qsizetype(request.bufferBytesPerRow), QImage::Format_ARGB32);
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0, 0, request.scaledOutputWidth, request.scaledOutputHeight), image->uprightPixels());
    painter.end();
    if (request.bufferTime != nullptr) *request.bufferTime = request.pixelsTime;
    return true;
  }

private:
  bool abort(const std::string& reason) {
    error = reason;
    if (output != nullptr) output->cancel();
    return false;
  }
};

}  // namespace live_photo_context_files

using live_photo_context_files::LivePhotoFramePainter;

struct LivePhotoContext::Save {
  SaveCompletion completion;
  // A save into the library's editing output answers here instead.
  OutputCompletion outputCompletion;
  // The new identifier, and the edited still's and movie's paths.
  std::string identifier, photoPath, videoPath;
  VideoAssetMetadata::Items items;
  std::unique_ptr<VideoAssetOutputController> output;
  std::unique_ptr<LivePhotoFramePainter> painter;
};

void LivePhotoContext::saveLivePhotoEditingWithMetadataAsync(const QVariantMap& metadata,
                                                             const tk::ImagePtr& editedLivePhotoImage,
                                                             SaveCompletion completion) {
  // Until the save is recorded (m_save), every refusal answers here, once, through the caller's own
  // completion; from then on finishSave does.
  const auto refuse = [&](const std::string& reason) {
    CLog::Line("LivePhotoContext: the edit was not saved: " + reason);
    raiseEditingCompletionBlock(false);
    if (completion) completion({}, {});
  };
  if (livePhoto == nullptr || !editingBlock) return refuse("there is no Live Photo or no editing callback");
  if (m_save != nullptr) return refuse("a save is under way");
  raiseEditingStartBlock();
  auto save = std::make_shared<Save>();
  save->identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  save->photoPath = livePhotoContextEditingPhotoUrl();
  save->videoPath = livePhotoContextEditingVideoUrl();
  removeQuietly(save->photoPath);
  removeQuietly(save->videoPath);
  if (save->photoPath.empty()) return refuse("the Live Photo has no working folder");

  const std::shared_ptr<VideoAsset> movie = VideoAsset::open(videoUrl);
  if (movie == nullptr) return refuse("the Live Photo's movie cannot be read");
  // Without an editing input both times are zero.
  const CMTime duration = editingInput != nullptr ? CMTime::Make(std::llround(movie->duration() * 600.0), 600)
                                                  : CMTime::Zero();
  const CMTime photoTime = editingInput != nullptr ? editingInput->photoTime : CMTime::Zero();

  // The still.
  const DecodedImage decoded = ImageDecoder::decodeFile(photoUrl);
  if (!decoded.ok()) return refuse("the Live Photo's still cannot be read: " + decoded.error);
  const tk::ImagePtr still = tk::Image::fromCImage(decoded.image);
  tk::ImagePtr painted = editedLivePhotoImage;
  if (painted == nullptr) {
    std::string error;
    painted = editingBlock(LivePhotoFrame(still, photoTime, LivePhotoFrame::kPhotoFrame, 1.0), &error, duration,
                           photoTime);
    if (!error.empty()) return refuse("the still could not be painted: " + error);
  }
  if (painted == nullptr || painted->isEmpty()) return refuse("there is no painted still");
  std::string error;
  if (!live_photo_context_files::writePairedStill(*painted, metadata, save->identifier, save->photoPath, error))
    return refuse("the still could not be written: " + error);

  // The movie's items with the new identifier.
  std::optional<VideoAssetMetadata::Items> items = VideoAssetMetadata::readItems(videoUrl, &error);
  save->items = VideoAssetMetadata::metadataWithLivePhotoIdentifier(items ? *items : VideoAssetMetadata::Items(),
                                                                    save->identifier);
  save->completion = std::move(completion);
  m_save = save;

  // The context stays while its save runs, whoever else lets it go.
  const LivePhotoContextPtr keep = sharedAs<LivePhotoContext>();
  const auto handBack = [this, keep, save](const std::shared_ptr<VideoAsset>& exported) {
    if (m_save != save) return;
    if (exported != nullptr) save->videoPath = exported->path();
    finishSave(exported != nullptr);
  };
  if (editingExportBlock && editingCropContext == nullptr) {
    return editingExportBlock(movie, save->items, handBack);
  }

  // The movie painted (or, for the export callback, only cropped) frame by frame.
  exportMovie(save, movie, editingExportBlock ? EditingBlock() : editingBlock, duration, photoTime,
              still->size().width, [this, keep, save, handBack](const std::string& reason) {
                if (!reason.empty()) return finishSave(false);
                if (!editingExportBlock) return finishSave(true);
                const std::shared_ptr<VideoAsset> cropped = VideoAsset::open(save->videoPath);
                if (cropped == nullptr) return finishSave(false);
                editingExportBlock(cropped, save->items, handBack);
              });
}

void LivePhotoContext::exportMovie(const std::shared_ptr<Save>& save, const std::shared_ptr<VideoAsset>& movie,
                                   EditingBlock editing, CMTime duration, CMTime photoTime, double stillWidth,
                                   std::function<void(const std::string& error)> done) {
  save->painter = std::make_unique<LivePhotoFramePainter>();
  save->painter->editing = std::move(editing);
  save->painter->crop = editingCropContext;
  save->painter->duration = duration;
  save->painter->photoTime = photoTime;
  save->painter->stillWidth = stillWidth;
  save->output = std::make_unique<VideoAssetOutputController>();
  save->painter->output = save->output.get();
  save->output->setGraphicsView(save->painter.get());
  save->output->setAsset(movie);
  const std::shared_ptr<VideoTrack> track = movie->firstVideoTrack();
  tk::Size size = track != nullptr ? track->pixelVideoDimensions() : tk::Size(0.0, 0.0);
  if (editingCropContext != nullptr) size = editingCropContext->cropRenderSizeForAsset(*movie);
  save->output->scaledOutputSize = tk::Size(evenSide(size.width), evenSide(size.height));
  const LivePhotoContextPtr keep = sharedAs<LivePhotoContext>();
  save->output->completionBlock = [this, keep, save, done](const VideoAssetOutputResult& result) {
    // Called from inside the writer: the rest happens in a later turn, once the writer is done.
    tk::MainQueue::async([this, keep, save, done, result] {
      if (m_save != save) return;
      std::string reason = save->painter->error;
      if (reason.empty() && !result.succeeded()) reason = result.cancelled ? "the export was cancelled" : result.error;
      std::string copyError;
      if (reason.empty() &&
          !VideoAssetMetadata::writeAsset(result.movie->path(), save->videoPath, save->items, &copyError)) {
        reason = copyError;
      }
      if (result.movie != nullptr) QVFileUtility::markUniqueFilenameForDelete(result.movie->path());
      if (!reason.empty()) CLog::Line("LivePhotoContext: the movie was not saved: " + reason);
      done(reason);
    });
  };
  save->output->startWithMetadata(&save->items);
}

void LivePhotoContext::finishSave(bool success) {
  const std::shared_ptr<Save> save = std::move(m_save);
  if (save == nullptr) return;
  if (!success) {
    // A failed save leaves no half pair: the still already written goes with the movie.
    removeQuietly(livePhotoContextEditingPhotoUrl());
    removeQuietly(livePhotoContextEditingVideoUrl());
  }
  raiseEditingCompletionBlock(success);
  if (save->completion) {
    if (success)
      save->completion(save->photoPath, save->videoPath);
    else
      save->completion({}, {});
  }
}

// --- Saving an edit into the library ---

void LivePhotoContext::saveLivePhotoEditingToOutput(const LivePhotoEditingOutput& output, const QVariantMap&,
                                                    OutputCompletion completionHandler) {
  // Until the save is recorded, refusals answer here; from then on finishOutput does.
  const auto refuse = [&](const std::string& reason) {
    if (!reason.empty()) CLog::Line("LivePhotoContext: the edit was not saved into the library: " + reason);
    if (completionHandler) completionHandler(false, reason);
  };
  if (editingInput == nullptr || editingInput->livePhoto == nullptr || !editingBlock) return refuse({});
  if (output.library == nullptr || output.assetIdentifier.empty())
    return refuse("there is no photo library asset to save the edit to");
  if (m_save != nullptr) return refuse("a save is under way");
  const std::shared_ptr<VideoAsset> movie = VideoAsset::open(videoUrl);
  if (movie == nullptr) return refuse("the Live Photo's movie cannot be read");
  const CMTime duration = CMTime::Make(std::llround(movie->duration() * 600.0), 600);
  const CMTime photoTime = editingInput->photoTime;
  raiseEditingStartBlock();

  // The still, painted and cropped as every frame is.
  const DecodedImage decoded = ImageDecoder::decodeFile(photoUrl);
  if (!decoded.ok()) return refuse("the Live Photo's still cannot be read: " + decoded.error);
  const tk::ImagePtr still = tk::Image::fromCImage(decoded.image);
  std::string error;
  tk::ImagePtr painted =
      editingBlock(LivePhotoFrame(still, photoTime, LivePhotoFrame::kPhotoFrame, 1.0), &error, duration, photoTime);
  if (!error.empty()) return refuse("the still could not be painted: " + error);
  if (painted != nullptr && editingCropContext != nullptr) painted = editingCropContext->crop(painted);
  if (painted == nullptr || painted->isEmpty()) return refuse("there is no painted still");

  auto save = std::make_shared<Save>();
  save->identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  save->photoPath = livePhotoContextEditingPhotoUrl();
  save->videoPath = livePhotoContextEditingVideoUrl();
  if (save->photoPath.empty()) return refuse("the Live Photo has no working folder");
  removeQuietly(save->photoPath);
  removeQuietly(save->videoPath);
  // The still keeps the original's metadata, with the new identifier.
  const std::optional<QVariantMap> original = ImageMetadataIO::readMetadataFromFile(photoUrl);
  if (!live_photo_context_files::writePairedStill(*painted, original.value_or(QVariantMap()), save->identifier, save->photoPath, error))
    return refuse("the still could not be written: " + error);
  std::optional<VideoAssetMetadata::Items> items = VideoAssetMetadata::readItems(videoUrl, &error);
  save->items = VideoAssetMetadata::metadataWithLivePhotoIdentifier(items ? *items : VideoAssetMetadata::Items(),
                                                                    save->identifier);
  save->outputCompletion = std::move(completionHandler);
  m_save = save;

  const LivePhotoContextPtr keep = sharedAs<LivePhotoContext>();
  exportMovie(save, movie, editingBlock, duration, photoTime, still->size().width,
              [this, keep, save, output](const std::string& reason) {
                if (!reason.empty()) return finishOutput(false, reason);
                output.library->saveEditedLivePhoto(output.assetIdentifier, save->photoPath, save->videoPath,
                                                    output.adjustmentData,
                                                    [this, keep, save](const photos::PhotoSaveResult& result) {
                                                      if (m_save != save) return;
                                                      finishOutput(result.ok, result.error);
                                                    });
              });
}

void LivePhotoContext::finishOutput(bool success, const std::string& error) {
  const std::shared_ptr<Save> save = std::move(m_save);
  if (save == nullptr) return;
  if (!success) {
    CLog::Line("LivePhotoContext: the edit was not saved into the library: " + error);
    removeQuietly(livePhotoContextEditingPhotoUrl());
    removeQuietly(livePhotoContextEditingVideoUrl());
  }
  if (save->outputCompletion) save->outputCompletion(success, success ? std::string() : error);
}

bool LivePhotoContext::saveLivePhotoEditingToOutput(const LivePhotoEditingOutput& output) {
  bool done = false, saved = false;
  saveLivePhotoEditingToOutput(output, QVariantMap(), [&](bool success, const std::string&) {
    raiseEditingCompletionBlock(success);
    saved = success;
    done = true;
  });
  tk::MainQueue::spinUntil([&] { return done; });
  return saved;
}

void LivePhotoContext::saveLivePhotoEditingWithMetadata(const QVariantMap& metadata,
                                                        const SaveCompletion& completion) {
  bool done = false;
  saveLivePhotoEditingWithMetadataAsync(metadata, [&](const std::string& photo, const std::string& video) {
    if (completion) completion(photo, video);
    done = true;
  });
  tk::MainQueue::spinUntil([&] { return done; });
}

LivePhotoPtr LivePhotoContext::saveLivePhotoEditingToLivePhoto(const QVariantMap& metadata,
                                                               const tk::ImagePtr& editedLivePhotoImage) {
  bool done = false;
  std::string photo, video;
  saveLivePhotoEditingWithMetadataAsync(metadata, editedLivePhotoImage,
                                        [&](const std::string& photoPath, const std::string& videoPath) {
                                          photo = photoPath;
                                          video = videoPath;
                                          done = true;
                                        });
  tk::MainQueue::spinUntil([&] { return done; });
  if (photo.empty() || video.empty()) return nullptr;
  return livePhotoWithPhotoUrl(photo, video);
}
