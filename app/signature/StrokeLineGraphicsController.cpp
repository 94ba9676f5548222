#include "app/signature/StrokeLineGraphicsController.h"

#include <algorithm>
#include <cmath>

#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/filter/QVBoundingBox.h"

using QV::Foundation::CAffineTransform;
using Mat4 = QV::Math::CMatrix4<float>;

namespace {

// The transform that applies first, then second.
CAffineTransform Concatenate(const CAffineTransform& first, const CAffineTransform& second) {
  CAffineTransform r;
  r.a = first.a * second.a + first.b * second.c;
  r.b = first.a * second.b + first.b * second.d;
  r.c = first.c * second.a + first.d * second.c;
  r.d = first.c * second.b + first.d * second.d;
  r.tx = first.tx * second.a + first.ty * second.c + second.tx;
  r.ty = first.tx * second.b + first.ty * second.d + second.ty;
  return r;
}

Mat4 Matrix(const CAffineTransform& t) {
  return Mat4(float(t.a), float(t.c), 0.0f, float(t.tx), float(t.b), float(t.d), 0.0f, float(t.ty), 0.0f, 0.0f, 1.0f,
              0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

Mat4 TranslationMatrix(float x, float y) { return Mat4().Translate(x, y, 0.0f); }
Mat4 ScalingMatrix(float x, float y) { return Mat4().Scale(x, y, 1.0f); }

QV::Graphics::sBlending BlendingForDrawMode(int lineStyle, int drawMode) {
  using Src = EBlendFunctionSeparateSource;
  using Dst = EBlendFunctionSeparateDestination;
  using Eq = EBlendEquationSeparate;
  QV::Graphics::sBlending b;
  if (lineStyle != 1 || drawMode == 5) return b;  // blending off
  b.enable = true;
  switch (drawMode) {
    case 0:
      b.sourceRGB = Src::SrcAlpha, b.destinationRGB = Dst::OneMinusSrcAlpha;
      b.sourceAlpha = Src::Zero, b.destinationAlpha = Dst::One;
      break;
    case 1:
      b.sourceRGB = Src::SrcAlpha, b.destinationRGB = Dst::OneMinusSrcAlpha;
      b.sourceAlpha = Src::One, b.destinationAlpha = Dst::Zero;
      break;
    case 2:
      b.sourceRGB = Src::SrcAlpha, b.destinationRGB = Dst::OneMinusSrcAlpha;
      b.sourceAlpha = Src::One, b.destinationAlpha = Dst::One, b.equationAlpha = Eq::Max;
      break;
    case 3:
      b.sourceRGB = Src::One, b.destinationRGB = Dst::Zero;
      b.sourceAlpha = Src::One, b.destinationAlpha = Dst::One, b.equationAlpha = Eq::Max;
      break;
    case 4:
      b.sourceRGB = Src::One, b.destinationRGB = Dst::One;
      b.sourceAlpha = Src::One, b.destinationAlpha = Dst::One;
      break;
    default:
      b.sourceRGB = Src::One, b.destinationRGB = Dst::Zero;
      b.sourceAlpha = Src::One, b.destinationAlpha = Dst::Zero;
      break;
  }
  return b;
}

CTextureTemplate Clamped(ETextureMinMagFilter filter, ETextureMipFilter mip) {
  return CTextureTemplate(filter, filter, mip, ETextureWrap::ClampToEdge, ETextureWrap::ClampToEdge);
}

}  // namespace

StrokeLineGraphicsController::StrokeLineGraphicsController(QV::Graphics::IVertexArrayObject* quad) : m_quad(quad) {
  m_device = IDevice::Instance();
  if (m_device == nullptr) {
    CLog::Line("StrokeLineGraphicsController: no device is current; the histogram's vertex is made on first use");
    return;
  }
  const float zero = 0.0f;
  m_pointVertexBuffer = m_device->CreateVertexBuffer(true, 1, sizeof(float), &zero);
  m_pointVertexArrayObject = m_device->CreateVertexArrayObject();
  if (m_pointVertexBuffer && m_pointVertexArrayObject)
    m_pointVertexArrayObject->AddAttribute(m_pointVertexBuffer, 0, 1, QV::Graphics::EDataType::Float, false,
                                           int(sizeof(float)), nullptr, 0);
}

StrokeLineGraphicsController::~StrokeLineGraphicsController() {
  IDevice* current = IDevice::Instance();
  if (m_device != nullptr && current != m_device) {
    // Deleting through another device would free that device's objects: these are left behind instead.
    CLog::Line("StrokeLineGraphicsController: destroyed while its device is not current; its GPU objects are left");
    return;
  }
  DeleteGeometry();
  DeletePrograms();
  ReleaseImageTexture();
  if (IDevice* device = IDevice::Instance()) {
    if (m_pointVertexArrayObject) device->Delete(m_pointVertexArrayObject);
    if (m_pointVertexBuffer) device->Delete(m_pointVertexBuffer);
  }
}

bool StrokeLineGraphicsController::OwnDevice(const char* operation) {
  IDevice* current = IDevice::Instance();
  if (current == nullptr) {
    CLog::Format("StrokeLineGraphicsController::%s: no device is current; nothing done", operation);
    return false;
  }
  if (m_device == nullptr) m_device = current;
  if (current != m_device) {
    CLog::Format(
        "StrokeLineGraphicsController::%s: the current device is not the one the pass belongs to; nothing "
        "done",
        operation);
    return false;
  }
  return true;
}

// Live input.

void StrokeLineGraphicsController::ClearBuffers() {
  m_widthBuffer.Clear();
  m_positionBuffer.Clear();
  m_steadyWidthBuffer.Clear();
}

PointSegment* StrokeLineGraphicsController::CurrentSegment() {
  if (m_segments.empty()) return nullptr;
  if (m_currentSegment < 0 || m_currentSegment >= int(m_segments.size())) m_currentSegment = int(m_segments.size()) - 1;
  return &m_segments[std::size_t(m_currentSegment)];
}

void StrokeLineGraphicsController::BeginStroke(double x, double y) {
  NewSegment();
  ClearBuffers();
  AddPoint(m_dimensions * Vec2(float(x), float(y)), LinePoint::kPendingWidth);
}

void StrokeLineGraphicsController::ContinueStroke(double x, double y, double velocityX, double velocityY) {
  const Vec2 q = m_dimensions * Vec2(float(x), float(y));
  const PointSegment* segment = CurrentSegment();
  if (segment && !segment->points.empty() && (q - segment->points.back().position).Magnitude() < m_minimumDistance)
    return;
  AddPoint(q, WidthForVelocity(m_dimensions * Vec2(float(velocityX), float(velocityY))));
}

void StrokeLineGraphicsController::AddDot(bool replaceLast, double x, double y) {
  if (replaceLast) RemoveLastSegment();
  NewSegment();
  ClearBuffers();
  AddPoint(m_dimensions * Vec2(float(x), float(y)), double(kWidthScale * m_pointSize));
}

float StrokeLineGraphicsController::WidthForVelocity(const Vec2& velocity) const {
  const float speed = std::max(velocity.Magnitude(), 0.0f);
  const float maxW = kWidthScale * m_maxWidth;
  const float minW = m_uniformWidth ? maxW : kWidthScale * m_minWidth;
  const float f = speed > 2.0f ? 1.0f : 0.5f * speed;
  return minW + (maxW - minW) * f;
}

void StrokeLineGraphicsController::AddPoint(const Vec2& q, double w) {
  PointSegment* segment = CurrentSegment();
  if (segment == nullptr) return;
  std::vector<LinePoint>& points = segment->points;
  auto& widths = m_useGaussianBlur ? m_widthBuffer : m_steadyWidthBuffer;
  if (points.size() == 1 && points[0].width == LinePoint::kPendingWidth) {
    points[0].width = w;
    if (widths.Size() > 0) widths[0] = float(w);
  }
  if (m_useGaussianBlur) {
    m_positionBuffer.Push(q);
    m_widthBuffer.Push(float(w));
  } else {
    m_steadyWidthBuffer.Push(float(w));
  }
  points.push_back(LinePoint{q, w});
  m_geometry[std::size_t(m_currentSegment)].dirty = true;
  const std::size_t n = points.size();
  if (n < 3) return;
  if (m_useGaussianBlur) {
    points[n - 2].position = m_positionBuffer.Compute(1);
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 5); ++i)
      points[n - 1 - i].width = m_widthBuffer.Compute(int(i));
  } else {
    for (std::size_t i = 0; i < 3; ++i) points[n - 1 - i].width = m_steadyWidthBuffer.Compute(int(i));
  }
}

void StrokeLineGraphicsController::TrimCurrentSegment() {
  if (!m_limitPointCount) return;
  PointSegment* segment = CurrentSegment();
  if (segment == nullptr) return;
  const std::size_t limit = std::size_t(m_uniformWidth ? kUniformWidthPointLimit : kPointLimit);
  if (segment->points.size() <= limit) return;
  segment->points.erase(segment->points.begin());
  m_geometry[std::size_t(m_currentSegment)].dirty = true;
}

// Lists.

SegmentList StrokeLineGraphicsController::Points() const {
  SegmentList list;
  list.reserve(m_segments.size() + 1);
  for (const PointSegment& segment : m_segments) {
    // A begun stroke that never got its second sample is not drawn, and not kept either.
    if (segment.points.size() == 1 && segment.points[0].width == LinePoint::kPendingWidth) continue;
    list.push_back(segment);
  }
  list.push_back(SignatureSegmentNew());
  return list;
}

void StrokeLineGraphicsController::SetPoints(const SegmentList& segments) {
  SegmentList copy = segments;
  if (!copy.empty()) {
    if (!SignatureSegmentIsEmpty(copy.back())) {
      for (PointSegment& segment : copy) {
        const std::size_t count = segment.points.size();
        QV::Foundation::CGaussianBlurCircularBuffer<float, float> smoothing(count, 1.0, 5, -1.0, true);
        for (const LinePoint& point : segment.points) smoothing.Push(float(point.width));
        for (std::size_t i = 0; i < count; ++i) segment.points[i].width = smoothing.Compute(int(count - 1 - i));
      }
    } else {
      copy.pop_back();
    }
  }
  Clear();
  m_segments = std::move(copy);
  m_geometry.resize(m_segments.size());
  for (SegmentGeometry& geometry : m_geometry) StrokeGeometry::Create(m_lineStyle, geometry);
  m_currentSegment = int(m_segments.size()) - 1;
}

void StrokeLineGraphicsController::Clear() {
  ReleaseImageTexture();
  m_segments.clear();
  m_currentSegment = -1;
  DeleteGeometry();
}

void StrokeLineGraphicsController::RemoveLastSegment() {
  ReleaseImageTexture();
  if (m_segments.empty()) return;
  m_segments.pop_back();
  PopSegmentGeometry();
  m_currentSegment = int(m_segments.size()) - 1;
}

void StrokeLineGraphicsController::NewSegment() {
  m_segments.push_back(SignatureSegmentNew());
  m_currentSegment = int(m_segments.size()) - 1;
  m_geometry.emplace_back();
  StrokeGeometry::Create(m_lineStyle, m_geometry.back());
}

void StrokeLineGraphicsController::PopSegmentGeometry() {
  if (m_geometry.empty()) return;
  StrokeGeometry::Delete(m_geometry.back());
  m_geometry.pop_back();
}

void StrokeLineGraphicsController::DeleteGeometry() {
  for (SegmentGeometry& geometry : m_geometry) StrokeGeometry::Delete(geometry);
  m_geometry.clear();
}

// Settings.

void StrokeLineGraphicsController::SetColor(const QV::Math::CVector4<float>& color) {
  m_color = color;
  if (m_programs.stroke == nullptr || m_lineStyle != 1) return;
  for (IShaderProgram* p : {m_programs.stroke, m_programs.ramp, m_programs.cap, m_programs.image})
    if (p) p->Uniform4f("uColor", color);
}

void StrokeLineGraphicsController::SetLineStyle(int lineStyle) {
  if (lineStyle == m_lineStyle) return;
  m_lineStyle = lineStyle;
  if (m_programs.stroke == nullptr) return;
  DeletePrograms();
  CreateShaderPrograms();
}

void StrokeLineGraphicsController::SetAspectRatio(float ratio) {
  if (!(ratio > 0.0f) || !std::isfinite(ratio)) {
    CLog::Format("StrokeLineGraphicsController::SetAspectRatio: %g is not a positive ratio; kept", double(ratio));
    return;
  }
  m_dimensions = Vec2(std::min(ratio, 1.0f), ratio < 1.0f ? 1.0f : 1.0f / ratio);
  ApplyTransform();
}

void StrokeLineGraphicsController::SetStrokeTransform(const Affine& transform) {
  if (transform == m_strokeTransform) return;
  m_strokeTransform = transform;
  ApplyTransform();
}

void StrokeLineGraphicsController::SetContentTransform(const Affine& transform) {
  if (transform == m_contentTransform) return;
  m_contentTransform = transform;
  ApplyTransform();
}

CAffineTransform StrokeLineGraphicsController::Placement() const {
  return Concatenate(m_strokeTransform, m_contentTransform);
}

void StrokeLineGraphicsController::ApplyTransform() {
  const Mat4 placement = Matrix(Placement());
  const Vec2 s(m_dimensions.x > 0.0f ? m_dimensions.x : 1.0f, m_dimensions.y > 0.0f ? m_dimensions.y : 1.0f);
  const Mat4 toUnit = ScalingMatrix(1.0f / s.x, 1.0f / s.y);
  Vec2 imageScale(1.0f, -1.0f);
  if (m_imageTexture) {
    const float r1 = s.x / s.y;
    const float r2 = float(m_imageTexture->Width()) / float(m_imageTexture->Height());
    imageScale = r1 > r2 ? Vec2(r2 / r1, -1.0f) : Vec2(1.0f, -r1 / r2);
  }
  m_textureTransform = placement * TranslationMatrix(0.5f, 0.5f) * ScalingMatrix(imageScale.x, imageScale.y) *
                       TranslationMatrix(-0.5f, -0.5f);
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  const Mat4& projection = device->FullScreenQuadModelViewProjectionMatrix();
  m_strokeMatrix = projection * placement * toUnit;
  if (m_programs.stroke == nullptr) return;
  m_programs.stroke->UniformMatrix4f("uModelViewProjectionMatrix", m_strokeMatrix);
  for (IShaderProgram* p : {m_programs.image, m_programs.imageMask})
    if (p) p->UniformMatrix4f("uModelViewProjectionMatrix", projection * m_textureTransform);
  if (m_lineStyle == 2) m_programs.stroke->UniformMatrix4f("uTextureTransformMatrix", placement * toUnit);
  if (m_lineStyle == 1)
    for (IShaderProgram* p : {m_programs.strokeMask, m_programs.ramp, m_programs.cap, m_programs.capMask})
      if (p) p->UniformMatrix4f("uModelViewProjectionMatrix", m_strokeMatrix);
}

// The signature image.

void StrokeLineGraphicsController::ReleaseImageTexture() {
  if (m_imageTexture == nullptr) return;
  if (IDevice* device = IDevice::Instance()) device->Delete(m_imageTexture);
  m_imageTexture = nullptr;
}

void StrokeLineGraphicsController::SetImage(const CImage& image) {
  ReleaseImageTexture();
  if (image.Empty()) return;
  if (image.Format() != CImage::EFormat::Grey8) {
    CLog::Line("StrokeLineGraphicsController::SetImage: the signature image must be grey; none set");
    return;
  }
  if (!OwnDevice("SetImage")) return;
  const int w = int(image.Width()), h = int(image.Height());
  std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) std::copy_n(image.Row(std::uint32_t(y)), w, bytes.data() + std::size_t(y) * w);
  m_imageTexture = m_device->Texture()->CreateTexture2D(w, h, QV::Graphics::EPixelFormat::R8, true,
                                                        QV::Graphics::EStorageMode::Private);
  if (m_imageTexture == nullptr) {
    CLog::Format("StrokeLineGraphicsController::SetImage: no texture of %d x %d; none set", w, h);
    return;
  }
  m_device->Texture()->SetTexture2D(m_imageTexture, 0, 0, w, h, 0, 1, bytes.data());
  ApplyTransform();
  tk::Rect box;
  if (!SignatureExtraction::InkBox(bytes.data(), w, h, box)) {
    m_boundsMin = QV::Math::CVector2<double>(SegmentGeometry::kNoBound, SegmentGeometry::kNoBound);
    m_boundsMax = QV::Math::CVector2<double>(-SegmentGeometry::kNoBound, -SegmentGeometry::kNoBound);
    return;
  }
  // Rows run from the top; the placement flips them, so the lowest ink row gives the lower corner.
  const QV::Math::CVector4<float> low =
      m_textureTransform *
      QV::Math::CVector4<float>(float(box.origin.x / w), float((box.origin.y + box.size.height) / h), 0.0f, 1.0f);
  const QV::Math::CVector4<float> high =
      m_textureTransform *
      QV::Math::CVector4<float>(float((box.origin.x + box.size.width) / w), float(box.origin.y / h), 0.0f, 1.0f);
  m_boundsMin = QV::Math::CVector2<double>(low.x, low.y);
  m_boundsMax = QV::Math::CVector2<double>(high.x, high.y);
}

tk::Rect StrokeLineGraphicsController::BoundingBox() const {
  const bool known = m_boundsMin.x != SegmentGeometry::kNoBound && m_boundsMin.y != SegmentGeometry::kNoBound &&
                     m_boundsMax.x != -SegmentGeometry::kNoBound && m_boundsMax.y != -SegmentGeometry::kNoBound;
  if (m_imageEnabled) {
    if (!known) return tk::Rect(0, 0, 0, 0);
    return tk::Rect(m_boundsMin.x, m_boundsMin.y, m_boundsMax.x - m_boundsMin.x, m_boundsMax.y - m_boundsMin.y);
  }
  if (!known) return tk::Rect(0, 0, 0, 0);
  const double sx = m_dimensions.x > 0.0f ? m_dimensions.x : 1.0, sy = m_dimensions.y > 0.0f ? m_dimensions.y : 1.0;
  return tk::Rect(m_boundsMin.x / sx, m_boundsMin.y / sy, (m_boundsMax.x - m_boundsMin.x) / sx,
                  (m_boundsMax.y - m_boundsMin.y) / sy);
}

// Programs and drawing.

void StrokeLineGraphicsController::CreateShaderPrograms() {
  if (!OwnDevice("CreateShaderPrograms")) return;
  m_device->BeginShaderBatch();
  if (m_programs.stroke == nullptr) {
    m_programs.Build(m_lineStyle, m_color);
    ApplyTransform();
  }
  m_extraction.CreatePrograms();
  m_device->EndShaderBatch();
}

void StrokeLineGraphicsController::DeletePrograms() {
  m_programs.Delete();
  m_extraction.DeletePrograms();
}

void StrokeLineGraphicsController::ApplyBlending() {
  const QV::Graphics::sBlending blending = BlendingForDrawMode(m_lineStyle, m_drawMode);
  m_programs.ForEach([&blending](IShaderProgram* p) { p->Blending(blending); });
}

bool StrokeLineGraphicsController::Render(IDevice* device, const QV::Math::CVector4<float>& clearColor,
                                          const QV::Graphics::ITexture2D* source,
                                          const QV::Graphics::ITexture2D* target, int width, int height,
                                          IShaderProgram* copyProgram) {
  if (!m_enabled) return false;
  if (device == nullptr || target == nullptr || width <= 0 || height <= 0) {
    CLog::Line("StrokeLineGraphicsController::Render: no device, no target or an empty size; nothing drawn");
    return false;
  }
  if (!OwnDevice("Render") || device != m_device) return false;
  if (m_lineStyle == 1) {
    const Vec2 size{float(width), float(height)};
    for (IShaderProgram* p : {m_programs.stroke, m_programs.strokeMask, m_programs.cap, m_programs.capMask})
      if (p) p->Uniform2f("uTextureDimensions", size);
  }
  if (m_dimensions.x == 0.0f) SetAspectRatio(float(width) / float(height));

  device->BeginRenderPass(QV::Graphics::sRenderPassDescriptor::Color(target, true, clearColor));
  if (!m_strokesOnly && source && copyProgram) {
    device->Bind(0, source, Clamped(ETextureMinMagFilter::Nearest, ETextureMipFilter::None),
                 ETextureUnitType::Fragment);
    device->Draw(copyProgram, m_quad, EMode::TriangleStrip);
  }
  const bool image = m_imageEnabled && m_imageTexture;
  if (m_segments.empty() && !image) return true;
  ApplyBlending();
  if (image) {
    IShaderProgram* program = m_drawMode == 4 ? m_programs.imageMask : m_programs.image;
    if (program == nullptr) return true;
    device->Bind(0, m_imageTexture, Clamped(ETextureMinMagFilter::Linear, ETextureMipFilter::Linear),
                 ETextureUnitType::Fragment);
    device->Draw(program, m_quad, EMode::TriangleStrip);
    return true;
  }
  if (m_strokesOnly && source)
    device->Bind(0, source, Clamped(ETextureMinMagFilter::Linear, ETextureMipFilter::None), ETextureUnitType::Fragment);
  DrawStrokes(device);
  return true;
}

void StrokeLineGraphicsController::DrawStrokes(IDevice* device) {
  TrimCurrentSegment();
  const int current = m_currentSegment;
  for (std::size_t i = 0; i < m_segments.size() && i < m_geometry.size(); ++i) {
    m_currentSegment = int(i);
    StrokeGeometry::Draw(device, m_segments[i], m_lineStyle, m_drawMode, m_programs, m_geometry[i]);
  }
  m_currentSegment = current;
  m_boundsMin = QV::Math::CVector2<double>(SegmentGeometry::kNoBound, SegmentGeometry::kNoBound);
  m_boundsMax = QV::Math::CVector2<double>(-SegmentGeometry::kNoBound, -SegmentGeometry::kNoBound);
  for (const SegmentGeometry& g : m_geometry) {
    if (!g.HasBounds()) continue;
    m_boundsMin.x = std::min(m_boundsMin.x, g.boundsMin.x);
    m_boundsMin.y = std::min(m_boundsMin.y, g.boundsMin.y);
    m_boundsMax.x = std::max(m_boundsMax.x, g.boundsMax.x);
    m_boundsMax.y = std::max(m_boundsMax.y, g.boundsMax.y);
  }
}

std::optional<CImage> StrokeLineGraphicsController::SignatureImageFromImage(const CImage& photo, bool wantImage,
                                                                            tk::Rect* rectangle) {
  if (!wantImage && rectangle == nullptr) return std::nullopt;
  if (!OwnDevice("SignatureImageFromImage")) return std::nullopt;
  if (!m_extraction.HasPrograms()) m_extraction.CreatePrograms();
  return m_extraction.Extract(photo, wantImage, rectangle, m_quad, m_pointVertexArrayObject);
}
