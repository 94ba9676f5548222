#include "shaders/color/CShaderProgramsHKLightness.h"

namespace QV::Shaders {

using QV::Graphics::CSource;

CSource CShaderProgramsHKLightness::ShaderFunctionHKNVACLightness(bool factorOnly) {
  // The model's q(theta) coefficients times 13 * 0.134, and its 0.0872 K_Br term times 13, so that the
  // factor is 1 + (0.923591 - q) |delta|.
  const float k = 1.742f;
  const float cosines[4] = {-0.03017f * k, -0.04556f * k, -0.02667f * k, -0.00295f * k};
  const float sines[4] = {0.14592f * k, 0.05084f * k, -0.01900f * k, -0.00764f * k};
  CSource text;
  text << "float hKNVACLightness(vec3 luv)\n{\n"
       << "    if (luv.x == 0.0)\n        return " << (factorOnly ? "1.0" : "0.0") << ";\n"
       << "    float k1 = 1.0 / (13.0 * luv.x);\n"
          "    vec2 delta = luv.yz * k1;\n"
          "    float suv = length(delta);\n"
          "    float theta = atan(delta.y, delta.x);\n"
          "    float theta2 = 2.0 * theta;\n"
          "    float theta3 = 3.0 * theta;\n"
          "    float theta4 = 4.0 * theta;\n"
          "    float q = ("
       << -0.01585f * k << ")";
  const char* angles[4] = {"theta", "theta2", "theta3", "theta4"};
  for (int i = 0; i < 4; ++i) text << "\n        + (" << cosines[i] << " * cos(" << angles[i] << "))";
  for (int i = 0; i < 4; ++i) text << "\n        + (" << sines[i] << " * sin(" << angles[i] << "))";
  text << ";\n    float factor = 1.0f + (" << 13.0 * 0.0710455 << " - q) * suv;\n"
       << (factorOnly ? "    return factor;\n}\n" : "    return luv.x * factor;\n}\n");
  return text;
}

}  // namespace QV::Shaders
