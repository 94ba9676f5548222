#pragma once

// A Live Photo on its way through painting or editing: working copies of its still and its movie, the Live
// Photo itself and the state of an edit (the crop and the callbacks that paint frames and hear how a save
// went). A picture that stands for a Live Photo carries the context as its default associated value, so
// that the export and the save can find the movie and the still again.
//
// Working files: every context has a folder of its own, made afresh (a unique folder in the private
// temporary folder, "DabworkLivePhoto-XXXXXX"), holding the still "DabworkLivePhoto.<still's extension>",
// the movie "DabworkLivePhoto.<movie's extension>", the adjustment property list "DabworkLivePhotoInfo.plist"
// and the edited pair "DabworkLivePhotoEditing.jpg" / "DabworkLivePhotoEditing.mov". (A single set of fixed
// names for the whole program would let a second context overwrite the files of a first one still in use;
// each context owning its folder mends that.) The folder is removed when the context goes.
//
// Saving an edit (saveLivePhotoEditingWithMetadataAsync): the still is painted by editingBlock (or the
// painted still given is used), written as JPEG at quality 0.9 with the metadata and a new Live Photo
// identifier (a fresh UUID); the movie is painted frame by frame through the painted-movie export
// (VideoAssetOutputController) with editingBlock, cropped by the crop context when there is one, and copied
// with its items and the same identifier as its content identifier. With editingExportBlock the movie is
// the callback's to make (cropped first when there is a crop context). An error reported by editingBlock on
// any movie frame ends the export and fails the save; a failed save leaves neither of the two edited files
// behind (no half pair). The completion is called exactly once.
//
// Saving into the photo library (saveLivePhotoEditingToOutput): the same painting, the still cropped as
// well, with the editing input's times; the pair goes to the library as an edit beside the asset's
// original (PhotoLibrary::saveEditedLivePhoto: all of it or nothing). The completion is called exactly once.
//
// Threading: main thread (the painted-movie export runs on the main thread's queue, which keeps turning
// while the waiting forms wait). raiseBlockOnMainThread and the start and completion callbacks run on the
// main thread whatever thread asks.

#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/media/LivePhoto.h"
#include "app/media/LivePhotoCropContext.h"
#include "app/media/LivePhotoFrame.h"
#include "app/media/MediaTime.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "platform/photos/PhotoAdjustmentSidecar.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

namespace photos {
class PhotoLibrary;
}

class LivePhotoContext;
using LivePhotoContextPtr = std::shared_ptr<LivePhotoContext>;
class VideoAssetOutputController;

// What an editing session hands a context: the Live Photo and the time of the still within its movie.
struct LivePhotoEditingInput {
  LivePhotoPtr livePhoto;
  CMTime photoTime = CMTime::Zero();
};

// The photo library's editing output of the Live Photo under edit: the library, the asset whose edit this
// is (its original stays as it is) and the adjustment data kept beside the edit.
struct LivePhotoEditingOutput {
  std::shared_ptr<photos::PhotoLibrary> library;
  std::string assetIdentifier;
  photos::PhotoAdjustmentData adjustmentData;
};

// The adjustment data kept with an edit: the format it is in and its bytes.
struct LivePhotoAdjustmentData {
  std::string formatIdentifier;
  std::string formatVersion;
  std::vector<std::uint8_t> data;
};

class LivePhotoContext : public tk::Object {
public:
  using ProgressBlock = std::function<void(double progress)>;
  // An empty text: written.
  using WriteCompletion = std::function<void(const std::string& error)>;
  // A context, or null and why.
  using ContextCompletion = std::function<void(const LivePhotoContextPtr& context, const std::string& error)>;
  // Paints one frame: the painted picture, or null (or an error text in *error) when it could not.
  using EditingBlock = std::function<tk::ImagePtr(const LivePhotoFrame& frame, std::string* error, CMTime duration,
                                                  CMTime photoTime)>;
  using ExportHandBack = std::function<void(const std::shared_ptr<VideoAsset>& movie)>;
  // Makes the edited movie of the asset with the items, and hands it back (null: failed).
  using EditingExportBlock = std::function<void(const std::shared_ptr<VideoAsset>& asset,
                                                const VideoAssetMetadata::Items& metadata, ExportHandBack handBack)>;
  using EditingCompletionBlock = std::function<void(bool success, const std::string& error)>;
  using EditingStartBlock = std::function<void()>;
  // The edited still's and movie's paths, both empty after a failure.
  using SaveCompletion = std::function<void(const std::string& photoPath, const std::string& videoPath)>;
  // Whether the edit went into the library's output, and why not (empty when there is nothing to tell).
  using OutputCompletion = std::function<void(bool success, const std::string& error)>;

  // The edited still's JPEG quality.
  static constexpr double kStillQuality = 0.9;

  // A context with a working folder of its own (empty, logged, when none could be made).
  LivePhotoContext();
  // The working folder goes with the last context that uses it.
  ~LivePhotoContext() override;

  // --- Working files (paths inside the context's own folder) ---
  const std::string& workingFolder() const { return m_workingFolder; }
  std::string livePhotoContextAdjustmentURL() const;
  std::string livePhotoContextEditingPhotoUrl() const;
  std::string livePhotoContextEditingVideoUrl() const;

  // --- State ---
  LivePhotoPtr livePhoto;
  // The working copies of the still and the movie.
  std::string photoUrl;
  std::string videoUrl;
  LivePhotoCropContextPtr editingCropContext;
  std::shared_ptr<LivePhotoEditingInput> editingInput;
  EditingBlock editingBlock;
  EditingExportBlock editingExportBlock;
  EditingCompletionBlock editingCompletionBlock;
  EditingStartBlock editingStartBlock;
  bool hasEditing() const { return static_cast<bool>(editingBlock); }
  bool hasEditingCropContext() const { return editingCropContext != nullptr; }

  // --- Making a context ---
  // Copies the Live Photo's still and movie to the two paths (whatever was there goes first). A Live Photo
  // without one of its files completes with an error (rather than never completing). The progress goes
  // from 0 to 1; the completion is called once, before this returns.
  static void writeLivePhoto(const LivePhoto& livePhoto, const std::string& photoPath, const std::string& videoPath,
                             const ProgressBlock& progress, const WriteCompletion& completion);
  // A new context holding copies of the Live Photo's files; null and why when they could not be written.
  static void livePhotoContextWithLivePhoto(const LivePhotoPtr& livePhoto, const ProgressBlock& progress,
                                            const ContextCompletion& completion);
  // The same for the Live Photo of an editing input, which the context keeps; null and no error at once for
  // an input without one.
  static void livePhotoContextWithLivePhotoInput(const std::shared_ptr<LivePhotoEditingInput>& input,
                                                 const ProgressBlock& progress, const ContextCompletion& completion);
  // A new context with the Live Photo, working copies, crop and input of an existing one (which keeps its
  // folder; the new one shares the copies) and the four callbacks.
  static LivePhotoContextPtr livePhotoContextWithEditingBlock(EditingBlock editing, EditingExportBlock exporting,
                                                              EditingStartBlock start,
                                                              EditingCompletionBlock completion,
                                                              const LivePhotoContextPtr& context);
  // The Live Photo of a still and a movie file (the identifier read from the still), with the two files as
  // its resource locations; null when either file is missing.
  static LivePhotoPtr livePhotoWithPhotoUrl(const std::string& photoPath, const std::string& videoPath);
  // Makes a context for the picture's Live Photo and attaches it to the picture in its place; the picture
  // is returned whether or not that worked.
  static tk::ImagePtr imageForLivePhotoImage(const tk::ImagePtr& image);

  // --- Adjustment data: an XML property list of five entries, written atomically ---
  static bool writeLivePhotoEditingAdjustmentData(const LivePhotoAdjustmentData& adjustment, const std::string& path,
                                                  std::string* error = nullptr);
  // Into the context's adjustment file; its path, or empty when it could not be written.
  std::string writeLivePhotoEditingAdjustmentData(const LivePhotoAdjustmentData& adjustment);

  // --- Events (main thread, the caller waiting) ---
  static void raiseBlockOnMainThread(const std::function<void()>& block);
  void raiseEditingStartBlock();
  void raiseEditingCompletionBlock(bool success);

  // --- Saving an edit ---
  void saveLivePhotoEditingWithMetadataAsync(const QVariantMap& metadata, const tk::ImagePtr& editedLivePhotoImage,
                                             SaveCompletion completion);
  void saveLivePhotoEditingWithMetadataAsync(const QVariantMap& metadata, SaveCompletion completion) {
    saveLivePhotoEditingWithMetadataAsync(metadata, nullptr, std::move(completion));
  }
  // The same, returning after the completion has run (the main queue keeps turning meanwhile).
  void saveLivePhotoEditingWithMetadata(const QVariantMap& metadata, const SaveCompletion& completion);
  // Saves and answers the Live Photo of the two edited files; null when the save failed.
  LivePhotoPtr saveLivePhotoEditingToLivePhoto(const QVariantMap& metadata,
                                               const tk::ImagePtr& editedLivePhotoImage = nullptr);
  // Paints the Live Photo of the editing input, still and movie, with editingBlock (and the crop, the still
  // too) and saves the pair with a new identifier into the library's editing output: beside the asset's
  // original with the output's adjustment data (PhotoLibrary::saveEditedLivePhoto). Without an editing
  // input or editingBlock the completion gets NO and no error at once. Both times handed to editingBlock
  // come from the input (the movie's duration, the still's time). The completion is called exactly once,
  // on the main thread; after a failure nothing of the edit is left in the library's folders. No option
  // is read yet.
  void saveLivePhotoEditingToOutput(const LivePhotoEditingOutput& output, const QVariantMap& options,
                                    OutputCompletion completionHandler);
  // The same without options, returning once it completed (the main queue keeps turning meanwhile); the
  // completion callback hears the outcome, which is also answered.
  bool saveLivePhotoEditingToOutput(const LivePhotoEditingOutput& output);
  // Whether a save is under way.
  bool saving() const { return m_save != nullptr; }

  // --- The picture's associated value ---
  static bool hasAssociatedLivePhotoContext(tk::Object& object);
  static LivePhotoContextPtr associatedLivePhotoContext(tk::Object& object);
  // It has a context and the context has an editing callback.
  static bool hasAssociatedLivePhotoEditingContext(tk::Object& object);

private:
  struct Save;
  // Paints the movie into save->videoPath with save->items; done gets why it failed (empty: made), in a
  // later turn of the main queue, unless the save was finished meanwhile.
  void exportMovie(const std::shared_ptr<Save>& save, const std::shared_ptr<VideoAsset>& movie, EditingBlock editing,
                   CMTime duration, CMTime photoTime, double stillWidth,
                   std::function<void(const std::string& error)> done);
  void finishSave(bool success);
  void finishOutput(bool success, const std::string& error);

  struct WorkingFolder;
  // The working file of the role ("LivePhotoInfo.plist"...) in the folder; empty without a folder.
  std::string workingFile(const std::string& role) const;
  // Shared with the contexts made from this one; removed when the last of them goes.
  std::shared_ptr<WorkingFolder> m_folder;
  std::string m_workingFolder;
  std::shared_ptr<Save> m_save;
};
