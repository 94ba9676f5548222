#pragma once

// The picture operations the screens, the camera, the gallery and the exporters share: the image's
// colour space, drawing into a bitmap of a given size, tinting, greying and fading, turning a stored
// picture upright, cropping, resizing with care for orientation and quality, solid images and the
// stack blur.
//
// Rules:
// - Every operation returns a new image (or a value) and leaves the given one unchanged; a few return
//   the given image itself where nothing would change (they say so).
// - Results are scale 1 and orientation up unless an operation says otherwise. The per-pixel operations
//   (removeAlpha, invertAlpha, makeColorTransparent, blur) keep the stored layout, the scale and the
//   orientation, so an oriented picture still shows the same way.
// - Bitmaps are "standard": 8 bits per component, R, G, B, A in memory, alpha premultiplied
//   (QImage::Format_RGBA8888_Premultiplied), labelled with the image default colour space: Display P3
//   pictures stay Display P3, every other picture becomes device RGB (sRGB on this desktop).
// - Coordinates are the toolkit's: origin at the top left, y downwards.
// - A null image, a bitmap that cannot be made (no area, a side above CImage::kMaximumSide, no memory)
//   or another bad argument gives null (or the zero value) and one log line, never a crash.
// - Main thread or any one thread at a time: nothing here keeps shared state.

#include <QImage>

#include <functional>
#include <string_view>

#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/values/AttributedString.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

class QPainter;

class ImageUtility {
public:
  ImageUtility() = delete;

  // The drawing modes the operations offer, numbered as the callers know them.
  enum class BlendMode { Normal = 0, Multiply = 1, Color = 14, Copy = 17, DestinationIn = 22 };
  // None draws the nearest pixels; the others resample smoothly (areas averaged when shrinking).
  enum class InterpolationQuality { Default = 0, None = 1, Low = 2, High = 3, Medium = 4 };
  // The device orientations rotateFromDeviceOrientation understands; others are ignored.
  static constexpr int kDeviceOrientationPortraitUpsideDown = 2;
  static constexpr int kDeviceOrientationLandscapeLeft = 3;
  static constexpr int kDeviceOrientationLandscapeRight = 4;

  using DrawingBlock = std::function<void(QPainter& painter)>;

  // ---- Colour spaces

  // The colour space bitmaps made from the image use: "Display P3" for a Display P3 picture, else sRGB.
  static std::string_view imageDefaultColorSpace(const tk::Image& image);
  static bool isDisplayP3(const tk::Image& image);
  static bool colorSpaceIsDisplayP3(std::string_view colorSpaceName);
  // The image redrawn at its stored pixel size into 8-bit premultiplied ARGB (QImage's ARGB32
  // premultiplied, 32-bit little-endian words), its colours converted into the named space (sRGB,
  // Display P3 or their linear forms). An unknown name is logged and gives null.
  static tk::ImagePtr convertToColorSpace(const tk::ImagePtr& image, std::string_view colorSpaceName);

  // ---- Drawing

  // A standard bitmap of size × scale pixels (truncated) in colorSpaceName; scale 0 means the main
  // screen's scale. The block draws in points with the origin at the top left; opaque bitmaps have no
  // alpha (RGBX). The image has the scale and orientation up; null (and a log line) when the bitmap
  // cannot be made.
  static tk::ImagePtr beginImageContext(const tk::Size& size, bool opaque, double scale, const DrawingBlock& block,
                                        std::string_view colorSpaceName = QV::Foundation::CColorSpaceName::SRGB);
  // Not opaque, scale 1.
  static tk::ImagePtr beginImageContext(const tk::Size& size, const DrawingBlock& block);
  // The mean of the picture's premultiplied pixels (transparent areas count as black), alpha 1. Clear for
  // a null or empty image.
  static tk::Color averageColor(const tk::ImagePtr& image);

  // ---- Derived images

  // At the given scale (0: the screen's): black under the picture, the colour laid over with the blend
  // mode, then the picture's own alpha restored, so transparent pixels stay transparent.
  static tk::ImagePtr tintedImage(const tk::ImagePtr& image, const tk::Color& color,
                                  BlendMode mode = BlendMode::Color, double scale = 0.0);
  // As tinting at the screen's scale, with a vertical gradient from the colour at the bottom edge to white
  // at the top edge in place of the plain colour.
  static tk::ImagePtr applyGradient(const tk::ImagePtr& image, const tk::Color& color,
                                    BlendMode mode = BlendMode::Color);
  // A grey picture without alpha, as many pixels as the image has points (truncated), white under the
  // picture, with the receiver's scale: an image with scale 2 comes back with half the pixels.
  static tk::ImagePtr grayscaleImage(const tk::ImagePtr& image);
  // Every alpha byte set to 255; the colour bytes stay as stored (premultiplied), so transparent areas
  // turn black.
  static tk::ImagePtr removeAlpha(const tk::ImagePtr& image);
  // Every alpha byte replaced by 255 minus itself; colour bytes unchanged.
  static tk::ImagePtr invertAlpha(const tk::ImagePtr& image);
  // The picture at that opacity (0...1), same point size, at the screen's scale.
  static tk::ImagePtr addAlpha(const tk::ImagePtr& image, double alpha);
  // Pixels whose red, green and blue (0...255, straight) each lie within ±1.5 of the colour's
  // components × 255 become fully transparent.
  static tk::ImagePtr makeColorTransparent(const tk::ImagePtr& image, const tk::Color& color);
  // The picture without its fully transparent margins (alpha 0). The image itself when it is under 2
  // points on a side, has no such margin, or is fully transparent. The cut keeps the receiver's scale.
  static tk::ImagePtr trimAlpha(const tk::ImagePtr& image);
  // A transparent image of size at the screen's scale with the picture in its middle (not rounded).
  static tk::ImagePtr imageCenteredInImageOfSize(const tk::ImagePtr& image, const tk::Size& size);
  // A transparent image with margins around the picture: margins.origin is the left and top margin,
  // margins.size the right and bottom margin. At the screen's scale.
  static tk::ImagePtr insetImage(const tk::ImagePtr& image, const tk::Rect& margins);

  // ---- Automatic enhancement

  // The fraction of the reference's counted pixels let clip at each end of every channel's range.
  static constexpr double kAutoAdjustClipFraction = 0.001;
  // autoAdjustWithReferenceImage with the image itself.
  static tk::ImagePtr autoAdjust(const tk::ImagePtr& image);
  // An automatic levels stretch (the desktop has no automatic enhancement filters; this stands in for them
  // and does no red-eye work). From the reference's straight (not premultiplied) red, green and blue over
  // its pixels that are not fully transparent, each channel gets a black point, the lowest value whose
  // cumulative count exceeds kAutoAdjustClipFraction of the counted pixels, and a white point, the same
  // from the top; the image's channels are then mapped linearly from (black, white) onto (0, 255),
  // rounded and clamped, alpha kept. A channel whose white point is not above its black point (a flat
  // channel) is left as it is, so a full-range picture and a one-colour picture come back unchanged in
  // value. Since the channels are stretched apart, a colour cast over the whole picture is also taken out.
  // A per-pixel operation: stored layout, scale and orientation kept. A reference without a counted pixel
  // leaves every channel as it is; a null image or reference gives null (and a log line).
  static tk::ImagePtr autoAdjustWithReferenceImage(const tk::ImagePtr& image, const tk::ImagePtr& reference);

  // ---- Orientation and cropping

  // The stored pixels re-laid by orientation value 0...7 (0 as stored, 1 half a turn, 2 a quarter
  // counter-clockwise, 3 a quarter clockwise, 4 mirrored left to right, 5 mirrored top to bottom,
  // 6 mirrored across the anti-diagonal, 7 transposed) into a standard bitmap. Pixels move exactly.
  // Null (and a log line) for any other value.
  static tk::ImagePtr rotate(const tk::ImagePtr& image, int orientation);
  // The picture turned upright for an image of that orientation: rotate with left mirrored (6) and right
  // mirrored (7) exchanged, since a left-mirrored image needs the transposition.
  static tk::ImagePtr rotateFromOrientation(const tk::ImagePtr& image, tk::ImageOrientation orientation);
  // 2 → rotate 1, 3 → rotate 2, 4 → rotate 3; any other value gives the image itself.
  static tk::ImagePtr rotateFromDeviceOrientation(const tk::ImagePtr& image, int deviceOrientation);
  // The image itself when it is up, else rotateFromOrientation of its orientation.
  static tk::ImagePtr normalizeOrientation(const tk::ImagePtr& image);
  // As normalizeOrientation, but an up image is redrawn into a standard bitmap of its point size
  // (made integral) without interpolation.
  static tk::ImagePtr normalize(const tk::ImagePtr& image);
  // The transform that, applied before the stored pixels are drawn into (0, 0, W, H) — (0, 0, H, W) for
  // the quarter-turn orientations — shows them upright in a W × H bitmap (toolkit coordinates).
  static tk::AffineTransform transformForOrientation(tk::ImageOrientation orientation, const tk::Size& newSize);
  static tk::AffineTransform transformForOrientation(const tk::Image& image, const tk::Size& newSize);
  // The stored pixels inside the rectangle (pixels; cut to the picture), scale 1, the receiver's
  // orientation. Null (and a log line) when nothing of the picture is inside.
  static tk::ImagePtr croppedImage(const tk::ImagePtr& image, const tk::Rect& rect);
  // croppedImage when the rectangle is no wider and no taller than the picture. Otherwise an image of
  // the rectangle's size, black where the picture does not reach: along a side where the rectangle is
  // larger, the whole picture is placed at minus the rectangle's origin, so a square crop wider than a
  // landscape picture gives the picture between two black bars.
  static tk::ImagePtr croppedImageWithBorder(const tk::ImagePtr& image, const tk::Rect& rect);

  // ---- Resizing

  // The size of an image of the given size scaled into bounds (PositioningUtility's rule, which the
  // utilities below the media use directly). Any thread.
  static tk::Size resizedImageSizeForImageSize(const tk::Size& size, tk::ContentMode contentMode,
                                               const tk::Size& bounds);
  // The picture upright at newSize (pixels, made integral), resampled in linear light at 16 bits per
  // component and brought back to 8 bits in its own gamut (Display P3 stays Display P3, anything else
  // becomes sRGB).
  static tk::ImagePtr resizedImage(const tk::ImagePtr& image, const tk::Size& newSize, InterpolationQuality quality);
  static tk::ImagePtr resizedImageWithContentMode(const tk::ImagePtr& image, tk::ContentMode contentMode,
                                                  const tk::Size& bounds, InterpolationQuality quality);
  // The linear-light resize with an explicit transform (see transformForOrientation); drawTransposed
  // draws the stored pixels into (0, 0, H, W).
  static tk::ImagePtr resizedImage(const tk::ImagePtr& image, const tk::Size& newSize,
                                   const tk::AffineTransform& transform, bool drawTransposed,
                                   InterpolationQuality quality);
  // One 8-bit pass without the linear-light step; the result carries the given orientation.
  static tk::ImagePtr resizedImage(const tk::ImagePtr& image, const tk::Size& newSize,
                                   const tk::AffineTransform& transform, bool drawTransposed,
                                   InterpolationQuality quality, tk::ImageOrientation orientation);
  // With useContext the linear-light resize at high quality; without it one 8-bit pass with area
  // averaging and no 16-bit intermediate (the export's scaling of its preview painting to full size).
  static tk::ImagePtr highQualityResizedImage(const tk::ImagePtr& image, const tk::Size& newSize, bool useContext);
  static tk::ImagePtr highQualityResizedImageWithContentMode(const tk::ImagePtr& image, tk::ContentMode contentMode,
                                                             const tk::Size& bounds, bool useContext);
  static tk::ImagePtr highQualityResizedImage(const tk::ImagePtr& image, const tk::Size& newSize,
                                              const tk::AffineTransform& transform, bool drawTransposed,
                                              bool useContext);

  // ---- Creation

  // A not opaque image of size (points, scale 1) filled with the colour; null (and a log line) without a
  // colour.
  static tk::ImagePtr imageWithColor(const tk::Color* color, const tk::Size& size);
  // The text on one line in the attributes' font (the system font without one) and colour (black
  // without one), on a transparent image of the text's size (width rounded up, the font's line height)
  // at the screen's scale. Null (and a log line) for empty text.
  static tk::ImagePtr imageWithText(const std::string& text, const tk::TextAttributes& attributes);
  // The same on an image of the rectangle's size, the line centred vertically in it (x and width kept).
  static tk::ImagePtr imageWithText(const std::string& text, const tk::Rect& rect, const tk::TextAttributes& attributes);

  // ---- Blur

  // The stack blur: red, green and blue bytes (as stored, premultiplied) convolved with the triangle
  // kernel of weights radius + 1 − |i| along the rows and then the columns, edge pixels repeated, each
  // pass divided by (radius + 1)² with the remainder dropped; alpha bytes keep their values. Constant
  // cost per pixel whatever the radius. Radius 0 or an empty image gives the image itself.
  static tk::ImagePtr blur(const tk::ImagePtr& image, unsigned radius);
};
