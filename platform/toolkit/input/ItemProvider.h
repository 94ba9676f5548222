#pragma once

// An item provider: the promise of one dragged, dropped or shared item in several representations,
// each under a type identifier (TypeIdentifier.h) with a loader that delivers it when asked, as data or
// as a file. Main thread, except where loaders say otherwise.
//
// Registering: representations keep the order they were registered in, which is the order of
// preference (the first that conforms to a wanted type is the one loaded). A loader is given a
// completion and may call it at any time, from any thread, exactly once; later calls are ignored with a
// log line.
//
// Loading: every completion arrives on a later turn of the main queue, never inside the call, also for
// failures, which carry an ItemProviderError (then the result is empty). Reading and writing files runs
// on a worker thread. File representations:
// - loadFileRepresentation hands over a temporary copy that is removed when the completion returns;
// - loadInPlaceFileRepresentation hands over the registered file itself when it was registered to be
//   opened in place, otherwise a copy that lives as long as the provider.
//
// Objects: an ObjectReading says which types a kind of object reads (in its order of preference) and
// how it is made from the data of one of them; images, URLs and strings have readings of their own.

#include <QByteArray>
#include <QUrl>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

class QMimeData;

namespace tk {

class ItemProvider;
using ItemProviderPtr = std::shared_ptr<ItemProvider>;

// Why a load failed.
struct ItemProviderError {
  enum class Code { UnavailableType = -1000, LoadFailed = -1100, UnexpectedValue = -1200 };
  Code code = Code::LoadFailed;
  std::string message;
};

// How one kind of object is read from an item provider.
struct ObjectReading {
  std::string name;  // for log lines
  std::vector<std::string> readableTypeIdentifiers;
  // Makes the object from the data of a representation of type. An empty result (or an error written)
  // fails the load. May run on a worker thread.
  std::function<std::any(const QByteArray& data, const std::string& type, ItemProviderError* error)> objectWithData;
};

class ItemProvider : public Object {
public:
  using Error = std::optional<ItemProviderError>;
  using DataCompletion = std::function<void(const QByteArray& data, const Error& error)>;
  using DataLoader = std::function<void(DataCompletion completion)>;
  using FileCompletion = std::function<void(const QUrl& fileURL, bool coordinated, const Error& error)>;
  using FileLoader = std::function<void(FileCompletion completion)>;
  using ObjectCompletion = std::function<void(const std::any& object, const Error& error)>;
  using URLCompletion = std::function<void(const QUrl& url, const Error& error)>;
  using InPlaceCompletion = std::function<void(const QUrl& url, bool isInPlace, const Error& error)>;

  ItemProvider();
  ~ItemProvider() override;
  static ItemProviderPtr make();
  // A provider of the image (PNG data, and the image itself to image readers).
  static ItemProviderPtr withImage(const ImagePtr& image);
  // A provider of a file's contents, typed by its extension, named after it, opened in place.
  static ItemProviderPtr withContentsOfFile(const QUrl& fileURL);
  static ItemProviderPtr withURL(const QUrl& url);
  static ItemProviderPtr withString(const std::string& string);
  // The items of data from the desktop (a drop, the clipboard): each local file of the URL list is an
  // item of its own, other URLs are URL items, and the remaining formats (images, text, other MIME
  // types) make one more item.
  static std::vector<ItemProviderPtr> fromMimeData(const QMimeData& mime);

  // --- Registering (an empty type or loader is refused with a log line) ---
  void registerDataRepresentation(const std::string& type, DataLoader loader);
  void registerFileRepresentation(const std::string& type, bool openInPlace, FileLoader loader);
  // The type identifiers of the representations, in order.
  std::vector<std::string> registeredTypeIdentifiers() const;
  bool hasItemConformingToTypeIdentifier(const std::string& type) const;
  bool hasRepresentationConformingToTypeIdentifier(const std::string& type, bool openInPlace) const;

  // A name for the item's file (without a folder), when known.
  const std::optional<std::string>& suggestedName() const { return m_suggestedName; }
  void setSuggestedName(std::optional<std::string> name) { m_suggestedName = std::move(name); }

  // --- Loading (completions on a later main-queue turn) ---
  void loadDataRepresentation(const std::string& type, DataCompletion completion);
  void loadFileRepresentation(const std::string& type, URLCompletion completion);
  void loadInPlaceFileRepresentation(const std::string& type, InPlaceCompletion completion);

  // --- Objects ---
  static const ObjectReading& imageReading();   // an ImagePtr
  static const ObjectReading& urlReading();     // a QUrl
  static const ObjectReading& stringReading();  // a std::string
  bool canLoadObject(const ObjectReading& reading) const;
  void loadObject(const ObjectReading& reading, ObjectCompletion completion);

  // Decoding and encoding images (any thread). Decoded images are turned upright; null and a log line
  // when the data is no image. Encoding chooses the format by type (PNG for types it cannot write).
  static ImagePtr imageFromData(const QByteArray& data);
  static QByteArray dataFromImage(const ImagePtr& image, const std::string& type);

private:
  struct Representation {
    std::string type;
    bool isFile = false;
    bool openInPlace = false;
    DataLoader dataLoader;
    FileLoader fileLoader;
  };
  struct Shared;

  const Representation* representationFor(const std::string& type) const;
  const Representation* representationFor(const ObjectReading& reading) const;
  // Loads rep's bytes; completion on the main queue.
  void loadBytes(const Representation& rep, DataCompletion completion);
  // Loads rep's contents: ready gets a file loader's local file (and no bytes) or a data loader's bytes
  // (and an empty URL); failed gets the error on a later main-queue turn.
  void loadContents(const Representation& rep, std::function<void(const QUrl&, const QByteArray&)> ready,
                    std::function<void(const Error&)> failed);

  std::vector<Representation> m_representations;
  std::optional<std::string> m_suggestedName;
  // The image of withImage, handed to image readers as it is.
  ImagePtr m_image;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace tk
