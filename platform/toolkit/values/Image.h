#pragma once

// The toolkit's image: pixels (a QImage, kept as stored), the scale (pixels per point), the orientation
// in which they are to be shown, how it is drawn (rendering mode, cap insets of a resizable image), the
// name of its colour space, a metadata dictionary, and associated values (Object).
//
// An image never changes its pixels; the derived forms (withRenderingMode, resizable) are new images
// that share them. Images may be read from any thread; metadata and associated values are main-thread
// state.

#include <QImage>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/CImage.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

class QPainter;

namespace tk {

using ImageOrientation = QV::Foundation::EImageOrientation;

class Image;
using ImagePtr = std::shared_ptr<Image>;

class Image : public Object {
public:
  enum class RenderingMode { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };
  enum class ResizingMode { Tile = 0, Stretch = 1 };

  // A null QImage makes an image of size zero. A scale that is not positive is taken as 1.
  Image(const QImage& pixels, double scale = 1.0, ImageOrientation orientation = ImageOrientation::Up);
  static ImagePtr make(const QImage& pixels, double scale = 1.0,
                       ImageOrientation orientation = ImageOrientation::Up);
  // A picture of pixels.width() x pixels.height() pixels, clear where draw leaves it, drawn antialiased in
  // points (the painter is scaled by scale) and shown at scale pixels a point.
  static ImagePtr drawn(QSize pixels, double scale, const std::function<void(QPainter&)>& draw);

  // The libraries' image: grey or RGBA bytes (straight alpha) with orientation and colour-space name.
  static ImagePtr fromCImage(const QV::Foundation::CImage& image, double scale = 1.0);
  // The same pixels without a copy: the image keeps the libraries' image's memory (rows it cannot take as
  // they are, grey rows not a multiple of four bytes long, are copied as above).
  static ImagePtr fromCImage(QV::Foundation::CImage&& image, double scale = 1.0);
  // Grey images stay grey; every other format becomes RGBA bytes with straight alpha. The stored
  // pixels are converted as they are (orientation and colour-space name travel alongside).
  QV::Foundation::CImage toCImage() const;

  // An image from the resource folders, by file name or by name without ".png"; a "@2x" file found by
  // the plain name has scale 2. Found images are kept, so asking again returns the same object. Null
  // (and a log line) when there is no such image.
  static ImagePtr named(std::string_view name);
  static void addResourceDirectory(const std::string& directory);

  const QImage& pixels() const { return m_pixels; }
  // The pixels turned and mirrored upright.
  QImage uprightPixels() const;
  bool isEmpty() const { return m_pixels.isNull(); }
  // In points, upright.
  Size size() const;
  double scale() const { return m_scale; }
  ImageOrientation orientation() const { return m_orientation; }
  const std::string& colorSpaceName() const { return m_colorSpaceName; }
  // The same pixels labelled with another colour-space name (nothing is converted).
  ImagePtr withColorSpaceName(std::string_view name) const;

  RenderingMode renderingMode() const { return m_renderingMode; }
  ImagePtr withRenderingMode(RenderingMode mode) const;
  // Drawn larger than its size, a resizable image keeps its caps (in points) and tiles or stretches
  // the middle.
  ImagePtr resizable(const EdgeInsets& capInsets, ResizingMode mode = ResizingMode::Tile) const;
  bool isResizable() const { return m_resizable; }
  const EdgeInsets& capInsets() const { return m_capInsets; }
  ResizingMode resizingMode() const { return m_resizingMode; }

  const QVariantMap& metadata() const { return m_metadata; }
  void setMetadata(const QVariantMap& metadata) { m_metadata = metadata; }

  // Draws the image upright into rect. A template image (AlwaysTemplate) is drawn as its shape filled
  // with tint (opaque black without one); the others ignore tint.
  //
  // Drawn at half its pixel size or less (on the painter's device, its pixel ratio counted), an image
  // that is neither a template nor resizable is drawn from the nearest of its reduced copies that still
  // has at least as many pixels as the drawing: each copy halves the one before, every pixel the mean of
  // four, so every pixel of the picture counts and small drawings do not sparkle. The copies are made
  // the first time a drawing needs them and kept with the pixels.
  void draw(QPainter& painter, const Rect& rect, const Color* tint = nullptr) const;

  // How many halvings a drawing at devicePixelsPerPixel device pixels per image pixel is made from:
  // floor(log2(1 / devicePixelsPerPixel)), so 0 above one half, and never so many that a side would
  // fall below one pixel. Always 0 for a template or resizable image.
  int reductionLevel(double devicePixelsPerPixel) const;
  // Any thread: the upright pixels such a drawing is made from (the pixels themselves at level 0).
  QImage reducedPixels(double devicePixelsPerPixel) const;
  // Any thread: makes the copies such a drawing needs now, so that the drawing finds them ready.
  void prepareReducedCopies(double devicePixelsPerPixel) const { reducedPixels(devicePixelsPerPixel); }

private:
  struct ReducedCopies;

  ImagePtr copyShared() const;

  QImage m_pixels;
  double m_scale = 1.0;
  ImageOrientation m_orientation = ImageOrientation::Up;
  std::string m_colorSpaceName;
  RenderingMode m_renderingMode = RenderingMode::Automatic;
  bool m_resizable = false;
  EdgeInsets m_capInsets;
  ResizingMode m_resizingMode = ResizingMode::Tile;
  QVariantMap m_metadata;
  // The reduced copies of the upright pixels, shared by the images that share the pixels.
  std::shared_ptr<ReducedCopies> m_reduced;
};

}  // namespace tk
