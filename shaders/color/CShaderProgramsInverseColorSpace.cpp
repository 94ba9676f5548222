#include "shaders/color/CShaderProgramsInverseColorSpace.h"

#include <string>

#include "foundation/CColor.h"
#include "foundation/CLog.h"

namespace QV::Shaders {

using QV::Foundation::CColor;
using QV::Foundation::CLog;
using QV::Graphics::CSource;

namespace {

// The GLSL name suffix of the target space ("RGB" / "DisplayP3"), or nullptr (and a log line) when the
// space has no name.
const char* Target(EColorSpace colorSpace, const char* function) {
  switch (colorSpace) {
    case EColorSpace::SRGB:
      return "RGB";
    case EColorSpace::DisplayP3:
      return "DisplayP3";
  }
  CLog::Format("Shader text: %s has no colour space %d; no function written", function,
               static_cast<int>(colorSpace));
  return nullptr;
}

const CSource& FromXYZ(EColorSpace colorSpace, EIlluminant illuminant) {
  return colorSpace == EColorSpace::SRGB ? CShaderProgramsColorSpace::XYZToLinearRGBMat3(illuminant)
                                         : CShaderProgramsColorSpace::XYZToLinearDisplayP3Mat3(illuminant);
}

}  // namespace

CSource CShaderProgramsInverseColorSpace::FragmentShaderFunctionLabToXXX(EColorSpace colorSpace, bool nonlinear,
                                                                         EIlluminant illuminant) {
  const char* target = Target(colorSpace, "FragmentShaderFunctionLabToXXX");
  if (target == nullptr) return {};
  const std::string matrix = std::string("xyzToLinear") + target;
  CSource text;
  // The cube is a product, not pow(): pow of a negative base (a strongly negative a* or b*) is undefined,
  // and mix() would carry its NaN into the other branch.
  text << "vec3 labTo" << target << "(vec3 lab)\n{\n"
       << "    const float k0 = 1.0 / 1.16;\n"
          "    const float k1 = 1.0 / 5.0;\n"
          "    const float k2 = 1.0 / 2.0;\n"
          "    float fy = (lab.x + 0.16) * k0;\n"
          "    vec3 temp0 = vec3(lab.y * k1 + fy, fy, fy - lab.z * k2);\n"
          "    vec3 temp1 = temp0 * temp0 * temp0;\n"
          "    const float k3 = 1.0 / 7.787;\n"
          "    const float k4 = 16.0 / 116.0;\n"
          "    vec3 t = mix((temp0 - k4) * k3, temp1, step(vec3(0.008856), temp1));\n"
       << CShaderProgramsColorSpace::XYZReferenceStr(illuminant) << "    vec3 xyz = t * reference;\n"
       << FromXYZ(colorSpace, illuminant) << "    vec3 rgb = xyz * " << matrix << ";\n";
  if (nonlinear)
    text << "    return linearToNonlinearToneCurve(rgb);\n}\n";
  else
    text << "    return rgb;\n}\n";
  return text;
}

CSource CShaderProgramsInverseColorSpace::FragmentShaderFunctionLuvToRGB(EColorSpace colorSpace, bool nonlinear,
                                                                         EIlluminant illuminant) {
  const char* target = Target(colorSpace, "FragmentShaderFunctionLuvToRGB");
  if (target == nullptr) return {};
  CColor::Vec2 white(0.0f, 0.0f);
  CColor::ReferenceUV(false, illuminant == EIlluminant::D50 ? CColor::D50 : CColor::D65, white);
  CSource text;
  text << "vec3 luvTo" << target << "(vec3 luv)\n{\n"
       << "    if (luv.x == 0.0)\n"
          "        return vec3(0.0);\n"
          "    luv *= 100.0;\n"
          "    float y = (luv.x + 16.0) * 0.00862068965517;\n"
          "    float k0 = y * y * y;\n"
          "    float Y = k0 >= 0.008856 ? k0 : (y - 0.137931) * 0.128419;\n"
          "    float k2 = 1.0 / (13.0 * luv.x);\n"
          "    float uPrime = luv.y * k2 + "
       << white.x << ";\n"
       << "    float vPrime = luv.z * k2 + " << white.y << ";\n"
       << "    float X = -(9.0 * Y * uPrime) / ((uPrime - 4.0) * vPrime - uPrime * vPrime);\n"
          "    float Z = (9.0 * Y - 15.0 * vPrime * Y - vPrime * X) / (3.0 * vPrime);\n"
          "    vec3 xyz = vec3(X, Y, Z);\n"
       << FromXYZ(colorSpace, illuminant) << "    vec3 rgb = xyz * xyzToLinear" << target << ";\n";
  if (nonlinear)
    text << "    return linearToNonlinearToneCurve(rgb);\n}\n";
  else
    text << "    return rgb;\n}\n";
  return text;
}

CSource CShaderProgramsInverseColorSpace::FragmentShaderFunctionRGBYToLXX(bool nonlinear) {
  CSource text;
  text << "float rgbyToLXX(float y)\n{\n";
  if (nonlinear) text << "    y = nonlinearToLinearToneCurve(y);\n";
  // The power is taken of at least the threshold, so that mix() never evaluates it on a negative value.
  text << "    float f = mix(7.787 * y + 0.137931, pow(max(y, 0.008856), 0.333333), step(0.008856, y));\n"
          "    return 1.16 * f - 0.16;\n"
          "}\n";
  return text;
}

}  // namespace QV::Shaders
