#pragma once

// What offers the user ways to pass items on (images, files, text): a list of activities that opens at a
// point of a view. The desktop's own activities are Copy (to the general pasteboard), Save As… (a file
// the user names) and Open With… (an application the user chooses among those for the item's type); the
// application may add its own after them, each with a type, a title, an image and what it does. Save As…
// and Open With… are
// offered for a single item only; a request may leave out activities by type.
//
// It never blocks. Once the user is done, on a later turn of the main queue, completed is told the type
// of the activity chosen (empty: the list was closed without a choice) and whether it completed (false
// also when an activity was chosen and then cancelled or failed). An application activity completes
// once it has run.
//
// The process has one shared presenter, the Qt one (QtSharePresenter) unless a test replaced it with a
// recording one (testsupport/RecordingSharePresenter.h). Main thread.

#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

namespace tk {

class View;

class SharePresenter {
public:
  static constexpr const char* kCopyActivity = "share.copy";
  static constexpr const char* kSaveAsActivity = "share.saveAs";
  static constexpr const char* kOpenWithActivity = "share.openWith";

  struct Item {
    enum class Kind { Image, File, Text };
    static Item image(ImagePtr image) { return {Kind::Image, std::move(image), {}, {}}; }
    // A local file's URL.
    static Item file(QUrl url) { return {Kind::File, {}, std::move(url), {}}; }
    static Item text(std::string text) { return {Kind::Text, {}, {}, std::move(text)}; }

    Kind kind = Kind::Text;
    ImagePtr imageValue;
    QUrl url;
    std::string textValue;
  };
  struct Activity {
    std::string type;
    std::string title;
    ImagePtr image;
    std::function<void()> perform;
  };
  struct Request {
    std::vector<Item> items;
    std::vector<Activity> activities;        // the application's own
    std::vector<std::string> excludedTypes;  // activities left out
    // The file name (without extension) a written image or text gets; empty: "Image" or "Text". A file
    // keeps its own name.
    std::string suggestedName;
    View* view = nullptr;  // where the list opens, with location in its coordinates
    Point location;
    // When not empty: the list opens beside this rect of the view (the button it came from) instead of
    // at location, covering none of keepClear (MenuPresenter::showMenuBeside).
    Rect anchor;
    std::vector<Rect> keepClear;
  };
  using Completed = std::function<void(const std::string& activityType, bool completed)>;

  virtual ~SharePresenter();

  // An image item without pixels, or a file item that is not a local file, is left out (a log line).
  // No items left, or no view: refused (a log line; completed hears ("", false) on the next turn).
  virtual void share(const Request& request, Completed completed) = 0;

  static SharePresenter& shared();
  // Null brings back the Qt presenter. Returns the presenter replaced.
  static std::shared_ptr<SharePresenter> setShared(std::shared_ptr<SharePresenter> presenter);
};

}  // namespace tk
