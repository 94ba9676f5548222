#include "foundation/CColor.h"

#include "foundation/CLUVMaximumChromaMap.h"

#include <cmath>

namespace QV::Foundation {

namespace {

using Vec2 = CColor::Vec2;
using Vec3 = CColor::Vec3;
using Vec4 = CColor::Vec4;
using Mat3 = CColor::Mat3;

// 2 pi as the single-precision float that hue angles are wrapped with.
constexpr float kTwoPIf = 6.2831855f;

bool IsD50(CColor::EIlluminant illuminant) { return illuminant == CColor::D50; }

// ---- Transfer curves on one component

float SRGBDecode(float x) {
  return x > 0.04045f ? std::pow((x + 0.055f) * 0.94786733f, 2.4f) : x * 0.07739938f;
}

float SRGBEncode(float x) {
  return x > 0.0031308f ? 1.055f * std::pow(x, 0.41666666f) - 0.055f : 12.92f * x;
}

float GammaDecode(float x) { return std::pow(x, 2.2f); }
float GammaEncode(float x) { return std::pow(x, 0.45454544f); }

float Decode(bool gamma22, float x) { return gamma22 ? GammaDecode(x) : SRGBDecode(x); }
float Encode(bool gamma22, float x) { return gamma22 ? GammaEncode(x) : SRGBEncode(x); }

// With extendedRange the curve works on the magnitude and the sign is put back; -0 counts as positive.
template <typename Curve>
float ApplyCurve(bool extendedRange, float x, Curve curve) {
  if (!extendedRange) return curve(x);
  const float sign = x >= 0.0f ? 1.0f : -1.0f;
  return curve(std::fabs(x)) * sign;
}

void Decode(bool gamma22, bool extendedRange, const Vec3& in, Vec3& out) {
  auto curve = [gamma22](float x) { return Decode(gamma22, x); };
  out = Vec3(ApplyCurve(extendedRange, in.x, curve), ApplyCurve(extendedRange, in.y, curve),
             ApplyCurve(extendedRange, in.z, curve));
}

void Encode(bool gamma22, bool extendedRange, const Vec3& in, Vec3& out) {
  auto curve = [gamma22](float x) { return Encode(gamma22, x); };
  out = Vec3(ApplyCurve(extendedRange, in.x, curve), ApplyCurve(extendedRange, in.y, curve),
             ApplyCurve(extendedRange, in.z, curve));
}

// Limited to high first, then raised to low, so a NaN passes through unchanged.
float ClampScalar(float v, float low, float high) {
  if (v > high) v = high;
  if (v < low) v = low;
  return v;
}

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// ---- CIE helpers

// The CIE lightness function on a relative luminance (or a relative X, Z for Lab).
float CIEF(float t) { return t > 0.008856f ? std::pow(t, 0.33333334f) : 7.787f * t + 0.13793103f; }

float CIEFInverse(float f) {
  const float cube = f * f * f;
  return cube > 0.008856f ? cube : (f - 0.13793103f) * 0.12841916f;
}

float SignedPower(float x, float p) { return x >= 0.0f ? std::pow(x, p) : -std::pow(-x, p); }

Vec3 SignedPower(const Vec3& v, float p) {
  return Vec3(SignedPower(v.x, p), SignedPower(v.y, p), SignedPower(v.z, p));
}

const Mat3& Pick(CColor::EIlluminant illuminant, const Mat3& d50, const Mat3& d65) {
  return IsD50(illuminant) ? d50 : d65;
}

// ---- PQ / ICtCp matrices

const Mat3& LMSPrimeToICtCpMatrix() {
  static const Mat3 matrix(0.5f, 0.5f, 0.0f,                                       //
                           6610.0f / 4096.0f, -13613.0f / 4096.0f, 7003.0f / 4096.0f,  //
                           17933.0f / 4096.0f, -17390.0f / 4096.0f, -543.0f / 4096.0f);
  return matrix;
}

const Mat3& ICtCpToLMSPrimeMatrix() {
  static const Mat3 matrix(1.0f, 0.008609036f, 0.11102962f,    //
                           1.0f, -0.008609036f, -0.11102962f,  //
                           1.0f, 0.5600313f, -0.32062715f);
  return matrix;
}

const Mat3& BradfordMatrix() {
  static const Mat3 matrix(0.8951f, 0.2664f, -0.1614f,   //
                           -0.7502f, 1.7135f, 0.0367f,   //
                           0.0389f, -0.0685f, 1.0296f);
  return matrix;
}

const Mat3& BradfordInverseMatrix() {
  static const Mat3 matrix(0.9869929f, -0.1470543f, 0.1599627f,  //
                           0.4323053f, 0.5183603f, 0.0492912f,   //
                           -0.0085287f, 0.0400428f, 0.9684867f);
  return matrix;
}

}  // namespace

// ===================================================================== Reference whites and weights

const Vec3& CColor::XYZReference(EIlluminant illuminant) {
  static const Vec3 d50(0.96421206f, 1.0f, 0.8251883f);
  static const Vec3 d65(0.95047f, 1.0f, 1.08883f);
  return IsD50(illuminant) ? d50 : d65;
}

const Vec3& CColor::InvXYZReference(EIlluminant illuminant) {
  static const Vec3 d50(1.0371163f, 1.0f, 1.2118447f);
  static const Vec3 d65(1.0521111f, 1.0f, 0.91841704f);
  return IsD50(illuminant) ? d50 : d65;
}

void CColor::ReferenceUV(bool computed, EIlluminant illuminant, Vec2& out) {
  if (computed) {
    const Vec3& white = XYZReference(illuminant);
    const float s = 1.0f / (white.x + 15.0f * white.y + 3.0f * white.z);
    out = Vec2(4.0f * white.x * s, 9.0f * white.y * s);
    return;
  }
  if (illuminant == D50) {
    out = Vec2(0.20915915f, 0.48807532f);
  } else if (illuminant == D65) {
    out = Vec2(0.19783981f, 0.46833628f);
  }
}

const Vec3& CColor::RGBLuminanceVec3(bool luma601, bool forceD50, EIlluminant illuminant) {
  static const Vec3 luma(0.299f, 0.587f, 0.114f);
  static const Vec3 d50(0.222488f, 0.716873f, 0.0606079f);
  static const Vec3 d65(0.2126729f, 0.7151522f, 0.072175f);
  if (luma601) return luma;
  return (forceD50 || IsD50(illuminant)) ? d50 : d65;
}

// ===================================================================== Tone curves

void CColor::NonlinearToLinearToneCurve(bool gamma22, bool extendedRange, const Vec3& in, Vec3& out) {
  Decode(gamma22, extendedRange, in, out);
}

void CColor::LinearToNonlinearToneCurve(bool gamma22, bool extendedRange, const Vec3& in, Vec3& out) {
  Encode(gamma22, extendedRange, in, out);
}

float CColor::NonlinearToLinearToneCurve(bool gamma22, float x, float& out) {
  out = Decode(gamma22, x);
  return out;
}

float CColor::LinearToNonlinearToneCurve(bool gamma22, float x, float& out) {
  out = Encode(gamma22, x);
  return out;
}

void CColor::NonlinearToLinear709ToneCurve(const Vec3& in, Vec3& out) {
  auto curve = [](float x) {
    return x > 0.081f ? std::pow((x + 0.099f) * 0.9099181f, 2.2222223f) : x * 0.22222222f;
  };
  out = Vec3(curve(in.x), curve(in.y), curve(in.z));
}

void CColor::LinearToNonlinear709ToneCurve(const Vec3& in, Vec3& out) {
  auto curve = [](float x) { return x > 0.018f ? 1.099f * std::pow(x, 0.45f) - 0.099f : 4.5f * x; };
  out = Vec3(curve(in.x), curve(in.y), curve(in.z));
}

void CColor::NonlinearToLinearApple709ToneCurve(const Vec3& in, Vec3& out) {
  out = Vec3(std::pow(in.x, 1.961f), std::pow(in.y, 1.961f), std::pow(in.z, 1.961f));
}

void CColor::LinearToNonlinearApple709ToneCurve(const Vec3& in, Vec3& out) {
  out = Vec3(std::pow(in.x, 0.5099439f), std::pow(in.y, 0.5099439f), std::pow(in.z, 0.5099439f));
}

void CColor::SRGBToRGB709(const Vec3& in, Vec3& out) {
  Vec3 linear;
  Decode(false, false, in, linear);
  LinearToNonlinear709ToneCurve(linear, out);
}

float CColor::ToneCurveModifiedHable(float a, float b, float c, float d, float x) {
  return ((b + a * x) * x) / ((a * x + c) * x + d);
}

void CColor::ToneCurveCoefficientsInsomniacGames(const sInsomniacGamesToneCurve& curve, Vec4& toe,
                                                 Vec4& shoulder) {
  const float B = curve.blackPoint;
  const float t = curve.toeStrength;
  const float c = curve.crossOverPoint;
  const float s = curve.shoulderStrength;
  const float W = curve.whitePoint;
  const float k = (c - B) * (1.0f - t) / ((W - c) * (1.0f - s) + (c - B) * (1.0f - t));
  toe = Vec4(k * (1.0f - t), -t, -k * (1.0f - t) * B, c - (1.0f - t) * B);
  shoulder = Vec4(k * s + (1.0f - k), s, k * ((1.0f - s) * W - c) - (1.0f - k) * c, (1.0f - s) * W - c);
}

float CColor::ToneCurveInsomniacGames(const sInsomniacGamesToneCurve& curve, bool inverse, float x) {
  Vec4 toe, shoulder;
  ToneCurveCoefficientsInsomniacGames(curve, toe, shoulder);
  if (!inverse) {
    const Vec4& p = curve.crossOverPoint > x ? toe : shoulder;
    return (p.x * x + p.z) / (p.y * x + p.w);
  }
  // The curve's value at the cross-over point separates the toe from the shoulder on the output side.
  const float k = ToneCurveInsomniacGames(curve, false, curve.crossOverPoint);
  const Vec4& p = k > x ? toe : shoulder;
  return (p.z - p.w * x) / (p.y * x - p.x);
}

// ===================================================================== Linear RGB and XYZ

const Mat3& CColor::LinearRGBToXYZMatrix(EIlluminant illuminant) {
  static const Mat3 d50(0.4360747f, 0.3850649f, 0.1430804f,  //
                        0.2225045f, 0.7168786f, 0.0606169f,  //
                        0.0139322f, 0.0971045f, 0.7141733f);
  static const Mat3 d65(0.4124564f, 0.3575761f, 0.1804375f,  //
                        0.2126729f, 0.7151522f, 0.072175f,   //
                        0.0193339f, 0.119192f, 0.9503041f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::XYZToLinearRGBMatrix(EIlluminant illuminant) {
  static const Mat3 d50(3.133856f, -1.6168667f, -0.4906146f,  //
                        -0.9787684f, 1.9161415f, 0.033454f,   //
                        0.0719453f, -0.2289914f, 1.4052427f);
  static const Mat3 d65(3.2404542f, -1.5371385f, -0.4985314f,  //
                        -0.969266f, 1.8760108f, 0.041556f,     //
                        0.0556434f, -0.2040259f, 1.0572252f);
  return Pick(illuminant, d50, d65);
}

void CColor::LinearRGBToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  out = LinearRGBToXYZMatrix(illuminant) * in;
}

void CColor::XYZToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  const Vec3 rgb = XYZToLinearRGBMatrix(illuminant) * in;
  out = extendedRange ? rgb : Clamp(rgb, 0.0f, 1.0f);
}

void CColor::SRGBToXYZ(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  Decode(gamma22, extendedRange, in, linear);
  LinearRGBToXYZ(illuminant, linear, out);
}

void CColor::XYZToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  XYZToLinearRGB(extendedRange, illuminant, in, linear);
  Encode(gamma22, extendedRange, linear, out);
}

// ===================================================================== CIE L*a*b*

void CColor::XYZtoLab(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  const Vec3& inverseWhite = InvXYZReference(illuminant);
  const float fx = CIEF(in.x * inverseWhite.x);
  const float fy = CIEF(in.y * inverseWhite.y);
  const float fz = CIEF(in.z * inverseWhite.z);
  out = Vec3(ClampScalar(1.16f * fy - 0.16f, 0.0f, 1.0f), 5.0f * (fx - fy), 2.0f * (fy - fz));
}

void CColor::LabToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  const float fy = (in.x + 0.16f) * 0.862069f;
  const float fx = in.y * 0.2f + fy;
  const float fz = in.z * -0.5f + fy;
  const Vec3& white = XYZReference(illuminant);
  out = Vec3(CIEFInverse(fx) * white.x, CIEFInverse(fy) * white.y, CIEFInverse(fz) * white.z);
}

void CColor::LinearRGBToLab(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  LinearRGBToXYZ(illuminant, in, xyz);
  XYZtoLab(illuminant, xyz, out);
}

void CColor::LabToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  LabToXYZ(illuminant, in, xyz);
  XYZToLinearRGB(extendedRange, illuminant, xyz, out);
}

void CColor::SRGBToLab(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  Decode(gamma22, extendedRange, in, linear);
  LinearRGBToLab(illuminant, linear, out);
}

void CColor::LabToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  LabToLinearRGB(extendedRange, illuminant, in, linear);
  Encode(gamma22, extendedRange, Clamp(linear, 0.0f, 1.0f), out);
}

void CColor::LabToLCh(const Vec3& in, Vec3& out) {
  const float C = std::sqrt(in.y * in.y + in.z * in.z);
  float h = std::atan2(in.z, in.y);
  if (h < 0.0f) h = std::fmax(h + kTwoPIf, 0.0f);
  out = Vec3(in.x, C, h);
}

float CColor::LChSaturation(const Vec3& in) {
  const float q = in.x * in.x + in.y * in.y;
  return q > 0.0f ? in.y / std::sqrt(q) : 0.0f;
}

// ===================================================================== CIE L*u*v*

void CColor::XYZtoLuv(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  const float d = 3.0f * in.z + (15.0f * in.y + in.x);
  if (d == 0.0f) {
    out = Vec3(0.0f, 0.0f, 0.0f);
    return;
  }
  const float reciprocal = 1.0f / d;
  const float uPrime = 4.0f * in.x * reciprocal;
  const float vPrime = 9.0f * in.y * reciprocal;
  const float L = ClampScalar(1.16f * CIEF(in.y) - 0.16f, 0.0f, 1.0f);
  Vec2 white(0.0f, 0.0f);
  ReferenceUV(false, illuminant, white);
  out = Vec3(L, 13.0f * L * (uPrime - white.x), 13.0f * L * (vPrime - white.y));
}

void CColor::LuvToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  if (in.x == 0.0f) {
    out = Vec3(0.0f, 0.0f, 0.0f);
    return;
  }
  const float L = in.x * 100.0f;
  const float u = in.y * 100.0f;
  const float v = in.z * 100.0f;
  const float fy = (L + 16.0f) / 116.0f;
  const float cube = fy * fy * fy;
  const float Y = cube > 0.008856f ? cube : (fy - 0.13793103f) / 7.787f;
  Vec2 white;
  ReferenceUV(true, illuminant, white);
  const float q = 1.0f / (13.0f * L);
  const float uPrime = u * q + white.x;
  const float vPrime = v * q + white.y;
  const float X = -9.0f * Y * uPrime / ((uPrime - 4.0f) * vPrime - uPrime * vPrime);
  const float Z = (9.0f * Y - 15.0f * vPrime * Y - vPrime * X) / (3.0f * vPrime);
  out = Vec3(X, Y, Z);
}

void CColor::LinearRGBToLuv(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  LinearRGBToXYZ(illuminant, in, xyz);
  XYZtoLuv(illuminant, xyz, out);
}

void CColor::LuvToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  LuvToXYZ(illuminant, in, xyz);
  XYZToLinearRGB(extendedRange, illuminant, xyz, out);
}

void CColor::SRGBToLuv(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  Decode(gamma22, extendedRange, in, linear);
  LinearRGBToLuv(illuminant, linear, out);
}

void CColor::LuvToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  LuvToLinearRGB(extendedRange, illuminant, in, linear);
  Encode(gamma22, extendedRange, linear, out);
}

void CColor::LuvToLChuv(const Vec3& in, Vec3& out) {
  out = Vec3(in.x, std::sqrt(in.y * in.y + in.z * in.z), std::atan2(in.z, in.y));
}

float CColor::LChuvSaturation(const Vec3& in) { return LChSaturation(in); }

void CColor::LimitLuvChroma(Vec3& luv) {
  const float maximum = CLUVMaximumChromaMap::MaxChromaForLH(luv);
  const float chroma = std::sqrt(luv.y * luv.y + luv.z * luv.z);
  if (chroma > maximum) {
    const float k = maximum / chroma;
    luv.y *= k;
    luv.z *= k;
  }
}

// ===================================================================== Lightness from luminance

void CColor::LinearYToLXX(float Y, float& out) { out = std::fmax(1.16f * CIEF(Y) - 0.16f, 0.0f); }

void CColor::LinearRGBToLXX(const Vec3& in, float& out) {
  // Always the D65 weights: this lightness is a property of the sRGB value, not of a chosen white.
  LinearYToLXX(Dot(in, RGBLuminanceVec3(false, false, D65)), out);
}

void CColor::LXXToLinearY(float L, float& out) { out = CIEFInverse((L + 0.16f) / 1.16f); }

void CColor::SRGBToLXX(bool gamma22, bool extendedRange, const Vec3& in, float& out) {
  Vec3 linear;
  Decode(gamma22, extendedRange, in, linear);
  LinearRGBToLXX(linear, out);
}

void CColor::SRGBYToLXX(bool gamma22, float Y, float& out) { LinearYToLXX(Decode(gamma22, Y), out); }

void CColor::LXXToSRGBY(bool gamma22, float L, float& out) {
  float Y;
  LXXToLinearY(L, Y);
  out = Encode(gamma22, Y);
}

// ===================================================================== Yxy

void CColor::XYZToYxy(const Vec3& in, Vec3& out) {
  const float s = in.x + in.y + in.z;
  const float k = s > 0.0f ? 1.0f / s : 0.0f;
  out = Vec3(in.y, in.x * k, in.y * k);
}

void CColor::YxyToXYZ(const Vec3& in, Vec3& out) {
  const float Y = in.x;
  const float x = in.y;
  const float y = in.z;
  // y = 0 has no luminance: the colour is black (as in the GPU version), not a blue of Z = 1 - x.
  const double q = y == 0.0f ? 0.0 : static_cast<double>(Y / y);
  out = Vec3(static_cast<float>(static_cast<double>(x) * q), Y,
             static_cast<float>(static_cast<double>(1.0f - x - y) * q));
}

void CColor::LinearRGBToYxy(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  LinearRGBToXYZ(illuminant, in, xyz);
  XYZToYxy(xyz, out);
}

void CColor::YxyToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  YxyToXYZ(in, xyz);
  XYZToLinearRGB(extendedRange, illuminant, xyz, out);
}

// ===================================================================== HSV, HSL, YIQ, YCbCr

void CColor::RGBToHSV(const Vec3& in, Vec3& out) {
  const float R = in.x, G = in.y, B = in.z;
  const float V = std::fmax(std::fmax(R, G), B);
  if (V == 0.0f) {
    out = Vec3(0.0f, 0.0f, V);
    return;
  }
  const float d = V - std::fmin(std::fmin(R, G), B);
  if (d == 0.0f) {
    out = Vec3(0.0f, 0.0f, V);
    return;
  }
  const float S = d / V;
  float H;
  if (R == V) {
    H = (G - B) / (6.0f * d);
  } else if (G == V) {
    H = (B - R) / (6.0f * d) + 0.33333334f;
  } else {
    H = (R - G) / (6.0f * d) + 0.6666667f;
  }
  if (H < 0.0f) H += 1.0f;
  if (H > 1.0f) H -= 1.0f;
  out = Vec3(H, S, V);
}

void CColor::HSVToRGB(const Vec3& in, Vec3& out) {
  const float H = in.x, S = in.y, V = in.z;
  if (S == 0.0f) {
    out = Vec3(V, V, V);
    return;
  }
  float h = 6.0f * H;
  if (h == 6.0f) h = 0.0f;
  const float i = std::floor(h);
  const float f = h - i;
  const float p = (1.0f - S) * V;
  const float q = (1.0f - S * f) * V;
  const float t = (1.0f - (1.0f - f) * S) * V;
  switch (static_cast<int>(i)) {
    case 0: out = Vec3(V, t, p); break;
    case 1: out = Vec3(q, V, p); break;
    case 2: out = Vec3(p, V, t); break;
    case 3: out = Vec3(p, q, V); break;
    case 4: out = Vec3(t, p, V); break;
    default: out = Vec3(V, p, q); break;
  }
}

void CColor::RGBToHSL(const Vec3& in, Vec3& out) {
  const float R = in.x, G = in.y, B = in.z;
  const float maximum = std::fmax(std::fmax(R, G), B);
  const float minimum = std::fmin(std::fmin(R, G), B);
  float H = 0.0f, S = 0.0f;
  const float L = (maximum + minimum) / 2.0f;
  if (minimum < maximum) {
    const float d = maximum - minimum;
    S = d / (1.0f - std::fabs(maximum + minimum - 1.0f));
    if (R == maximum) {
      H = (G - B) / d;
    } else if (G == maximum) {
      H = (B - R) / d + 2.0f;
    } else {
      H = (R - G) / d + 4.0f;
    }
    H = (H < 0.0f ? H + 6.0f : H) * 0.16666667f;
  }
  out = Clamp(Vec3(H, S, L), 0.0f, 1.0f);
}

void CColor::HSLToRGB(const Vec3& in, Vec3& out) {
  const float H = in.x, S = in.y, L = in.z;
  const Vec3 k = Mod(Vec3(6.0f * H, 6.0f * H + 4.0f, 6.0f * H + 2.0f), 6.0f);
  const float span = 1.0f - std::fabs(2.0f * L - 1.0f);
  auto channel = [&](float kc) {
    const float c = ClampScalar(std::fabs(kc - 3.0f) - 1.0f, 0.0f, 1.0f);
    return L + (c - 0.5f) * span * S;
  };
  out = Clamp(Vec3(channel(k.x), channel(k.y), channel(k.z)), 0.0f, 1.0f);
}

void CColor::RGBToYIQ(const Vec3& in, Vec3& out) {
  static const Mat3 matrix(0.299f, 0.587f, 0.114f,             //
                           0.595716f, -0.274453f, -0.321263f,  //
                           0.211456f, -0.522591f, 0.311135f);
  out = matrix * in;
}

void CColor::YIQToRGB(const Vec3& in, Vec3& out) {
  static const Mat3 matrix(1.0f, 0.9563f, 0.621f,     //
                           1.0f, -0.2721f, -0.6474f,  //
                           1.0f, -1.107f, 1.7047f);
  out = matrix * in;
}

void CColor::SRGBToYCbCr(const Vec3& in, Vec3& out) {
  static const Mat3 matrix(0.299f, 0.587f, 0.114f,   //
                           -0.169f, -0.331f, 0.5f,   //
                           0.5f, -0.419f, -0.081f);
  out = matrix * in;
}

void CColor::YCbCrToSRGB(const Vec3& in, Vec3& out) {
  static const Mat3 matrix(1.0f, 0.0f, 1.402f,      //
                           1.0f, -0.344f, -0.714f,  //
                           1.0f, 1.772f, 0.0f);
  out = matrix * in;
}

// ===================================================================== Luminance helpers

void CColor::LinearRGBToLinearY(bool extendedRange, EIlluminant illuminant, const Vec3& in, float& out) {
  const float Y = Dot(in, RGBLuminanceVec3(false, extendedRange, illuminant));
  out = extendedRange ? Y : ClampScalar(Y, 0.0f, 1.0f);
}

void CColor::SRGBToLinearY(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                           float& out) {
  Vec3 linear;
  Decode(gamma22, extendedRange, in, linear);
  LinearRGBToLinearY(extendedRange, illuminant, linear, out);
}

void CColor::SRGBToNonlinearY(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                              float& out) {
  float Y;
  SRGBToLinearY(gamma22, extendedRange, illuminant, in, Y);
  out = Encode(gamma22, Y);
}

void CColor::LinearRGBToNonlinearY(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                                   float& out) {
  float Y;
  LinearRGBToLinearY(extendedRange, illuminant, in, Y);
  out = Encode(gamma22, Y);
}

void CColor::YToXYZ(EIlluminant illuminant, float Y, Vec3& out) { out = XYZReference(illuminant) * Y; }

void CColor::XYZtoXYZWithModifiedY(EIlluminant illuminant, const Vec3& in, float Y, Vec3& out) {
  if (Y == 0.0f) {
    out = Vec3(0.0f, 0.0f, 0.0f);
  } else if (in.y == 0.0f) {
    YToXYZ(illuminant, Y, out);
  } else {
    const float k = Y / in.y;
    out = Vec3(in.x * k, Y, in.z * k);
  }
}

// ===================================================================== Component-wise helpers

Vec3 CColor::Abs(const Vec3& in) { return Vec3(std::fabs(in.x), std::fabs(in.y), std::fabs(in.z)); }

Vec3 CColor::Mod(const Vec3& in, float m) {
  auto mod = [m](float v) { return v - m * std::floor(v / m); };
  return Vec3(mod(in.x), mod(in.y), mod(in.z));
}

Vec3 CColor::Clamp(const Vec3& in, float low, float high) {
  return Vec3(ClampScalar(in.x, low, high), ClampScalar(in.y, low, high), ClampScalar(in.z, low, high));
}

// ===================================================================== LMS and IPT matrices

const Mat3& CColor::XYZToLMSMatrix(EIlluminant illuminant) {
  static const Mat3 d50(0.38978434f, 0.6891114f, -0.078694135f,  //
                        -0.2297845f, 1.183269f, 0.04640515f,      //
                        0.0f, 0.0f, 1.2118129f);
  static const Mat3 d65(0.40023273f, 0.70758355f, -0.08080492f,  //
                        -0.2263011f, 1.1653315f, 0.045701288f,   //
                        0.0f, 0.0f, 0.918417f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LMSToXYZMatrix(EIlluminant illuminant) {
  static const Mat3 d50(1.9098477f, -1.1122478f, 0.16661209f,     //
                        0.3708823f, 0.62912434f, -0.000006647009f,  //
                        0.0f, 0.0f, 0.8251883f);
  // The inverse of the D65 XYZ to LMS matrix. (The classic Hunt-Pointer-Estevez inverse, which is not
  // normalised to the white, would bring IPT back to XYZ up to 25 % off in Display P3 blue.)
  static const Mat3 d65(1.85997498f, -1.12936759f, 0.219844237f,  //
                        0.361197114f, 0.638807833f, -0.00000852993981f,  //
                        0.0f, 0.0f, 1.08882999f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LinearRGBToLMSMatrix(EIlluminant illuminant) {
  static const Mat3 d50(0.32220912f, 0.63645995f, 0.04134104f,  //
                        0.163726f, 0.76428443f, 0.07198976f,     //
                        0.016883219f, 0.11767248f, 0.8654444f);
  static const Mat3 d65(0.31400013f, 0.6395123f, 0.0464976f,     //
                        0.15537867f, 0.75791675f, 0.086704716f,  //
                        0.017756583f, 0.10946795f, 0.87277544f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LMSToLinearRGBMatrix(EIlluminant illuminant) {
  static const Mat3 d50(5.3854785f, -4.502832f, 0.11729983f,  //
                        -1.158627f, 2.2941227f, -0.13548474f,  //
                        0.05247511f, -0.22408584f, 1.171609f);
  static const Mat3 d65(5.4719543f, -4.641601f, 0.16959225f,   //
                        -1.125201f, 2.2930684f, -0.1678561f,    //
                        0.029801797f, -0.19317292f, 1.1633731f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LinearDisplayP3ToLMSMatrix(EIlluminant illuminant) {
  static const Mat3 d50(0.36708203f, 0.5875501f, 0.045407552f,   //
                        0.16698918f, 0.75396943f, 0.079055965f,  //
                        -0.0012724034f, 0.05076284f, 0.95014614f);
  static const Mat3 d65(0.35679895f, 0.59217024f, 0.051069297f,  //
                        0.15674406f, 0.7480503f, 0.09521254f,    //
                        -0.0000016811756f, 0.04144024f, 0.95822114f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LMSToLinearDisplayP3Matrix(EIlluminant illuminant) {
  static const Mat3 d50(4.2240996f, -3.2966146f, 0.072421506f,  //
                        -0.94142044f, 2.0684984f, -0.1271168f,   //
                        0.055953443f, -0.11492563f, 1.0593581f);
  static const Mat3 d65(4.3011494f, -3.410945f, 0.10969082f,     //
                        -0.90623873f, 2.0628831f, -0.15667717f,  //
                        0.03919969f, -0.08922074f, 1.0503765f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LMSToIPTMatrix() {
  static const Mat3 matrix(0.4f, 0.4f, 0.2f,          //
                           4.455f, -4.851f, 0.396f,   //
                           0.8056f, 0.3572f, -1.1628f);
  return matrix;
}

const Mat3& CColor::IPTToLMSMatrix() {
  static const Mat3 matrix(1.0f, 0.097568944f, 0.20522647f,   //
                           1.0f, -0.11387651f, 0.13321717f,   //
                           1.0f, 0.03261511f, -0.6768873f);
  return matrix;
}

const Mat3& CColor::ICtCpCrosstalkMatrix() {
  static const Mat3 matrix(0.92f, 0.04f, 0.04f,  //
                           0.04f, 0.92f, 0.04f,  //
                           0.04f, 0.04f, 0.92f);
  return matrix;
}

const Mat3& CColor::LinearRGBToLMSForICtCpMatrix(EIlluminant illuminant) {
  static const Mat3 d50(0.30365676f, 0.6208215f, 0.075531125f,  //
                        0.16419162f, 0.733307f, 0.102502f,      //
                        0.034969967f, 0.16428846f, 0.8007421f);
  static const Mat3 d65(0.2958055f, 0.6230467f, 0.081157f,       //
                        0.15621865f, 0.72724265f, 0.116539255f,  //
                        0.03511121f, 0.15660769f, 0.80828154f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LMSForICtCpToLinearRGBMatrix(EIlluminant illuminant) {
  static const Mat3 d50(6.0744104f, -5.1623073f, 0.08784324f,  //
                        -1.3620766f, 2.561503f, -0.19941504f,  //
                        0.0141762905f, -0.30009598f, 1.2859194f);
  static const Mat3 d65(6.172679f, -5.3199987f, 0.14726625f,    //
                        -1.3240935f, 2.5603046f, -0.23620057f,  //
                        -0.011588875f, -0.2649732f, 1.2765604f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LinearDisplayP3ToLMSForICtCpMatrix(EIlluminant illuminant) {
  static const Mat3 d50(0.34434414f, 0.57273537f, 0.08294303f,  //
                        0.16826242f, 0.7191844f, 0.112553634f,  //
                        0.020192238f, 0.1003626f, 0.879113f);
  static const Mat3 d65(0.33452472f, 0.57637626f, 0.0891211f,   //
                        0.15847643f, 0.7135507f, 0.12796715f,   //
                        0.020540174f, 0.09173384f, 0.88741475f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LMSForICtCpToLinearDisplayP3Matrix(EIlluminant illuminant) {
  static const Mat3 d50(4.754662f, -3.791602f, 0.036846805f,    //
                        -1.1152488f, 2.3051133f, -0.18990363f,  //
                        0.018111419f, -0.17607194f, 1.1583437f);
  static const Mat3 d65(4.8422203f, -3.9215236f, 0.079198785f,  //
                        -1.0752696f, 2.2987323f, -0.22349526f,  //
                        -0.0009256527f, -0.14685744f, 1.1481389f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::LinearDisplayP3ToXYZMatrix(EIlluminant illuminant) {
  static const Mat3 d50(0.51512f, 0.29198f, 0.1571f,    //
                        0.2412f, 0.69225f, 0.06657f,    //
                        -0.00105f, 0.04189f, 0.78407f);
  static const Mat3 d65(0.48661506f, 0.26570842f, 0.19811705f,  //
                        0.22900409f, 0.6917502f, 0.079260424f,  //
                        -0.0000018305145f, 0.04512138f, 1.04334f);
  return Pick(illuminant, d50, d65);
}

const Mat3& CColor::XYZToLinearDisplayP3Matrix(EIlluminant illuminant) {
  static const Mat3 d50(2.4039984f, -0.98990643f, -0.39763042f,  //
                        -0.8422597f, 1.7988461f, 0.016031504f,   //
                        0.048218217f, -0.09743143f, 1.2740071f);
  static const Mat3 d65(2.4933612f, -0.9314588f, -0.40269667f,   //
                        -0.8295389f, 1.7627028f, 0.023609964f,   //
                        0.03587949f, -0.076233335f, 0.95743847f);
  return Pick(illuminant, d50, d65);
}

const Vec3& CColor::LinearDisplayP3LuminanceVec3(EIlluminant illuminant) {
  static const Vec3 d50(0.2412f, 0.69225f, 0.06657f);
  static const Vec3 d65(0.22900409f, 0.6917502f, 0.079260424f);
  return IsD50(illuminant) ? d50 : d65;
}

// ===================================================================== LMS and IPT conversions

void CColor::SRGBToLMS(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  SRGBToXYZ(gamma22, extendedRange, illuminant, in, xyz);
  out = XYZToLMSMatrix(illuminant) * xyz;
}

void CColor::XYZToIPT(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  out = LMSToIPTMatrix() * SignedPower(XYZToLMSMatrix(illuminant) * in, 0.43f);
}

void CColor::IPTToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  out = LMSToXYZMatrix(illuminant) * SignedPower(IPTToLMSMatrix() * in, 2.325581f);
}

void CColor::LinearRGBToIPT(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  out = LMSToIPTMatrix() * SignedPower(LinearRGBToLMSMatrix(illuminant) * in, 0.43f);
}

void CColor::IPTToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  const Vec3 rgb = LMSToLinearRGBMatrix(illuminant) * SignedPower(IPTToLMSMatrix() * in, 2.325581f);
  out = extendedRange ? rgb : Clamp(rgb, 0.0f, 1.0f);
}

void CColor::LinearDisplayP3ToIPT(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  LinearDisplayP3ToXYZ(illuminant, in, xyz);
  XYZToIPT(illuminant, xyz, out);
}

void CColor::IPTToLinearDisplayP3(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  IPTToXYZ(illuminant, in, xyz);
  XYZToLinearDisplayP3(illuminant, xyz, out);
}

void CColor::SRGBToIPT(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  Decode(gamma22, extendedRange, in, linear);
  LinearRGBToIPT(illuminant, linear, out);
}

void CColor::IPTToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  IPTToLinearRGB(extendedRange, illuminant, in, linear);
  Encode(gamma22, extendedRange, linear, out);
}

void CColor::DisplayP3ToIPT(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  DisplayP3ToXYZ(gamma22, illuminant, in, xyz);
  XYZToIPT(illuminant, xyz, out);
}

void CColor::IPTToDisplayP3(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  IPTToXYZ(illuminant, in, xyz);
  XYZToDisplayP3(gamma22, illuminant, xyz, out);
}

void CColor::IPTToICH(const Vec3& in, Vec3& out) {
  out = Vec3(in.x, std::sqrt(in.y * in.y + in.z * in.z), std::atan2(in.y, in.z));
}

void CColor::ICHToIPT(const Vec3& in, Vec3& out) {
  out = Vec3(in.x, in.y * std::sin(in.z), in.y * std::cos(in.z));
}

void CColor::IPTToXXH(const Vec3& in, float& hue) { hue = std::atan2(in.y, in.z); }

void CColor::LinearRGBToICH(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 ipt;
  LinearRGBToIPT(illuminant, in, ipt);
  IPTToICH(ipt, out);
}

void CColor::ICHToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 ipt;
  ICHToIPT(in, ipt);
  IPTToLinearRGB(extendedRange, illuminant, ipt, out);
}

float CColor::ICHSaturation(const Vec3& in) { return LChSaturation(in); }

float CColor::IPTSaturation(const Vec3& in) {
  const float q = in.y * in.y + in.z * in.z;
  return q > 0.0f ? std::sqrt(q) / std::sqrt(in.x * in.x + q) : 0.0f;
}

void CColor::LinearYToIXX(float Y, float& out) { out = std::pow(Y, 0.43f); }

// ===================================================================== PQ and ICtCp

float CColor::PQEOTFInverse(float Y) {
  const float a = std::pow(Y * 0.0001f, 0.15930176f);
  return std::pow((2413.0f * a + 107.0f) / (2392.0f * a + 128.0f), 78.84375f);
}

float CColor::PQEOTF(float E) {
  const float p = std::pow(E, 0.012683313f);
  const float numerator = std::fmax(p - 0.8359375f, 0.0f);
  return std::pow(numerator / (18.8515625f - 18.6875f * p), 6.277395f) * 10000.0f;
}

void CColor::LMSForICtCpToICtCp(float exposure, Vec3 lms, Vec3& out) {
  lms *= std::pow(2.0f, exposure) * 203.0f;
  const Vec3 limited = Clamp(lms, 0.0f, 10000.0f);
  const Vec3 encoded(PQEOTFInverse(limited.x), PQEOTFInverse(limited.y), PQEOTFInverse(limited.z));
  out = LMSPrimeToICtCpMatrix() * encoded;
}

void CColor::ICtCpToLMSForICtCp(const Vec3& in, Vec3& out) {
  const Vec3 encoded = ICtCpToLMSPrimeMatrix() * in;
  out = Vec3(PQEOTF(encoded.x), PQEOTF(encoded.y), PQEOTF(encoded.z)) * 0.0049261083f;
}

void CColor::LinearRGBToICtCp(float exposure, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  LMSForICtCpToICtCp(exposure, LinearRGBToLMSForICtCpMatrix(illuminant) * in, out);
}

void CColor::LinearDisplayP3ToICtCp(float exposure, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  LMSForICtCpToICtCp(exposure, LinearDisplayP3ToLMSForICtCpMatrix(illuminant) * in, out);
}

void CColor::ICtCpToLinearRGB(bool, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 lms;
  ICtCpToLMSForICtCp(in, lms);
  out = Clamp(LMSForICtCpToLinearRGBMatrix(illuminant) * lms, 0.0f, 1.0f);
}

void CColor::ICtCpToLinearDisplayP3(bool, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 lms;
  ICtCpToLMSForICtCp(in, lms);
  out = Clamp(LMSForICtCpToLinearDisplayP3Matrix(illuminant) * lms, 0.0f, 1.0f);
}

void CColor::SRGBToICtCp(float exposure, bool gamma22, bool extendedRange, EIlluminant illuminant,
                         const Vec3& in, Vec3& out) {
  Vec3 linear;
  Decode(gamma22, extendedRange, in, linear);
  LinearRGBToICtCp(exposure, illuminant, linear, out);
}

void CColor::DisplayP3ToICtCp(float exposure, bool gamma22, bool extendedRange, EIlluminant illuminant,
                              const Vec3& in, Vec3& out) {
  Vec3 linear;
  Decode(gamma22, extendedRange, in, linear);
  LinearDisplayP3ToICtCp(exposure, illuminant, linear, out);
}

void CColor::ICtCpToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                         Vec3& out) {
  Vec3 linear;
  ICtCpToLinearRGB(false, illuminant, in, linear);
  Encode(gamma22, extendedRange, linear, out);
}

void CColor::ICtCpToDisplayP3(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                              Vec3& out) {
  Vec3 linear;
  ICtCpToLinearDisplayP3(false, illuminant, in, linear);
  Encode(gamma22, extendedRange, linear, out);
}

// ===================================================================== Display P3

void CColor::DisplayP3ToXYZ(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  Decode(gamma22, false, in, linear);
  LinearDisplayP3ToXYZ(illuminant, linear, out);
}

void CColor::XYZToDisplayP3(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear;
  XYZToLinearDisplayP3(illuminant, in, linear);
  // The result is limited to [0, 1]; a component below gamut is 0 before the curve, so that the 2.2 power
  // of a slightly negative value (rounding at the gamut's edge) cannot give a NaN.
  auto channel = [gamma22](float x) { return x > 0.0f ? ClampScalar(Encode(gamma22, x), 0.0f, 1.0f) : 0.0f; };
  out = Vec3(channel(linear.x), channel(linear.y), channel(linear.z));
}

void CColor::LinearDisplayP3ToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  out = LinearDisplayP3ToXYZMatrix(illuminant) * in;
}

void CColor::XYZToLinearDisplayP3(EIlluminant illuminant, const Vec3& in, Vec3& out) {
  out = XYZToLinearDisplayP3Matrix(illuminant) * in;
}

void CColor::LinearDisplayP3ToDisplayP3(bool gamma22, const Vec3& in, Vec3& out) {
  Encode(gamma22, false, in, out);
}

void CColor::DisplayP3ToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                             Vec3& out) {
  Vec3 xyz, linear;
  DisplayP3ToXYZ(gamma22, illuminant, in, xyz);
  XYZToLinearRGB(extendedRange, illuminant, xyz, linear);
  Encode(gamma22, extendedRange, linear, out);
}

void CColor::SRGBToDisplayP3(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                             Vec3& out) {
  Vec3 xyz;
  SRGBToXYZ(gamma22, extendedRange, illuminant, in, xyz);
  XYZToDisplayP3(gamma22, illuminant, xyz, out);
}

void CColor::DisplayP3ToLab(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  DisplayP3ToXYZ(gamma22, illuminant, in, xyz);
  XYZtoLab(illuminant, xyz, out);
}

void CColor::LabToDisplayP3(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz;
  LabToXYZ(illuminant, in, xyz);
  XYZToDisplayP3(gamma22, illuminant, xyz, out);
}

void CColor::LinearDisplayP3ToLinearY(EIlluminant illuminant, const Vec3& in, float& out) {
  out = ClampScalar(Dot(in, LinearDisplayP3LuminanceVec3(illuminant)), 0.0f, 1.0f);
}

void CColor::DisplayP3ToLinearY(bool gamma22, EIlluminant illuminant, const Vec3& in, float& out) {
  Vec3 linear;
  Decode(gamma22, false, in, linear);
  LinearDisplayP3ToLinearY(illuminant, linear, out);
}

void CColor::DisplayP3ToDisplayP3Y(bool gamma22, bool, EIlluminant illuminant, const Vec3& in, float& out) {
  float Y;
  DisplayP3ToLinearY(gamma22, illuminant, in, Y);
  out = ClampScalar(Encode(gamma22, Y), 0.0f, 1.0f);
}

// ===================================================================== Extended-range sRGB

void CColor::ExtendedRangeSRGBToLab(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 linear, xyz;
  Decode(gamma22, true, in, linear);
  LinearRGBToXYZ(D50, linear, xyz);
  XYZtoLab(illuminant, xyz, out);
}

void CColor::LabToExtendedRangeSRGB(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out) {
  Vec3 xyz, linear;
  LabToXYZ(illuminant, in, xyz);
  XYZToLinearRGB(true, D50, xyz, linear);
  Encode(gamma22, true, linear, out);
}

// ===================================================================== Chromatic adaptation

Mat3 CColor::ChromaticAdaptationMatrix(const Vec3& sourceWhite, const Vec3& destinationWhite) {
  const Mat3& bradford = BradfordMatrix();
  const Vec3 source = bradford * sourceWhite;
  const Vec3 destination = bradford * destinationWhite;
  const Mat3 scale(destination.x / source.x, 0.0f, 0.0f,  //
                   0.0f, destination.y / source.y, 0.0f,  //
                   0.0f, 0.0f, destination.z / source.z);
  return BradfordInverseMatrix() * scale * bradford;
}

}  // namespace QV::Foundation
