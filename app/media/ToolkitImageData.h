#pragma once

// The payload of a toolkit image. Its size is the image's size in points, upright (a portrait photo
// stored landscape reports the portrait size). It hands over the image's stored pixels: as they are when
// they are already four packed bytes a pixel in one of the two byte orders, else drawn once into packed
// premultiplied B, G, R, A. The pixels are never turned; the orientation travels beside them.

#include "app/media/ImageData.h"

class ToolkitImageData : public ImageData {
public:
  // A null image makes a payload that holds nothing.
  static std::shared_ptr<ToolkitImageData> make(tk::ImagePtr image);

  const tk::ImagePtr& image() const { return m_image; }

  bool hasData() const override { return m_image != nullptr; }
  tk::ImagePtr uiImage() const override { return m_image; }
  void data(const PixelHandler& handler) const override { data(handler, m_image); }

  // Hands the pixels of any toolkit image to the handler (see above). A null or empty image, or one
  // whose pixels cannot be had, is logged and the handler is not called.
  static void data(const PixelHandler& handler, const tk::ImagePtr& image);

private:
  tk::ImagePtr m_image;
};
