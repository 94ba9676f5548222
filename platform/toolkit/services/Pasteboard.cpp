#include "platform/toolkit/services/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/input/ItemProvider.h"
#include "platform/toolkit/values/TypeIdentifier.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

QClipboard* clipboard() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QGuiApplication::clipboard();
}

// Qt's own image format on the clipboard.
const QString kQtImageMime = QStringLiteral("application/x-qt-image");

bool isTextMime(const QString& format) { return format == "text/plain" || format.startsWith("text/plain;"); }

}  // namespace

Pasteboard& Pasteboard::general() {
  static Pasteboard instance;
  if (!instance.m_connected) {
    if (QClipboard* board = clipboard()) {
      instance.m_connected = true;
      QObject::connect(board, &QClipboard::changed, board, [](QClipboard::Mode mode) {
        Pasteboard& pasteboard = Pasteboard::general();
        if (mode == QClipboard::Clipboard && !pasteboard.m_writing) ++pasteboard.m_changeCount;
      });
    }
  }
  return instance;
}

Pasteboard::Pasteboard() = default;

const QMimeData* Pasteboard::current() const {
  QClipboard* board = clipboard();
  return board == nullptr ? nullptr : board->mimeData(QClipboard::Clipboard);
}

void Pasteboard::write(QMimeData* mime) {
  QClipboard* board = clipboard();
  if (board == nullptr) {
    delete mime;
    CLog::Line("Pasteboard: there is no clipboard without a Qt GUI application; nothing was written");
    return;
  }
  // Our own write counts once, whether or not the clipboard reports it.
  m_writing = true;
  board->setMimeData(mime, QClipboard::Clipboard);
  m_writing = false;
  ++m_changeCount;
}

// --- Reading ---

std::vector<std::string> Pasteboard::types() const {
  std::vector<std::string> result;
  const QMimeData* mime = current();
  if (mime == nullptr) return result;
  auto add = [&result](const std::string& type) {
    if (std::find(result.begin(), result.end(), type) == result.end()) result.push_back(type);
  };
  for (const QString& format : mime->formats()) {
    if (format == kQtImageMime) {
      add(TypeIdentifier::kPNG);
    } else if (format == "text/uri-list") {
      for (const QUrl& url : mime->urls()) add(url.isLocalFile() ? TypeIdentifier::kFileURL : TypeIdentifier::kURL);
    } else if (isTextMime(format)) {
      add(TypeIdentifier::kUTF8PlainText);
    } else {
      add(TypeIdentifier::forMimeType(format.toStdString()));
    }
  }
  return result;
}

bool Pasteboard::containsTypes(const std::vector<std::string>& wanted) const {
  for (const std::string& type : types())
    for (const std::string& parent : wanted)
      if (TypeIdentifier::conformsTo(type, parent)) return true;
  return false;
}

std::vector<Pasteboard::Item> Pasteboard::items() const {
  std::vector<Item> result;
  const QMimeData* mime = current();
  if (mime == nullptr) return result;
  if (mime->hasUrls()) {
    for (const QUrl& url : mime->urls()) {
      Item item;
      item[url.isLocalFile() ? TypeIdentifier::kFileURL : TypeIdentifier::kURL] = url.toEncoded();
      result.push_back(std::move(item));
    }
    return result;
  }
  Item item;
  for (const std::string& type : types()) {
    if (auto bytes = data(type)) item[type] = *bytes;
  }
  if (!item.empty()) result.push_back(std::move(item));
  return result;
}

bool Pasteboard::hasStrings() const {
  const QMimeData* mime = current();
  return mime != nullptr && mime->hasText() && !mime->hasUrls();
}

bool Pasteboard::hasURLs() const {
  const QMimeData* mime = current();
  return mime != nullptr && mime->hasUrls();
}

bool Pasteboard::hasImages() const {
  const QMimeData* mime = current();
  if (mime == nullptr) return false;
  if (mime->hasImage()) return true;
  return containsTypes({TypeIdentifier::kImage});
}

std::optional<std::string> Pasteboard::string() const {
  if (!hasStrings()) return std::nullopt;
  return current()->text().toStdString();
}

std::vector<std::string> Pasteboard::strings() const {
  if (auto text = string()) return {*text};
  return {};
}

std::optional<QUrl> Pasteboard::url() const {
  const std::vector<QUrl> all = urls();
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<QUrl> Pasteboard::urls() const {
  const QMimeData* mime = current();
  if (mime == nullptr || !mime->hasUrls()) return {};
  const QList<QUrl> list = mime->urls();
  return std::vector<QUrl>(list.begin(), list.end());
}

ImagePtr Pasteboard::image() const {
  const QMimeData* mime = current();
  if (mime == nullptr) return nullptr;
  if (mime->hasImage()) {
    const QImage pixels = qvariant_cast<QImage>(mime->imageData());
    if (!pixels.isNull()) return Image::make(pixels);
  }
  for (const QString& format : mime->formats()) {
    const std::string type = TypeIdentifier::forMimeType(format.toStdString());
    if (format == kQtImageMime || !TypeIdentifier::conformsTo(type, TypeIdentifier::kImage)) continue;
    if (ImagePtr decoded = ItemProvider::imageFromData(mime->data(format))) return decoded;
  }
  return nullptr;
}

std::vector<ImagePtr> Pasteboard::images() const {
  if (ImagePtr first = image()) return {first};
  return {};
}

std::optional<QByteArray> Pasteboard::data(const std::string& type) const {
  const QMimeData* mime = current();
  if (mime == nullptr || type.empty()) return std::nullopt;
  for (const QString& format : mime->formats()) {
    if (format == kQtImageMime) continue;
    if (format == "text/uri-list") {
      if (TypeIdentifier::conformsTo(TypeIdentifier::kURL, type) ||
          TypeIdentifier::conformsTo(type, TypeIdentifier::kURL)) {
        const QList<QUrl> list = mime->urls();
        if (!list.isEmpty()) return list.front().toEncoded();
      }
      continue;
    }
    const std::string formatType =
        isTextMime(format) ? std::string(TypeIdentifier::kUTF8PlainText) : TypeIdentifier::forMimeType(format.toStdString());
    if (TypeIdentifier::conformsTo(formatType, type)) {
      if (isTextMime(format)) return mime->text().toUtf8();
      return mime->data(format);
    }
  }
  // An image on the clipboard gives the data of any image type on request.
  if (TypeIdentifier::conformsTo(type, TypeIdentifier::kImage) && mime->hasImage()) {
    const std::string encodeAs = type == TypeIdentifier::kImage ? std::string(TypeIdentifier::kPNG) : type;
    const QByteArray bytes = ItemProvider::dataFromImage(Image::make(qvariant_cast<QImage>(mime->imageData())), encodeAs);
    if (!bytes.isEmpty()) return bytes;
  }
  return std::nullopt;
}

// --- Writing ---

void Pasteboard::setString(const std::string& string) {
  auto* mime = new QMimeData;
  mime->setText(QString::fromStdString(string));
  write(mime);
}

void Pasteboard::setStrings(const std::vector<std::string>& strings) {
  if (strings.empty()) {
    clear();
    return;
  }
  setString(strings.front());
}

void Pasteboard::setURL(const QUrl& url) { setURLs({url}); }

void Pasteboard::setURLs(const std::vector<QUrl>& urls) {
  auto* mime = new QMimeData;
  QList<QUrl> list;
  for (const QUrl& url : urls)
    if (url.isValid()) list.push_back(url);
  if (list.size() != static_cast<qsizetype>(urls.size())) CLog::Line("Pasteboard: invalid URLs were left out");
  if (!list.isEmpty()) mime->setUrls(list);
  write(mime);
}

void Pasteboard::setImage(const ImagePtr& image) {
  auto* mime = new QMimeData;
  if (image && !image->isEmpty()) mime->setImageData(image->uprightPixels());
  write(mime);
}

void Pasteboard::setImages(const std::vector<ImagePtr>& images) {
  setImage(images.empty() ? nullptr : images.front());
}

void Pasteboard::setData(const QByteArray& data, const std::string& type) {
  if (type.empty()) {
    CLog::Line("Pasteboard: data needs a type; nothing was written");
    return;
  }
  auto* mime = new QMimeData;
  if (TypeIdentifier::conformsTo(type, TypeIdentifier::kPlainText))
    mime->setText(QString::fromUtf8(data));
  else
    mime->setData(QString::fromStdString(TypeIdentifier::mimeType(type)), data);
  write(mime);
}

void Pasteboard::setImage(const ImagePtr& image, const Item& item) {
  auto* mime = new QMimeData;
  fillItems(*mime, {item});
  if (image && !image->isEmpty()) mime->setImageData(image->uprightPixels());
  write(mime);
}

void Pasteboard::setItems(const std::vector<Item>& items) {
  auto* mime = new QMimeData;
  fillItems(*mime, items);
  write(mime);
}

void Pasteboard::fillItems(QMimeData& mime, const std::vector<Item>& items) {
  QList<QUrl> urls;
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (const auto& [type, bytes] : items[i]) {
      if (TypeIdentifier::conformsTo(type, TypeIdentifier::kURL)) {
        urls.push_back(QUrl::fromEncoded(bytes));
      } else if (i == 0) {
        if (TypeIdentifier::conformsTo(type, TypeIdentifier::kPlainText))
          mime.setText(QString::fromUtf8(bytes));
        else
          mime.setData(QString::fromStdString(TypeIdentifier::mimeType(type)), bytes);
      }
    }
  }
  if (!urls.isEmpty()) mime.setUrls(urls);
}

void Pasteboard::clear() { write(new QMimeData); }

}  // namespace tk
