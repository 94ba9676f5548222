#pragma once

// Draws layer trees with QPainter, as their presentation state shows them at a moment of the clock.
//
// Each layer draws, in order: its shadow, its background (with rounded corners), its contents, its
// sublayers, its border. masksToBounds clips the contents and the sublayers to the rounded bounds (and
// leaves no shadow). A layer with a mask, a visible shadow, or an opacity below 1 over sublayers is
// first drawn on its own into an image the size of the target, so that its opacity applies to the
// whole group and its mask and shadow can be taken from what it drew; this needs a painter on a QImage
// (on other devices those effects are skipped and opacity applies layer by layer). A layer under a
// running view transition is drawn the same way, mixed with its old picture (LayerTransition). Such
// pictures are kept between repaints and only the part a group covered is cleared, masked, blurred and
// composited, so that a repaint costs what the groups cover, not the window's size once per group.
//
// The shadow's blur treats shadowRadius as twice the standard deviation of a Gaussian; its offset is in
// the superlayer's coordinates. A layer keeps its last shadow and blurs again only when the alpha of what
// casts it, the blur or the colour changed.
//
// While a tree is drawn, what it has drawn so far can be read back (backdrop): effect views blur it.

#include <QImage>
#include <QPointF>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/TraitCollection.h"

class QPainter;

namespace tk {

class Layer;

class LayerRenderer {
public:
  // Draws layer and its sublayers with the layer's bounds origin at the painter's current origin (its
  // own position and transform are not applied), at the clock's time.
  static void renderInContext(QPainter& painter, Layer& layer, const TraitCollection& traits);
  static void renderInContext(QPainter& painter, Layer& layer, const TraitCollection& traits, double time);

  // A transparent image of size points at scale pixels per point (device pixel ratio set), with layer
  // rendered into it. A size that is empty or too large gives a null image and a log line.
  static QImage renderToImage(Layer& layer, const Size& size, double scale, const TraitCollection& traits);

  // What has been drawn so far under deviceRect (device pixels of the painter's device), for a painter
  // that draws a layer tree now: the render's image with the unfinished groups above it (translucent
  // and masked layers being drawn apart) laid over it as they stand. A painter on some other image
  // reads that image. deviceRect is cut to the image; a null image (a painter not on an image, or
  // nothing left of the rectangle) means there is no backdrop to read.
  static QImage backdrop(const QPainter& painter, QRect& deviceRect);
  // A copy of image blurred by a Gaussian of standard deviation sigma (pixels), the edges extended
  // outwards, with the box passes the shadows use; large blurs work on a reduced copy.
  static QImage blurred(const QImage& image, double sigma);
  // The pixels per point painter draws at, at least 1: the scale of a picture drawn apart for it.
  static double pixelScale(const QPainter& painter);
  // A transparent picture of size points at scale pixels per point, drawn into by a painter scaled by
  // scale (its pixel ratio stays 1). Null when a side has no pixel or would pass kLargestApartSide.
  static constexpr int kLargestApartSide = 8192;
  static QImage pictureApart(const Size& size, double scale);
  // The room a blur of sigma points needs around what it blurs to fade out within a picture apart.
  static double blurMargin(double sigma);
  // Draws a picture made apart at scale, blurred by sigma points (not at all when sigma is not positive),
  // with its top left corner at topLeft in painter's coordinates.
  static void drawBlurredApart(QPainter& painter, const QImage& picture, double sigma, double scale,
                               const QPointF& topLeft);
  // The picture of the layer's bounds at scale: its own drawing and its sublayers as shown now, without
  // its opacity, mask and shadow (what a view transition starts from). An empty or too large layer
  // gives a null image and a log line.
  static QImage renderContentToImage(Layer& layer, double scale, const TraitCollection& traits);
};

}  // namespace tk
