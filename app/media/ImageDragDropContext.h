#pragma once

// Drag and drop of pictures, movies and projects on any view, with one call each (DragDropUtility): the
// view keeps an ImageDragDropContext, which is the delegate of the toolkit's drop and drag interactions
// on it, decides which drops it takes, reads the dropped item and hands it to the callbacks its owner
// gave. Dropped pictures and movies are read through DragDropImage and DragDropVideo. Main thread.
//
// Accepting a drop (canHandleSession): exactly one item, no drag from this view under way, and the item
// is a picture, a movie, a project (when documents are enabled), or a single file of another kind (so
// that the drop can say why it is not opened: a refused drag gives the user no word at all). A project
// whose type the desktop does not know arrives with a dynamic type; its "dabwork" name lets it in.
//
// Dropping (performDrop): the item's suggested name gives the picture's name (without its extension)
// and the extension. A picture is read and decoded on a worker thread and handed to imageDropped on the
// main queue with its metadata and, for JPEG, HEIC and HEIF, its file's bytes; a camera RAW file
// (by its extension) is decoded as RAW. A movie is copied to a file of its own and handed over as its
// poster, which carries the movie. A project goes to documentDropped with its file's URL once its
// package validates. Whatever cannot be opened goes to dropFailed with a sentence that says why.
//
// Outside bytes are untrusted, and the faults the first version of this code had are mended here:
// - the suggested name is the sender's text: it is sanitised (sanitizedName) before it is a name, since
//   the name becomes part of the file names of exports and projects;
// - dropped bytes pass the picture readers' byte cap and the decoder's header check against the pixel
//   cap before any decoder sees them (a header of 100,000 x 100,000 is refused with a clear message);
// - a ".dabwork" is taken only when its package validates (documentValidator), never by its extension;
// - a dropped movie is streamed to a new file of a unique name in the process's private temporary folder,
//   never held whole in memory and never written over a fixed name.

#include <QByteArray>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/input/DragInteraction.h"
#include "platform/toolkit/input/DropInteraction.h"
#include "platform/toolkit/input/ItemProvider.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"
#include "platform/toolkit/views/View.h"

class VideoAsset;

// The bytes of a dropped item, as the toolkit's item providers hand them over (T: the reading class).
template <class T>
class DragDropData {
public:
  explicit DragDropData(QByteArray data) : m_data(std::move(data)) {}
  // A new object holding the data; never fails.
  static std::shared_ptr<T> objectWithItemProviderData(const QByteArray& data, const std::string&) {
    return std::make_shared<T>(data);
  }
  const QByteArray& data() const { return m_data; }

protected:
  QByteArray m_data;
};

// A dropped picture's bytes, and the picture read from them through the picture readers.
class DragDropImage : public DragDropData<DragDropImage> {
public:
  using DragDropData::DragDropData;
  // The system's image type, HEIC and HEIF, in that order.
  static const tk::ObjectReading& reading();

  // The picture decoded from the data (null with the reason in error): the size cap first, then the
  // header against the pixel cap, then the decoder.
  tk::ImagePtr image(std::string* error = nullptr) const;
  // The picture's metadata as its bytes carry it.
  QVariantMap metadata() const;
  // The data decoded as camera RAW of the type (a hint only: the bytes decide), with its metadata.
  tk::ImagePtr imageForRawImageFormat(const std::string& rawType, std::string* error = nullptr) const;

private:
  tk::ImagePtr decoded(bool raw, std::string* error) const;
};

// A dropped movie: the bytes as the provider handed them, or the file they were streamed to.
class DragDropVideo : public DragDropData<DragDropVideo> {
public:
  using DragDropData::DragDropData;
  // The system's movie type.
  static const tk::ObjectReading& reading();

  // Writes the data to a new file of a unique name in the private temporary folder and opens it; null
  // (error) when it cannot be written or is no movie. Any thread.
  std::shared_ptr<VideoAsset> asset(const std::string& extension, std::string* error = nullptr) const;
  // Copies the movie file at path in pieces to a new file of a unique name in the private temporary
  // folder; the new path, or empty (error). Any thread.
  static std::string streamToTemporaryFile(const std::string& path, const std::string& extension, std::string* error);
  // A new, exclusively created file for a dropped movie ("DabworkDragDrop-XXXXXX.<extension>"); its
  // descriptor, or -1. The path is written to path.
  static int createTemporaryMovieFile(const std::string& extension, std::string* path);
  // The extension a dropped movie's copy gets: letters and digits of the given one, "mov" when none or
  // longer than 8.
  static std::string movieExtension(const std::string& extension);
};

class ImageDragDropContext : public tk::Object, public tk::DropInteractionDelegate, public tk::DragInteractionDelegate {
public:
  using ImageDropped = std::function<void(const tk::ImagePtr& image, const std::string& name, const QByteArray& data,
                                          const QVariantMap& metadata)>;
  using ImageDragged = std::function<tk::ImagePtr()>;
  using DocumentDropped = std::function<void(const QUrl& url, const std::string& name)>;
  // Whether the file is a project that can be opened; false with the reason.
  using DocumentValidator = std::function<bool(const QUrl& url, std::string* reason)>;
  using DropFailed = std::function<void(const std::string& name, const std::string& reason)>;

  static constexpr const char* kDocumentType = "com.quorvane.dabwork.dabwork";
  static constexpr const char* kDocumentExtension = "dabwork";
  static constexpr const char* kDocumentMimeType = "application/x-dabwork-project";
  // The name a drop gets when its sender gave none that is usable.
  static constexpr const char* kUntitledName = "Untitled";
  // The longest name (in characters) a dropped item keeps.
  static constexpr int kMaximumNameLength = 120;

  ImageDragDropContext() = default;
  ~ImageDragDropContext() override { *m_alive = false; }

  // --- Properties ---
  bool documentDropEnabled = false;
  bool imageIsDragging = false;
  ImageDropped imageDropped;
  ImageDragged imageDragged;
  DocumentDropped documentDropped;
  DocumentValidator documentValidator;
  DropFailed dropFailed;
  tk::View* view = nullptr;

  // The project type, declared with the toolkit's types on first use (main thread).
  static void declareDocumentType();
  // The suggested name as a name the program may build file names from (QVFileUtility::safeFileName, at
  // most kMaximumNameLength bytes); kUntitledName when nothing is left.
  static std::string sanitizedName(const std::string& suggested);
  // The name without its extension, and the extension (lower case), of a sanitised name.
  static void splitName(const std::string& name, std::string* base, std::string* extension);

  // --- Drop delegate ---
  bool canHandleSession(tk::DropInteraction& interaction, tk::DropSession& session) override;
  void sessionDidEnter(tk::DropInteraction& interaction, tk::DropSession& session) override;
  tk::DropProposal sessionDidUpdate(tk::DropInteraction& interaction, tk::DropSession& session) override;
  void sessionDidExit(tk::DropInteraction& interaction, tk::DropSession& session) override;
  void performDrop(tk::DropInteraction& interaction, tk::DropSession& session) override;
  void sessionDidEnd(tk::DropInteraction& interaction, tk::DropSession& session) override;

  // --- Drag delegate ---
  std::vector<tk::DragItemPtr> itemsForBeginningSession(tk::DragInteraction& interaction, tk::DragSession& session) override;
  tk::TargetedDragPreviewPtr previewForLiftingItem(tk::DragInteraction& interaction, tk::DragItem& item,
                                                   tk::DragSession& session) override;
  void sessionDidEnd(tk::DragInteraction& interaction, tk::DragSession& session, tk::DropOperation operation) override;

  // The item provider of a dragged picture: a complete PNG file (a copy of a unique name in the private
  // temporary folder, as a file URL) and the picture's PNG data. Null when the picture cannot be written.
  static tk::ItemProviderPtr providerForDraggedImage(const tk::ImagePtr& image, const std::string& name);

private:
  // The document type of the session: the declared one, or the first item's dynamic type when the
  // desktop does not know ours and the name (when given) ends in "dabwork".
  std::string documentTypeFor(tk::DropSession& session, const std::string& extension, bool checkExtension) const;
  void fail(const std::string& name, const std::string& reason);
  void dropPicture(const tk::ItemProviderPtr& provider, const std::string& name, const std::string& extension);
  void dropMovie(const tk::ItemProviderPtr& provider, const std::string& name, const std::string& extension);
  void dropDocument(const tk::ItemProviderPtr& provider, const std::string& type, const std::string& name);

  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The view operations.
class DragDropUtility {
public:
  DragDropUtility() = delete;
  // Only with the tablet idiom (the desktop reports it). On: the context takes the callback and a drop
  // interaction is attached ("Adding interaction"); off: it is removed ("Removing interaction") and the
  // context goes when nothing else needs it.
  static void enableImageDropping(tk::View& view, bool enable, ImageDragDropContext::ImageDropped block);
  // Projects arrive through the drop interaction of enableImageDropping; validator says which files are
  // projects (without one no project is taken).
  static void enableDocumentDropping(tk::View& view, bool enable, ImageDragDropContext::DocumentDropped block,
                                     ImageDragDropContext::DocumentValidator validator = {});
  static void enableImageDragging(tk::View& view, bool enable, ImageDragDropContext::ImageDragged block);
  // The view's context, made on first use.
  static std::shared_ptr<ImageDragDropContext> context(tk::View& view);
  // The context without making one.
  static std::shared_ptr<ImageDragDropContext> existingContext(const tk::View& view);
  static void removeContextIfNeccessary(tk::View& view);
  static tk::DropInteractionPtr dropInteraction(const tk::View& view);
  static tk::DragInteractionPtr dragInteraction(const tk::View& view);
};
