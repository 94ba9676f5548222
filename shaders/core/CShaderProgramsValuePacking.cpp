#include "shaders/core/CShaderProgramsValuePacking.h"

#include <cmath>

#include "foundation/CLog.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Math::CVector2;

namespace {

// The powers of 256 and the largest codes as exact literals: the builder's float output keeps only six
// significant digits.
const char* const kPowers[] = {"1.0", "256.0", "65536.0", "16777216.0"};
const char* const kLargest[] = {"", "255.0", "65535.0", "16777215.0", "4294967295.0"};
const char* const kVectors[] = {"", "float", "vec2", "vec3", "vec4"};

bool Plain(const CVector2<float>& range) {
  return (range.x == 0.0f && range.y == 1.0f) || range.y - range.x == 0.0f;
}

// A scaling range must give finite numbers in the text.
bool Writable(const char* writer, const CVector2<float>& range) {
  const float width = range.y - range.x;
  if (std::isfinite(range.x) && std::isfinite(width) && std::isfinite(1.0f / width)) return true;
  CLog::Format("%s: refused a range whose bounds or width are not finite numbers; no text", writer);
  return false;
}

// The statement mapping v (float or vec2) from the range onto [0, 1].
void ScaleIn(CSource& text, const CVector2<float>& range) {
  text << "    v = clamp((v - " << range.x << ") * " << 1.0f / (range.y - range.x) << ", 0.0, 1.0);\n";
}

}  // namespace

CVector2<float> CShaderProgramsValuePacking::PackRange(int bytes, float range) {
  const double m = std::trunc(std::pow(2.0, 4.0 * bytes - 1.0) - 1.0);
  const double r = range;
  return CVector2<float>(static_cast<float>(-r), static_cast<float>(r + r / m));
}

CSource CShaderProgramsValuePacking::PackFloatToBytes(int bytes, const CVector2<float>& range,
                                                      const std::string& suffix) {
  const bool plain = Plain(range);
  if (bytes < 2 || bytes > 4) {
    if (!plain) {
      CLog::Format("PackFloatToBytes: no scaling form for %s bytes; no text", std::to_string(bytes).c_str());
      return CSource();
    }
    bytes = 4;
  }
  if (!plain && !Writable("PackFloatToBytes", range)) return CSource();
  const std::string n = std::to_string(bytes);
  CSource text;
  text << kVectors[bytes] << (plain ? " packFloatToBytes" : " scaleAndPackFloatToBytes") << n << suffix
       << "(float v)\n{\n";
  if (!plain) ScaleIn(text, range);
  text << "    float k = floor(v * " << kLargest[bytes] << ");\n";
  for (int i = bytes - 1; i >= 1; --i) {
    text << "    float b" << (bytes - 1 - i) << " = floor(k / " << kPowers[i] << ");\n"
         << "    k = k - b" << (bytes - 1 - i) << " * " << kPowers[i] << ";\n";
  }
  text << "    float b" << (bytes - 1) << " = floor(k);\n    return " << kVectors[bytes] << "(";
  for (int i = 0; i < bytes; ++i) text << (i > 0 ? ", b" : "b") << i;
  text << ") * (1.0 / 255.0);\n}\n";
  return text;
}

CSource CShaderProgramsValuePacking::UnpackBytesToFloat(int bytes, const CVector2<float>& range,
                                                        const std::string& suffix) {
  if (bytes < 2 || bytes > 3) bytes = 4;
  const bool plain = Plain(range);
  if (!plain && !Writable("UnpackBytesToFloat", range)) return CSource();
  const std::string n = std::to_string(bytes);
  CSource text;
  text << "float " << (plain ? "unpackBytes" : "unpackAndScaleBytes") << n << "ToFloat" << suffix << "("
       << kVectors[bytes] << " v)\n{\n    float value = dot(floor(v * 255.0), " << kVectors[bytes] << "(";
  for (int i = bytes - 1; i >= 0; --i) text << kPowers[i] << (i > 0 ? ", " : "");
  text << ")) * (1.0 / " << kLargest[bytes] << ");\n";
  if (plain)
    text << "    return value;\n}\n";
  else
    text << "    return " << range.x << " + value * " << (range.y - range.x) << ";\n}\n";
  return text;
}

CSource CShaderProgramsValuePacking::PackVec2ToFourBytes(const CVector2<float>& range, const std::string& suffix) {
  const bool plain = Plain(range);
  if (!plain && !Writable("PackVec2ToFourBytes", range)) return CSource();
  CSource text;
  text << "vec4 " << (plain ? "packVec2ToBytes4" : "scaleAndPackVec2ToBytes4") << suffix << "(vec2 v)\n{\n";
  if (!plain) ScaleIn(text, range);
  text << "    vec2 k = floor(v * 65535.0);\n"
          "    vec2 high = floor(k / 256.0);\n"
          "    k = k - high * 256.0;\n"
          "    vec2 low = floor(k);\n"
          "    return vec4(high.x, low.x, high.y, low.y) * (1.0 / 255.0);\n}\n";
  return text;
}

CSource CShaderProgramsValuePacking::UnpackFourBytesToVec2(const CVector2<float>& range, const std::string& suffix) {
  const bool plain = Plain(range);
  if (!plain && !Writable("UnpackFourBytesToVec2", range)) return CSource();
  CSource text;
  text << "vec2 " << (plain ? "unpackBytes2ToFloat" : "unpackAndScaleBytes2ToFloat") << suffix << "(vec4 v)\n{\n"
       << "    vec2 value = vec2(dot(floor(v.xy * 255.0), vec2(256.0, 1.0)), dot(floor(v.zw * 255.0), vec2(256.0, "
          "1.0))) * (1.0 / 65535.0);\n";
  if (plain)
    text << "    return value;\n}\n";
  else
    text << "    return " << range.x << " + value * " << (range.y - range.x) << ";\n}\n";
  return text;
}

}  // namespace QV::Shaders
