#include "platform/toolkit/input/DragSession.h"

#include <QMimeData>

#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/TypeIdentifier.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

DragSession::DragSession(Window* window, const Point& location) : m_location(location) {
  if (window != nullptr) m_window = window->sharedAs<View>();
}

Window* DragSession::window() const { return static_cast<Window*>(m_window.lock().get()); }

Point DragSession::locationInView(const View* view) const {
  if (view == nullptr || window() == nullptr) return m_location;
  return view->convertPointFrom(m_location, nullptr);
}

QMimeData* DragSession::mimeData(std::chrono::milliseconds limit) const {
  // What the loads fill in; loads that arrive after the wait find it abandoned.
  struct State {
    QMimeData* mime = new QMimeData;
    QList<QUrl> urls;
    int waiting = 0;
    bool abandoned = false;
  };
  auto state = std::make_shared<State>();
  bool hasImage = false, hasText = false;
  for (const DragItemPtr& item : m_items) {
    const ItemProviderPtr& provider = item->itemProvider();
    // A file goes as its place on disk.
    if (provider->hasRepresentationConformingToTypeIdentifier(TypeIdentifier::kData, true)) {
      ++state->waiting;
      provider->loadInPlaceFileRepresentation(TypeIdentifier::kData, [state](const QUrl& url, bool, const ItemProvider::Error& error) {
        if (state->abandoned) return;
        --state->waiting;
        if (!error) state->urls.push_back(url);
      });
      continue;
    }
    for (const std::string& type : provider->registeredTypeIdentifiers()) {
      const bool isURL = TypeIdentifier::conformsTo(type, TypeIdentifier::kURL);
      const bool isImage = TypeIdentifier::conformsTo(type, TypeIdentifier::kImage);
      const bool isText = TypeIdentifier::conformsTo(type, TypeIdentifier::kPlainText);
      if ((isImage && hasImage) || (isText && hasText)) continue;
      hasImage = hasImage || isImage;
      hasText = hasText || isText;
      ++state->waiting;
      provider->loadDataRepresentation(type, [state, type, isURL, isImage, isText](const QByteArray& data, const ItemProvider::Error& error) {
        if (state->abandoned) return;
        --state->waiting;
        if (error) return;
        if (isURL) {
          state->urls.push_back(QUrl::fromEncoded(data));
        } else if (isText) {
          state->mime->setText(QString::fromUtf8(data));
        } else {
          state->mime->setData(QString::fromStdString(TypeIdentifier::mimeType(type)), data);
          if (isImage)
            if (ImagePtr image = ItemProvider::imageFromData(data)) state->mime->setImageData(image->uprightPixels());
        }
      });
    }
  }
  if (!MainQueue::spinUntil([state] { return state->waiting == 0; }, limit))
    CLog::Line("DragSession: some items did not load in time and were left out of the drag");
  state->abandoned = true;
  if (!state->urls.isEmpty()) state->mime->setUrls(state->urls);
  return state->mime;
}

}  // namespace tk
