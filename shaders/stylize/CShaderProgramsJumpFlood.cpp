#include "shaders/stylize/CShaderProgramsJumpFlood.h"

#include <cmath>
#include <string>

#include "graphics/IDevice.h"
#include "math/CVector.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/stylize/CShaderProgramsFragCoord.h"

namespace QV::Shaders {

using F = CShaderProgramsFragCoord;
using T = CShaderProgramsTables;

namespace {

// The vertex stage of a seeding pass: vTexture0 and, when asked, vFragCoord0 in pixel units.
void SeedingVertex(EShaderPrecision precision, bool screenCoordinate, bool fragCoord, CShaderSource& vertex) {
  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uTextureDimensions;\n", vertex);
  v.Out() << T::VertexShaderOutputQualifier() << " vec2 vTexture0;\n";
  if (fragCoord) v.Out() << T::VertexShaderOutputQualifier() << " vec2 vFragCoord0;\n";
  v.Main() << kMainStart
           << (screenCoordinate ? "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n" : "    vTexture0 = vaPosition;\n");
  if (fragCoord) v.Main() << "    vFragCoord0 = vaPosition * uTextureDimensions;\n";
  v.Main() << "}\n";
}

void SeedingInputs(bool fragCoord, CSource& in) {
  in << T::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  if (fragCoord) in << T::FragmentShaderInputQualifier() << " vec2 vFragCoord0;\n";
}

// The condition under which the gray `a` matches uGray, or empty for an unknown value.
std::string GrayCondition(EGrayMatch grayMatch) {
  switch (grayMatch) {
    case EGrayMatch::AtMost:
      return "(step(a, uGray + epsilon) == 1.0)";
    case EGrayMatch::Equal:
      return "(step(abs(a - uGray), epsilon) == 1.0)";
    case EGrayMatch::AtLeast:
      return "(step(uGray - epsilon, a) == 1.0)";
  }
  return {};
}

bool ValidGrayArguments(const char* generator, EDistanceFieldSign sign, EGrayMatch grayMatch) {
  const int s = static_cast<int>(sign);
  if (s < 0 || s > 2) {
    CLog::Format("%s: distance-field sign %d does not exist; no program", generator, s);
    return false;
  }
  if (GrayCondition(grayMatch).empty()) {
    CLog::Format("%s: gray match %d does not exist; no program", generator, static_cast<int>(grayMatch));
    return false;
  }
  return true;
}

// "fragColor = C ? <seed> : <none>;" with the roles swapped for sign 0 (the non-matching pixels seed).
void SeedStatement(EDistanceFieldSign sign, EGrayMatch grayMatch, const std::string& seed, const std::string& none,
                   CSource& main) {
  const bool matchingSeeds = sign != EDistanceFieldSign::Inside;
  main << "    " << T::FragmentShaderOutput() << " = " << GrayCondition(grayMatch) << " ? "
       << (matchingSeeds ? seed : none) << " : " << (matchingSeeds ? none : seed) << ";\n}\n";
}

const char kEpsilon[] = "    const float epsilon = 2.0 / 255.0;\n";

// A seeding pass that marks the pixels whose grey (img0's red) matches uGray, as SeedStatement writes it.
struct sGraySeeding {
  const char* name{};
  EDistanceFieldSign sign{};
  EGrayMatch grayMatch{};
  EShaderPrecision graySamplerPrecision{};
  EShaderPrecision precision{};
  bool screenCoordinate = false;   // vTexture0 from the clip position rather than the quad's
  bool fragCoord = true;           // vFragCoord0 in pixel units, with uTextureDimensions
  std::string samplers{};          // declared after img0
  CSource functions{};             // PreMain, after an empty line when there are any
  std::string coordinate{};        // lines of main after the grey a is read
  std::string seed{};              // the value of a seed pixel
  std::string none = "vec4(0.0)";  // the value of the others
};

sGraySeeding GraySeeding(const char* name, EDistanceFieldSign sign, EGrayMatch grayMatch,
                         EShaderPrecision graySamplerPrecision, EShaderPrecision precision) {
  sGraySeeding seeding;
  seeding.name = name;
  seeding.sign = sign;
  seeding.grayMatch = grayMatch;
  seeding.graySamplerPrecision = graySamplerPrecision;
  seeding.precision = precision;
  return seeding;
}

void CreateGraySeeding(IShaderProgram*& program, const sGraySeeding& s) {
  if (!ValidGrayArguments(s.name, s.sign, s.grayMatch)) return;
  CShaderSource vertex;
  SeedingVertex(s.precision, s.screenCoordinate, s.fragCoord, vertex);
  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(s.precision, false, false, EShaderDataType::Float, s.name, 0);
  f.Uniforms() << S::Sampler2DUniform(s.graySamplerPrecision, 0) << s.samplers << "uniform float uGray;\n";
  SeedingInputs(s.fragCoord, f.In());
  if (!s.functions.Text().empty()) f.PreMain() << "\n" << s.functions;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float a = " << R::TextureCall(0) << "vTexture0).r;\n" << s.coordinate << kEpsilon;
  SeedStatement(s.sign, s.grayMatch, s.seed, s.none, main);
  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, s.name)) return;
  if (s.fragCoord) program->Uniform2f("uTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform1f("uGray", 0.0f);
}

enum class EStepFormat { RGB, RGBA, Float };

// The offsets of the eight neighbours, in sample order.
const char* const kNeighbourOffsets[8] = {
    "vec2(-uInvTextureDimensions.x, uInvTextureDimensions.y)",  "vec2(0.0, uInvTextureDimensions.y)",
    "uInvTextureDimensions",                                    "vec2(-uInvTextureDimensions.x, 0.0)",
    "vec2(uInvTextureDimensions.x, 0.0)",                       "-uInvTextureDimensions",
    "vec2(0.0, -uInvTextureDimensions.y)",                      "vec2(uInvTextureDimensions.x, -uInvTextureDimensions.y)"};

// The largest squared distance the precision holds, or a negative value (and a log line) when the step
// cannot be built.
float StepBound(const char* generator, float maxDistance, EShaderPrecision precision) {
  const QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", generator);
    return -1.0f;
  }
  float bound = 0.0f;
  if (precision == EShaderPrecision::Highp)
    bound = device->HighPMaxMagnitude();
  else if (precision == EShaderPrecision::Mediump)
    bound = device->MediumPMaxMagnitude();
  else {
    CLog::Format("%s: squared distances do not fit precision %d; no program", generator,
                 static_cast<int>(precision));
    return -1.0f;
  }
  if (!(maxDistance * maxDistance <= bound)) {
    CLog::Format("%s: the squared distance of %g exceeds the precision's largest value %g; no program", generator,
                 static_cast<double>(maxDistance), static_cast<double>(bound));
    return -1.0f;
  }
  return bound;
}

void CreateStep(IShaderProgram*& program, EStepFormat format, float maxDistance, EShaderPrecision precision,
                const char* generator) {
  if (program != nullptr) return;
  const float bound = StepBound(generator, maxDistance, precision);
  if (bound < 0.0f) return;

  CShaderSource vertex;
  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uInvTextureDimensions;\n"
                                           "uniform vec2 uTextureDimensions;\n", vertex);
  for (int i = 0; i < 9; ++i) v.Out() << T::VertexShaderOutputQualifier() << " vec2 vTexture" << i << ";\n";
  v.Out() << T::VertexShaderOutputQualifier() << " vec2 vFragCoord0;\n";
  CSource& vmain = v.Main();
  vmain << kMainStart
        << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n";
  for (int i = 1; i < 9; ++i) vmain << "    vTexture" << i << " = vTexture0 + " << kNeighbourOffsets[i - 1] << ";\n";
  vmain << "    vFragCoord0 = (vTexture0 * uTextureDimensions) - 0.5;\n";
  // The RGBA format keeps its seed flag in x when unpacked; the pixel's own column carries it too.
  if (format == EStepFormat::RGBA) vmain << "    vFragCoord0.x += 32768.0;\n";
  vmain << "}\n";

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, generator, 0);
  f.Uniforms() << (format == EStepFormat::Float ? "uniform mediump sampler2D img0;\n" : "uniform lowp sampler2D img0;\n");
  for (int i = 0; i < 9; ++i) f.In() << T::FragmentShaderInputQualifier() << " vec2 vTexture" << i << ";\n";
  f.In() << T::FragmentShaderInputQualifier() << " vec2 vFragCoord0;\n";
  if (format == EStepFormat::RGB) f.PreMain() << "\n" << F::FragmentShaderFunctionDecodeFragCoordRGB();
  if (format == EStepFormat::RGBA) f.PreMain() << "\n" << F::FragmentShaderFunctionDecodeFragCoordRGBA();
  f.PreMain() << "\nfloat magnitudeSquared(vec2 v0, vec2 v1)\n{\n    vec2 d = v0 - v1;\n    return dot(d, d);\n}\n";

  const std::string call = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (format == EStepFormat::RGB) {
    // A sample without seed has alpha 0, which makes its bound 0: it can never win.
    main << "    vec4 c[9];\n";
    for (int i = 0; i < 9; ++i) main << "    c[" << i << "] = " << call << "vTexture" << i << ");\n";
    main << "    float minMagnitudeSquared = " << bound << ";\n"
         << "    vec4 closestEncodedFragCoord = vec4(0.0);\n"
            "    for (int i = 0; i < 9; ++i)\n    {\n"
            "        vec2 t = decodeFragCoord(c[i].xyz);\n"
            "        float m = magnitudeSquared(t, vFragCoord0);\n"
            "        if (m < c[i].w * minMagnitudeSquared)\n        {\n"
            "            minMagnitudeSquared = m;\n"
            "            closestEncodedFragCoord = c[i];\n        }\n    }\n"
         << "    " << T::FragmentShaderOutput() << " = closestEncodedFragCoord;\n}\n";
  } else {
    const bool rgba = format == EStepFormat::RGBA;
    for (int i = 0; i < 9; ++i)
      main << (rgba ? "    vec4 c" : "    vec2 c") << i << " = " << call << "vTexture" << i << ")" << (rgba ? "" : ".rg")
           << ";\n";
    if (rgba) main << "    const float rHighBit = 127.5 / 255.0;\n";
    main << "    float minMagnitudeSquared = " << bound << ";\n"
         << (rgba ? "    vec4 closest = vec4(0.0);\n" : "    vec2 closest = vec2(-1.0);\n") << "    float m;\n";
    for (int i = 0; i < 9; ++i) {
      const std::string c = "c" + std::to_string(i);
      main << (rgba ? "    if (" + c + ".r >= rHighBit)\n" : "    if (" + c + ".x != -1.0)\n") << "    {\n"
           << "        m = magnitudeSquared(" << (rgba ? "decodeFragCoord(" + c + ")" : c) << ", vFragCoord0);\n"
           << "        if (m < minMagnitudeSquared)\n        {\n"
           << "            minMagnitudeSquared = m;\n            closest = " << c << ";\n        }\n    }\n";
    }
    main << "    " << T::FragmentShaderOutput() << " = " << (rgba ? "closest" : "vec4(closest, 0.0, 0.0)") << ";\n}\n";
  }

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, generator)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform2f("uTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

// isGray as a 0-or-1 value of the gray c0, or empty for an unknown value.
std::string GrayStep(EGrayMatch grayMatch) {
  switch (grayMatch) {
    case EGrayMatch::AtMost:
      return "step(c0, uGray + epsilon)";
    case EGrayMatch::Equal:
      return "step(abs(c0 - uGray), epsilon)";
    case EGrayMatch::AtLeast:
      return "step(uGray - epsilon, c0)";
  }
  return {};
}

void CreateDistanceField(IShaderProgram*& program, EStepFormat format, EDistanceFieldSign sign, float maxDistance,
                         EGrayMatch grayMatch, EShaderPrecision graySamplerPrecision, EShaderPrecision precision,
                         const char* generator) {
  if (program != nullptr) return;
  if (!ValidGrayArguments(generator, sign, grayMatch)) return;
  if (!(maxDistance > 0.0f) || !std::isfinite(1.0f / (2.0f * maxDistance)) || !std::isfinite(maxDistance)) {
    CLog::Format("%s: the largest distance must be a positive finite number, not %g; no program", generator,
                 static_cast<double>(maxDistance));
    return;
  }
  const bool unsignedField = sign == EDistanceFieldSign::Unsigned;
  const bool fetch = format != EStepFormat::RGB || !unsignedField;
  const QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (fetch && (device == nullptr || !device->ShaderFramebufferFetch())) {
    CLog::Format("%s: the device cannot read the target's value (framebuffer fetch); no program", generator);
    return;
  }

  CShaderSource vertex;
  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uTextureDimensions;\n", vertex);
  v.Out() << T::VertexShaderOutputQualifier() << " vec2 vTexture0;\n"
          << T::VertexShaderOutputQualifier() << " vec2 vFragCoord0;\n";
  v.Main() << kMainStart
           << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
              "    vFragCoord0 = (vTexture0 * uTextureDimensions) - 0.5;\n";
  if (format == EStepFormat::RGBA) v.Main() << "    vFragCoord0.x += 32768.0;\n";
  v.Main() << "}\n";

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, fetch, false, EShaderDataType::Float, generator, 0);
  f.Uniforms() << (format == EStepFormat::Float ? "uniform mediump sampler2D img0;\n"
                                                : "uniform lowp sampler2D img0;\n")
               << S::Sampler2DUniform(graySamplerPrecision, 1) << "uniform float uGray;\n";
  SeedingInputs(true, f.In());
  if (format == EStepFormat::RGB) f.PreMain() << "\n" << F::FragmentShaderFunctionDecodeFragCoordRGB();
  if (format == EStepFormat::RGBA) f.PreMain() << "\n" << F::FragmentShaderFunctionDecodeFragCoordRGBA();

  const float half = 1.0f / (2.0f * maxDistance);
  CSource normalise;
  if (sign == EDistanceFieldSign::Inside)
    normalise << "d = (" << maxDistance << " - d) * " << half << ";\n";
  else if (sign == EDistanceFieldSign::Outside)
    normalise << "d = (d + " << maxDistance << ") * " << half << ";\n";
  else
    normalise << "d *= " << 1.0f / maxDistance << ";\n";

  const std::string out = T::FragmentShaderOutput();
  const std::string written = sign == EDistanceFieldSign::Inside ? "1.0" : "0.0";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float c0 = " << R::TextureCall(1) << "vTexture0).r;\n" << kEpsilon
       << "    float isGray = " << GrayStep(grayMatch) << ";\n";
  if (format == EStepFormat::RGB) {
    main << "    float d = 1.0;\n"
         << "    if (isGray == " << written << ")\n    {\n"
         << "        vec4 closestEncodedFragCoord = " << R::TextureCall(0) << "vTexture0);\n"
         << "        if (closestEncodedFragCoord.a == 1.0)\n        {\n"
         << "            vec2 closestFragCoord = decodeFragCoord(closestEncodedFragCoord.rgb);\n"
         << "            d = length(closestFragCoord - vFragCoord0);\n"
         << "            " << normalise << "        }\n    }\n"
         << "    else\n    {\n"
         << (unsignedField ? "        d = 0.0;\n" : "        d = " + out + ".x;\n") << "    }\n"
         << "    " << out << " = vec4(d);\n}\n";
  } else {
    main << "    if (isGray == " << written << ")\n    {\n";
    if (format == EStepFormat::RGBA)
      main << "        vec4 closestEncodedFragCoord = " << R::TextureCall(0) << "vTexture0);\n"
           << "        vec2 closestFragCoord = decodeFragCoord(closestEncodedFragCoord);\n";
    else
      main << "        vec2 closestFragCoord = " << R::TextureCall(0) << "vTexture0).rg;\n";
    main << "        float d = length(closestFragCoord - vFragCoord0);\n"
         << "        " << normalise << "        " << out << " = vec4(d);\n    }\n"
         << "    else\n    {\n        " << out << " = " << (unsignedField ? "vec4(0.0)" : out) << ";\n    }\n}\n";
  }

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, generator)) return;
  program->Uniform2f("uTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform1f("uGray", 0.0f);
}

}  // namespace

void CShaderProgramsJumpFlood::CreateJumpFloodAlgorithmInitializeBWRGBShader(IShaderProgram*& program,
                                                                              bool strictlyBelowEdge, int,
                                                                              EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateJumpFloodAlgorithmInitializeBWRGBShader";
  CShaderSource vertex;
  SeedingVertex(precision, false, true, vertex);
  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\nuniform float uEdge;\n";
  SeedingInputs(true, f.In());
  f.PreMain() << "\n" << F::FragmentShaderFunctionEncodeFragCoordRGB();
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float a = " << R::TextureCall(0) << "vTexture0).a;\n";
  if (strictlyBelowEdge)
    main << "    float seed = step(uEdge, a);\n    " << T::FragmentShaderOutput()
         << " = (seed == 0.0) ? vec4(encodeFragCoord(vFragCoord0), 1.0) : vec4(0.0);\n}\n";
  else
    main << "    float seed = step(a, uEdge);\n    " << T::FragmentShaderOutput()
         << " = (seed == 1.0) ? vec4(encodeFragCoord(vFragCoord0), 1.0) : vec4(0.0);\n}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform1f("uEdge", 0.5f);
}

void CShaderProgramsJumpFlood::CreateJumpFloodAlgorithmInitializeFromTextureRGBShader(IShaderProgram*& program, int,
                                                                                       EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateJumpFloodAlgorithmInitializeFromTextureRGBShader";
  CShaderSource vertex;
  SeedingVertex(precision, false, true, vertex);
  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\n";
  SeedingInputs(true, f.In());
  f.PreMain() << "\n" << F::FragmentShaderFunctionEncodeFragCoordRGB();
  f.Main() << "\nvoid main()\n{\n    float a = " << R::TextureCall(0) << "vTexture0).a;\n    "
           << T::FragmentShaderOutput() << " = (a == 1.0) ? vec4(encodeFragCoord(vFragCoord0), 1.0) : vec4(0.0);\n}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsJumpFlood::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(
    IShaderProgram*& program, EDistanceFieldSign sign, EGrayMatch grayMatch, bool coordinatesFromTexture, int,
    EShaderPrecision graySamplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  sGraySeeding seeding = GraySeeding("CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader", sign, grayMatch,
                                      graySamplerPrecision, precision);
  seeding.screenCoordinate = true;
  seeding.fragCoord = !coordinatesFromTexture;
  if (coordinatesFromTexture) {
    seeding.samplers = "uniform lowp sampler2D img1;\n";
    seeding.coordinate = "    vec3 fragCoord = " + R::TextureCall(1) + "vTexture0).rgb;\n";
    seeding.seed = "vec4(fragCoord, 1.0)";
  } else {
    seeding.functions = F::FragmentShaderFunctionEncodeFragCoordRGB();
    seeding.seed = "vec4(encodeFragCoord(vFragCoord0), 1.0)";
  }
  CreateGraySeeding(program, seeding);
}

void CShaderProgramsJumpFlood::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader(
    IShaderProgram*& program, EDistanceFieldSign sign, EGrayMatch grayMatch, int,
    EShaderPrecision graySamplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  sGraySeeding seeding = GraySeeding("CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader", sign, grayMatch,
                                      graySamplerPrecision, precision);
  seeding.samplers = "uniform lowp sampler2D img1;\n";
  seeding.functions = F::FragmentShaderFunctionEncodeFragCoordRGBA(true);
  seeding.seed = "encodeFragCoord(vFragCoord0)";
  CreateGraySeeding(program, seeding);
}

void CShaderProgramsJumpFlood::CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader(
    IShaderProgram*& program, EDistanceFieldSign sign, EGrayMatch grayMatch, int,
    EShaderPrecision graySamplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  sGraySeeding seeding = GraySeeding("CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader", sign, grayMatch,
                                      graySamplerPrecision, precision);
  seeding.seed = "vec4(floor(vFragCoord0), 0.0, 0.0)";
  seeding.none = "vec4(-1.0)";
  CreateGraySeeding(program, seeding);
}

void CShaderProgramsJumpFlood::CreateJumpFloodAlgorithmRGBShader(IShaderProgram*& program, float maxDistance, int,
                                                                 EShaderPrecision precision) {
  CreateStep(program, EStepFormat::RGB, maxDistance, precision, "CreateJumpFloodAlgorithmRGBShader");
}

void CShaderProgramsJumpFlood::CreateJumpFloodAlgorithmRGBAShader(IShaderProgram*& program, float maxDistance, int,
                                                                  EShaderPrecision precision) {
  CreateStep(program, EStepFormat::RGBA, maxDistance, precision, "CreateJumpFloodAlgorithmRGBAShader");
}

void CShaderProgramsJumpFlood::CreateJumpFloodAlgorithmFloatShader(IShaderProgram*& program, float maxDistance, int,
                                                                   EShaderPrecision precision) {
  CreateStep(program, EStepFormat::Float, maxDistance, precision, "CreateJumpFloodAlgorithmFloatShader");
}

void CShaderProgramsJumpFlood::CreateVoronoiRGBShader(IShaderProgram*& program, int, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateVoronoiRGBShader";
  CShaderSource vertex;
  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uTextureDimensions;\n", vertex);
  v.Out() << T::VertexShaderOutputQualifier() << " vec2 vTexture0;\n"
          << T::VertexShaderOutputQualifier() << " vec2 vFragCoord0;\n";
  v.Main() << kMainStart
           << "    vTexture0 = vaPosition;\n"
              "    vFragCoord0 = (vaPosition * uTextureDimensions) - 0.5;\n}\n";

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform vec2 uInvTextureDimensions;\nuniform lowp sampler2D img0;\nuniform lowp sampler2D img1;\n";
  SeedingInputs(true, f.In());
  f.PreMain() << "\n" << F::FragmentShaderFunctionDecodeFragCoordRGB();
  f.Main() << "\nvoid main()\n{\n    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n"
           << "    vec2 textureCoordinate = decodeFragCoord(c0) * uInvTextureDimensions;\n"
           << "    vec3 c1 = " << R::TextureCall(1) << "textureCoordinate).rgb;\n    " << T::FragmentShaderOutput()
           << " = vec4(c1, 1.0);\n}\n";
  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsJumpFlood::CreateDistanceFieldByGrayRGBShader(IShaderProgram*& program, EDistanceFieldSign sign,
                                                                  float maxDistance, EGrayMatch grayMatch, int,
                                                                  EShaderPrecision graySamplerPrecision,
                                                                  EShaderPrecision precision) {
  CreateDistanceField(program, EStepFormat::RGB, sign, maxDistance, grayMatch, graySamplerPrecision, precision,
                      "CreateDistanceFieldByGrayRGBShader");
}

void CShaderProgramsJumpFlood::CreateDistanceFieldByGrayRGBAShader(IShaderProgram*& program, EDistanceFieldSign sign,
                                                                   float maxDistance, EGrayMatch grayMatch, int,
                                                                   EShaderPrecision graySamplerPrecision,
                                                                   EShaderPrecision precision) {
  CreateDistanceField(program, EStepFormat::RGBA, sign, maxDistance, grayMatch, graySamplerPrecision, precision,
                      "CreateDistanceFieldByGrayRGBAShader");
}

void CShaderProgramsJumpFlood::CreateDistanceFieldByGrayFloatShader(IShaderProgram*& program, EDistanceFieldSign sign,
                                                                    float maxDistance, EGrayMatch grayMatch, int,
                                                                    EShaderPrecision graySamplerPrecision,
                                                                    EShaderPrecision precision) {
  CreateDistanceField(program, EStepFormat::Float, sign, maxDistance, grayMatch, graySamplerPrecision, precision,
                      "CreateDistanceFieldByGrayFloatShader");
}

}  // namespace QV::Shaders
