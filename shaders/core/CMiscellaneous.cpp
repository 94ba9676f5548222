#include "shaders/core/CMiscellaneous.h"

#include <cmath>

namespace QV::Shaders {

using QV::Math::CVector4;

CVector4<double> CMiscellaneous::EncodeFloatToRGBA(double value, bool doubleRange) {
  const double scale = doubleRange ? 0.5 : 1.0;
  const double factors[4] = {scale, scale * 256.0, scale * 65536.0, scale * 16777216.0};
  double e[4];
  for (int i = 0; i < 4; ++i) {
    double whole = 0.0;
    e[i] = std::modf(factors[i] * value, &whole);
  }
  const double carried[4] = {e[0] - e[1] / 256.0, e[1] - e[2] / 256.0, e[2] - e[3] / 256.0, e[3]};
  double c[4];
  for (int i = 0; i < 4; ++i) c[i] = std::floor(255.0 * (carried[i] * (256.0 / 255.0)) + 0.5) / 255.0;
  return CVector4<double>(c[0], c[1], c[2], c[3]);
}

double CMiscellaneous::DecodeRGBAToFloat(const CVector4<double>& rgba, bool doubleRange) {
  const double channels[4] = {rgba.x, rgba.y, rgba.z, rgba.w};
  double weight = doubleRange ? std::ldexp(1.0, -7) : std::ldexp(1.0, -8);
  double value = 0.0;
  for (double c : channels) {
    value += std::floor(255.0 * c + 0.5) * weight;
    weight /= 256.0;
  }
  return value;
}

}  // namespace QV::Shaders
