#pragma once

// What the share screen needs of the editing screen that holds it and of the settings, which live on
// floors above sharing: the painting made for sharing behind the editing screen's processing cover, the
// size of the picture at full size, whether the picture is a movie, the full-size setting,
// and going back to the start for a new picture. The editing floor implements it. Main thread.

#include <functional>
#include <string>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

namespace tk {
class View;
}

class ShareScreenHost {
public:
  virtual ~ShareScreenHost() = default;

  // The painting to share, behind the full-window "Processing..." cover that ends with completionString:
  // at the picture's full size when fullSize, else at the preview's size. A movie's painting carries its
  // painted movie. completion runs once on the main queue, with null when nothing could be made.
  virtual void processImageForSharing(bool fullSize, const std::string& completionString,
                                      std::function<void(tk::ImagePtr)> completion) = 0;
  // The picture's size at full size (zero without a picture).
  virtual tk::Size fullSizedImageSize() const = 0;
  // The picture being painted is a movie.
  virtual bool holdsMovie() const = 0;
  // The setting: share at full size.
  virtual bool saveHighResolution() const = 0;
  // Leaves the painting for a new picture (the navigation's root).
  virtual void startNewPicture() = 0;
  // Shows the ship help over the view, once for good (nothing by default); gone runs once the card has
  // gone, or at once when none shows.
  virtual void presentShipHelp(tk::View* /*view*/, std::function<void()> gone) {
    if (gone) gone();
  }
  // Takes the ship help shown over the view away (nothing when none shows there).
  virtual void dismissShipHelp(tk::View* /*view*/) {}
};
