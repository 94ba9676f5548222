#pragma once

// The signature pad: the surface on which the user writes a signature. It owns a graphics device of its
// own (beside the painting view's) that draws into its render layer, and a SignatureGraphicsController
// that renders the strokes into it.
//
// Input arrives two ways: touches and mouse drags through a QVUIStrokeGestureRecognizer, and trackpad contacts
// that the capture window forwards. Either way a sample becomes normalised pad coordinates (x 0 at the
// left to 1 at the right, y 0 at the bottom to 1 at the top: y = 1 - yView / height) and a velocity in the
// same units per second, and feeds the stroke renderer, which keeps the strokes in stroke space (the same
// coordinates times the pad's normalised dimensions). A tap, by touch or trackpad, leaves one dot in place
// of the stroke it began. The pad also shows a signature image instead of strokes (image mode), turns a
// photographed signature into such an image, removes the last stroke, clears, reports the signature's
// bounding box and renders itself into an image.
//
// Threading: main thread. Every operation that touches the device, the controller or the stroke renderer
// runs synchronously on the render queue with the pad's device current, and makes the device that was
// current there before current again; the main thread waits. The render queue is made when none exists.
//
// A pad whose device cannot be made cannot sign: it says so once in the log, installs no recogniser, and
// every operation that would draw does nothing (isSigningAvailable answers false).
//
// Redraws happen on events only: each touch sample, trackpad samples (at most one redraw a 1/60 second,
// the latest kept), clear, removeLastSignatureSegment, setUseSignatureImage and drawView. Setting colour,
// widths, smoothing, points, image, size or scale does not redraw; the holder calls drawView.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/signature/SignatureStrokes.h"
#include "app/signature/QVUIStrokeGestureRecognizer.h"
#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

namespace tk {
class RenderLayer;
}
class SignatureGraphicsController;
class SignatureGraphicsView;
class StrokeGraphicsController;

class SignatureGraphicsViewDelegate {
public:
  virtual ~SignatureGraphicsViewDelegate() = default;
  // A stroke begins, or has finished, at the point (normalised pad coordinates; the zero point when the
  // calls announce a change of the signature image).
  virtual void signatureGraphicsViewGestureWillBegin(SignatureGraphicsView& pad, const tk::Point& point) = 0;
  virtual void signatureGraphicsViewGestureWillFinish(SignatureGraphicsView& pad, const tk::Point& point) = 0;
};

class SignatureGraphicsView : public tk::View, public tk::GestureRecognizerDelegate {
public:
  // Trackpad contact states.
  enum class TrackingState { Began = 1, Changed = 2, Ended = 3, Cancelled = 4 };
  // Makes the pad's device over its layer; tests replace it to make device creation fail.
  using DeviceFactory = std::function<QV::Graphics::IDevice*(QV::Graphics::CommonRenderLayer& layer)>;

  static constexpr double kTrackingVelocityWindow = 0.1;
  static constexpr double kTrackingRedrawInterval = 1.0 / 60.0;

  static double defaultMinWidth();
  static double defaultMaxWidth();
  static double defaultPointSize();

  // --- Creation and lifetime ---
  // A pad of the frame, its device, controller and recogniser made and the pad cleared and drawn once.
  static std::shared_ptr<SignatureGraphicsView> make(const tk::Rect& frame);
  explicit SignatureGraphicsView(const tk::Rect& frame);
  // On the render queue: the controller, then the device, go with the pad's device current.
  ~SignatureGraphicsView() override;
  // Null restores the real factory.
  static void setDeviceFactoryForTesting(DeviceFactory factory);

  bool isSigningAvailable() const { return m_device != nullptr && m_controller != nullptr; }
  tk::RenderLayer& renderLayer() const;
  SignatureGraphicsController* graphicsController() const { return m_controller.get(); }
  // The pad's stroke renderer; null without a device. Read it on the main thread only between pad calls.
  StrokeGraphicsController* strokeController() const;

  SignatureGraphicsViewDelegate* delegate() const { return m_delegate; }
  void setDelegate(SignatureGraphicsViewDelegate* delegate) { m_delegate = delegate; }

  // --- Input ---
  void enableGestures();
  void disableGestures();
  const QVUIStrokeGestureRecognizerPtr& strokeRecognizer() const { return m_strokeRecognizer; }
  void handleStrokeGesture(QVUIStrokeGestureRecognizer& recognizer);
  // A trackpad sample: the point normalised on the trackpad (y up), the trackpad's size, the contact's
  // state and its time in seconds.
  void handleTrackingGesture(const tk::Point& normalizedPoint, const tk::Size& deviceSize, TrackingState state,
                             double timestamp);

  // --- The signature ---
  void setSignatureColor(const tk::Color& color);
  const tk::Color& signatureColor() const { return m_signatureColor; }
  // A drawn list turns image mode off and replaces the strokes; an image turns it on and becomes the
  // signature image; no signature changes nothing. No redraw.
  void setSignaturePoints(const StoredSignature& signature);
  // The signature image in image mode once the renderer holds it; otherwise the strokes followed by one
  // empty stroke.
  StoredSignature signaturePoints() const;
  bool hasSignature() const;
  void clear();
  void removeLastSignatureSegment();
  void drawView();
  // The strokes on a transparent background at the pad's pixel size, top row first; null when nothing
  // could be drawn.
  tk::ImagePtr drawToImage();
  // The signature's box in the pad's pixels, origin top left; the zero rectangle when there is none.
  tk::Rect boundingBox() const;
  // The margins between that box and the pad's pixel bounds.
  tk::EdgeInsets edgeInsets() const;

  // --- The signature image ---
  // A grey image; it becomes the renderer's signature image (no change of mode).
  void setSignatureImage(const QV::Foundation::CImage& image);
  // The image last given to the renderer (by this pad or one before it); nothing when it holds none.
  std::optional<QV::Foundation::CImage> signatureImage() const;
  void setUseSignatureImage(bool use);
  bool useSignatureImage() const { return m_useSignatureImage; }
  // Tells the delegate begin and finish at the zero point when image mode shows an image.
  void signatureImageChanged();
  // The signature in a photograph (turned grey first when it is not): the grey mask when createImage is
  // set, else nothing; the photograph's content rectangle is kept in lastSignatureImageFromImageContentRect.
  std::optional<QV::Foundation::CImage> signatureImageFromImage(const tk::ImagePtr& photo, bool createImage);
  tk::Rect lastSignatureImageFromImageContentRect() const { return m_lastContentRect; }
  void setLastSignatureImageFromImageContentRect(const tk::Rect& rect) { m_lastContentRect = rect; }

  // --- Widths and smoothing (read from the renderer; written on the render queue, no redraw) ---
  void setMinWidth(double value);
  double minWidth() const;
  void setMaxWidth(double value);
  double maxWidth() const;
  void setPointSize(double value);
  double pointSize() const;
  void setUseGaussianBlur(bool value);
  bool useGaussianBlur() const;

  // --- Size and scale ---
  // A new size is taken up here: the presentation framebuffer is made again and the viewport follows
  // the bounds (resetContentScaleFactor with the current scale).
  void layoutSubviews() override;
  // The frame, then the scale.
  void setFrameWithContentScale(const tk::Rect& frame, double contentScale);
  // Re-sizes the rendering when the bounds' size or the scale changed.
  void resetContentScaleFactor(float scale);
  void setCameraViewport(const tk::Rect& rect, float contentScaleFactor);
  tk::Rect cameraViewport() const;

private:
  void initialize();
  // On the render queue with the pad's device current; nothing without a device.
  void onPadDevice(const std::function<void()>& block) const;
  // Runs the block with the pad's device on the render queue after what is queued there, without waiting:
  // for setters whose effect the caller does not read back at once. Nothing runs once the view is gone.
  void postOnPadDevice(std::function<void()> block) const;
  void redraw();
  void tellBegin(const tk::Point& point);
  void tellFinish(const tk::Point& point);

  QV::Graphics::IDevice* m_device = nullptr;
  std::unique_ptr<SignatureGraphicsController> m_controller;
  tk::Color m_signatureColor = tk::Color::black();
  SignatureGraphicsViewDelegate* m_delegate = nullptr;
  QVUIStrokeGestureRecognizerPtr m_strokeRecognizer;
  bool m_useSignatureImage = false;
  tk::Rect m_lastContentRect;
  tk::Rect m_appliedBounds;
  bool m_initialized = false;

  // The trackpad contact: the samples of the last kTrackingVelocityWindow seconds, where it began, and the
  // last point, time and velocity.
  std::deque<std::pair<double, tk::Point>> m_trackingSamples;
  tk::Point m_trackingStart;
  tk::Point m_trackingLastPoint;
  double m_trackingLastTime = 0.0;
  tk::Point m_trackingLastVelocity;
  bool m_trackingStrokeBegun = false;
  // Set while the pad lives; the throttled redraw checks it.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
