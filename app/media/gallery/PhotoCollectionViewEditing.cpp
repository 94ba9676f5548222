// Content editing and saving of the gallery: the asset under edit (its picture and the adjustment data
// this application wrote for it), the edit written beside the original, paintings saved anew, favourites,
// and the handshake that makes a change complete once the library's request finished and the grid
// applied the change it brought.

#include <QByteArray>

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
#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "platform/photos/PhotoRequestTimer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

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
  if (copy) {
    saveNewAssetWithImage(image, metadata, [completion = std::move(completion)](bool success) {
      if (completion) completion(success, false);
    });
    return;
  }
  const std::shared_ptr<EditingInput> input = m_assetEditingInput;
  if (!input || !image || !m_library) {
    tk::MainQueue::async([completion = std::move(completion)] {
      if (completion) completion(false, true);
    });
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
    tk::MainQueue::async([completion = std::move(completion)] {
      if (completion) completion(false);
    });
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

// --- Favourites ---

bool PhotoCollectionView::favoritedAtIndexPath(const tk::IndexPath& path) const {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  return asset && asset->favorite;
}

void PhotoCollectionView::favoriteItemAtIndexPath(const tk::IndexPath& path, bool favorite,
                                                  SuccessCompletion completion) {
  const std::optional<photos::PhotoAsset> asset = assetAtIndexPath(path);
  if (!asset || !m_library) {
    if (completion) tk::MainQueue::async([completion] { completion(false); });
    return;
  }
  tk::Application::shared().beginIgnoringInteractionEvents();
  m_library->setFavorite(asset->localIdentifier, favorite,
                         [completion = std::move(completion)](const photos::PhotoRequestResult& result) {
                           tk::Application::shared().endIgnoringInteractionEvents();
                           if (completion) completion(result.ok);
                         });
}
