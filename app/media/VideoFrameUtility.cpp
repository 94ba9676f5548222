#include "app/media/VideoFrameUtility.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "foundation/CColor.h"
#include "foundation/CLog.h"

using QV::Foundation::CColor;
using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;
using QV::Foundation::CLog;

namespace {

// Linear values are encoded through a table of this many steps.
constexpr int kEncodeSteps = 4096;

struct Tables {
  // sRGB byte → linear light.
  std::array<float, 256> decode{};
  // Linear light → sRGB byte.
  std::array<std::uint8_t, kEncodeSteps + 1> encode{};
  // Linear Display P3 → linear sRGB.
  CColor::Mat3 p3ToSRGB;
};

const Tables& ColorTables() {
  static const Tables tables = [] {
    Tables t;
    for (int i = 0; i < 256; ++i) {
      float linear = 0.0f;
      CColor::NonlinearToLinearToneCurve(false, float(i) / 255.0f, linear);
      t.decode[std::size_t(i)] = linear;
    }
    for (int i = 0; i <= kEncodeSteps; ++i) {
      float encoded = 0.0f;
      CColor::LinearToNonlinearToneCurve(false, float(i) / float(kEncodeSteps), encoded);
      t.encode[std::size_t(i)] = std::uint8_t(std::lround(std::clamp(encoded, 0.0f, 1.0f) * 255.0f));
    }
    t.p3ToSRGB = CColor::XYZToLinearRGBMatrix(CColor::D65) * CColor::LinearDisplayP3ToXYZMatrix(CColor::D65);
    return t;
  }();
  return tables;
}

std::uint8_t Encode(const Tables& t, float linear) {
  const float clamped = std::clamp(linear, 0.0f, 1.0f);
  return t.encode[std::size_t(std::lround(clamped * float(kEncodeSteps)))];
}

enum class Conversion { Copy, DisplayP3, Linear, LinearDisplayP3 };

bool ConversionFor(std::string_view name, Conversion& conversion) {
  if (name.empty() || name == CColorSpaceName::SRGB || name == CColorSpaceName::GreyGamma22) {
    conversion = Conversion::Copy;
  } else if (name == CColorSpaceName::DisplayP3) {
    conversion = Conversion::DisplayP3;
  } else if (name == CColorSpaceName::LinearSRGB || name == CColorSpaceName::GenericLinearRGB ||
             name == CColorSpaceName::LinearGrey) {
    conversion = Conversion::Linear;
  } else if (name == CColorSpaceName::LinearDisplayP3) {
    conversion = Conversion::LinearDisplayP3;
  } else {
    conversion = Conversion::Copy;
    return false;
  }
  return true;
}

void ConvertPixel(const Tables& t, Conversion conversion, const std::uint8_t* in, std::uint8_t* out) {
  switch (conversion) {
    case Conversion::Copy:
      std::memcpy(out, in, 3);
      return;
    case Conversion::Linear:
      for (int c = 0; c < 3; ++c) out[c] = Encode(t, float(in[c]) / 255.0f);
      return;
    case Conversion::DisplayP3:
    case Conversion::LinearDisplayP3: {
      CColor::Vec3 linear;
      if (conversion == Conversion::DisplayP3)
        linear = CColor::Vec3(t.decode[in[0]], t.decode[in[1]], t.decode[in[2]]);
      else
        linear = CColor::Vec3(float(in[0]) / 255.0f, float(in[1]) / 255.0f, float(in[2]) / 255.0f);
      const CColor::Vec3 srgb = t.p3ToSRGB * linear;
      out[0] = Encode(t, srgb.x);
      out[1] = Encode(t, srgb.y);
      out[2] = Encode(t, srgb.z);
      return;
    }
  }
}

std::shared_ptr<CImage>& HeldBuffer() {
  static std::shared_ptr<CImage> held;
  return held;
}

}  // namespace

std::shared_ptr<CImage> VideoFrameUtility::pixelBufferWithDefaultColorSpace(const CImage& input) {
  if (input.Empty()) {
    CLog::Line("Video frame: no pixels to convert to sRGB");
    return nullptr;
  }
  std::shared_ptr<CImage>& held = HeldBuffer();
  // The copy keeps the input's row length in pixels, padding included.
  const std::size_t rowBytes = input.BytesPerRow() / input.BytesPerPixel() * 4;
  if (!held || held->Width() != input.Width() || held->Height() != input.Height() || held->BytesPerRow() != rowBytes) {
    held = std::make_shared<CImage>(input.Width(), input.Height(), CImage::EFormat::RGBA8, rowBytes);
    if (held->Empty()) {
      held.reset();
      return nullptr;
    }
  }
  Conversion conversion = Conversion::Copy;
  if (!ConversionFor(input.ColorSpace(), conversion))
    CLog::Format("Video frame: colour space \"%s\" is not known; its pixels are taken as sRGB",
                 input.ColorSpace().c_str());

  const Tables& tables = ColorTables();
  const bool grey = input.Format() == CImage::EFormat::Grey8;
  for (std::uint32_t y = 0; y < input.Height(); ++y) {
    const std::uint8_t* in = input.Row(y);
    std::uint8_t* out = held->Row(y);
    for (std::uint32_t x = 0; x < input.Width(); ++x, out += 4) {
      if (grey) {
        const std::uint8_t rgb[3] = {in[x], in[x], in[x]};
        ConvertPixel(tables, conversion == Conversion::Linear ? Conversion::Linear : Conversion::Copy, rgb, out);
        out[3] = 255;
      } else {
        ConvertPixel(tables, conversion, in + std::size_t(x) * 4, out);
        out[3] = in[std::size_t(x) * 4 + 3];
      }
    }
  }
  held->SetOrientation(input.Orientation());
  held->SetColorSpace(CColorSpaceName::SRGB);
  return held;
}

CImage VideoFrameUtility::pixelBufferScaledToSize(const CImage& input, const tk::Size& size) {
  if (input.Empty()) {
    CLog::Line("Video frame: no pixels to scale");
    return {};
  }
  if (!(size.width >= 1.0 && size.height >= 1.0 && size.width <= CImage::kMaximumSide &&
        size.height <= CImage::kMaximumSide)) {
    CLog::Format("Video frame: cannot scale to %g x %g", size.width, size.height);
    return {};
  }
  const bool grey = input.Format() == CImage::EFormat::Grey8;
  // A view of the input's rows (not copied), scaled by Qt's smooth scaling.
  const QImage view(input.Pixels(), int(input.Width()), int(input.Height()), qsizetype(input.BytesPerRow()),
                    grey ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888);
  const QImage scaled = view.scaled(int(size.width), int(size.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  CImage output(std::uint32_t(scaled.width()), std::uint32_t(scaled.height()), input.Format());
  if (output.Empty() || scaled.isNull()) {
    CLog::Format("Video frame: no memory for %d x %d pixels", int(size.width), int(size.height));
    return {};
  }
  const std::size_t rowBytes = std::size_t(output.Width()) * output.BytesPerPixel();
  for (std::uint32_t y = 0; y < output.Height(); ++y)
    std::memcpy(output.Row(y), scaled.constScanLine(int(y)), rowBytes);
  output.SetOrientation(input.Orientation());
  output.SetColorSpace(input.ColorSpace());
  return output;
}
