#pragma once

// A ContentView that shows one image: the gallery cells and the album cells use it as their picture.
// A new image of exactly the size of the one shown only goes into the current image view; any other
// image gets a new image view of its own size (clipped, in the stored content mode); none removes the
// content. With a delay the change waits, debounced on the main queue, so that a burst of images shows
// only the last one. Main thread.

#include <memory>

#include "app/utilities/ContentView.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"

class ImageContentView;
using ImageContentViewPtr = std::shared_ptr<ImageContentView>;

class ImageContentView : public ContentView {
public:
  explicit ImageContentView(const tk::Rect& frame = tk::Rect());
  ~ImageContentView() override;
  static ImageContentViewPtr make(const tk::Rect& frame = tk::Rect());

  const tk::ImagePtr& image() const { return m_image; }
  void setImage(tk::ImagePtr image);
  // The image view, or null while nothing is shown.
  tk::ImageView* imageView() const;
  // The mode the image view draws in (scale to fill by default); applied to the current image view.
  tk::ContentMode imageViewContentMode() const { return m_imageViewContentMode; }
  void setImageViewContentMode(tk::ContentMode mode) { m_imageViewContentMode = mode; }
  // The view's own mode, and the image view's.
  void setContentMode(tk::ContentMode mode) override;
  double delay() const { return m_delay; }
  void setDelay(double seconds) { m_delay = seconds; }

private:
  void applyImage(const tk::ImagePtr& image);

  tk::ImagePtr m_image;
  tk::ContentMode m_imageViewContentMode = tk::ContentMode::ScaleToFill;
  double m_delay = 0.0;
  // Lets a debounced change find out that the view has gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // expires with the view
};
