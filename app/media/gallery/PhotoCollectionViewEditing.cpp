// Content editing and saving of the gallery: the asset under edit (its picture and the adjustment data
// this application wrote for it), the edit written beside the original, paintings saved anew, favourites,
// and the handshake that makes a change complete once the library's request finished and the grid
// applied the change it brought.

#include <QByteArray>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageUtility.h"
#include "app/media/ImageWriter.h"
#include "app/media/ToolkitImageData.h"
#include "app/media/gallery/PhotoAssetReader.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppSettingsReader.h"
#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/photos/PhotoRequestTimer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

// The asset under edit as it was read when editing began.
struct PhotoCollectionView::EditingInput {
  photos::PhotoAsset asset;
  tk::ImagePtr image;
  std::optional<photos::PhotoAdjustmentData> adjustment;
};

namespace {

// The name a painting saved anew starts from (the library makes it unique).
constexpr const char* kNewAssetName = "Dabwork.jpg";

// One change handshake: its completion runs once, with the library request's own result.
struct Handshake {
  PhotoCollectionView::SuccessCompletion completion;
  bool finished = false;
  // The request's result, once it came.
  std::optional<bool> result;
  std::uint64_t timer = 0;
  std::uint64_t id = 0;
};

// Calls completion (when set) with the arguments on the main queue: the answer of a request that cannot
// start.
template <class Completion, class... Arguments>
void AnswerLater(Completion completion, Arguments... arguments) {
  tk::MainQueue::async([completion = std::move(completion), arguments...] {
    if (completion) completion(arguments...);
  });
}

}  // namespace

bool PhotoCollectionView::canHandleAdjustmentData(const photos::PhotoAdjustmentData& adjustment) {
  return adjustment.formatIdentifier == kAdjustmentFormatIdentifier &&
         adjustment.formatVersion == kAdjustmentFormatVersion;
}

QVariantMap PhotoCollectionView::renderedContentMetadata(const QVariantMap& metadata) {
  ImageMetadata marked(metadata);
  marked.autoPopulate(ImageMetadata::kOptionDigitizedDate | ImageMetadata::kOptionSoftware |
                      ImageMetadata::kOptionEditKeyword | ImageMetadata::kOptionOrientationUp);
  return marked.dictionary();
}

std::vector<std::uint8_t> PhotoCollectionView::renderedContent(const tk::ImagePtr& image, const QVariantMap& metadata) {
  const tk::ImagePtr upright = image ? ImageUtility::normalizeOrientation(image) : nullptr;
  if (!upright) return {};
  std::string error;
  const QByteArray jpeg =
      ImageWriter::jpegRepresentation(*upright, kRenderedContentQuality, renderedContentMetadata(metadata), &error);
  if (jpeg.isEmpty()) CLog::Format("Gallery: the painting cannot be encoded (%s)", error.c_str());
  return std::vector<std::uint8_t>(jpeg.begin(), jpeg.end());
}

// --- The editing input ---

void PhotoCollectionView::requestAssetEditingInputAtIndexPath(const tk::IndexPath& path,
                                                              std::function<void()> completion) {
  tk::Application::shared().beginIgnoringInteractionEvents();
  beginEditingAssetAtIndexPath(path, [completion = std::move(completion)](const tk::ImagePtr&,
                                                                          const std::optional<std::vector<std::uint8_t>>&) {
    tk::Application::shared().endIgnoringInteractionEvents();
    if (completion) completion();
  });
}

void PhotoCollectionView::beginEditingAssetAtIndexPath(const tk::IndexPath& path, EditingCompletion completion) {
  const std::uint64_t request = ++m_assetEditingInputId;
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  std::weak_ptr<int> alive = m_alive;
  requestFullResolutionImageForAsset(
      asset, tk::Rect(),
      [this, alive, request, asset, library = m_library, completion = std::move(completion)](
          const tk::ImagePtr& image, const PhotoImageInfo&) {
        // A request cancelled or overtaken meanwhile hands over nothing, but still answers its caller.
        const bool current = alive.lock() && request == m_assetEditingInputId;
        if (!current || !image || !asset) {
          if (completion) completion(nullptr, std::nullopt);
          return;
        }
        auto input = std::make_shared<EditingInput>();
        input->asset = *asset;
        input->image = image;
        if (library) input->adjustment = library->adjustmentData(*asset);
        m_assetEditingInput = input;
        std::optional<std::vector<std::uint8_t>> resumed;
        if (input->adjustment && canHandleAdjustmentData(*input->adjustment)) resumed = input->adjustment->data;
        if (completion) completion(image, resumed);
      },
      [this, alive](double fraction, const std::string&, bool*, const PhotoImageInfo&) {
        if (alive.lock() && fraction < 1.0) setProgressViewShowing(true, fraction);
      });
}

void PhotoCollectionView::cancelEditingForAssetIndexPath(const tk::IndexPath&) {
  ++m_assetEditingInputId;
  m_assetEditingInput.reset();
}

std::shared_ptr<ImageData> PhotoCollectionView::imageDataForEditingAssetAtIndexPath(const tk::IndexPath&,
                                                                                   const tk::Rect& relativeRect) {
  if (!m_assetEditingInput) return nullptr;
  tk::ImagePtr image = ImageUtility::normalizeOrientation(m_assetEditingInput->image);
  if (!image) return nullptr;
  const double limit = AppConstants::maximumHighResolutionImageSize();
  const tk::Size size = image->size();
  if (limit > 0.0 && size.width * size.height > limit * limit) {
    const double scale = limit / std::max(size.width, size.height);
    image = ImageUtility::resizedImage(image, tk::Size(std::round(size.width * scale), std::round(size.height * scale)),
                                       ImageUtility::InterpolationQuality::High);
  }
  if (relativeRect.size.width > 0.0 && relativeRect.size.height > 0.0) {
    const tk::Size extent = image->size();
    image = ImageUtility::croppedImage(image, tk::Rect(std::round(extent.width * relativeRect.origin.x),
                                                       std::round(extent.height * relativeRect.origin.y),
                                                       std::round(extent.width * relativeRect.size.width),
                                                       std::round(extent.height * relativeRect.size.height)));
  }
  return image ? ToolkitImageData::make(image) : nullptr;
}

// --- Writing back ---

void PhotoCollectionView::finishEditingAssetAtIndexPath(const tk::IndexPath&, const tk::ImagePtr& image,
                                                        const std::vector<std::uint8_t>& data,
                                                        const QVariantMap& metadata, bool copy,
                                                        FinishCompletion completion) {
  const std::shared_ptr<EditingInput> input = m_assetEditingInput;
  if (copy) {
    auto saved = [completion = std::move(completion)](bool success) {
      if (completion) completion(success, false);
    };
    // The picture under edit saved anew, the painting as its edited version; without one (or for a movie,
    // whose painting is no edit of the movie file) the painting alone.
    if (input && !input->asset.isMovie())
      saveNewAssetWithImage(image, input->asset.path, data, metadata, std::move(saved));
    else
      saveNewAssetWithImage(image, metadata, std::move(saved));
    return;
  }
  if (!input || !image || !m_library) {
    AnswerLater(std::move(completion), false, true);
    return;
  }
  photos::PhotoAdjustmentData adjustment{kAdjustmentFormatIdentifier, kAdjustmentFormatVersion, {}, data};
  std::weak_ptr<int> alive = m_alive;
  performAssetChanges(
      [this, alive, input, image, metadata, adjustment = std::move(adjustment)](SuccessCompletion done) mutable {
        // Encoding a large painting takes a while: on the worker, then the library's request here.
        PhotoAssetReader::queue().Async([this, alive, input, image, metadata, adjustment = std::move(adjustment),
                                         done = std::move(done)]() mutable {
          std::vector<std::uint8_t> bytes = renderedContent(image, metadata);
          tk::MainQueue::async([this, alive, input, bytes = std::move(bytes), adjustment = std::move(adjustment),
                                done = std::move(done)]() mutable {
            if (!alive.lock() || bytes.empty()) {
              done(false);
              return;
            }
            m_library->saveEditedVersion(input->asset.localIdentifier, std::move(bytes), "jpg", std::move(adjustment),
                                         [this, alive, input, done](const photos::PhotoSaveResult& result) {
                                           if (!result.ok)
                                             CLog::Format("Gallery: the edit was not saved (%s)", result.error.c_str());
                                           // A failed finish keeps the input, so that it can be tried again.
                                           if (alive.lock() && result.ok && m_assetEditingInput == input)
                                             m_assetEditingInput.reset();
                                           done(result.ok);
                                           if (alive.lock()) assetChangesCompleted(result.ok);
                                         });
          });
        });
      },
      [completion = std::move(completion)](bool success) {
        if (completion) completion(success, true);
      });
}

void PhotoCollectionView::saveNewAssetWithImage(const tk::ImagePtr& image, const QVariantMap& metadata,
                                                SuccessCompletion completion) {
  if (!m_library || !image) {
    AnswerLater(std::move(completion), false);
    return;
  }
  std::weak_ptr<int> alive = m_alive;
  performAssetChanges(
      [this, alive, image, metadata](SuccessCompletion done) {
        PhotoAssetReader::queue().Async([this, alive, image, metadata, done = std::move(done)]() mutable {
          std::vector<std::uint8_t> bytes = renderedContent(image, metadata);
          tk::MainQueue::async([this, alive, bytes = std::move(bytes), done = std::move(done)]() mutable {
            if (!alive.lock() || bytes.empty()) {
              done(false);
              return;
            }
            m_library->saveNewAsset(std::move(bytes), kNewAssetName,
                                    [this, alive, done](const photos::PhotoSaveResult& result) {
                                      if (!result.ok)
                                        CLog::Format("Gallery: the painting was not saved (%s)", result.error.c_str());
                                      done(result.ok);
                                      if (alive.lock()) assetChangesCompleted(result.ok);
                                    });
          });
        });
      },
      std::move(completion));
}

void PhotoCollectionView::revertEditingForAssetIndexPath(const tk::IndexPath& path, SuccessCompletion completion) {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  if (!asset || !m_library) {
    AnswerLater(std::move(completion), false);
    return;
  }
  std::weak_ptr<int> alive = m_alive;
  performAssetChanges(
      [this, alive, identifier = asset->localIdentifier](SuccessCompletion done) {
        m_library->revertToOriginal(identifier, [this, alive, done](const photos::PhotoSaveResult& result) {
          if (!result.ok) CLog::Format("Gallery: the edit was not reverted (%s)", result.error.c_str());
          // A failed revert keeps the input, so that it can be tried again.
          if (alive.lock() && result.ok) m_assetEditingInput.reset();
          done(result.ok);
          if (alive.lock()) assetChangesCompleted(result.ok);
        });
      },
      std::move(completion));
}

// --- Saving new assets ---

void PhotoCollectionView::saveNewAssetWithImage(const tk::ImagePtr& image, const tk::ImagePtr& originalImage,
                                                const std::vector<std::uint8_t>& data, const QVariantMap& metadata,
                                                SuccessCompletion completion) {
  const std::string file = originalImage ? writeImage(originalImage, metadata) : std::string();
  if (file.empty()) {
    AnswerLater(std::move(completion), false);
    return;
  }
  saveNewAssetWithImage(image, file, false, data, metadata, [file, completion = std::move(completion)](bool success) {
    QFile::remove(QString::fromStdString(file));
    if (completion) completion(success);
  });
}

void PhotoCollectionView::saveNewAssetWithImage(const tk::ImagePtr& image, const std::string& originalImageURL,
                                                bool originalImageExisted, const std::vector<std::uint8_t>& data,
                                                const QVariantMap& metadata, SuccessCompletion completion) {
  if (!m_library) {
    AnswerLater(std::move(completion), false);
    return;
  }
  std::weak_ptr<int> alive = m_alive;
  performAssetChanges(
      [this, alive, image, originalImageURL, originalImageExisted, data, metadata](SuccessCompletion done) {
        // The new asset shows at the start of the whole library.
        setPhotoCollectionAssetsSavedPhotosGroup();
        resetScrollPosition();
        saveAsset(image, originalImageURL, originalImageExisted, data, metadata,
                  [this, alive, originalImageExisted, done](bool success, const std::string&) {
                    if (alive.lock() && success && originalImageExisted) m_assetEditingInput.reset();
                    done(success);
                  });
      },
      std::move(completion));
}

void PhotoCollectionView::saveAsset(const tk::ImagePtr& image, const std::string& originalImageURL,
                                    bool originalImageExisted, const std::vector<std::uint8_t>& data,
                                    const QVariantMap& metadata, SaveAssetCompletion completion) {
  std::weak_ptr<int> alive = m_alive;
  saveAsset(m_library, image, originalImageURL, originalImageExisted, data, metadata,
            [this, alive, completion = std::move(completion)](bool success, const std::string& error) {
              if (alive.lock()) assetChangesCompleted(success);
              if (completion) completion(success, error);
            });
}

void PhotoCollectionView::saveAsset(const std::shared_ptr<photos::PhotoLibrary>& library, const tk::ImagePtr& image,
                                    const std::string& originalImageURL, bool originalImageExisted,
                                    const std::vector<std::uint8_t>& data, const QVariantMap& metadata,
                                    SaveAssetCompletion completion, int tryCount) {
  auto fail = [completion](const std::string& error) {
    CLog::Format("Gallery: the asset was not saved (%s)", error.c_str());
    AnswerLater(completion, false, error);
  };
  if (!library) return fail("there is no photo library");
  std::weak_ptr<photos::PhotoLibrary> weak = library;
  // One attempt with the painting encoded: the library copies the file and writes the edit beside it.
  auto attempt = [weak, image, originalImageURL, originalImageExisted, data, metadata, completion,
                  tryCount](std::vector<std::uint8_t> painting) {
    const std::shared_ptr<photos::PhotoLibrary> library = weak.lock();
    if (!library) {
      if (completion) completion(false, "the photo library was closed");
      return;
    }
    std::optional<photos::PhotoEditedContent> edited;
    if (image)
      edited = photos::PhotoEditedContent{
          std::move(painting), "jpg", {kAdjustmentFormatIdentifier, kAdjustmentFormatVersion, {}, data}};
    library->saveNewAssetFromFile(
        originalImageURL, std::move(edited),
        [weak, image, originalImageURL, originalImageExisted, data, metadata, completion,
         tryCount](const photos::PhotoSaveResult& result) {
          const int attempts = tryCount + 1;
          if (result.ok || !result.transient || attempts >= kSaveAttempts) {
            if (!result.ok)
              CLog::Format("Gallery: %s was not saved after %d attempts (%s)", originalImageURL.c_str(), attempts,
                           result.error.c_str());
            if (completion) completion(result.ok, result.error);
            return;
          }
          photos::PhotoRequestTimer::shared().schedule(PhotoAssetReader::retryDelay(attempts), [=] {
            tk::MainQueue::async([=] {
              saveAsset(weak.lock(), image, originalImageURL, originalImageExisted, data, metadata, completion,
                        attempts);
            });
          });
        });
  };
  if (!image) return attempt({});
  // Encoding a large painting takes a while: on the worker, then the library's request on the main queue.
  PhotoAssetReader::queue().Async([image, metadata, attempt, fail]() {
    std::vector<std::uint8_t> painting = renderedContent(image, metadata);
    tk::MainQueue::async([painting = std::move(painting), attempt, fail]() mutable {
      if (painting.empty()) return fail("the painting cannot be encoded");
      attempt(std::move(painting));
    });
  });
}

// --- Exporting finished paintings ---

void PhotoCollectionView::exportNewAssetWithImage(const tk::ImagePtr& image, const QVariantMap& metadata,
                                                  bool autoPopulateMetadata, SuccessCompletion completion) {
  const std::string file = writeImage(image, metadata, autoPopulateMetadata, true, true);
  if (file.empty()) {
    AnswerLater(std::move(completion), false);
    return;
  }
  saveNewAssetWithImage(nullptr, file, true, {}, metadata, [file, completion = std::move(completion)](bool success) {
    QFile::remove(QString::fromStdString(file));
    if (completion) completion(success);
  });
}

void PhotoCollectionView::exportNewAssetWithImage(const std::shared_ptr<photos::PhotoLibrary>& library,
                                                  const tk::ImagePtr& image, const QVariantMap& metadata,
                                                  bool autoPopulateMetadata, ExportCompletion completion) {
  const std::string file = writeImage(image, metadata, autoPopulateMetadata, true, true);
  if (file.empty()) {
    AnswerLater(std::move(completion), "the picture cannot be written");
    return;
  }
  exportNewAssetWithImageUrl(library, file, metadata, true, std::move(completion));
}

void PhotoCollectionView::exportNewAssetWithImageUrl(const std::shared_ptr<photos::PhotoLibrary>& library,
                                                     const std::string& imageURL, const QVariantMap& metadata,
                                                     bool removeWhenExported, ExportCompletion completion) {
  saveAsset(library, nullptr, imageURL, true, {}, metadata,
            [imageURL, removeWhenExported, completion = std::move(completion)](bool success, const std::string& error) {
              // Saved or not, the file given for the export goes.
              if (removeWhenExported) QFile::remove(QString::fromStdString(imageURL));
              if (completion) completion(success ? std::string() : error.empty() ? "the picture was not saved" : error);
            });
}

// --- Writing pictures ---

std::string PhotoCollectionView::writeImage(const tk::ImagePtr& image, const QVariantMap& metadata,
                                            bool autoPopulateMetadata, bool, bool useAlternateFormats) {
  if (!image) return {};
  ImageMetadata written(metadata);
  written.setImageOrientation(image->orientation());
  if (autoPopulateMetadata)
    written.autoPopulate(ImageMetadata::kOptionDigitizedDate | ImageMetadata::kOptionSoftware |
                         ImageMetadata::kOptionEditKeyword);
  const int type = useAlternateFormats ? AppSettingsReader::current().saveType() : int(ImageWriter::kFileTypeJPEG);
  const std::string name = "Dabwork-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  std::string error;
  const std::string path = ImageWriter::writeImage(*image, name, type, written.dictionary(), &error);
  if (path.empty()) CLog::Format("Gallery: the picture cannot be written to a temporary file (%s)", error.c_str());
  return path;
}

bool PhotoCollectionView::writeImageForRenderedContent(const tk::ImagePtr& image, const QVariantMap& metadata,
                                                       const std::string& path, bool) {
  const std::vector<std::uint8_t> bytes = renderedContent(image, metadata);
  std::string error;
  if (!bytes.empty() && QVFileUtility::writeFileAtomically(path, bytes.data(), bytes.size(), &error)) return true;
  CLog::Format("Gallery: the rendered content cannot be written to %s (%s)", path.c_str(), error.c_str());
  return false;
}

bool PhotoCollectionView::urlIsImage(const std::string& path) {
  return photos::photoFileType(path) == photos::PhotoFileType::Still;
}

// --- The change handshake ---

void PhotoCollectionView::performAssetChanges(AssetChanges changes, SuccessCompletion completion) {
  m_assetChangesCompleted = false;
  auto handshake = std::make_shared<Handshake>();
  handshake->completion = std::move(completion);
  handshake->id = ++m_handshake;
  std::weak_ptr<int> alive = m_alive;
  // Completes once: clears the block this handshake set and the time limit it started.
  auto finish = [this, alive, handshake](bool success) {
    if (handshake->finished) return;
    handshake->finished = true;
    photos::PhotoRequestTimer::shared().cancel(handshake->timer);
    if (alive.lock() && m_handshake == handshake->id) m_assetsChangedBlock = nullptr;
    if (handshake->completion) handshake->completion(success);
  };
  // The change notice that the request brings is applied after its result came.
  m_assetsChangedBlock = [handshake, finish](bool) {
    if (handshake->result) finish(*handshake->result);
  };
  changes([this, alive, handshake, finish](bool success) {
    if (handshake->finished || handshake->result) return;
    handshake->result = success;
    if (!success) {
      finish(false);
      return;
    }
    // The notice may not come (the grid shows another album, the library's watcher is late): the
    // request's own result completes the change when the time limit passes.
    handshake->timer = photos::PhotoRequestTimer::shared().schedule(requestTimeout(), [finish] {
      tk::MainQueue::async([finish] { finish(true); });
    });
  });
}

// --- Library edits ---

bool PhotoCollectionView::editableAtIndexPath(const tk::IndexPath& path) const {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  return asset && !asset->isMovie() && !asset->broken && deletableAtIndexPath(path);
}

bool PhotoCollectionView::favoritedAtIndexPath(const tk::IndexPath& path) const {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  return asset && asset->favorite;
}

void PhotoCollectionView::favoriteItemAtIndexPath(const tk::IndexPath& path, bool favorite,
                                                  SuccessCompletion completion) {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  if (!asset || !m_library) {
    AnswerLater(std::move(completion), false);
    return;
  }
  tk::Application::shared().beginIgnoringInteractionEvents();
  m_library->setFavorite(asset->localIdentifier, favorite,
                         [completion = std::move(completion)](const photos::PhotoRequestResult& result) {
                           tk::Application::shared().endIgnoringInteractionEvents();
                           if (completion) completion(result.ok);
                         });
}
