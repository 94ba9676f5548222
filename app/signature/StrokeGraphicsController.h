#pragma once

// The stroke renderer: the one object through which pen strokes are drawn on the GPU. The painting
// controller owns one, for the signature laid on the painting and for the stroke that follows an
// adjustment gesture; the signature pads have one of their own (SignatureGraphicsController).
//
// It is a thin owner of two passes over the owner's unit-square quad: the line pass, which keeps the
// strokes and draws them, and the lens pass, a magnifying lens that can follow the pen. Two pass bits
// choose which passes take part (kLensPass, kLinePass; the line pass alone after construction) and one
// enabled flag switches the whole renderer on and off (off after construction); a pass is enabled when
// the renderer is and its bit is set.
//
// Line-gated calls (marked below) reach the line pass only while the line bit is set, whatever the
// enabled flag; with the bit clear they change nothing and answer empty values. Every other line call
// always reaches the line pass. Stroke input (BeginStroke, ContinueStroke, EndStroke, AddDot) acts only
// while the renderer is enabled.
//
// Rules: the passes' GPU objects belong to the device current when the renderer is made; every call runs
// on a thread where that device is current (the render queue for the painting, the pad's block for a pad).
// A renderer is never used with another device: a user with several devices makes one renderer per
// device. Not thread-safe.

#include <memory>
#include <optional>

#include "app/signature/SignatureStrokes.h"
#include "foundation/CAffineTransform.h"
#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "platform/toolkit/values/Geometry.h"

class StrokeDistortGraphicsController;
class StrokeLineGraphicsController;

class StrokeGraphicsController {
public:
  static constexpr int kLensPass = 1;
  static constexpr int kLinePass = 2;

  // Over the owner's quad (borrowed): both passes are made on the current device; line pass only,
  // drawing off.
  explicit StrokeGraphicsController(QV::Graphics::IVertexArrayObject* quad);
  // Destroys both passes (the line pass deletes its GPU objects through the current device).
  ~StrokeGraphicsController();
  StrokeGraphicsController(const StrokeGraphicsController&) = delete;
  StrokeGraphicsController& operator=(const StrokeGraphicsController&) = delete;

  // --- Passes and switches ---
  void SetMode(int mode);
  int Mode() const { return m_mode; }
  // Every given bit is set.
  bool HasModes(int bits) const { return (m_mode & bits) == bits; }
  bool HasAnyMode() const { return m_mode != 0; }
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }

  // --- Drawing ---
  // When enabled: the lens pass draws (lens bit), then the line pass renders (line bit). Answers whether
  // the renderer is enabled.
  bool Render(QV::Graphics::IDevice* device, const QV::Math::CVector4<float>& clearColor,
              QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* target, int width, int height,
              QV::Graphics::IShaderProgram* copyProgram);
  // Neither pass has textures of its own.
  void CreateTextures() {}
  // The lens program, then the line programs.
  void CreateShaderPrograms();
  // How the next renders write into the target (default 1; see StrokeLineGraphicsController).
  void SetDrawMode(int mode);
  int DrawMode() const;
  // Line-gated: geometry and program family (1 anti-aliased, 2 darkening overlay).
  void SetLineStyle(int style);
  int LineStyle() const;
  // Line-gated: render only the strokes on the cleared target, with no copy of the source under them.
  void SetStrokesOnly(bool strokesOnly);

  // --- Stroke input (normalised 0...1 positions, y up) ---
  void BeginStroke(double x, double y);
  void ContinueStroke(double x, double y, double velocityX, double velocityY);
  void EndStroke(double x, double y, double velocityX, double velocityY);
  // With the line bit: a one-point stroke; replaceLast first removes the last stroke (a tap that replaces
  // the stroke it began).
  void AddDot(bool replaceLast, double x, double y);

  // --- Strokes ---
  // Line-gated: the exported segment list (strokes followed by one empty stroke); empty with the bit clear.
  SegmentList Points() const;
  // Line-gated: replaces every stroke.
  void SetPoints(const SegmentList& segments);
  // Line-gated: at least one stroke, or image mode with an image texture.
  bool HasStrokes() const;
  // Line-gated: drops the image texture and every stroke.
  void Clear();
  // Line-gated: drops the image texture if any, then the last stroke.
  void RemoveLastSegment();
  // Line-gated: the box of what was drawn, normalised, origin bottom left; the zero rectangle when empty.
  tk::Rect BoundingBox() const;

  // --- The signature image ---
  void SetImageEnabled(bool enabled);
  bool IsImageEnabled() const;
  // A grey image (ink above 0); an empty image removes it.
  void SetImage(const QV::Foundation::CImage& image);
  bool HasImage() const;
  // The signature in a grey photograph, and the photograph's content rectangle; nothing when the photo is
  // empty or neither an image nor a rectangle is asked for.
  std::optional<QV::Foundation::CImage> SignatureImageFromImage(const QV::Foundation::CImage& photo, bool wantImage,
                                                                tk::Rect* rectangle);

  // --- Appearance and placement ---
  // Line-gated.
  void SetColor(const QV::Math::CVector4<float>& color);
  QV::Math::CVector4<float> Color() const;
  // Line-gated: where the strokes' unit square lies in the target (y up).
  void SetStrokeTransform(const QV::Foundation::CAffineTransform& transform);
  // Line-gated: the transform of the content under the strokes; the 4 x 4 form takes its 2-D affine part.
  void SetContentTransform(const QV::Foundation::CAffineTransform& transform);
  void SetContentTransform(const QV::Math::CMatrix4<float>& transform);
  QV::Foundation::CAffineTransform StrokeTransform() const;
  // The content transform in its 4 x 4 form.
  QV::Math::CMatrix4<float> ContentTransform() const;
  // Width over height of the drawing area.
  void SetAspectRatio(float ratio);

  // --- Width and smoothing of live samples ---
  // Line-gated: only the newest points of the stroke being drawn are kept (default true).
  void SetLimitPointCount(bool limit);
  void SetUniformWidth(bool uniform);
  void SetMinWidth(float value);
  float MinWidth() const;
  void SetMaxWidth(float value);
  float MaxWidth() const;
  void SetPointSize(float value);
  float PointSize() const;
  void SetUseGaussianBlur(bool value);
  bool UseGaussianBlur() const;

  StrokeLineGraphicsController& LinePass() const { return *m_lineController; }
  StrokeDistortGraphicsController& LensPass() const { return *m_distortController; }
  QV::Graphics::IVertexArrayObject* Quad() const { return m_quad; }

private:
  bool LineMode() const { return (m_mode & kLinePass) != 0; }
  void UpdatePassFlags();

  bool m_enabled = false;
  int m_mode = kLinePass;
  QV::Graphics::IVertexArrayObject* m_quad;
  std::unique_ptr<StrokeDistortGraphicsController> m_distortController;
  std::unique_ptr<StrokeLineGraphicsController> m_lineController;
};
