#pragma once

// The general pasteboard: the desktop's clipboard (QClipboard), read and written by type identifier
// (TypeIdentifier.h maps them to the MIME types the clipboard holds). Main thread.
//
// What the clipboard holds is one set of representations; the pasteboard shows it as items:
// - every URL of the clipboard's URL list is an item of its own (public.file-url or public.url);
// - otherwise the clipboard's representations make one item, or none when it is empty.
// Writing replaces everything on the clipboard. Writing several strings or images keeps the first
// (the clipboard holds one of each); several URLs stay a list.
//
// Images: an image written here is offered as an image (and, on request, as the data of any image
// type); an image read here comes from the clipboard's image or from PNG, JPEG, TIFF... data on it,
// turned upright.
//
// changeCount goes up by one for each write through the pasteboard and for each change the clipboard
// reports that was not ours (another application copied something).
//
// Without a Qt GUI application the pasteboard is empty and writes are refused with a log line.

#include <QByteArray>
#include <QUrl>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/values/Image.h"

class QMimeData;

namespace tk {

class Pasteboard {
public:
  // One item: its representations by type identifier.
  using Item = std::map<std::string, QByteArray>;

  static Pasteboard& general();

  long changeCount() const { return m_changeCount; }

  // --- Reading ---
  // The type identifiers on the pasteboard, in the clipboard's order.
  std::vector<std::string> types() const;
  // Whether some representation conforms to one of types.
  bool containsTypes(const std::vector<std::string>& types) const;
  std::vector<Item> items() const;
  std::size_t numberOfItems() const { return items().size(); }

  bool hasStrings() const;
  bool hasURLs() const;
  bool hasImages() const;
  std::optional<std::string> string() const;
  std::vector<std::string> strings() const;
  std::optional<QUrl> url() const;
  std::vector<QUrl> urls() const;
  ImagePtr image() const;
  std::vector<ImagePtr> images() const;
  // The data of the first representation that conforms to type; image types are also made from an
  // image on the clipboard (encoded on request).
  std::optional<QByteArray> data(const std::string& type) const;

  // --- Writing (each replaces the contents) ---
  void setString(const std::string& string);
  void setStrings(const std::vector<std::string>& strings);
  void setURL(const QUrl& url);
  void setURLs(const std::vector<QUrl>& urls);
  // A null image clears the pasteboard.
  void setImage(const ImagePtr& image);
  void setImages(const std::vector<ImagePtr>& images);
  // The image with further representations of the same content beside it (its encoded data, the URL of
  // a file that holds it): one write, as setItems writes one item. A null image writes the item alone.
  void setImage(const ImagePtr& image, const Item& item);
  // An empty type is refused with a log line.
  void setData(const QByteArray& data, const std::string& type);
  // Each representation of the first item; the URL representations of further items join the URL
  // list.
  void setItems(const std::vector<Item>& items);
  void clear();

private:
  Pasteboard();
  void write(QMimeData* mime);
  // The representations of items (setItems) into mime.
  static void fillItems(QMimeData& mime, const std::vector<Item>& items);
  const QMimeData* current() const;

  long m_changeCount = 0;
  bool m_writing = false;
  bool m_connected = false;
};

}  // namespace tk
