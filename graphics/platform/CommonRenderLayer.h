#pragma once

// The rendering surface a graphics device draws into: what the device and its render context ask of it.
//
// A layer has a size in points (bounds) and a number of pixels per point (contents scale), so its surface
// is bounds x scale pixels; it carries the drawable properties the device gives it; it knows the render
// context that draws for it; and it accepts display requests, on which it copies the device's presented
// surface into its own framebuffer (and shows it, in whatever way the layer shows things).
//
// The device does not know which kind of layer it has. MacRenderLayer is the OpenGL layer of this system:
// its surface is a framebuffer of the device's own context, and a presenter plugged into it receives every
// presented frame (tests and off-screen rendering use it as it is; a window shows the frames it is handed).
//
// Threading: the size, scale and properties may be read and written from any thread; display requests may
// be made from any thread (the render context makes them on the render queue when a frame is presented)
// and the drawing itself runs on the render queue.

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "math/CIVector.h"

namespace QV::Graphics {

class CommonRenderContext;

// A drawable-property value: a boolean number or a string.
using CDrawableValue = std::variant<bool, std::string>;
using CDrawableProperties = std::map<std::string, CDrawableValue, std::less<>>;

// Drawable-property keys and values.
// The context's pixel format asks for a backing store (boolean).
inline constexpr const char kCommonGLDrawablePropertyRetainedBacking[] = "kCommonGLDrawablePropertyRetainedBacking";
// One of the two colour formats below; carried with the layer.
inline constexpr const char kCommonGLDrawablePropertyColorFormat[] = "kCommonGLDrawablePropertyColorFormat";
inline constexpr const char kCommonGLColorFormatRGBA8[] = "kCommonGLColorFormatRGBA8";
inline constexpr const char kCommonGLColorFormatSRGBA8[] = "kCommonGLColorFormatSRGBA8";
// The context makes its own renderbuffer and framebuffer for the layer when it is made (boolean).
inline constexpr const char kCommonGLDrawablePropertyCreateDefaultRenderBuffer[] =
    "kCommonGLDrawablePropertyCreateDefaultRenderBuffer";
// Present with any value: the layer's drawing puts back the context that was current before it.
inline constexpr const char kCommonGLDrawablePropertyRestoreContext[] = "kCommonGLDrawablePropertyRestoreContext";

// Posted (object null) on the default notification centre after every drawing of a layer, on the render
// queue: the drawing has changed the framebuffer binding of its context behind the device's back.
inline constexpr const char kCommonRenderContextFrameBufferChangedNotification[] =
    "kCommonRenderContextFrameBufferChangedNotification";

// True when the properties hold the key with the value true.
bool DrawablePropertyIsTrue(const CDrawableProperties& properties, std::string_view key);

// A rectangle in points.
struct sLayerRect {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;

  bool operator==(const sLayerRect&) const = default;
};

class CommonRenderLayer {
public:
  virtual ~CommonRenderLayer() = default;

  virtual sLayerRect bounds() const = 0;
  // Pixels per point.
  virtual double contentsScale() const = 0;
  virtual bool isOpaque() const = 0;
  virtual void setOpaque(bool opaque) = 0;

  // A copy of the properties; setting replaces them all.
  virtual CDrawableProperties drawableProperties() const = 0;
  virtual void setDrawableProperties(const CDrawableProperties& properties) = 0;

  // The render context that draws for this layer; set by the context when it is made for the layer, and
  // cleared (null) when that context goes. Not owned.
  virtual CommonRenderContext* context() const = 0;
  virtual void setContext(CommonRenderContext* context) = 0;

  // Display requests (any thread): mark the layer for drawing, and draw it now when it is marked.
  virtual void setNeedsDisplay() = 0;
  virtual void displayIfNeeded() = 0;

protected:
  CommonRenderLayer() = default;
  CommonRenderLayer(const CommonRenderLayer&) = delete;
  CommonRenderLayer& operator=(const CommonRenderLayer&) = delete;
};

// The layer's surface size in pixels: bounds width and height times the contents scale (taken as a float),
// each truncated; a negative or non-finite product counts as 0.
QV::Math::CIVector2<int> LayerPixelSize(const CommonRenderLayer& layer);

}  // namespace QV::Graphics
