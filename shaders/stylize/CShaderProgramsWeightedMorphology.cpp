#include "shaders/stylize/CShaderProgramsWeightedMorphology.h"

#include <algorithm>
#include <cmath>

#include "graphics/IDevice.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

namespace {

bool ValidTaps(const char* generator, int taps) {
  if (taps >= 3 && taps % 2 == 1) return true;
  CLog::Format("%s: the tap count must be odd and at least 3, not %d; no program", generator, taps);
  return false;
}

// The centre window A and the outer window B of the radius, checked against the taps: the outer weights go
// to the outermost taps, so the taps must reach B's farthest cell and leave room for B on each side.
bool Windows(const char* generator, int taps, double radius, std::vector<double>& a, std::vector<double>& b) {
  CShaderProgramsWeightedMorphology::MinMax3SampleWeights(radius, 0, a);
  CShaderProgramsWeightedMorphology::MinMax3SampleWeights(radius, 1, b);
  if (a.empty() || b.empty()) {
    CLog::Format("%s: %d taps need a positive radius; no program", generator, taps);
    return false;
  }
  const int m = static_cast<int>(b.size());
  const int farthest = static_cast<int>(std::floor(0.5 * radius + 0.5)) + m - 1;
  const int needed = std::max(2 * farthest + 1, 2 * m + 1);
  if (taps < needed) {
    CLog::Format("%s: the radius needs at least %d taps, %d given; no program", generator, needed, taps);
    return false;
  }
  return true;
}

// Whole colours need red, green and blue among the processed channels; alpha may come with them.
bool ColourChannels(const char* generator, EMorphologyChannels channels, const std::vector<int>& components) {
  if (channels == EMorphologyChannels::Separate) return true;
  if (channels != EMorphologyChannels::WholeColour) {
    CLog::Format("%s: unknown channel order %d; no program", generator, static_cast<int>(channels));
    return false;
  }
  const auto has = [&](int c) { return std::find(components.begin(), components.end(), c) != components.end(); };
  if (has(0) && has(1) && has(2)) return true;
  CLog::Format("%s: whole colours need the red, green and blue channels; no program", generator);
  return false;
}

// The value types and swizzles of all data channels and of the processed ones among them
// (TypicalComponentStrings).
struct sChannelStrings {
  std::string allType;
  std::string allSwizzle;
  std::string allReadSwizzle;
  std::string processType;
  std::string processSwizzle;
  std::string processReadSwizzle;
  std::string processInAll;
};

// ColourChannels, then the strings of the processed channels; false after one log line naming the generator
// when the channel order is refused or no channel is left to filter.
bool ProcessedChannels(const char* generator, EMorphologyChannels channels, const std::vector<int>& processComponents,
                       const std::vector<int>& dataComponents, sChannelStrings& ch) {
  if (!ColourChannels(generator, channels, processComponents)) return false;
  R::TypicalComponentStrings(processComponents, dataComponents, ch.allType, ch.allSwizzle, ch.allReadSwizzle,
                             ch.processType, ch.processSwizzle, ch.processReadSwizzle, ch.processInAll);
  if (!ch.processType.empty()) return true;
  CLog::Format("%s: no channel to filter; no program", generator);
  return false;
}

// The frame of a program reading the image (img0) along the flow of a field (img1): the vertex shader, the
// uniforms and the function that reads the field's eigenvector at a coordinate.
void FlowFieldProgramFrame(const char* name, bool alongFlow, bool tensorInput, int maxVaryings,
                           EShaderPrecision precision, bool normalizeStep, CShaderSource& vertex,
                           CShaderSource& fragment) {
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n"
           << "uniform " << (tensorInput ? "mediump" : "lowp") << " sampler2D img1;\n"
           << "uniform vec2 uInvTextureDimensions;\n";
  OneCoordinatePass::Open(name, uniforms, false, maxVaryings, precision, vertex, fragment);
  auto& source = *fragment.m_source;
  if (tensorInput)
    source.PreMain() << "\n"
                     << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  source.PreMain() << "\n"
                   << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(alongFlow, tensorInput,
                                                                                            normalizeStep, "1", "");
}

// The function that picks the brighter (maximum) or darker (minimum) of two colours by luma, the first on a
// tie, so that a colour comes out whole from one candidate.
CSource ColourChoiceFunction(const std::string& op) {
  const bool brighter = op == "max(";
  CSource text;
  text << "\nvec3 " << (brighter ? "brighterColour" : "darkerColour") << "(vec3 a, vec3 b)\n{\n"
       << "    const vec3 luma = vec3(0.299, 0.587, 0.114);\n"
       << "    return dot(b, luma) " << (brighter ? ">" : "<") << " dot(a, luma) ? b : a;\n}\n";
  return text;
}

// v, the maximum or minimum of the three candidates x0, x1 and x2: channel by channel, or with whole
// colours the colour of one candidate and alpha (in a vec4) on its own.
void ChoiceLine(CSource& main, const std::string& type, const std::string& op, EMorphologyChannels channels,
                const std::string& x0, const std::string& x1, const std::string& x2) {
  if (channels != EMorphologyChannels::WholeColour) {
    main << "    " << type << " v = " << op << op << x0 << ", " << x1 << "), " << x2 << ");\n";
    return;
  }
  const std::string pick = op == "max(" ? "brighterColour(" : "darkerColour(";
  if (type == "vec3") {
    main << "    vec3 v = " << pick << pick << x0 << ", " << x1 << "), " << x2 << ");\n";
    return;
  }
  main << "    vec4 v = vec4(" << pick << pick << x0 << ".rgb, " << x1 << ".rgb), " << x2 << ".rgb), " << op << op << x0
       << ".a, " << x1 << ".a), " << x2 << ".a));\n";
}

// The three weighted super-samples and their maximum or minimum, one statement a line:
//   v0 = A[h] c0 + sum A[h - k] (c(2k-1) + c(2k)); v1 the negative side, farthest tap first; v2 the
//   positive side, nearest tap first; v = op(op(v0, v1), v2).
void WeightedLines(CSource& main, const std::string& type, const std::string& centre, const std::string& op, int taps,
                   const std::vector<double>& a, const std::vector<double>& b, EMorphologyChannels channels) {
  const int h = static_cast<int>(a.size()) / 2;
  const int m = static_cast<int>(b.size());
  const int n = taps;
  main << "    " << type << " v0 = (" << a[h] << " * " << centre << ")";
  for (int k = 1; k <= h; ++k) main << " + (" << a[h - k] << " * (c" << 2 * k - 1 << " + c" << 2 * k << "))";
  main << ";\n";
  main << "    " << type << " v1 = (" << b[m - 1] << " * c" << n - 2 << ")";
  for (int j = m - 2; j >= 0; --j) main << " + (" << b[j] << " * c" << n - 2 - 2 * (m - 1 - j) << ")";
  main << ";\n";
  main << "    " << type << " v2 = (" << b[0] << " * c" << n - 2 * m + 1 << ")";
  for (int j = 1; j < m; ++j) main << " + (" << b[j] << " * c" << n - 2 * m + 1 + 2 * j << ")";
  main << ";\n";
  ChoiceLine(main, type, op, channels, "v0", "v1", "v2");
}

// "T name(T a, T b, T c)": the maximum or minimum of three candidates in the order of the three-tap line
// (op(op(a, b), c)), with whole colours the first brightest (or darkest) colour by luma, each luma once.
CSource ThreeChoiceFunction(const std::string& name, const std::string& type, const std::string& op,
                            EMorphologyChannels channels) {
  CSource text;
  text << "\n" << type << " " << name << "(" << type << " a, " << type << " b, " << type << " c)\n{\n";
  if (channels != EMorphologyChannels::WholeColour) {
    text << "    return " << op << op << "a, b), c);\n}\n";
    return text;
  }
  const std::string beats = op == "max(" ? " > " : " < ";
  const std::string rgb = type == "vec4" ? ".rgb" : "";
  text << "    const vec3 luma = vec3(0.299, 0.587, 0.114);\n"
       << "    float la = dot(a" << rgb << ", luma);\n"
       << "    float lb = dot(b" << rgb << ", luma);\n"
       << "    float lc = dot(c" << rgb << ", luma);\n"
       << "    bool second = lb" << beats << "la;\n"
       << "    vec3 w = second ? b" << rgb << " : a" << rgb << ";\n"
       << "    w = lc" << beats << "(second ? lb : la) ? c" << rgb << " : w;\n";
  if (type == "vec4")
    text << "    return vec4(w, " << op << op << "a.a, b.a), c.a));\n}\n";
  else
    text << "    return w;\n}\n";
  return text;
}

}  // namespace

void CShaderProgramsWeightedMorphology::MinMax3SampleWeights(double radius, int index, std::vector<double>& weights) {
  // A zero radius makes every overlap zero (0 / 0 weights); a negative one reverses the window, which then
  // covers no cell; an enormous one would loop for ever.
  if (!(radius > 0.0) || !(radius <= kMaxMinMax3SampleRadius)) {
    CLog::Format("MinMax3SampleWeights: the radius must be above 0 and at most %d; no weights",
                 static_cast<int>(kMaxMinMax3SampleRadius));
    return;
  }
  const double lo = (index - 0.5) * radius;
  const double hi = lo + radius;
  double cell = std::floor(lo + 0.5);
  if (!(cell - 0.5 < hi)) return;
  std::vector<double> overlaps;
  double sum = 0.0;
  do {
    const double overlap = std::min(hi, cell + 0.5) - std::max(cell - 0.5, lo);
    overlaps.push_back(overlap);
    sum += overlap;
    cell += 1.0;
  } while (hi > cell - 0.5);
  for (double overlap : overlaps) weights.push_back(overlap / sum);
}

void CShaderProgramsWeightedMorphology::CreateWeighted3x3DilationErosionShader(
    IShaderProgram*& program, int taps, double radius, bool dilate, bool vertical, const std::vector<int>& components,
    const std::string& output, int maxVaryings, EShaderPrecision precision, EMorphologyChannels channels) {
  if (program != nullptr) return;
  static const char kName[] = "CreateWeighted3x3DilationErosionShader";
  if (!ValidTaps(kName, taps) || !ColourChannels(kName, channels, components)) return;
  std::string type;
  std::string readSwizzle;
  if (!StylizeText::MorphologyChannels(kName, components, type, readSwizzle)) return;
  std::vector<double> a;
  std::vector<double> b;
  if (taps > 3 && !Windows(kName, taps, radius, a, b)) return;

  CShaderSource vertex;
  StylizeText::WriteTapsVertexStage(vertex, precision, taps, vertical, maxVaryings);

  CShaderSource fragment;
  auto& source = S::OpenFloatFragmentStage(kName, precision, false, "uniform lowp sampler2D img0;\n", taps, true, false,
                                           maxVaryings, fragment);

  const std::string op = dilate ? "max(" : "min(";
  if (channels == EMorphologyChannels::WholeColour) source.PreMain() << ColourChoiceFunction(op);
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    " << type << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n"
       << R::FragmentShaderTextureReading(taps, 0, "c", vertical, type, readSwizzle, maxVaryings, "vTexture");
  if (taps == 3)
    ChoiceLine(main, type, op, channels, "c0", "c1", "c2");
  else
    WeightedLines(main, type, "c0", op, taps, a, b, channels);
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform1f("uInvTextureDimension", 0.0f);
}

void CShaderProgramsWeightedMorphology::CreateFlowFieldWeighted3x3DilationErosionShader(
    IShaderProgram*& program, const sFlowFieldWeighted3x3DilationErosionShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateFlowFieldWeighted3x3DilationErosionShader";
  sChannelStrings ch;
  if (!ValidTaps(kName, p.taps) || !ProcessedChannels(kName, p.channels, p.processComponents, p.dataComponents, ch))
    return;
  std::vector<double> a;
  std::vector<double> b;
  if (p.taps > 3 && !Windows(kName, p.taps, p.radius, a, b)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  FlowFieldProgramFrame(kName, p.alongFlow, p.tensorInput, p.maxVaryings, p.precision, p.normalizeStep, vertex,
                        fragment);
  auto& source = *fragment.m_source;

  const std::string op = StylizeText::MorphologyOperation(p.brightForeground, p.dilate);
  if (p.channels == EMorphologyChannels::WholeColour) source.PreMain() << ColourChoiceFunction(op);

  const std::string read = R::TextureCall(0);
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    vec2 eigenvector = " << (p.alongFlow ? "readMinorEigenvector" : "readMajorEigenvector")
       << "(img1, vTexture0);\n"
       << "    " << ch.allType << " c0 = " << read << "vTexture0)" << ch.allReadSwizzle << ";\n"
       << "    eigenvector *= uInvTextureDimensions;\n"
       << "    vec2 tn = vTexture0 - eigenvector;\n"
       << "    vec2 tp = vTexture0 + eigenvector;\n"
       << "    " << ch.processType << " c1 = " << read << "tn)" << ch.processReadSwizzle << ";\n"
       << "    " << ch.processType << " c2 = " << read << "tp)" << ch.processReadSwizzle << ";\n";
  for (int i = 3; i < p.taps; i += 2) {
    main << "    tn -= eigenvector;\n"
         << "    tp += eigenvector;\n"
         << "    " << ch.processType << " c" << i << " = " << read << "tn)" << ch.processReadSwizzle << ";\n"
         << "    " << ch.processType << " c" << i + 1 << " = " << read << "tp)" << ch.processReadSwizzle << ";\n";
  }
  if (p.taps == 3)
    ChoiceLine(main, ch.processType, op, p.channels, "c0" + ch.processInAll, "c1", "c2");
  else
    WeightedLines(main, ch.processType, "c0" + ch.processInAll, op, p.taps, a, b, p.channels);
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << p.output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsWeightedMorphology::CreateFlowFieldWeighted3x3DilationErosionShader(
    IShaderProgram*& program, int taps, double radius, const std::vector<int>& processComponents,
    const std::vector<int>& dataComponents, const std::string& output, bool brightForeground, bool dilate,
    bool alongFlow, bool tensorInput, int maxVaryings, EShaderPrecision precision, bool normalizeStep,
    EMorphologyChannels channels) {
  CreateFlowFieldWeighted3x3DilationErosionShader(
      program, {taps, radius, processComponents, dataComponents, output, brightForeground, dilate, alongFlow,
                tensorInput, maxVaryings, precision, normalizeStep, channels});
}

void CShaderProgramsWeightedMorphology::CreateFlowFieldTapOffsetsShader(IShaderProgram*& program, bool alongFlow,
                                                                        bool tensorInput, int maxVaryings,
                                                                        EShaderPrecision precision,
                                                                        bool normalizeStep) {
  if (program != nullptr) return;
  static const char kName[] = "CreateFlowFieldTapOffsetsShader";
  CShaderSource vertex;
  CShaderSource fragment;
  const QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kName);
    return;
  }
  FlowFieldProgramFrame(kName, alongFlow, tensorInput, maxVaryings, precision, normalizeStep, vertex, fragment);
  auto& source = *fragment.m_source;
  // A nearest read at a coordinate takes the texel of its whole part times the size, clamped to the edge.
  source.Main() << "\nvoid main()\n{\n"
                << "    vec2 eigenvector = " << (alongFlow ? "readMinorEigenvector" : "readMajorEigenvector")
                << "(img1, vTexture0);\n"
                << "    ivec2 size = " << device->ShaderTextureSizeFunction("0") << ";\n"
                << "    vec2 texels = vec2(size);\n"
                << "    ivec2 p = ivec2(gl_FragCoord.xy);\n"
                << "    eigenvector *= uInvTextureDimensions;\n"
                << "    ivec2 tn = clamp(ivec2((vTexture0 - eigenvector) * texels), ivec2(0), size - 1) - p;\n"
                << "    ivec2 tp = clamp(ivec2((vTexture0 + eigenvector) * texels), ivec2(0), size - 1) - p;\n"
                << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(ivec4(tn, tp) + 1) / 255.0;\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsWeightedMorphology::CreateFlowFieldDilationErosionStepsShader(
    IShaderProgram*& program, const std::vector<bool>& dilateSteps, const std::vector<int>& processComponents,
    const std::vector<int>& dataComponents, const std::string& output, bool brightForeground,
    EShaderPrecision precision, EMorphologyChannels channels) {
  if (program != nullptr) return;
  static const char kName[] = "CreateFlowFieldDilationErosionStepsShader";
  if (dilateSteps.empty() || dilateSteps.size() > 2) {
    CLog::Format("%s: one or two steps a pass, not %d; no program", kName, static_cast<int>(dilateSteps.size()));
    return;
  }
  sChannelStrings ch;
  if (!ProcessedChannels(kName, channels, processComponents, dataComponents, ch)) return;
  const QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kName);
    return;
  }

  CShaderSource vertex;
  S::VertexShader4(false, true, false, true, 1, precision, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  source.Uniforms() << "uniform lowp sampler2D img0;\n"
                    << "uniform lowp sampler2D img1;\n";
  source.PreMain() << "\nivec4 tapOffsets(ivec2 p)\n{\n"
                   << "    return ivec4((255.0 * " << device->FragmentShaderTexelFetchCall("1", "p") << "0)) + 0.5) - 1;\n}\n";
  std::vector<std::string> choices;
  for (bool dilate : dilateSteps) {
    const std::string op = StylizeText::MorphologyOperation(brightForeground, dilate);
    const std::string name = op == "max(" ? "largest" : "smallest";
    if (std::find(choices.begin(), choices.end(), name) == choices.end())
      source.PreMain() << ThreeChoiceFunction(name, ch.processType, op, channels);
    choices.push_back(name);
  }

  const auto fetch = [&](const std::string& at) {
    return device->FragmentShaderTexelFetchCall("0", at) + "0)" + ch.processReadSwizzle;
  };
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    ivec2 p = ivec2(gl_FragCoord.xy);\n"
       << "    ivec4 o = tapOffsets(p);\n"
       << "    ivec2 pn = p + o.xy;\n"
       << "    ivec2 pp = p + o.zw;\n"
       << "    " << ch.allType << " c0 = " << device->FragmentShaderTexelFetchCall("0", "p") << "0)"
       << ch.allReadSwizzle << ";\n"
       << "    " << ch.processType << " c1 = " << fetch("pn") << ";\n"
       << "    " << ch.processType << " c2 = " << fetch("pp") << ";\n";
  if (choices.size() == 1) {
    main << "    " << ch.processType << " v = " << choices[0] << "(c0" << ch.processInAll << ", c1, c2);\n";
  } else {
    // The first step at the pixel and at both its taps, then the second over those three.
    main << "    ivec4 on = tapOffsets(pn);\n"
         << "    ivec4 op = tapOffsets(pp);\n"
         << "    " << ch.processType << " w0 = " << choices[0] << "(c0" << ch.processInAll << ", c1, c2);\n"
         << "    " << ch.processType << " w1 = " << choices[0] << "(c1, " << fetch("pn + on.xy") << ", "
         << fetch("pn + on.zw") << ");\n"
         << "    " << ch.processType << " w2 = " << choices[0] << "(c2, " << fetch("pp + op.xy") << ", "
         << fetch("pp + op.zw") << ");\n"
         << "    " << ch.processType << " v = " << choices[1] << "(w0, w1, w2);\n";
  }
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << output << ";\n}\n";

  CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName);
}

}  // namespace QV::Shaders
