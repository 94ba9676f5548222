#include "shaders/core/CShaderProgramsTextureReads.h"

#include <algorithm>
#include <utility>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;

namespace {

// vTexture0 always travels, so a limit below 1 means 1.
int EffectiveLimit(int maxTextureVaryings) { return std::max(maxTextureVaryings, 1); }

const char* NegativeOffset(bool vertical) { return vertical ? "0.0, -k" : "-k, 0.0"; }
const char* PositiveOffset(bool vertical) { return vertical ? "0.0, k" : "k, 0.0"; }

// The offset list entry, or false (after one log line) when the list is too short for the taps asked for.
bool OffsetAt(const std::vector<double>& offsets, long index, int n, double& offset) {
  if (index < 0 || index >= static_cast<long>(offsets.size())) {
    CLog::Format("Kernel sampling: %zu offsets are too few for %d taps; no text written", offsets.size(), n);
    return false;
  }
  offset = offsets[static_cast<std::size_t>(index)];
  return true;
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// What the reads of the taps beyond the varyings need: the declaration head ("type name"), the effective
// limit on varyings, the number of taps read from varyings, the centre varying and the reads at it -/+ k.
struct sFurtherTaps {
  std::string declaration;
  int limit = 0;
  int m = 0;
  std::string centre;
  std::string negativeRead;
  std::string positiveRead;
};

// What the reads of the taps beyond the varyings add to the centre coordinate for the taps at -k and +k.
struct sOffsetTexts {
  std::string negative;
  std::string positive;
};
// k along one axis (a float k).
sOffsetTexts AlongAxis(bool vertical) {
  return {std::string(" + vec2(") + NegativeOffset(vertical) + ")",
          std::string(" + vec2(") + PositiveOffset(vertical) + ")"};
}
// k in both dimensions (a vec2 k).
sOffsetTexts AlongVector() { return {" - k", " + k"}; }

// The vertex assignments of taps 1 ... m-1 (m = min(n, limit)), which come in pairs around base: before each
// pair its step line, given the tap and the pair's index counted from the outermost (n / 2 - 1 for the
// innermost), then the pair's tap at base + offsets.negative and the one at base + offsets.positive. An empty
// text when a step line cannot be written.
template <typename WriteStep>
CSource PairedTapAssignments(int n, int maxTextureVaryings, const std::string& prefix, const std::string& base,
                             const sOffsetTexts& offsets, WriteStep writeStep) {
  CSource text;
  if (n < 2) return text;
  const int m = std::min(n, EffectiveLimit(maxTextureVaryings));
  for (int i = 1; i < m; ++i) {
    const bool negative = i % 2 == 1;
    if (negative && !writeStep(text, i, static_cast<long>(n / 2 - (i + 1) / 2))) return CSource();
    text << "    " << prefix << i << " = " << base << (negative ? offsets.negative : offsets.positive) << ";\n";
  }
  return text;
}

// The reads of n taps: those that have a varying (1 to m - 1), then, when taps remain beyond them,
// writeFurther's, given the text and what their reads need. An empty text when writeFurther cannot write them.
template <typename WriteFurther>
CSource TapReads(int n, int unit, const std::string& name, const sOffsetTexts& offsetTexts, const std::string& type,
                 const std::string& swizzle, int maxTextureVaryings, const std::string& prefix,
                 WriteFurther writeFurther) {
  CSource text;
  if (n < 2) return text;
  const std::string call = CShaderProgramsTextureReads::TextureCall(unit);
  sFurtherTaps further;
  further.declaration = type + " " + name;
  further.limit = EffectiveLimit(maxTextureVaryings);
  further.m = std::min(n, further.limit);
  for (int i = 1; i < further.m; ++i)
    text << "    " << further.declaration << i << " = " << call << prefix << i << ")" << swizzle << ";\n";
  if (further.limit >= n) return text;
  further.centre = prefix + "0";
  further.negativeRead = call + further.centre + offsetTexts.negative + ")" + swizzle + ";\n";
  further.positiveRead = call + further.centre + offsetTexts.positive + ")" + swizzle + ";\n";
  if (!writeFurther(text, further)) return CSource();
  return text;
}

// Hands one channel list's three strings over to the caller's separate strings.
void TakeChannelStrings(CShaderProgramsTextureReads::sChannelStrings& from, std::string& type, std::string& swizzle,
                        std::string& readSwizzle) {
  type = std::move(from.type);
  swizzle = std::move(from.swizzle);
  readSwizzle = std::move(from.readSwizzle);
}

}  // namespace

std::string CShaderProgramsTextureReads::TextureCall(int unit) {
  const QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("Texture read: no device is current on this thread; the read is left out of the text");
    return {};
  }
  return device->FragmentShaderTextureCall(CSource(unit).Text());
}

std::string CShaderProgramsTextureReads::TargetOrTexture0(bool framebufferFetch) {
  if (framebufferFetch) return CShaderProgramsTables::FragmentShaderInputOutput();
  return TextureCall(0) + "vTexture0)";
}

CSource CShaderProgramsTextureReads::VertexShaderVaryingTextureSet(int n, bool vertical, int maxTextureVaryings,
                                                                   const std::string& prefix) {
  return PairedTapAssignments(
      n, maxTextureVaryings, prefix, "vTexture0", AlongAxis(vertical), [](CSource& text, int i, long) {
        text << (i == 1 ? "    float k = uInvTextureDimension;\n" : "    k += uInvTextureDimension;\n");
        return true;
      });
}

CSource CShaderProgramsTextureReads::VertexShaderVaryingTextureSet(int n, const std::vector<double>& offsets,
                                                                   bool vertical, const std::string& base,
                                                                   int maxTextureVaryings, const std::string& prefix) {
  return PairedTapAssignments(
      n, maxTextureVaryings, prefix, base, AlongAxis(vertical), [&](CSource& text, int i, long pair) {
        double offset = 0.0;
        if (!OffsetAt(offsets, pair, n, offset)) return false;
        text << (i == 1 ? "    float k = " : "    k = ") << offset << " * uInvTextureDimension;\n";
        return true;
      });
}

CSource CShaderProgramsTextureReads::FragmentShaderTextureReading(int n, int unit, std::string name, bool vertical,
                                                                  const std::string& type, const std::string& swizzle,
                                                                  int maxTextureVaryings, const std::string& prefix) {
  const auto writeFurther = [&](CSource& text, const sFurtherTaps& further) {
    const auto& [declaration, limit, m, centre, negativeRead, positiveRead] = further;

    // The remaining taps continue the pattern from the last varying, measured in texture space.
    const char* component = vertical ? ".y" : ".x";
    int c = 0;
    if (limit % 2 == 1) {
      // The last varying is a positive tap.
      text << "    float k = " << prefix << (m - 1) << component << " - " << centre << component << ";\n";
      c = m;
    } else {
      // The last varying is a negative tap whose positive partner is missing.
      text << "    float k = " << centre << component << " - " << prefix << (m - 1) << component << ";\n";
      text << "    " << declaration << m << " = " << positiveRead;
      c = m + 1;
    }
    for (; c < n; c += 2) {
      text << "    k += uInvTextureDimension;\n";
      text << "    " << declaration << c << " = " << negativeRead;
      text << "    " << declaration << (c + 1) << " = " << positiveRead;
    }
    return true;
  };
  return TapReads(n, unit, name, AlongAxis(vertical), type, swizzle, maxTextureVaryings, prefix, writeFurther);
}

CSource CShaderProgramsTextureReads::FragmentShaderTextureReading(int n, const std::vector<double>& offsets, int unit,
                                                                  std::string name, bool vertical,
                                                                  const std::string& type, const std::string& swizzle,
                                                                  int maxTextureVaryings, const std::string& prefix) {
  const auto writeFurther = [&](CSource& text, const sFurtherTaps& further) {
    const auto& [declaration, limit, m, centre, negativeRead, positiveRead] = further;
    const long h = static_cast<long>(offsets.size() / 2);
    long index = 0;
    int c = 0;
    if (limit % 2 == 1) {
      text << "    float k;\n";
      c = limit;
      index = h - limit / 2 - 1;
    } else {
      // The missing positive partner of the last varying tap, at its pair's offset.
      const long pair = h - (limit + 1) / 2;
      double offset = 0.0;
      if (!OffsetAt(offsets, pair, n, offset)) return false;
      text << "    float k = " << offset << " * uInvTextureDimension;\n";
      text << "    " << declaration << limit << " = " << positiveRead;
      c = limit + 1;
      index = pair - 1;
    }
    for (; c < n; c += 2, --index) {
      double offset = 0.0;
      if (!OffsetAt(offsets, index, n, offset)) return false;
      text << "    k = " << offset << " * uInvTextureDimension;\n";
      text << "    " << declaration << c << " = " << negativeRead;
      text << "    " << declaration << (c + 1) << " = " << positiveRead;
    }
    return true;
  };
  return TapReads(n, unit, name, AlongAxis(vertical), type, swizzle, maxTextureVaryings, prefix, writeFurther);
}

CSource CShaderProgramsTextureReads::VertexShaderVaryingTextureSet(int count, const std::vector<double>& offsets,
                                                                   const std::string& centre, int maxTextureVaryings,
                                                                   const std::string& prefix) {
  return PairedTapAssignments(
      count, maxTextureVaryings, prefix, centre, AlongVector(), [&](CSource& text, int i, long pair) {
        double offset = 0.0;
        if (!OffsetAt(offsets, pair, count, offset)) return false;
        text << (i == 1 ? "    vec2 k = " : "    k = ") << offset << " * uInvTextureDimensions;\n";
        return true;
      });
}

CSource CShaderProgramsTextureReads::VertexShaderVaryingTextureSet(int count, int maxTextureVaryings,
                                                                   const std::string& prefix) {
  return PairedTapAssignments(
      count, maxTextureVaryings, prefix, "vTexture0", AlongVector(), [](CSource& text, int i, long) {
        text << (i == 1 ? "    vec2 k = uInvTextureDimensions;\n" : "    k += uInvTextureDimensions;\n");
        return true;
      });
}

CSource CShaderProgramsTextureReads::FragmentShaderTextureReading(int count, const std::vector<double>& offsets,
                                                                  int unit, std::string name, const std::string& type,
                                                                  const std::string& swizzle, int maxTextureVaryings,
                                                                  const std::string& prefix) {
  const auto writeFurther = [&](CSource& text, const sFurtherTaps& further) {
    const auto& [declaration, limit, m, centre, negativeRead, positiveRead] = further;
    const long half = static_cast<long>(offsets.size() / 2);
    const auto pairOf = [](int tap) { return static_cast<long>((tap + 1) / 2); };
    double offset = 0.0;
    int i = limit;
    if (limit % 2 == 0) {
      // The last varying is the negative member of a pair; its positive partner comes first.
      if (!OffsetAt(offsets, half - pairOf(limit), count, offset)) return false;
      text << "    vec2 k = " << offset << " * uInvTextureDimensions;\n"
           << "    " << declaration << limit << " = " << positiveRead;
      ++i;
    } else {
      text << "    vec2 k;\n";
    }
    for (; i < count; i += 2) {
      if (!OffsetAt(offsets, half - pairOf(i), count, offset)) return false;
      text << "    k = " << offset << " * uInvTextureDimensions;\n"
           << "    " << declaration << i << " = " << negativeRead << "    " << declaration << (i + 1) << " = "
           << positiveRead;
    }
    return true;
  };
  return TapReads(count, unit, name, AlongVector(), type, swizzle, maxTextureVaryings, prefix, writeFurther);
}

CSource CShaderProgramsTextureReads::FragmentShaderTextureReading(int count, int unit, std::string name,
                                                                  const std::string& type, const std::string& swizzle,
                                                                  int maxTextureVaryings, const std::string& prefix) {
  const auto writeFurther = [&](CSource& text, const sFurtherTaps& further) {
    const auto& [declaration, limit, m, centre, negativeRead, positiveRead] = further;
    int i = limit;
    if (limit % 2 == 0) {
      // The last varying lies one pair's distance before the centre.
      text << "    vec2 k = vTexture0 - vTexture" << (limit - 1) << ";\n"
           << "    " << declaration << limit << " = " << positiveRead;
      ++i;
    } else {
      // The last varying lies after the centre (or is the centre itself for a limit of 1).
      text << "    vec2 k = vTexture" << (limit - 1) << " - vTexture0;\n";
    }
    for (; i < count; i += 2)
      text << "    k += uInvTextureDimensions;\n"
           << "    " << declaration << i << " = " << negativeRead << "    " << declaration << (i + 1) << " = "
           << positiveRead;
    return true;
  };
  return TapReads(count, unit, name, AlongVector(), type, swizzle, maxTextureVaryings, prefix, writeFurther);
}

void CShaderProgramsTextureReads::IncludeCenterForSmoothing(int n, int maxTextureVaryings, bool& includeCenter,
                                                            bool& odd, int& count) {
  odd = n >= 0 && n % 2 == 1;
  count = odd ? n : n + 1;
  includeCenter = odd || count > maxTextureVaryings;
}

std::vector<int> CShaderProgramsTextureReads::SortComponents(const std::vector<int>& components, bool complement) {
  std::vector<int> sorted;
  for (int channel = 0; channel < 4; ++channel)
    if (Contains(components, channel) != complement) sorted.push_back(channel);
  return sorted;
}

std::vector<int> CShaderProgramsTextureReads::ComponentsIntersection(const std::vector<int>& a,
                                                                     const std::vector<int>& b) {
  std::vector<int> positions;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Contains(b, a[i])) positions.push_back(static_cast<int>(i));
  return positions;
}

void CShaderProgramsTextureReads::Components(EShaderDataType dataType, const std::vector<int>& components,
                                             bool withPoint, bool complement, std::vector<int>& sorted,
                                             std::string& type, std::string& swizzle, std::string& partSwizzle) {
  sorted = SortComponents(components, complement);
  type.clear();
  swizzle.clear();
  partSwizzle.clear();
  if (sorted.empty()) return;
  if (withPoint) swizzle = ".";
  const std::size_t k = std::min<std::size_t>(sorted.size(), 4);
  for (std::size_t i = 0; i < k; ++i) swizzle += kRgba[sorted[i]];
  if (k == 1) {
    type = CShaderProgramsScaffolding::DataType(dataType);
    partSwizzle = swizzle;
    return;
  }
  const char* prefix = dataType == EShaderDataType::Float ? "" : dataType == EShaderDataType::Int ? "i" : "u";
  type = std::string(prefix) + "vec" + static_cast<char>('0' + k);
  if (sorted.size() != 4) partSwizzle = swizzle;
}

void CShaderProgramsTextureReads::Components(const std::vector<int>& components, bool withPoint, bool complement,
                                             std::string& type, std::string& swizzle, std::string& partSwizzle) {
  std::vector<int> sorted;
  Components(EShaderDataType::Float, components, withPoint, complement, sorted, type, swizzle, partSwizzle);
}

std::string CShaderProgramsTextureReads::DataProcessComponentsStr(const std::vector<int>& process,
                                                                  const std::vector<int>& data, bool withPoint) {
  const std::vector<int> processed = SortComponents(process, false);
  const std::vector<int> read = SortComponents(data, false);
  std::string result;
  if (processed.size() >= read.size()) return result;
  if (withPoint) result = ".";
  std::size_t from = 0;
  for (int channel : processed) {
    const auto found = std::find(read.begin() + static_cast<long>(from), read.end(), channel);
    if (found == read.end()) break;
    from = static_cast<std::size_t>(found - read.begin());
    result += kRgba[from];
  }
  if (result == ".rgba" || result == "rgba") result.clear();
  return result;
}

CShaderProgramsTextureReads::sChannelStrings CShaderProgramsTextureReads::ChannelStrings(
    const std::vector<int>& components) {
  sChannelStrings strings;
  Components(components, true, false, strings.type, strings.swizzle, strings.readSwizzle);
  return strings;
}

bool CShaderProgramsTextureReads::ChannelStrings(const char* generator, const std::vector<int>& components,
                                                 sChannelStrings& strings) {
  strings = ChannelStrings(components);
  if (!strings.type.empty()) return true;
  CLog::Format("%s: the channel list selects no channel 0 to 3; no program", generator);
  return false;
}

CShaderProgramsTextureReads::sTypicalComponentStrings CShaderProgramsTextureReads::TypicalComponentStrings(
    const std::vector<int>& process, const std::vector<int>& keep) {
  std::vector<int> data = process;
  data.insert(data.end(), keep.begin(), keep.end());
  sTypicalComponentStrings strings;
  strings.data = ChannelStrings(data);
  strings.process = ChannelStrings(process);
  strings.processInData = DataProcessComponentsStr(process, data, true);
  strings.keep = ChannelStrings(keep);
  strings.keepInData = DataProcessComponentsStr(keep, data, true);
  return strings;
}

void CShaderProgramsTextureReads::TypicalComponentStrings(const std::vector<int>& process, const std::vector<int>& keep,
                                                          std::string& dataType, std::string& dataSwizzle,
                                                          std::string& dataPartSwizzle, std::string& processType,
                                                          std::string& processSwizzle, std::string& processPartSwizzle,
                                                          std::string& processInData, std::string& keepType,
                                                          std::string& keepSwizzle, std::string& keepPartSwizzle,
                                                          std::string& keepInData) {
  auto s = TypicalComponentStrings(process, keep);
  TakeChannelStrings(s.data, dataType, dataSwizzle, dataPartSwizzle);
  TakeChannelStrings(s.process, processType, processSwizzle, processPartSwizzle);
  processInData = std::move(s.processInData);
  TakeChannelStrings(s.keep, keepType, keepSwizzle, keepPartSwizzle);
  keepInData = std::move(s.keepInData);
}

void CShaderProgramsTextureReads::TypicalComponentStrings(const std::vector<int>& process, const std::vector<int>& keep,
                                                          std::string& dataType, std::string& dataSwizzle,
                                                          std::string& dataPartSwizzle, std::string& processType,
                                                          std::string& processSwizzle, std::string& processPartSwizzle,
                                                          std::string& processInData) {
  std::string keepType, keepSwizzle, keepPartSwizzle, keepInData;
  TypicalComponentStrings(process, keep, dataType, dataSwizzle, dataPartSwizzle, processType, processSwizzle,
                          processPartSwizzle, processInData, keepType, keepSwizzle, keepPartSwizzle, keepInData);
}

void CShaderProgramsTextureReads::SeparablePassVertexStage(int n, bool vertical, int maxTextureVaryings,
                                                           EShaderPrecision precision, CShaderSource& vertex) {
  using S = CShaderProgramsScaffolding;
  auto& v = OpenQuadVertexStage(precision, "uniform float uInvTextureDimension;\n", vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(n, true, false, maxTextureVaryings);
  v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
           << "    vTexture0 = vaPosition;\n"
           << VertexShaderVaryingTextureSet(n, vertical, maxTextureVaryings, "vTexture") << "}\n";
}

}  // namespace QV::Shaders
