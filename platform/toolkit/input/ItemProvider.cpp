#include "platform/toolkit/input/ItemProvider.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/TypeIdentifier.h"

namespace tk {

using QV::Foundation::CLog;

// What outlives the provider while its loads run: the copies made for in-place loading.
struct ItemProvider::Shared {
  std::mutex mutex;
  std::vector<std::unique_ptr<QTemporaryDir>> keptCopies;
};

namespace {

ItemProviderError makeError(ItemProviderError::Code code, std::string message) {
  return ItemProviderError{code, std::move(message)};
}

// Wraps a loader's completion: the first call reaches report (on the main queue, later); further calls
// are ignored with a log line.
template <class... Args, class Report>
std::function<void(Args...)> once(Report report) {
  auto called = std::make_shared<std::atomic<bool>>(false);
  return [called, report = std::move(report)](Args... args) {
    if (called->exchange(true)) {
      CLog::Line("ItemProvider: a loader called its completion more than once; the later call was ignored");
      return;
    }
    report(args...);
  };
}

// The error of a load of a type no representation conforms to.
ItemProviderError noRepresentation(const std::string& type) {
  return makeError(ItemProviderError::Code::UnavailableType, "no representation conforms to " + type);
}

// The error of a copy that could not be made (logged).
ItemProviderError copyFailed(const std::string& failure) {
  CLog::Format("ItemProvider: a file representation failed: %s", failure.c_str());
  return makeError(ItemProviderError::Code::LoadFailed, failure);
}

// A data loader that gives bytes as they are.
ItemProvider::DataLoader bytesLoader(const QByteArray& bytes) {
  return [bytes](ItemProvider::DataCompletion completion) { completion(bytes, std::nullopt); };
}

// A file loader's completion (called once) that hands a local file's URL to ready, and the loader's error,
// or a load failure for a URL that is no local file, to failed.
ItemProvider::FileCompletion localFileOnly(std::function<void(const QUrl&)> ready,
                                           std::function<void(const ItemProvider::Error&)> failed) {
  return once<const QUrl&, bool, const ItemProvider::Error&>(
      [ready = std::move(ready), failed = std::move(failed)](const QUrl& url, bool, const ItemProvider::Error& error) {
        if (error || !url.isLocalFile()) {
          failed(error ? error : makeError(ItemProviderError::Code::LoadFailed, "the loader gave no local file"));
          return;
        }
        ready(url);
      });
}

// Loads copy files and encode pictures off the main thread, on a queue of the toolkit's own, one at a time.
// Its hand-over goes through a lock of ours, which the thread sanitizer follows (it cannot see Qt's thread
// pool hand a task over). The queue is destroyed when the program ends, after it ran every load handed over.
void onWorker(std::function<void()> work) {
  static QV::Foundation::CDispatchQueue queue("tk.item-loading");
  queue.Async(std::move(work));
}

// A file name for data of type: the suggested name (given the type's extension when it has none), or
// "Item".
QString fileNameFor(const std::optional<std::string>& suggestedName, const std::string& type) {
  QString name = suggestedName && !suggestedName->empty() ? QString::fromStdString(*suggestedName) : "Item";
  name.replace('/', '_');
  const std::string extension = TypeIdentifier::preferredFileExtension(type);
  if (QFileInfo(name).suffix().isEmpty() && !extension.empty()) name += "." + QString::fromStdString(extension);
  return name;
}

// Worker thread: a new temporary folder holding a copy of source (a file) or data, named name.
std::unique_ptr<QTemporaryDir> makeCopy(const QString& source, const QByteArray& data, const QString& name,
                                        QString* path, std::string* failure) {
  auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tk-item-XXXXXX");
  if (!dir->isValid()) {
    *failure = "no temporary folder could be made";
    return nullptr;
  }
  *path = dir->filePath(name);
  if (!source.isEmpty()) {
    if (!QFile::copy(source, *path)) {
      *failure = "the file could not be copied";
      return nullptr;
    }
  } else {
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
      *failure = "the data could not be written to a file";
      return nullptr;
    }
  }
  return dir;
}

}  // namespace

ItemProvider::ItemProvider() : m_shared(std::make_shared<Shared>()) {}
ItemProvider::~ItemProvider() = default;

ItemProviderPtr ItemProvider::make() { return std::make_shared<ItemProvider>(); }

ItemProviderPtr ItemProvider::withImage(const ImagePtr& image) {
  auto provider = make();
  if (!image || image->isEmpty()) {
    CLog::Line("ItemProvider: an empty image offers nothing");
    return provider;
  }
  provider->m_image = image;
  provider->registerDataRepresentation(TypeIdentifier::kPNG, [image](DataCompletion completion) {
    onWorker([image, completion] { completion(dataFromImage(image, TypeIdentifier::kPNG), std::nullopt); });
  });
  return provider;
}

ItemProviderPtr ItemProvider::withContentsOfFile(const QUrl& fileURL) {
  auto provider = make();
  if (!fileURL.isLocalFile()) {
    CLog::Line("ItemProvider: only a local file can offer its contents");
    return provider;
  }
  const QFileInfo info(fileURL.toLocalFile());
  provider->setSuggestedName(info.fileName().toStdString());
  provider->registerFileRepresentation(TypeIdentifier::forFileExtension(info.suffix().toStdString()), true,
                                       [fileURL](FileCompletion completion) { completion(fileURL, false, std::nullopt); });
  return provider;
}

ItemProviderPtr ItemProvider::withURL(const QUrl& url) {
  auto provider = make();
  if (!url.isValid()) {
    CLog::Line("ItemProvider: an invalid URL offers nothing");
    return provider;
  }
  if (url.isLocalFile()) provider->setSuggestedName(QFileInfo(url.toLocalFile()).fileName().toStdString());
  const QByteArray bytes = url.toEncoded();
  provider->registerDataRepresentation(url.isLocalFile() ? TypeIdentifier::kFileURL : TypeIdentifier::kURL, bytesLoader(bytes));
  return provider;
}

ItemProviderPtr ItemProvider::withString(const std::string& string) {
  auto provider = make();
  provider->registerDataRepresentation(TypeIdentifier::kUTF8PlainText, bytesLoader(QByteArray::fromStdString(string)));
  return provider;
}

std::vector<ItemProviderPtr> ItemProvider::fromMimeData(const QMimeData& mime) {
  std::vector<ItemProviderPtr> result;
  for (const QUrl& url : mime.urls())
    result.push_back(url.isLocalFile() ? withContentsOfFile(url) : withURL(url));
  ItemProviderPtr rest;
  if (mime.hasImage()) {
    const QImage pixels = qvariant_cast<QImage>(mime.imageData());
    if (!pixels.isNull()) rest = withImage(Image::make(pixels));
  }
  for (const QString& format : mime.formats()) {
    if (format == "text/uri-list" || format.startsWith("application/x-qt")) continue;
    const bool text = format == "text/plain" || format.startsWith("text/plain;");
    // The URL list also travels as text; it is already there.
    if (text && mime.hasUrls()) continue;
    const std::string type = text ? std::string(TypeIdentifier::kUTF8PlainText) : TypeIdentifier::forMimeType(format.toStdString());
    if (!rest) rest = make();
    const std::vector<std::string> registered = rest->registeredTypeIdentifiers();
    if (std::find(registered.begin(), registered.end(), type) != registered.end()) continue;
    const QByteArray bytes = text ? mime.text().toUtf8() : mime.data(format);
    rest->registerDataRepresentation(type, bytesLoader(bytes));
  }
  if (rest && !rest->m_representations.empty()) result.push_back(rest);
  return result;
}

// --- Registering ---

void ItemProvider::registerDataRepresentation(const std::string& type, DataLoader loader) {
  if (type.empty() || !loader) {
    CLog::Line("ItemProvider: a representation needs a type and a loader; it was not registered");
    return;
  }
  Representation rep;
  rep.type = type;
  rep.dataLoader = std::move(loader);
  m_representations.push_back(std::move(rep));
}

void ItemProvider::registerFileRepresentation(const std::string& type, bool openInPlace, FileLoader loader) {
  if (type.empty() || !loader) {
    CLog::Line("ItemProvider: a representation needs a type and a loader; it was not registered");
    return;
  }
  Representation rep;
  rep.type = type;
  rep.isFile = true;
  rep.openInPlace = openInPlace;
  rep.fileLoader = std::move(loader);
  m_representations.push_back(std::move(rep));
}

std::vector<std::string> ItemProvider::registeredTypeIdentifiers() const {
  std::vector<std::string> types;
  for (const Representation& rep : m_representations) types.push_back(rep.type);
  return types;
}

bool ItemProvider::hasItemConformingToTypeIdentifier(const std::string& type) const {
  return representationFor(type) != nullptr;
}

bool ItemProvider::hasRepresentationConformingToTypeIdentifier(const std::string& type, bool openInPlace) const {
  for (const Representation& rep : m_representations)
    if (TypeIdentifier::conformsTo(rep.type, type) && (!openInPlace || rep.openInPlace)) return true;
  return false;
}

const ItemProvider::Representation* ItemProvider::representationFor(const std::string& type) const {
  for (const Representation& rep : m_representations)
    if (TypeIdentifier::conformsTo(rep.type, type)) return &rep;
  return nullptr;
}

const ItemProvider::Representation* ItemProvider::representationFor(const ObjectReading& reading) const {
  for (const Representation& rep : m_representations)
    for (const std::string& readable : reading.readableTypeIdentifiers)
      if (TypeIdentifier::conformsTo(rep.type, readable)) return &rep;
  return nullptr;
}

// --- Loading ---

void ItemProvider::loadBytes(const Representation& rep, DataCompletion completion) {
  auto report = [completion](const QByteArray& data, const Error& error) {
    MainQueue::async([completion, data, error] { completion(error ? QByteArray() : data, error); });
  };
  if (!rep.isFile) {
    rep.dataLoader(once<const QByteArray&, const Error&>(report));
    return;
  }
  auto readFile = [report](const QUrl& url) {
    const QString path = url.toLocalFile();
    onWorker([report, path] {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        CLog::Format("ItemProvider: could not read %s", path.toStdString().c_str());
        report({}, makeError(ItemProviderError::Code::LoadFailed, "the file could not be read"));
        return;
      }
      report(file.readAll(), std::nullopt);
    });
  };
  rep.fileLoader(localFileOnly(readFile, [report](const Error& error) { report({}, error); }));
}

void ItemProvider::loadContents(const Representation& rep, std::function<void(const QUrl&, const QByteArray&)> ready,
                                std::function<void(const Error&)> failed) {
  if (rep.isFile) {
    rep.fileLoader(localFileOnly([ready](const QUrl& url) { ready(url, {}); }, [failed](const Error& error) {
      MainQueue::async([failed, error] { failed(error); });
    }));
    return;
  }
  loadBytes(rep, [ready, failed](const QByteArray& data, const Error& error) {
    if (error)
      failed(error);  // already on a later main-queue turn
    else
      ready({}, data);
  });
}

void ItemProvider::loadDataRepresentation(const std::string& type, DataCompletion completion) {
  if (!completion) return;
  const Representation* rep = representationFor(type);
  if (rep == nullptr) {
    MainQueue::async([completion, type] { completion({}, noRepresentation(type)); });
    return;
  }
  loadBytes(*rep, std::move(completion));
}

void ItemProvider::loadFileRepresentation(const std::string& type, URLCompletion completion) {
  if (!completion) return;
  const Representation* rep = representationFor(type);
  if (rep == nullptr) {
    MainQueue::async([completion, type] { completion({}, noRepresentation(type)); });
    return;
  }
  // A temporary copy, removed as soon as the completion has returned.
  const QString name = fileNameFor(m_suggestedName, rep->type);
  auto copyAndReport = [completion, name](const QString& source, const QByteArray& data) {
    onWorker([completion, name, source, data] {
      QString path;
      std::string failure;
      std::shared_ptr<QTemporaryDir> dir = makeCopy(source, data, name, &path, &failure);
      // The block takes the only reference: the copy must not outlive it here, on the worker.
      MainQueue::async([completion, dir = std::move(dir), path, failure]() mutable {
        if (!dir) {
          completion({}, copyFailed(failure));
          return;
        }
        completion(QUrl::fromLocalFile(path), std::nullopt);
        // The copy goes now, not whenever the queue lets go of this task.
        dir.reset();
      });
    });
  };
  loadContents(
      *rep, [copyAndReport](const QUrl& url, const QByteArray& data) { copyAndReport(url.toLocalFile(), data); },
      [completion](const Error& error) { completion({}, error); });
}

void ItemProvider::loadInPlaceFileRepresentation(const std::string& type, InPlaceCompletion completion) {
  if (!completion) return;
  const Representation* rep = representationFor(type);
  if (rep == nullptr) {
    MainQueue::async([completion, type] { completion({}, false, noRepresentation(type)); });
    return;
  }
  // Not in place: a copy that lives as long as the provider's shared state.
  const QString name = fileNameFor(m_suggestedName, rep->type);
  std::weak_ptr<Shared> shared = m_shared;
  auto keepCopy = [completion, name, shared](const QString& source, const QByteArray& data) {
    onWorker([completion, name, source, data, shared] {
      QString path;
      std::string failure;
      std::unique_ptr<QTemporaryDir> dir = makeCopy(source, data, name, &path, &failure);
      const bool made = dir != nullptr;
      if (auto keeper = shared.lock(); keeper && dir) {
        std::lock_guard lock(keeper->mutex);
        keeper->keptCopies.push_back(std::move(dir));
      }
      MainQueue::async([completion, made, path, failure] {
        if (!made) {
          completion({}, false, copyFailed(failure));
          return;
        }
        completion(QUrl::fromLocalFile(path), false, std::nullopt);
      });
    });
  };
  const bool inPlace = rep->isFile && rep->openInPlace;
  loadContents(
      *rep,
      [completion, keepCopy, inPlace](const QUrl& url, const QByteArray& data) {
        if (inPlace) {
          MainQueue::async([completion, url] { completion(url, true, std::nullopt); });
          return;
        }
        keepCopy(url.toLocalFile(), data);
      },
      [completion](const Error& error) { completion({}, false, error); });
}

// --- Objects ---

const ObjectReading& ItemProvider::imageReading() {
  static const ObjectReading reading{
      "image", {TypeIdentifier::kImage}, [](const QByteArray& data, const std::string&, ItemProviderError* error) -> std::any {
        ImagePtr image = imageFromData(data);
        if (!image) {
          *error = makeError(ItemProviderError::Code::UnexpectedValue, "the data is no image");
          return {};
        }
        return image;
      }};
  return reading;
}

const ObjectReading& ItemProvider::urlReading() {
  static const ObjectReading reading{
      "URL", {TypeIdentifier::kURL}, [](const QByteArray& data, const std::string&, ItemProviderError* error) -> std::any {
        const QUrl url = QUrl::fromEncoded(data.trimmed());
        if (!url.isValid() || url.isEmpty()) {
          *error = makeError(ItemProviderError::Code::UnexpectedValue, "the data is no URL");
          return {};
        }
        return url;
      }};
  return reading;
}

const ObjectReading& ItemProvider::stringReading() {
  static const ObjectReading reading{
      "string", {TypeIdentifier::kPlainText, TypeIdentifier::kText},
      [](const QByteArray& data, const std::string&, ItemProviderError*) -> std::any { return data.toStdString(); }};
  return reading;
}

bool ItemProvider::canLoadObject(const ObjectReading& reading) const {
  if (m_image && &reading == &imageReading()) return true;
  return representationFor(reading) != nullptr;
}

void ItemProvider::loadObject(const ObjectReading& reading, ObjectCompletion completion) {
  if (!completion) return;
  if (m_image && &reading == &imageReading()) {
    MainQueue::async([completion, image = m_image] { completion(image, std::nullopt); });
    return;
  }
  const Representation* rep = representationFor(reading);
  if (rep == nullptr || !reading.objectWithData) {
    MainQueue::async([completion, name = reading.name] {
      completion({}, makeError(ItemProviderError::Code::UnavailableType, "the item cannot be read as " + name));
    });
    return;
  }
  auto make = reading.objectWithData;
  const std::string type = rep->type;
  loadBytes(*rep, [completion, make, type](const QByteArray& data, const Error& error) {
    if (error) {
      completion({}, error);
      return;
    }
    // Making the object (decoding an image) may take a while: off the main thread.
    onWorker([completion, make, type, data] {
      ItemProviderError slot{ItemProviderError::Code::UnexpectedValue, ""};
      std::any object = make(data, type, &slot);
      Error made;
      if (!object.has_value()) made = slot.message.empty() ? makeError(slot.code, "the object could not be made") : slot;
      MainQueue::async([completion, object, made] { completion(made ? std::any() : object, made); });
    });
  });
}

// --- Images ---

ImagePtr ItemProvider::imageFromData(const QByteArray& data) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QImage pixels = reader.read();
  if (pixels.isNull()) {
    CLog::Line("ItemProvider: the data could not be decoded as an image");
    return nullptr;
  }
  return Image::make(pixels);
}

QByteArray ItemProvider::dataFromImage(const ImagePtr& image, const std::string& type) {
  if (!image || image->isEmpty()) return {};
  const char* format = "png";
  if (type == TypeIdentifier::kJPEG) format = "jpeg";
  else if (type == TypeIdentifier::kTIFF) format = "tiff";
  else if (type == "public.bmp") format = "bmp";
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image->uprightPixels())) {
    CLog::Format("ItemProvider: the image could not be written as %s", format);
    return {};
  }
  return bytes;
}

}  // namespace tk
