// Colour differences, perceived lightness, contrast and colour operations of CColor.

#include "foundation/CColor.h"
#include "foundation/CByteColor.h"

#include "foundation/CLog.h"
#include "math/CConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace QV::Foundation {

namespace {

using Vec3 = CColor::Vec3;
using Mat3 = CColor::Mat3;
using QV::Math::CConstants;


float Length2(float x, float y) { return std::sqrt(x * x + y * y); }

float Radians(double degrees) { return static_cast<float>(degrees * CConstants::DegreesToRadians); }

Vec3 Difference(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }

float SquaredLength(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

// ---- Colour differences

float CColor::LABDeltaE94(const Vec3& reference, const Vec3& sample) {
  const float C1 = Length2(reference.y, reference.z);
  const float C2 = Length2(sample.y, sample.z);
  const float dL = reference.x - sample.x;
  const float dC = C1 - C2;
  const float da = reference.y - sample.y;
  const float db = reference.z - sample.z;
  const float dH2 = da * da + db * db - dC * dC;
  const float c = dC / (1.0f + 4.5f * C1);
  const float h = std::sqrt(std::fmax(dH2, 0.0f)) / (1.0f + 1.5f * C1);
  return std::sqrt(dL * dL + c * c + h * h);
}

void CColor::LABDeltaECMCReferenceValues(const Vec3& lab, float& l, float& c, float& SL, float& C, float& SC,
                                         float& SH) {
  l = 1.0f;
  c = 1.0f;
  const float L = lab.x;
  SL = L < 16.0f ? 0.511f : 0.040975f * L / (1.0f + 0.01765f * L);
  C = Length2(lab.y, lab.z);
  SC = 0.0638f * C / (1.0f + 0.0131f * C) + 0.638f;
  float h = std::atan2(lab.z, lab.y);
  if (h < 0.0f) h += static_cast<float>(CConstants::TwoPI);
  const float T = (h >= Radians(164.0) && h <= Radians(345.0)) ? 0.56f + std::fabs(0.2f * std::cos(h + Radians(168.0)))
                                                               : 0.36f + std::fabs(0.4f * std::cos(h + Radians(35.0)));
  const float C4 = C * C * C * C;
  const float F = std::sqrt(C4 / (C4 + 1900.0f));
  SH = SC * (F * T + 1.0f - F);
}

float CColor::LABDeltaECMC(const Vec3& reference, const Vec3& sample) {
  const Vec3 r(reference.x * 100.0f, reference.y * 100.0f, reference.z * 100.0f);
  const Vec3 s(sample.x * 100.0f, sample.y * 100.0f, sample.z * 100.0f);
  float l, c, SL, C, SC, SH;
  LABDeltaECMCReferenceValues(r, l, c, SL, C, SC, SH);
  const Vec3 d = Difference(r, s);
  const float dC = C - Length2(s.y, s.z);
  const float dH2 = d.y * d.y + d.z * d.z - dC * dC;
  const float tL = d.x / (l * SL);
  const float tC = dC / (c * SC);
  const float tH = std::sqrt(std::fmax(dH2, 0.0f)) / SH;
  return 0.01f * std::sqrt(tL * tL + tC * tC + tH * tH);
}

float CColor::DeltaESquaredLinearRGBLinearRGB(EIlluminant illuminant, const Vec3& x, const Vec3& y) {
  Vec3 a, b;
  LinearRGBToLab(illuminant, x, a);
  LinearRGBToLab(illuminant, y, b);
  return SquaredLength(Difference(a, b));
}

float CColor::DeltaESquaredLinearRGBLab(EIlluminant illuminant, const Vec3& x, const Vec3& lab) {
  Vec3 a;
  LinearRGBToLab(illuminant, x, a);
  return SquaredLength(Difference(a, lab));
}

// ---- Helmholtz-Kohlrausch lightness

void CColor::LabToLEAL(const Vec3& lab, float& out) {
  Vec3 lch;
  LabToLCh(lab, lch);
  const float h = lch.z;
  const float e = (h >= static_cast<float>(CConstants::ThreeHalvesPI) || h <= static_cast<float>(CConstants::HalfPI))
                      ? 0.1307f * std::fabs(std::cos(h)) + 0.006f
                      : 0.0f;
  const float w = static_cast<float>(0.1644 * std::fabs(std::sin((double(h) - CConstants::HalfPI) * 0.5)) + 0.0603);
  out = (w + e) * lch.y + lab.x;
}

void CColor::HKFairchildPirrottaLightness(const Vec3& lch, float& out) {
  const float L = lch.x;
  const float f = 0.116f * std::fabs(std::sin((lch.z - static_cast<float>(CConstants::HalfPI)) * 0.5f)) + 0.085f;
  out = std::fmax(2.5f * (1.0f - L), 0.0f) * f * lch.y + L;
}

void CColor::HKNVACLightness(EIlluminant, const Vec3& luv, float& out) {
  const float L = luv.x;
  if (L == 0.0f) {
    // Black: no chromaticity to speak of, and the offset from the white would divide by zero.
    out = 0.0f;
    return;
  }
  const float k = 1.0f / (13.0f * L);
  const float dx = luv.y * k;
  const float dy = luv.z * k;
  const float s = 13.0f * Length2(dx, dy);
  const float t = std::atan2(dy, dx);
  const float q = -0.01585f - 0.03017f * std::cos(t) - 0.04556f * std::cos(2.0f * t) - 0.02667f * std::cos(3.0f * t) -
                  0.00295f * std::cos(4.0f * t) + 0.14592f * std::sin(t) + 0.05084f * std::sin(2.0f * t) -
                  0.019f * std::sin(3.0f * t) - 0.00764f * std::sin(4.0f * t);
  out = ((-0.134f * q + 0.071045496f) * s + 1.0f) * L;
}

void CColor::HKPerceptualLightness(EHKEquation equation, bool nonlinearOutput, bool gamma22, bool extendedRange,
                                   EIlluminant illuminant, const Vec3& in, float& out) {
  float L;
  switch (equation) {
    case HKNayataniVAC: {
      Vec3 luv;
      SRGBToLuv(gamma22, extendedRange, illuminant, in, luv);
      HKNVACLightness(illuminant, luv, L);
      break;
    }
    case HKFairchildPirrotta: {
      Vec3 lab, lch;
      SRGBToLab(gamma22, extendedRange, illuminant, in, lab);
      LabToLCh(lab, lch);
      HKFairchildPirrottaLightness(lch, L);
      break;
    }
    case HKNone:
      SRGBToLXX(gamma22, extendedRange, in, L);
      break;
    default:
      return;
  }
  if (nonlinearOutput) {
    float Y;
    LXXToLinearY(L, Y);
    LinearToNonlinearToneCurve(gamma22, Y, L);
  }
  out = L;
}

void CColor::HKPerceptualLightness(EHKEquation equation, bool nonlinearOutput, bool gamma22, bool extendedRange,
                                   EIlluminant illuminant, int width, int height, const unsigned char* rgba,
                                   unsigned char* grey) {
  const std::int64_t count = std::int64_t(width) * std::int64_t(height);
  if (width < 1 || height < 1) return;
  if (rgba == nullptr || grey == nullptr) {
    CLog::Line("CColor::HKPerceptualLightness: refused a null image buffer");
    return;
  }
  if (equation != HKNone && equation != HKFairchildPirrotta && equation != HKNayataniVAC) {
    CLog::Format("CColor::HKPerceptualLightness: refused the unknown equation %d", int(equation));
    return;
  }
  for (std::int64_t i = 0; i < count; ++i) {
    const unsigned char* p = rgba + 4 * i;
    const Vec3 colour(p[0] * kByteToUnit, p[1] * kByteToUnit, p[2] * kByteToUnit);
    float value = 0.0f;
    HKPerceptualLightness(equation, nonlinearOutput, gamma22, extendedRange, illuminant, colour, value);
    grey[i] = static_cast<unsigned char>(std::fmin(std::fmax(value * 255.0f, 0.0f), 255.0f));
  }
}

// ---- Contrast

void CColor::RMSConstrast(bool offsetDenominator, const std::vector<float>& w, const std::vector<float>& x,
                          float& out) {
  if (w.empty() || w.size() != x.size()) {
    CLog::Format("CColor::RMSConstrast: refused %zu weights for %zu values", w.size(), x.size());
    return;
  }
  float S = 0.0f;
  for (float wi : w) S += wi;
  if (S == 0.0f) {
    CLog::Line("CColor::RMSConstrast: refused weights that sum to 0");
    return;
  }
  float weighted = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) weighted += w[i] * x[i];
  const float mean = weighted * (1.0f / S);
  if (mean <= 0.0f) {
    out = 0.0f;
    return;
  }
  float V = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) V += w[i] * (x[i] - mean) * (x[i] - mean);
  const float result =
      offsetDenominator ? std::sqrt(V / S) / (mean + 0.0033333334f) : std::sqrt((V / S) / (mean * mean));
  out = std::fmin(std::fmax(result, 0.0f), 1.0f);
}

// ---- Colour operations

void CColor::ComplementaryColor(const Vec3& in, Vec3& out) {
  Vec3 hsv;
  RGBToHSV(in, hsv);
  hsv.x += 0.5f;
  if (hsv.x > 1.0f) hsv.x -= 1.0f;
  HSVToRGB(hsv, out);
}

void CColor::HaeberliBrightnessMatrix(const Vec3& scales, Mat3& out) { out.Scale(scales); }

void CColor::HaeberliSaturationMatrix(bool luma601, bool forceD50, EIlluminant illuminant, float saturation,
                                      Mat3& out) {
  const Vec3& w = RGBLuminanceVec3(luma601, forceD50, illuminant);
  const float s = saturation;
  const Vec3 a(w.x * (1.0f - s), w.y * (1.0f - s), w.z * (1.0f - s));
  // clang-format off
  out.Set(a.x + s, a.x,     a.x,
          a.y,     a.y + s, a.y,
          a.z,     a.z,     a.z + s);
  // clang-format on
}

void CColor::HaeberliHueRotationMatrix(bool luma601, bool forceD50, EIlluminant illuminant, float angle,
                                       bool luminancePreserving, Mat3& out) {
  if (!luminancePreserving) {
    // The rotation about the grey axis; the same matrix as that of the rotation quaternion about it.
    out.Rotate(angle, Vec3(1.0f, 1.0f, 1.0f));
    return;
  }
  // Turn the grey axis onto z, shear the plane of equal luminance flat, turn about z, and undo the rest.
  Mat3 X, Y, M, shear, R;
  X.RotateX(Radians(45.0));
  Y.RotateY(-0.6154797f);
  M = Y * X;
  const Vec3 w = M * RGBLuminanceVec3(luma601, forceD50, illuminant);
  R.RotateZ(angle);
  if (w.z > 0.0f) {
    const float zx = w.x / w.z;
    const float zy = w.y / w.z;
    shear.ShearZ(zx, zy);
    shear.Transpose();
    M = shear * M;
    M = R * M;
    shear.ShearZ(-zx, -zy);
    shear.Transpose();
    M = shear * M;
  } else {
    M = R * M;
  }
  Y.Transpose();
  M = Y * M;
  X.Transpose();
  M = X * M;
  out = M;
}

void CColor::YIQHueRotation(float angle, Mat3& out) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // clang-format off
  const Mat3 A(0.299f, 0.587f, 0.114f,
               0.596f, -0.274f, -0.321f,
               0.211f, -0.523f, 0.311f);
  const Mat3 R(1.0f, 0.0f, 0.0f,
               0.0f, c, s,
               0.0f, -s, c);
  const Mat3 B(1.0f, 0.956f, 0.621f,
               1.0f, -0.272f, -0.647f,
               1.0f, -1.107f, 1.705f);
  // clang-format on
  out = B * R * A;
}

void CColor::Highlights(float amount, float range, std::vector<unsigned char>& table) {
  table.resize(256);
  const float s = range;
  const bool rangeUsable = s > 0.0f && s < 1.0f;
  if (!rangeUsable) CLog::Format("CColor::Highlights: refused the range %g (it must lie in (0, 1))", double(s));
  if (!rangeUsable || amount == 1.0f) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
    return;
  }
  const float b = (1.0f - amount) * 11.7f;
  const float k = 1.442695f * b / s;
  const float m = s / (1.0f / (std::exp(-b) + 1.0f) - 0.5f);
  const float p = -5.115996f / std::log(1.0f - s);
  for (int i = 0; i < 256; ++i) {
    const float x = float(i) * kByteToUnit;
    const float g = (1.0f / (std::exp2(-(k * x - k)) + 1.0f) - 0.5f) * m + 1.0f;
    const float t = std::pow(x, p);
    float y = static_cast<float>(double(x * (1.0f - t)) + double(g * t));
    y = std::fmin(y, 1.0f);
    table[i] = y > 0.0f ? static_cast<unsigned char>(y * 255.0f) : 0;
  }
}

Vec3 CColor::ColorCorrectionMethodPouli(bool encoded, bool extendedRange, EIlluminant illuminant, const Vec3& source,
                                        const Vec3& processed) {
  Vec3 o = source, p = processed;
  if (encoded) {
    NonlinearToLinearToneCurve(false, extendedRange, source, o);
    NonlinearToLinearToneCurve(false, extendedRange, processed, p);
  }
  Vec3 xyz, ipto, iptp;
  LinearRGBToXYZ(illuminant, o, xyz);
  XYZToIPT(illuminant, xyz, ipto);
  LinearRGBToXYZ(illuminant, p, xyz);
  XYZToIPT(illuminant, xyz, iptp);
  const float Io = ipto.x, Ip = iptp.x;
  // A processed colour without lightness has no saturation to receive.
  if (Ip == 0.0f) return processed;
  const float Co = Length2(ipto.y, ipto.z);
  const float Cp = Length2(iptp.y, iptp.z);
  const float h = std::atan2(ipto.y, ipto.z);
  const float f = Cp * Io / Ip;
  // A source without chroma carries none (this also keeps black from dividing by zero).
  const float C = Co == 0.0f ? 0.0f : Co * std::sqrt(f * f + Ip * Ip) / std::sqrt(Co * Co + Io * Io);
  const Vec3 ipt(Ip, C * std::sin(h), C * std::cos(h));
  Vec3 linear;
  IPTToXYZ(illuminant, ipt, xyz);
  XYZToLinearRGB(false, illuminant, xyz, linear);
  if (!encoded) return linear;
  Vec3 result;
  LinearToNonlinearToneCurve(false, extendedRange, linear, result);
  return result;
}

void CColor::GrayscaleHistogramEqualization(int width, int height, int pixelStep, int offset, unsigned char* image) {
  if (width < 1 || height < 1) return;
  if (image == nullptr || pixelStep < 1 || offset < 0) {
    CLog::Format("CColor::GrayscaleHistogramEqualization: refused step %d, offset %d%s", pixelStep, offset,
                 image == nullptr ? " and a null image" : "");
    return;
  }
  const std::int64_t samples = std::int64_t(width) * std::int64_t(height);
  const std::int64_t end = samples * pixelStep;
  std::int64_t count[256] = {};
  for (std::int64_t i = offset; i < end; i += pixelStep) ++count[image[i]];
  const double scale = 1.0 / double(samples);
  unsigned char table[256];
  double cdf = 0.0;
  for (int i = 0; i < 256; ++i) {
    cdf += double(count[i]) * scale;
    table[i] = static_cast<unsigned char>(std::min(cdf * 255.0 + 0.5, 255.0));
  }
  for (std::int64_t i = offset; i < end; i += pixelStep) image[i] = table[image[i]];
}

}  // namespace QV::Foundation
