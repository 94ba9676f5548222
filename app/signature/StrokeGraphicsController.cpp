#include "app/signature/StrokeGraphicsController.h"

#include "app/signature/EngineNames.h"
#include "app/signature/StrokeDistortGraphicsController.h"
#include "app/signature/StrokeLineGraphicsController.h"

using QV::Foundation::CAffineTransform;

StrokeGraphicsController::StrokeGraphicsController(QV::Graphics::IVertexArrayObject* quad)
    : m_quad(quad),
      m_distortController(std::make_unique<StrokeDistortGraphicsController>(quad)),
      m_lineController(std::make_unique<StrokeLineGraphicsController>(quad)) {
  UpdatePassFlags();
}

StrokeGraphicsController::~StrokeGraphicsController() = default;

void StrokeGraphicsController::UpdatePassFlags() {
  m_distortController->SetEnabled(m_enabled && (m_mode & kLensPass) != 0);
  m_lineController->SetEnabled(m_enabled && (m_mode & kLinePass) != 0);
}

void StrokeGraphicsController::SetMode(int mode) {
  m_mode = mode;
  UpdatePassFlags();
}

void StrokeGraphicsController::SetEnabled(bool enabled) {
  m_enabled = enabled;
  UpdatePassFlags();
}

bool StrokeGraphicsController::Render(QV::Graphics::IDevice* device, const QV::Math::CVector4<float>& clearColor,
                                      QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* target, int width,
                                      int height, QV::Graphics::IShaderProgram* copyProgram) {
  if (!m_enabled) return false;
  if (m_mode & kLensPass) m_distortController->Draw(device, clearColor, source, target);
  if (m_mode & kLinePass) m_lineController->Render(device, clearColor, source, target, width, height, copyProgram);
  return true;
}

void StrokeGraphicsController::CreateShaderPrograms() {
  m_distortController->CreateShaderProgram();
  m_lineController->CreateShaderPrograms();
}

void StrokeGraphicsController::SetDrawMode(int mode) { m_lineController->SetDrawMode(mode); }
int StrokeGraphicsController::DrawMode() const { return m_lineController->DrawMode(); }

void StrokeGraphicsController::SetLineStyle(int style) {
  if (LineMode()) m_lineController->SetLineStyle(style);
}
int StrokeGraphicsController::LineStyle() const { return m_lineController->LineStyle(); }

void StrokeGraphicsController::SetStrokesOnly(bool strokesOnly) {
  if (LineMode()) m_lineController->SetStrokesOnly(strokesOnly);
}

// --- Stroke input ---

void StrokeGraphicsController::BeginStroke(double x, double y) {
  if (!m_enabled) return;
  if (m_mode & kLensPass) m_distortController->UpdateCenter(x, y);
  if (m_mode & kLinePass) m_lineController->BeginStroke(x, y);
}

void StrokeGraphicsController::ContinueStroke(double x, double y, double velocityX, double velocityY) {
  if (!m_enabled) return;
  if (m_mode & kLensPass) m_distortController->UpdateCenter(x, y);
  if (m_mode & kLinePass) m_lineController->ContinueStroke(x, y, velocityX, velocityY);
}

void StrokeGraphicsController::EndStroke(double x, double y, double, double) {
  if (!m_enabled) return;
  if (m_mode & kLensPass) m_distortController->UpdateCenter(x, y);
  // The line pass has nothing to do at the end of a stroke.
  if (m_mode & kLinePass) m_lineController->EndStroke();
}

void StrokeGraphicsController::AddDot(bool replaceLast, double x, double y) {
  if (m_enabled && LineMode()) m_lineController->AddDot(replaceLast, x, y);
}

// --- Strokes ---

SegmentList StrokeGraphicsController::Points() const { return LineMode() ? m_lineController->Points() : SegmentList(); }

void StrokeGraphicsController::SetPoints(const SegmentList& segments) {
  if (LineMode()) m_lineController->SetPoints(segments);
}

bool StrokeGraphicsController::HasStrokes() const {
  if (!LineMode()) return false;
  return m_lineController->HasStrokes() || (m_lineController->IsImageEnabled() && m_lineController->HasImage());
}

void StrokeGraphicsController::Clear() {
  if (LineMode()) m_lineController->Clear();
}

void StrokeGraphicsController::RemoveLastSegment() {
  if (LineMode()) m_lineController->RemoveLastSegment();
}

tk::Rect StrokeGraphicsController::BoundingBox() const {
  return LineMode() ? m_lineController->BoundingBox() : tk::Rect(0, 0, 0, 0);
}

// --- The signature image ---

void StrokeGraphicsController::SetImageEnabled(bool enabled) { m_lineController->SetImageEnabled(enabled); }
bool StrokeGraphicsController::IsImageEnabled() const { return m_lineController->IsImageEnabled(); }
void StrokeGraphicsController::SetImage(const CImage& image) { m_lineController->SetImage(image); }
bool StrokeGraphicsController::HasImage() const { return m_lineController->HasImage(); }

std::optional<CImage> StrokeGraphicsController::SignatureImageFromImage(const CImage& photo, bool wantImage,
                                                                        tk::Rect* rectangle) {
  if (photo.Width() == 0 || photo.Height() == 0) return std::nullopt;
  return m_lineController->SignatureImageFromImage(photo, wantImage, rectangle);
}

// --- Appearance and placement ---

void StrokeGraphicsController::SetColor(const QV::Math::CVector4<float>& color) {
  if (LineMode()) m_lineController->SetColor(color);
}
QV::Math::CVector4<float> StrokeGraphicsController::Color() const { return m_lineController->Color(); }

void StrokeGraphicsController::SetStrokeTransform(const CAffineTransform& transform) {
  if (LineMode()) m_lineController->SetStrokeTransform(transform);
}

void StrokeGraphicsController::SetContentTransform(const CAffineTransform& transform) {
  if (LineMode()) m_lineController->SetContentTransform(transform);
}

void StrokeGraphicsController::SetContentTransform(const QV::Math::CMatrix4<float>& transform) {
  // Column-major: the first two columns hold (a, b) and (c, d), the fourth the translation.
  const float* m = transform.m;
  SetContentTransform(CAffineTransform{m[0], m[1], m[4], m[5], m[12], m[13]});
}

CAffineTransform StrokeGraphicsController::StrokeTransform() const { return m_lineController->StrokeTransform(); }

QV::Math::CMatrix4<float> StrokeGraphicsController::ContentTransform() const {
  const CAffineTransform& t = m_lineController->ContentTransform();
  return QV::Math::CMatrix4<float>(float(t.a), float(t.c), 0.0f, float(t.tx), float(t.b), float(t.d), 0.0f,
                                   float(t.ty), 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

void StrokeGraphicsController::SetAspectRatio(float ratio) { m_lineController->SetAspectRatio(ratio); }

// --- Width and smoothing ---

void StrokeGraphicsController::SetLimitPointCount(bool limit) {
  if (LineMode()) m_lineController->SetLimitPointCount(limit);
}
void StrokeGraphicsController::SetUniformWidth(bool uniform) { m_lineController->SetUniformWidth(uniform); }
void StrokeGraphicsController::SetMinWidth(float value) { m_lineController->SetMinWidth(value); }
float StrokeGraphicsController::MinWidth() const { return m_lineController->MinWidth(); }
void StrokeGraphicsController::SetMaxWidth(float value) { m_lineController->SetMaxWidth(value); }
float StrokeGraphicsController::MaxWidth() const { return m_lineController->MaxWidth(); }
void StrokeGraphicsController::SetPointSize(float value) { m_lineController->SetPointSize(value); }
float StrokeGraphicsController::PointSize() const { return m_lineController->PointSize(); }
void StrokeGraphicsController::SetUseGaussianBlur(bool value) { m_lineController->SetUseGaussianBlur(value); }
bool StrokeGraphicsController::UseGaussianBlur() const { return m_lineController->UseGaussianBlur(); }
