#include "app/shell/WindowDragDrop.h"

#include <QUrl>

#include <algorithm>

#include "app/media/ImageDragDropContext.h"
#include "app/shell/Document.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PictureFileOpener.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/ErrorUtility.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace {

// Takes dropped pictures, movies and projects on the view.
void EnableDropping(MainWindow& window, tk::View& view) {
  DragDropUtility::enableImageDropping(view, true, [&window](const tk::ImagePtr& image, const std::string& name,
                                                              const QByteArray&, const QVariantMap& metadata) {
    // As Open hands a file's picture over: the picture carries what its file says of it.
    image->setMetadata(metadata);
    window.setPicture(image, name);
  });
  DragDropUtility::enableDocumentDropping(
      view, true,
      [](const QUrl& url, const std::string&) {
        tk::NotificationCenter::defaultCenter().post(PigmoraMacAppController::kViewControllerDocumentNotification, &url,
                                                     {{PigmoraMacAppController::kDocumentURLKey, url}});
      },
      [](const QUrl& url, std::string* reason) {
        if (Document::isProject(url.toLocalFile().toStdString())) return true;
        *reason = "It is not a Dabwork project, or the project is damaged.";
        return false;
      });
  DragDropUtility::context(view)->dropFailed = [](const std::string& name, const std::string& reason) {
    const AppError error = PictureFileOpener::openError(QString::fromStdString(name), PictureFileOpener::kUnreadablePicture, reason);
    ErrorUtility::sharedInstance().showAlertForError(&error, PigmoraAppDelegate::kOpenErrorTitle);
  };
}

}  // namespace

void WindowDragDrop::enable(MainWindow& window) {
  EditingScreen& screen = window.editingScreen();
  tk::View* view = screen.dropTargetView();
  if (view == nullptr) return;
  EnableDropping(window, *view);
  // The empty window's import prompt covers the painting view until a picture arrives: a first photo
  // dropped on the window lands there.
  if (const tk::ViewPtr& prompt = window.editingColumn().loadPhotoView()) EnableDropping(window, *prompt);
  DragDropUtility::enableImageDragging(*view, true, [&screen] {
    const tk::ImagePtr picture = screen.sourcePicture();
    if (!picture) return tk::ImagePtr();
    const tk::Size size = picture->size();
    return screen.paintingPreview(std::max(size.width, size.height));
  });
  // On the painting a hold is the comparison with the photo and a drag changes the strength of the edit,
  // so the painting is dragged out with Ctrl (the toolkit's command key) held, pressed and moved, while
  // there is nothing to pan (zoomed in, the move pans).
  if (const tk::DragInteractionPtr drag = DragDropUtility::dragInteraction(*view))
    drag->setLiftsOnPointerMove(tk::KeyModifierFlags::Command, [&screen] {
      const ContentView* content = screen.zoomableContentView();
      return screen.sourcePicture() != nullptr && (content == nullptr || !content->zoomed());
    });
}
