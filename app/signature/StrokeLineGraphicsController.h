#pragma once

// The line pass of the stroke renderer: it holds the strokes of a signature or of a gesture as a segment
// list, turns live pen samples into points with smoothed positions and speed-dependent widths, exports and
// replaces whole lists, and draws the strokes (or, in image mode, a signature image) into a render target.
//
// Stroke space: pen positions arrive normalised (0 to 1 across and up the drawing area) and are multiplied
// by the area's normalised dimensions, (min(r, 1), r < 1 ? 1 : 1 / r) for r = width / height, so the longer
// side measures 1; velocities likewise. Widths are in the same unit. The placement of the strokes (stroke
// transform, then content transform) maps the area's unit square onto the target.
//
// Live input: BeginStroke starts a stroke whose first point's width is pending until the second sample; a
// sample closer than the minimum distance to the previous point is dropped; with smoothing on, the point
// before the newest takes the Gaussian mean of the recent positions and the newest five points the mean of
// the recent widths. The width grows with speed from 0.05 × minWidth at rest to 0.05 × maxWidth at two
// stroke-space units a second. A tap that becomes a dot replaces the stroke it began (AddDot with
// replaceLast); a stroke that is still one pending point is never exported.
//
// Rules: all GPU objects belong to the device current when the pass was made (or, made without one, the
// first device current when GPU work is asked for); every call that touches them runs on a thread where that
// device is current, and Render with another device draws nothing and says so. Geometry is rebuilt lazily,
// only for strokes that changed. Not thread-safe.

#include <optional>
#include <vector>

#include "app/signature/SignatureExtraction.h"
#include "app/signature/SignatureStrokes.h"
#include "app/signature/StrokeGeometry.h"
#include "app/signature/StrokeLinePrograms.h"
#include "foundation/CAffineTransform.h"
#include "foundation/CGaussianBlurCircularBuffer.h"
#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "platform/toolkit/values/Geometry.h"

class StrokeLineGraphicsController {
public:
  using Vec2 = QV::Math::CVector2<float>;
  using Affine = QV::Foundation::CAffineTransform;

  static constexpr int kBufferCapacity = 32;
  static constexpr float kWidthScale = 0.05f;
  static constexpr float kMinimumDistanceUnit = 1.5f / 1024.0f;
  static constexpr int kPointLimit = 20;
  static constexpr int kUniformWidthPointLimit = 100;

  // Over the owner's unit-square quad (borrowed). Makes the one-vertex array of the histogram pass on the
  // current device; no program yet. Line style 2, draw mode 1, black, disabled.
  explicit StrokeLineGraphicsController(QV::Graphics::IVertexArrayObject* quad);
  // Deletes every GPU object through the current device (which must be the pass's device).
  ~StrokeLineGraphicsController();
  StrokeLineGraphicsController(const StrokeLineGraphicsController&) = delete;
  StrokeLineGraphicsController& operator=(const StrokeLineGraphicsController&) = delete;

  // Live input; positions and velocities normalised to the drawing area.
  void BeginStroke(double x, double y);
  void ContinueStroke(double x, double y, double velocityX, double velocityY);
  void EndStroke() {}
  // A one-point stroke of width 0.05 × pointSize; with replaceLast the last stroke goes first (a tap
  // replacing the stroke it began).
  void AddDot(bool replaceLast, double x, double y);
  // Appends a stroke-space sample to the current stroke (the last one when none is current); nothing when
  // there is no stroke.
  void AddPoint(const Vec2& position, double width);
  float WidthForVelocity(const Vec2& velocity) const;
  // With the point limit on and more points than the limit in the current stroke: its first point goes.
  void TrimCurrentSegment();

  // The strokes followed by one empty stroke; strokes that are a single pending point are left out.
  SegmentList Points() const;
  // Replaces every stroke. A list whose last stroke has points is width-smoothed once; a list ending in an
  // empty stroke (as Points exports) is taken as it is, without that empty stroke.
  void SetPoints(const SegmentList& segments);
  const SegmentList& Segments() const { return m_segments; }
  bool HasStrokes() const { return !m_segments.empty(); }
  // Drops the image texture and every stroke.
  void Clear();
  // Drops the image texture and the last stroke (nothing when there is none).
  void RemoveLastSegment();
  // Appends an empty stroke and makes it current.
  void NewSegment();

  void SetColor(const QV::Math::CVector4<float>& color);
  const QV::Math::CVector4<float>& Color() const { return m_color; }
  // A different style deletes the programs and, when they existed, builds the new style's.
  void SetLineStyle(int lineStyle);
  int LineStyle() const { return m_lineStyle; }
  void SetAspectRatio(float ratio);
  const Vec2& Dimensions() const { return m_dimensions; }
  void SetStrokeTransform(const Affine& transform);
  void SetContentTransform(const Affine& transform);
  const Affine& StrokeTransform() const { return m_strokeTransform; }
  const Affine& ContentTransform() const { return m_contentTransform; }
  // The stroke matrix (stroke space to the target's clip space) and the image's placement, as last applied.
  const QV::Math::CMatrix4<float>& StrokeMatrix() const { return m_strokeMatrix; }
  const QV::Math::CMatrix4<float>& TextureTransform() const { return m_textureTransform; }

  // The signature image: a grey image (ink above 0); an empty image removes it. Its content box becomes
  // the bounding box in image mode.
  void SetImage(const QV::Foundation::CImage& image);
  bool HasImage() const { return m_imageTexture != nullptr; }
  // Image mode: the box of the image's content; otherwise the box of the drawn strokes in normalised area
  // coordinates; the zero rectangle when nothing was drawn.
  tk::Rect BoundingBox() const;

  // Draws into target when enabled: cleared to clearColor, source copied in with copyProgram unless
  // strokesOnly, then the image (image mode) or the strokes, blended by the draw mode. False when disabled
  // or not drawn (another device, a missing argument).
  bool Render(QV::Graphics::IDevice* device, const QV::Math::CVector4<float>& clearColor,
              const QV::Graphics::ITexture2D* source, const QV::Graphics::ITexture2D* target, int width, int height,
              QV::Graphics::IShaderProgram* copyProgram);
  // Trims the current stroke, draws every stroke and recomputes the bounding box.
  void DrawStrokes(QV::Graphics::IDevice* device);

  // The stroke and image programs (when the stroke program does not exist yet), then the extraction
  // programs whose slots are empty.
  void CreateShaderPrograms();
  void DeletePrograms();
  const StrokeLinePrograms& Programs() const { return m_programs; }

  // The signature in a grey photograph (see SignatureExtraction).
  std::optional<QV::Foundation::CImage> SignatureImageFromImage(const QV::Foundation::CImage& photo, bool wantImage,
                                                                tk::Rect* rectangle);

  // The minimum distance is value × 1.5 / 1024.
  void SetMinimumDistance(float value) { m_minimumDistance = value * kMinimumDistanceUnit; }
  float MinimumDistance() const { return m_minimumDistance; }
  void SetMinWidth(float value) { m_minWidth = value; }
  float MinWidth() const { return m_minWidth; }
  void SetMaxWidth(float value) { m_maxWidth = value; }
  float MaxWidth() const { return m_maxWidth; }
  void SetPointSize(float value) { m_pointSize = value; }
  float PointSize() const { return m_pointSize; }
  void SetUseGaussianBlur(bool value) { m_useGaussianBlur = value; }
  bool UseGaussianBlur() const { return m_useGaussianBlur; }
  void SetUniformWidth(bool value) { m_uniformWidth = value; }
  bool UniformWidth() const { return m_uniformWidth; }
  void SetLimitPointCount(bool value) { m_limitPointCount = value; }
  bool LimitPointCount() const { return m_limitPointCount; }
  void SetStrokesOnly(bool value) { m_strokesOnly = value; }
  bool StrokesOnly() const { return m_strokesOnly; }
  void SetImageEnabled(bool value) { m_imageEnabled = value; }
  bool IsImageEnabled() const { return m_imageEnabled; }
  void SetDrawMode(int mode) { m_drawMode = mode; }
  int DrawMode() const { return m_drawMode; }
  void SetEnabled(bool value) { m_enabled = value; }
  bool IsEnabled() const { return m_enabled; }

  // The device the pass's GPU objects belong to; null before any was made.
  QV::Graphics::IDevice* Device() const { return m_device; }
  // Index of the stroke receiving samples; -1 when none is (the last stroke then becomes current).
  int CurrentSegmentIndex() const { return m_currentSegment; }
  const std::vector<SegmentGeometry>& Geometry() const { return m_geometry; }

private:
  void ApplyTransform();
  void ApplyBlending();
  bool OwnDevice(const char* operation);
  void ReleaseImageTexture();
  void PopSegmentGeometry();
  void DeleteGeometry();
  void ClearBuffers();
  PointSegment* CurrentSegment();
  Affine Placement() const;

  QV::Foundation::CGaussianBlurCircularBuffer<float, float> m_widthBuffer{kBufferCapacity, 2.0, 9, 0.01, true};
  QV::Foundation::CGaussianBlurCircularBuffer<Vec2, float> m_positionBuffer{kBufferCapacity, 1.5, 0, 0.01, false};
  QV::Foundation::CGaussianBlurCircularBuffer<float, float> m_steadyWidthBuffer{kBufferCapacity, 1.0, 5, -1.0, true};
  bool m_useGaussianBlur = true;
  Affine m_strokeTransform;
  Affine m_contentTransform;
  QV::Math::CMatrix4<float> m_textureTransform = QV::Math::CMatrix4<float>().Identity();
  QV::Math::CMatrix4<float> m_strokeMatrix = QV::Math::CMatrix4<float>().Identity();
  Vec2 m_dimensions{0.0f, 0.0f};
  float m_minWidth = 0.0f;
  float m_maxWidth = 1.0f;
  float m_pointSize = 0.5f;
  float m_minimumDistance = kMinimumDistanceUnit;
  QV::Math::CVector2<double> m_boundsMin{SegmentGeometry::kNoBound, SegmentGeometry::kNoBound};
  QV::Math::CVector2<double> m_boundsMax{-SegmentGeometry::kNoBound, -SegmentGeometry::kNoBound};
  std::vector<SegmentGeometry> m_geometry;
  int m_lineStyle = 2;
  bool m_enabled = false;
  bool m_uniformWidth = false;
  bool m_limitPointCount = true;
  bool m_strokesOnly = false;
  bool m_imageEnabled = false;
  int m_drawMode = 1;
  QV::Math::CVector4<float> m_color{0.0f, 0.0f, 0.0f, 1.0f};
  int m_currentSegment = -1;
  QV::Graphics::IVertexArrayObject* m_quad;
  StrokeLinePrograms m_programs;
  SignatureExtraction m_extraction;
  QV::Graphics::IDevice* m_device = nullptr;
  QV::Graphics::IVertexBuffer* m_pointVertexBuffer = nullptr;
  QV::Graphics::IVertexArrayObject* m_pointVertexArrayObject = nullptr;
  QV::Graphics::ITexture2D* m_imageTexture = nullptr;
  SegmentList m_segments;
};
