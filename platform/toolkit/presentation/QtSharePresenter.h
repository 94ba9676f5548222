#pragma once

// The share presenter of the application. The activities are a menu shown through the shared menu
// presenter: the desktop's entries in one group, the application's in the next.
// - Copy writes the general pasteboard: images as images, files as a URL list, text as strings (the
//   first item's kind decides; items of another kind are left out).
// - Save As… asks the shared file dialog presenter where to save and writes the item there atomically.
// - Open With… writes the item, the same way, into the presenter's private temporary folder (a file
//   already on disk is copied there too, so the handler reads a copy nobody removes under it) and lets
//   the user choose the application that opens it (Application::openFileWithChoice: the desktop portal's
//   chooser, or the list of the applications registered for its type); a replaced opener gets the file's
//   URL instead.
// Main thread.

#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/SharePresenter.h"

namespace tk {

class QtSharePresenter : public SharePresenter {
public:
  using Opener = std::function<bool(const QUrl& url)>;

  QtSharePresenter();
  ~QtSharePresenter() override;

  void share(const Request& request, Completed completed) override;

  // An empty opener restores the user's choice of application.
  void setOpener(Opener opener);
  // Open With…'s folder, made on first use inside the user's private temporary folder and removed with
  // the presenter; empty (a log line) when it cannot be made.
  std::string temporaryFolder() const;

  // The file name an item is saved or opened under: a file's own name; suggestedName (else "Image" or
  // "Text") with ".png" for an image and ".txt" for text.
  static std::string fileNameFor(const Item& item, const std::string& suggestedName);
  // Writes the item to path atomically (QVAtomicFile): into a temporary file beside it, renamed over path
  // only once complete, so a failure never leaves a half-written file and keeps any file that was there;
  // a file written over keeps its mode (and its group where allowed), a new one gets 0666 less the
  // umask. An image
  // is encoded by the path's extension (PNG, JPEG, TIFF; PNG for any other). False, with a log line,
  // when it cannot be written.
  static bool writeItem(const Item& item, const std::string& path);

  // What the presenter's open lists share with it (the opener, the folder).
  struct Shared;

private:
  std::shared_ptr<Shared> m_shared;
};

}  // namespace tk
