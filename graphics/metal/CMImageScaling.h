#pragma once

// Image scaling on the GPU: an image in processor memory is turned upright (its orientation undone),
// resized with a bilinear or a Lanczos filter, and the filtering is done on linear values when the image's
// colour space has a linear counterpart. Every step is a compute pass of the device:
//
//   upload -> orientation kernel -> to linear (table) -> filter along x -> filter along y -> back (table)
//           -> read-back
//
// The colour conversions are one-dimensional tables made with lcms2 from the profiles of the spaces
// involved (the source space and its linear twin share their primaries, and grey goes to colour along the
// neutral axis, so each channel is converted on its own). A table holds the conversion at (i / (n - 1))^2,
// so that the steep ends of the gamma curves near black are sampled finely; the kernel looks up at the
// square root of the value and interpolates.
//
// Filters: "bilinear" is the tent filter and "Lanczos" the three-lobed Lanczos window, both widened by the
// reduction factor when shrinking (so every source pixel contributes) and applied separably, x first, with
// pixel centres at half-integers and the edges repeated; enlarging with the tent filter is bilinear
// interpolation. The pass between x and y keeps 32-bit floats.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/CPixelBufferRef.h"
#include "graphics/IComputeShaderProgram.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMTypes.h"

namespace QV::Graphics {

// The colour spaces an image to be scaled may name. Other: a space of the model that has no entry here
// (taken as sRGB, or as grey gamma 2.2). NotOutput: a space images cannot be made in (refused).
enum class EScaleColorSpace : std::int32_t {
  None,
  SRGB,
  LinearSRGB,
  DisplayP3,
  LinearDisplayP3,
  GenericGrayGamma22,
  LinearGray,
  Other,
  NotOutput,
};

// How the image's colour channels relate to its alpha channel; an image without alpha is AlphaIsOne.
enum class EScaleAlphaType : std::int32_t { AlphaIsOne, Premultiplied, NonPremultiplied };

// An image to scale, or a scaled one: its pixels (one-channel formats R8 and R16 are grey, four-channel
// ones RGB; the sRGB pixel formats hold sRGB values the GPU reads as linear), the colour space they are in
// and their alpha.
struct sScaleImage {
  CPixelBufferRef pixels;
  EScaleColorSpace colorSpace = EScaleColorSpace::None;
  EScaleAlphaType alphaType = EScaleAlphaType::AlphaIsOne;
};

// The spaces of one scaling, chosen by the image's model, its space and pixel format: the source space S
// (the image's, or the one it is taken to be in), the linear space L the filter works in (None: the filter
// works in S), the grey image's colour output space G (None: the output keeps S's model), whether the
// image is converted to L first and whether the scaled image is converted to G or S after.
struct sScaleColorSpaces {
  EScaleColorSpace source = EScaleColorSpace::None;
  EScaleColorSpace linear = EScaleColorSpace::None;
  EScaleColorSpace grayOutput = EScaleColorSpace::None;
  bool linearize = false;
  bool convertBack = false;
  bool operator==(const sScaleColorSpaces&) const = default;
};

class CMDevice::CUtilities {
public:
  // Samples of a conversion table.
  static constexpr int kTableSize = 4096;

  explicit CUtilities(CMDevice* device) : m_device(device) {}
  // Gives its programs back to the device.
  virtual ~CUtilities();
  CUtilities(const CUtilities&) = delete;
  CUtilities& operator=(const CUtilities&) = delete;

  // The scaled image, upright, of the size (each side truncated to a whole number) with the method's
  // filter: 8-bit channels when eightBitOutput is set, else the source's depth; a grey image becomes
  // sRGB colour (four channels) when grayToColor is set. Null pixels, with nothing done, for no image,
  // a pixel format that is not 8- or 16-bit normalised with one or four channels, a space that cannot be
  // output, a size of less than a pixel or more than the GPU's largest texture, or a GPU that cannot run
  // the passes. A frame being rendered is committed first, and a new one is begun after.
  sScaleImage Scale(const sScaleImage& image, EScaleMethod method, const QV::Math::CVector2<double>& size,
                    int orientation, bool eightBitOutput, bool grayToColor);
  // The interface's form: the buffer's space is told by its pixel format (sRGB formats sRGB, other
  // four-channel ones unnamed RGB, one-channel ones unnamed grey), four channels carry straight alpha.
  CPixelBufferRef Scale(const CPixelBufferRef& image, EScaleMethod method, const QV::Math::CVector2<double>& size,
                        int orientation, bool eightBitOutput, bool grayToColor);

  // Builds the orientation program for 8-bit images (half true) or for the others, when absent.
  void CreateOrientationShader(IComputeShaderProgram*& program, bool half);
  void CreateOrientationShaders();
  const IComputeShaderProgram* OrientationProgram(bool half) const {
    return half ? m_orientationHalf : m_orientationFloat;
  }
  // The orientation kernel's text for the element type ("half" or "float").
  static std::string OrientationKernelText(const char* elementType);

  // The spaces of a scaling: monochrome is a one-channel image; srgbPixelFormat tells that the GPU reads
  // the image's texture as linear already.
  static sScaleColorSpaces ColorSpaces(bool monochrome, EScaleColorSpace space, bool srgbPixelFormat,
                                       bool grayToColor);
  // The conversion of one channel from one space to another, kTableSize values at (i / (n - 1))^2, made
  // with lcms2; empty for a pair it cannot convert.
  static std::vector<float> ConversionTable(EScaleColorSpace from, EScaleColorSpace to);
  // Upright size of an image of the size in the orientation: sides swapped for 2, 3, 6 and 7.
  static std::array<int, 2> OrientedSize(int width, int height, int orientation);
  // The value the orientation kernel is given: the orientation for 1 to 7, else 0 (a plain copy).
  static int OrientationUniform(int orientation) { return orientation >= 1 && orientation <= 7 ? orientation : 0; }

  // What the last Scale ran, for checks: orientation passes and the uOrientation each was given, and the
  // pixel formats of the linearised and scaled images (Invalid where there was none).
  struct sLastRun {
    int orientationPasses = 0;
    int orientationUniform = -1;
    std::array<int, 2> orientedSize{0, 0};
    MTL::PixelFormat linearFormat = MTL::PixelFormat::Invalid;
    MTL::PixelFormat scaledFormat = MTL::PixelFormat::Invalid;
    MTL::PixelFormat outputFormat = MTL::PixelFormat::Invalid;
  };
  const sLastRun& LastRun() const { return m_lastRun; }

private:
  IComputeShaderProgram* Program(IComputeShaderProgram*& program, const std::string& text);

  IComputeShaderProgram* m_orientationHalf = nullptr;
  IComputeShaderProgram* m_orientationFloat = nullptr;
  IComputeShaderProgram* m_conversion = nullptr;
  IComputeShaderProgram* m_filter = nullptr;
  CMDevice* m_device;
  sLastRun m_lastRun;
};

}  // namespace QV::Graphics
