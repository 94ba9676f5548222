#pragma once

// Turns a photograph of a signature on paper into a clean ink mask on the GPU: grey-scale morphology
// takes away the paper and its uneven lighting (a disc of diameter 17 closes the ink away, reconstruction
// brings the paper back), Otsu's threshold of the residue's histogram separates ink from paper, and an
// anti-aliasing pass smooths the edges. The result is a grey image, ink white on black, and the bounding
// rectangle of the ink.
//
// The photograph is worked on as a copy at most kMaximumSide pixels on its longer side (a larger one is
// scaled down, pixel areas averaged); the mask has the size of that copy, and the rectangle is scaled back
// to the photograph's own pixels.
//
// Rules: the ten programs are built once (CreatePrograms fills only empty slots) and deleted through the
// current device; every texture of one extraction is made and deleted inside it. Runs on the thread whose
// device is current; the device's flush interval is 8 during the run and restored after it.

#include <array>
#include <optional>

#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "platform/toolkit/values/Geometry.h"

class SignatureExtraction {
public:
  static constexpr std::uint32_t kMaximumSide = 2048;
  static constexpr int kDiscSize = 17;

  SignatureExtraction() = default;
  ~SignatureExtraction();
  SignatureExtraction(const SignatureExtraction&) = delete;
  SignatureExtraction& operator=(const SignatureExtraction&) = delete;

  // Builds the programs whose slots are empty on the current device. False when one could not be built.
  bool CreatePrograms();
  void DeletePrograms();
  bool HasPrograms() const;

  // The mask of a grey (Grey8) photograph, drawn over the owner's unit-square quad, its histogram over the
  // owner's one-vertex array (one float attribute at location 0). With wantImage the mask is
  // returned; with rectangle the ink's bounding box (x, y, width, height in the photograph's pixels, every
  // ink pixel inside it, the last row and column included) is written there, or the null-size rectangle
  // (0, 0, 0, 0) when no ink was found. Nothing is done and nothing returned when neither is asked for, for
  // an empty or non-grey photograph, without a current device or programs (each with a log line).
  std::optional<QV::Foundation::CImage> Extract(const QV::Foundation::CImage& photo, bool wantImage,
                                                tk::Rect* rectangle, QV::Graphics::IVertexArrayObject* quad,
                                                QV::Graphics::IVertexArrayObject* point);

  // The bounding box of the bytes above 0 of a w × h one-byte image, last row and column included; false
  // when no byte is above 0.
  static bool InkBox(const std::uint8_t* bytes, int width, int height, tk::Rect& box);

private:
  enum Slot {
    ShapeDilation,
    VerticalErosion,
    HorizontalErosion,
    ShapeErosion,
    VerticalDilation,
    HorizontalDilation,
    Residue,
    Histogram,
    Threshold,
    Antialias,
    kSlotCount
  };

  struct sTextures {
    QV::Graphics::ITexture2D* photo = nullptr;
    QV::Graphics::ITexture2D* histogram = nullptr;
    QV::Graphics::ITexture2D* mask = nullptr;
    QV::Graphics::ITexture2D* work[2] = {nullptr, nullptr};
  };

  void ExtractMask(QV::Graphics::IDevice* device, const sTextures& textures, int width, int height,
                   QV::Graphics::IVertexArrayObject* quad, QV::Graphics::IVertexArrayObject* point);

  std::array<QV::Graphics::IShaderProgram*, kSlotCount> m_programs{};
};
