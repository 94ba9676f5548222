#include "app/media/TemporaryCopy.h"
#include "app/media/ImageDragDropContext.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/input/Interaction.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/TypeIdentifier.h"
#include "platform/toolkit/views/ImageView.h"

using QV::Foundation::CLog;

namespace {

// The keys of the view's associated values: the context, the drag interaction, the drop interaction.
const char kContextKey = 'c';
const char kDragInteractionKey = 'g';
const char kDropInteractionKey = 'd';

// A movie is copied in pieces of this size.

void log(const char* line) { CLog::Format("ImageDragDropContext: %s", line); }

// The first item's provider, or null.
tk::ItemProviderPtr firstProvider(tk::DropSession& session) {
  return session.items().empty() ? nullptr : session.items().front()->itemProvider();
}

// The first of the provider's types that conforms to one of types, or empty.
std::string firstConforming(const tk::ItemProvider& provider, const std::vector<std::string>& types) {
  for (const std::string& registered : provider.registeredTypeIdentifiers())
    for (const std::string& type : types)
      if (tk::TypeIdentifier::conformsTo(registered, type)) return registered;
  return {};
}

// Whether the item is a file on disk (a drop from a file manager).
bool isFileItem(const tk::ItemProvider& provider) {
  return provider.hasRepresentationConformingToTypeIdentifier(tk::TypeIdentifier::kItem, true);
}

// Reads a dropped picture file whole, once its size is known to be within the readers' byte cap.
bool readCappedFile(const QString& path, QByteArray* bytes, std::string* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = "the file cannot be opened";
    return false;
  }
  const qint64 size = file.size();
  if (size <= 0) {
    *error = "the file is empty";
    return false;
  }
  if (std::uint64_t(size) > ImageDecoder::kMaximumFileSize) {
    *error = "the file is too large to be a picture (" + std::to_string(size) + " bytes)";
    return false;
  }
  *bytes = file.readAll();
  if (bytes->size() != size) {
    *error = "the file cannot be read";
    return false;
  }
  return true;
}

}  // namespace

// --- DragDropImage ---

const tk::ObjectReading& DragDropImage::reading() {
  static const tk::ObjectReading reading{
      "DragDropImage",
      {tk::TypeIdentifier::kImage, tk::TypeIdentifier::kHEIC, tk::TypeIdentifier::kHEIF},
      [](const QByteArray& data, const std::string& type, tk::ItemProviderError*) -> std::any {
        return objectWithItemProviderData(data, type);
      }};
  return reading;
}

tk::ImagePtr DragDropImage::decoded(bool raw, std::string* error) const {
  std::string reason;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_data.constData());
  const auto size = static_cast<std::size_t>(m_data.size());
  // The bytes come from another program: the byte cap and the header's size against the pixel cap are
  // checked before a decoder allocates anything for them.
  if (size == 0) {
    reason = "there are no bytes: the file is empty";
  } else if (std::uint64_t(size) > ImageDecoder::kMaximumFileSize) {
    reason = "the file is too large to be a picture (" + std::to_string(size) + " bytes)";
  } else if (!raw) {
    const ImageHeader header = ImageDecoder::readHeader(bytes, size);
    if (!header.ok()) reason = header.error;
  }
  tk::ImagePtr image;
  std::vector<std::uint8_t> profile;
  if (reason.empty()) {
    DecodedImage picture = raw ? ImageDecoder::decodeAs(ImageFileFormat::RAW, bytes, size) : ImageDecoder::decode(bytes, size);
    if (!picture.ok()) {
      reason = picture.error.empty() ? std::string("the file holds no picture") : picture.error;
    } else {
      image = tk::Image::fromCImage(picture.image);
      if (image && raw) ImageMetadata::setIsRawFormat(*image, true);
      profile = std::move(picture.iccProfile);
      if (!image || image->isEmpty()) {
        image = nullptr;
        reason = "the picture could not be prepared for showing";
      }
    }
  }
  if (!image) {
    CLog::Format("DragDropImage: refused a dropped picture: %s", reason.c_str());
    if (error) *error = reason;
    return nullptr;
  }
  image->setMetadata(ImageMetadataIO::pictureMetadata(m_data, profile));
  return image;
}

tk::ImagePtr DragDropImage::image(std::string* error) const { return decoded(false, error); }

QVariantMap DragDropImage::metadata() const { return ImageMetadataIO::pictureMetadata(m_data, {}); }

tk::ImagePtr DragDropImage::imageForRawImageFormat(const std::string& rawType, std::string* error) const {
  // The type is only a hint; the RAW reader takes the format from the bytes (no default options).
  (void)rawType;
  return decoded(true, error);
}

// --- DragDropVideo ---

const tk::ObjectReading& DragDropVideo::reading() {
  static const tk::ObjectReading reading{
      "DragDropVideo", {tk::TypeIdentifier::kMovie},
      [](const QByteArray& data, const std::string& type, tk::ItemProviderError*) -> std::any {
        return objectWithItemProviderData(data, type);
      }};
  return reading;
}

namespace {

// Why a dropped movie's copy was not made.
std::string copyFailure(const TemporaryCopy& copy) {
  return copy.failure == TemporaryCopy::Failure::NoFile ? "there is no room for a copy of the movie"
                                                        : "the movie could not be copied";
}

}  // namespace

std::string DragDropVideo::movieExtension(const std::string& extension) {
  std::string safeExtension;
  for (char c : extension)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) safeExtension += c;
  if (safeExtension.empty() || safeExtension.size() > 8) safeExtension = "mov";
  return safeExtension;
}

int DragDropVideo::createTemporaryMovieFile(const std::string& extension, std::string* path) {
  // Each drop gets a file of its own (created exclusively), so that two drops never share one and no
  // file that was there before is written over.
  return createTemporaryFile("DragDrop", movieExtension(extension), path);
}

std::string DragDropVideo::streamToTemporaryFile(const std::string& source, const std::string& extension,
                                                 std::string* error) {
  QFile in(QString::fromStdString(source));
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = "the movie cannot be opened";
    return {};
  }
  const TemporaryCopy copy = copyToTemporaryFile(in, 0, -1, "DragDrop", movieExtension(extension));
  if (!copy.ok() && error) *error = copyFailure(copy);
  return copy.path;
}

std::shared_ptr<VideoAsset> DragDropVideo::asset(const std::string& extension, std::string* error) const {
  QByteArray data = m_data;
  QBuffer bytes(&data);
  bytes.open(QIODevice::ReadOnly);
  const TemporaryCopy copy = copyToTemporaryFile(bytes, 0, -1, "DragDrop", movieExtension(extension));
  if (!copy.ok()) {
    if (error) *error = copyFailure(copy);
    return nullptr;
  }
  const std::string& path = copy.path;
  std::shared_ptr<VideoAsset> asset = VideoAsset::open(path, error);
  if (!asset) ::unlink(path.c_str());
  return asset;
}

// --- ImageDragDropContext ---

void ImageDragDropContext::declareDocumentType() {
  if (tk::TypeIdentifier::isKnown(kDocumentType)) return;
  tk::TypeIdentifier::declare(kDocumentType, {tk::TypeIdentifier::kData}, kDocumentMimeType, {kDocumentExtension});
}

std::string ImageDragDropContext::sanitizedName(const std::string& suggested) {
  const std::string name = QV::Foundation::QVFileUtility::safeFileName(suggested, kMaximumNameLength);
  return name.empty() ? std::string(kUntitledName) : name;
}

void ImageDragDropContext::splitName(const std::string& name, std::string* base, std::string* extension) {
  const QFileInfo info(QString::fromStdString(name));
  const QString suffix = info.suffix();
  QString stem = suffix.isEmpty() ? QString::fromStdString(name) : QString::fromStdString(name).chopped(suffix.size() + 1);
  if (stem.isEmpty()) stem = QString::fromLatin1(kUntitledName);
  if (base) *base = stem.toStdString();
  if (extension) *extension = suffix.toLower().toStdString();
}

std::string ImageDragDropContext::documentTypeFor(tk::DropSession& session, const std::string& extension,
                                                  bool checkExtension) const {
  std::string type = kDocumentType;
  // Taken on every toolkit version, not only on those that give unknown types dynamic identifiers: a
  // project reaches documentDropped only once its package validates, so its name lets nothing else in.
  if (session.hasItemsConformingToTypeIdentifiers({type})) return type;
  const tk::ItemProviderPtr provider = firstProvider(session);
  if (!provider) return type;
  const std::vector<std::string> types = provider->registeredTypeIdentifiers();
  if (types.empty() || !tk::TypeIdentifier::isDynamic(types.front())) return type;
  if (checkExtension && extension != kDocumentExtension) return type;
  return types.front();
}

bool ImageDragDropContext::canHandleSession(tk::DropInteraction&, tk::DropSession& session) {
  const tk::ItemProviderPtr provider = firstProvider(session);
  std::string extension;
  if (provider && provider->suggestedName()) splitName(sanitizedName(*provider->suggestedName()), nullptr, &extension);
  const std::string documentType = documentTypeFor(session, extension, false);
  const bool media = session.canLoadObjects(DragDropImage::reading()) || session.canLoadObjects(DragDropVideo::reading());
  const bool document = documentDropEnabled && session.hasItemsConformingToTypeIdentifiers({documentType});
  // A single file of another kind is taken too, so that the drop can say why it is not opened.
  const bool otherFile = session.items().size() == 1 && provider && isFileItem(*provider);
  if (!media && !document && !otherFile) {
    log("No Handle");
    return false;
  }
  if (imageIsDragging || session.items().size() != 1) {
    log("No Handle");
    return false;
  }
  log("Can Handle");
  return true;
}

void ImageDragDropContext::sessionDidEnter(tk::DropInteraction&, tk::DropSession&) { log("Did Enter"); }

tk::DropProposal ImageDragDropContext::sessionDidUpdate(tk::DropInteraction&, tk::DropSession&) {
  log("Returning Proposal");
  return tk::DropProposal(tk::DropOperation::Copy);
}

void ImageDragDropContext::sessionDidExit(tk::DropInteraction&, tk::DropSession&) { log("Did Exit"); }

void ImageDragDropContext::sessionDidEnd(tk::DropInteraction&, tk::DropSession&) { log("Did End"); }

void ImageDragDropContext::fail(const std::string& name, const std::string& reason) {
  CLog::Format("ImageDragDropContext: \"%s\" was not opened: %s", name.c_str(), reason.c_str());
  if (dropFailed) dropFailed(name, reason);
}

void ImageDragDropContext::performDrop(tk::DropInteraction&, tk::DropSession& session) {
  log("Perform Drop");
  const tk::ItemProviderPtr provider = firstProvider(session);
  if (!provider) return;
  const std::string fileName = sanitizedName(provider->suggestedName().value_or(std::string()));
  std::string name, extension;
  splitName(fileName, &name, &extension);
  if (session.canLoadObjects(DragDropImage::reading())) {
    dropPicture(provider, name, extension);
    return;
  }
  if (session.canLoadObjects(DragDropVideo::reading())) {
    dropMovie(provider, name, extension);
    return;
  }
  const std::string documentType = documentTypeFor(session, extension, true);
  if (documentDropEnabled && session.hasItemsConformingToTypeIdentifiers({documentType})) {
    dropDocument(provider, documentType, name);
    return;
  }
  fail(fileName, "It is not a picture, a movie or a project that Dabwork can open.");
}

void ImageDragDropContext::dropPicture(const tk::ItemProviderPtr& provider, const std::string& name,
                                       const std::string& extension) {
  std::weak_ptr<bool> alive = m_alive;
  // Reads and decodes on a worker, then hands the picture over on the main queue.
  auto decodeAndDeliver = [this, alive, name, extension](std::function<bool(QByteArray*, std::string*)> bytesOf) {
    GlobalQueue::async([this, alive, name, extension, bytesOf = std::move(bytesOf)] {
      QByteArray bytes;
      std::string error;
      tk::ImagePtr image;
      if (bytesOf(&bytes, &error)) {
        DragDropImage object(bytes);
        const std::string raw = ImageMetadata::rawFormatTypeForExtension(extension);
        image = raw.empty() ? object.image(&error) : object.imageForRawImageFormat(raw, &error);
      }
      // Only JPEG, HEIC and HEIF pictures travel with their file's bytes.
      if (!AppConstants::originalFileSupportedForExtension(extension)) bytes.clear();
      tk::MainQueue::async([this, alive, name, extension, image, bytes, error] {
        if (alive.expired()) return;
        if (!image) {
          fail(extension.empty() ? name : name + "." + extension, error);
          return;
        }
        if (imageDropped) imageDropped(image, name, bytes, image->metadata());
      });
    });
  };
  const std::string type = firstConforming(*provider, DragDropImage::reading().readableTypeIdentifiers);
  if (isFileItem(*provider)) {
    // A file is read only once its size is known to be within the cap.
    provider->loadInPlaceFileRepresentation(type, [this, alive, name, decodeAndDeliver](const QUrl& url, bool, const tk::ItemProvider::Error& error) {
      if (alive.expired()) return;
      if (error) {
        fail(name, error->message);
        return;
      }
      const QString path = url.toLocalFile();
      decodeAndDeliver([path](QByteArray* bytes, std::string* reason) { return readCappedFile(path, bytes, reason); });
    });
    return;
  }
  provider->loadDataRepresentation(type, [this, alive, name, decodeAndDeliver](const QByteArray& data, const tk::ItemProvider::Error& error) {
    if (alive.expired()) return;
    if (error) {
      fail(name, error->message);
      return;
    }
    decodeAndDeliver([data](QByteArray* bytes, std::string*) {
      *bytes = data;
      return true;
    });
  });
}

void ImageDragDropContext::dropMovie(const tk::ItemProviderPtr& provider, const std::string& name,
                                     const std::string& extension) {
  std::weak_ptr<bool> alive = m_alive;
  // The movie's file is opened on the main thread (the asset is toolkit object state), once copied.
  auto open = [this, alive, name, extension](const std::string& path, const std::string& copyError) {
    if (alive.expired()) return;
    std::string error = copyError;
    std::shared_ptr<VideoAsset> asset = path.empty() ? nullptr : VideoAsset::open(path, &error);
    tk::ImagePtr poster = asset ? asset->imageForVideoAsset() : nullptr;
    if (!poster) {
      if (!path.empty()) ::unlink(path.c_str());
      fail(extension.empty() ? name : name + "." + extension, error.empty() ? "the movie cannot be read" : error);
      return;
    }
    if (imageDropped) imageDropped(poster, name, QByteArray(), VideoAssetMetadata::imageMetadata(path));
  };
  const std::string type = firstConforming(*provider, DragDropVideo::reading().readableTypeIdentifiers);
  if (isFileItem(*provider)) {
    provider->loadInPlaceFileRepresentation(type, [this, alive, extension, open](const QUrl& url, bool, const tk::ItemProvider::Error& error) {
      if (alive.expired()) return;
      if (error) {
        open({}, error->message);
        return;
      }
      const std::string source = url.toLocalFile().toStdString();
      GlobalQueue::async([source, extension, open] {
        std::string copyError;
        const std::string path = DragDropVideo::streamToTemporaryFile(source, extension, &copyError);
        tk::MainQueue::async([open, path, copyError] { open(path, copyError); });
      });
    });
    return;
  }
  provider->loadDataRepresentation(type, [alive, extension, open](const QByteArray& data, const tk::ItemProvider::Error& error) {
    if (alive.expired()) return;
    if (error) {
      open({}, error->message);
      return;
    }
    std::string path;
    const int fd = DragDropVideo::createTemporaryMovieFile(extension, &path);
    QFile out;
    const bool ok = fd >= 0 && out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
                    out.write(data) == data.size() && out.flush();
    out.close();
    if (!ok && !path.empty()) ::unlink(path.c_str());
    open(ok ? path : std::string(), ok ? std::string() : std::string("the movie could not be copied"));
  });
}

void ImageDragDropContext::dropDocument(const tk::ItemProviderPtr& provider, const std::string& type,
                                        const std::string& name) {
  std::weak_ptr<bool> alive = m_alive;
  provider->loadInPlaceFileRepresentation(type, [this, alive, name](const QUrl& url, bool, const tk::ItemProvider::Error& error) {
    if (alive.expired()) return;
    if (error || !url.isLocalFile()) {
      fail(name, error ? error->message : std::string("the project is not a file"));
      return;
    }
    // A project is opened only when its package validates, whatever its name says.
    std::string reason = "It is not a Dabwork project.";
    if (!documentValidator || !documentValidator(url, &reason)) {
      fail(name + "." + kDocumentExtension, reason);
      return;
    }
    tk::MainQueue::async([this, alive, url, name] {
      if (alive.expired()) return;
      if (documentDropped) documentDropped(url, name);
    });
  });
}

// --- Dragging ---

tk::ItemProviderPtr ImageDragDropContext::providerForDraggedImage(const tk::ImagePtr& image, const std::string& name) {
  if (!image || image->isEmpty()) return nullptr;
  const QByteArray png = tk::ItemProvider::dataFromImage(image, tk::TypeIdentifier::kPNG);
  const std::string root = QV::Foundation::QVFileUtility::temporaryDirectory();
  if (png.isEmpty() || root.empty()) return nullptr;
  // A folder of its own for every drag, so that the file can carry the painting's name.
  std::string folder = root + "/DabworkDrag-XXXXXX";
  if (!mkdtemp(folder.data())) {
    CLog::Format("ImageDragDropContext: no folder for a dragged picture in %s", root.c_str());
    return nullptr;
  }
  std::string base;
  splitName(sanitizedName(name.empty() ? std::string("Dabwork") : name) + ".png", &base, nullptr);
  const QString path = QString::fromStdString(folder + "/" + base + ".png");
  QFile file(path);
  // The file is complete before anyone is told of it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(png) != png.size() || !file.flush()) {
    CLog::Format("ImageDragDropContext: the dragged picture could not be written to %s", qUtf8Printable(path));
    return nullptr;
  }
  file.close();
  return tk::ItemProvider::withContentsOfFile(QUrl::fromLocalFile(path));
}

std::vector<tk::DragItemPtr> ImageDragDropContext::itemsForBeginningSession(tk::DragInteraction&, tk::DragSession&) {
  if (!imageDragged) return {};
  imageIsDragging = true;
  const tk::ImagePtr image = imageDragged();
  if (!image) {
    imageIsDragging = false;
    return {};
  }
  // The desktop gets the picture twice: as a file (the toolkit sends files as their place only) and as
  // image data, for programs that take pictures but no files.
  std::vector<tk::DragItemPtr> items;
  if (tk::ItemProviderPtr file = providerForDraggedImage(image, "Dabwork")) items.push_back(tk::DragItem::make(file));
  items.push_back(tk::DragItem::make(tk::ItemProvider::withImage(image)));
  items.front()->setLocalObject(image);
  return items;
}

tk::TargetedDragPreviewPtr ImageDragDropContext::previewForLiftingItem(tk::DragInteraction&, tk::DragItem& item,
                                                                       tk::DragSession&) {
  const tk::ImagePtr* image = std::any_cast<tk::ImagePtr>(&item.localObject());
  if (!image || !*image || !view) return nullptr;
  const tk::Size size = (*image)->size();
  auto imageView = tk::ImageView::make(tk::Rect(0, 0, size.width / 4.0, size.height / 4.0));
  imageView->setImage(*image);
  imageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  const tk::Rect bounds = view->bounds();
  return std::make_shared<tk::TargetedDragPreview>(imageView, std::nullopt, view,
                                                   tk::Point(bounds.origin.x + bounds.size.width / 2.0,
                                                             bounds.origin.y + bounds.size.height / 2.0));
}

void ImageDragDropContext::sessionDidEnd(tk::DragInteraction&, tk::DragSession&, tk::DropOperation) {
  imageIsDragging = false;
}

// --- The view operations ---

std::shared_ptr<ImageDragDropContext> DragDropUtility::existingContext(const tk::View& view) {
  const auto* context = view.associatedValue<std::shared_ptr<ImageDragDropContext>>(&kContextKey);
  return context ? *context : nullptr;
}

std::shared_ptr<ImageDragDropContext> DragDropUtility::context(tk::View& view) {
  if (auto existing = existingContext(view)) return existing;
  ImageDragDropContext::declareDocumentType();
  auto context = std::make_shared<ImageDragDropContext>();
  context->view = &view;
  view.setAssociatedValue(&kContextKey, context);
  return context;
}

tk::DropInteractionPtr DragDropUtility::dropInteraction(const tk::View& view) {
  const auto* interaction = view.associatedValue<tk::DropInteractionPtr>(&kDropInteractionKey);
  return interaction ? *interaction : nullptr;
}

tk::DragInteractionPtr DragDropUtility::dragInteraction(const tk::View& view) {
  const auto* interaction = view.associatedValue<tk::DragInteractionPtr>(&kDragInteractionKey);
  return interaction ? *interaction : nullptr;
}

void DragDropUtility::removeContextIfNeccessary(tk::View& view) {
  if (dropInteraction(view) || dragInteraction(view)) return;
  view.setAssociatedValue(&kContextKey, std::any());
}

namespace {

// Attaches (enable) or detaches the view's interaction of class T kept under key, the view's context
// taking the callback (adopt) when it attaches; true when it did either.
template <class T, class Adopt>
bool switchInteraction(tk::View& view, bool enable, const char* key, Adopt adopt) {
  const auto* kept = view.associatedValue<std::shared_ptr<T>>(key);
  const std::shared_ptr<T> attached = kept ? *kept : nullptr;
  if (enable && !attached) {
    const std::shared_ptr<ImageDragDropContext> owner = DragDropUtility::context(view);
    adopt(*owner);
    auto interaction = T::make(owner.get());
    tk::Interaction::add(&view, interaction);
    view.setAssociatedValue(key, interaction);
    return true;
  }
  if (!enable && attached) {
    tk::Interaction::remove(&view, attached.get());
    attached->setDelegate(nullptr);
    view.setAssociatedValue(key, std::any());
    DragDropUtility::removeContextIfNeccessary(view);
    return true;
  }
  return false;
}

}  // namespace

void DragDropUtility::enableImageDropping(tk::View& view, bool enable, ImageDragDropContext::ImageDropped block) {
  if (!DeviceUtility::isIPad()) return;
  if (switchInteraction<tk::DropInteraction>(view, enable, &kDropInteractionKey, [&block](ImageDragDropContext& owner) {
        owner.imageDropped = std::move(block);
      })) {
    log(enable ? "Adding interaction" : "Removing interaction");
  }
}

void DragDropUtility::enableDocumentDropping(tk::View& view, bool enable, ImageDragDropContext::DocumentDropped block,
                                             ImageDragDropContext::DocumentValidator validator) {
  if (!DeviceUtility::isIPad()) return;
  auto drop = context(view);
  drop->documentDropped = enable ? std::move(block) : nullptr;
  drop->documentValidator = enable ? std::move(validator) : nullptr;
  drop->documentDropEnabled = enable;
}

void DragDropUtility::enableImageDragging(tk::View& view, bool enable, ImageDragDropContext::ImageDragged block) {
  if (!DeviceUtility::isIPad()) return;
  switchInteraction<tk::DragInteraction>(view, enable, &kDragInteractionKey, [&block](ImageDragDropContext& owner) {
    owner.imageDragged = std::move(block);
  });
}
