#include "shaders/filter/CShaderProgramsFXAA.h"

#include "graphics/IDevice.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;

namespace {

// The search steps of quality preset 12.
constexpr float kSteps[] = {1.0f, 1.5f, 2.0f, 4.0f, 12.0f};
constexpr int kStepCount = 5;
// Nine coordinates: the centre and its eight neighbours.
constexpr int kCoordinates = 9;

// The texture function's name ("texture" on OpenGL), from the device's read opening "texture(img0, ".
std::string TextureFunctionName(const IDevice& device) {
  const std::string call = device.FragmentShaderTextureCall("0");
  const std::size_t end = call.find("(img");
  return end == std::string::npos ? std::string("texture") : call.substr(0, end);
}

// Shared by both generators: the fragment header, the sampler, uInvTextureDimensions (and uStrength) and the
// coordinate declarations.
void FXAAFragmentOpening(const char* generator, EShaderPrecision samplerPrecision, EShaderPrecision precision,
                         int coordinates, bool strength, int maxTextureVaryings, CShaderSource& fragment) {
  CSource uniforms;
  uniforms << S::Sampler2DUniform(samplerPrecision, 0) << "uniform vec2 uInvTextureDimensions;\n";
  if (strength) uniforms << "uniform float uStrength;\n";
  S::OpenFloatFragmentStage(generator, precision, false, uniforms, coordinates, true, false, maxTextureVaryings,
                            fragment);
}

// The vertex stage: the centre and its eight neighbours, N the neighbour at -y as in FXAA's naming.
void FXAA311VertexShader(EShaderPrecision precision, int maxTextureVaryings, CShaderSource& vertex) {
  CShaderProgramsTapsVertex::NeighbourhoodOpening(
      precision, S::ShaderVaryingTextureDefinition(kCoordinates, true, false, maxTextureVaryings), vertex);
  static const char* const kNeighbours[8] = {
      " + vec2(0.0, -uInvTextureDimensions.y)",
      " + vec2(0.0, uInvTextureDimensions.y)",
      " + vec2(-uInvTextureDimensions.x, 0.0)",
      " + vec2(uInvTextureDimensions.x, 0.0)",
      " - uInvTextureDimensions",
      " + uInvTextureDimensions",
      " + vec2(-uInvTextureDimensions.x, uInvTextureDimensions.y)",
      " + vec2(uInvTextureDimensions.x, -uInvTextureDimensions.y)"};
  auto& v = *vertex.m_source;
  v.Main() << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
           << CShaderProgramsTapsVertex::Coordinates("vTexture0", kNeighbours, 1) << "}\n";
}

// How the programs read img0: the texture call's opening ("texture(img0, ") and the luma channel's swizzle.
struct sFXAAReads {
  std::string call;
  std::string lumaRead;
  std::string Luma(const std::string& at) const { return call + at + ")" + lumaRead; }
};

// main's opening: the centre and its four neighbours and their local contrast; where it is low the pixel is
// kept, elsewhere the block that the steps below fill runs.
void FXAA311LocalContrast(const sFXAAReads& read, const std::string& packedType, const std::string& packedRead,
                          const std::string& lumaInPacked, CSource& main) {
  main << "\nvoid main()\n{\n"
       << "    " << packedType << " colorCenter = " << read.call << "vTexture0)" << packedRead << ";\n"
       << "    float lumaS = " << read.Luma("vTexture2") << ";\n"
       << "    float lumaE = " << read.Luma("vTexture4") << ";\n"
       << "    float lumaN = " << read.Luma("vTexture1") << ";\n"
       << "    float lumaW = " << read.Luma("vTexture3") << ";\n"
       << "    vec2 posM = vTexture0;\n"
       << "#define lumaM colorCenter" << lumaInPacked << "\n"
       << "    float maxSM = max(lumaS, lumaM);\n"
          "    float minSM = min(lumaS, lumaM);\n"
          "    float maxESM = max(lumaE, maxSM);\n"
          "    float minESM = min(lumaE, minSM);\n"
          "    float maxWN = max(lumaN, lumaW);\n"
          "    float minWN = min(lumaN, lumaW);\n"
          "    float rangeMax = max(maxWN, maxESM);\n"
          "    float rangeMin = min(minWN, minESM);\n"
          "    float rangeMaxScaled = rangeMax * 0.166;\n"
          "    float range = rangeMax - rangeMin;\n"
          "    float rangeMaxClamped = max(0.0625, rangeMaxScaled);\n"
          "    bool earlyExit = range < rangeMaxClamped;\n"
       << "    " << packedType << " v = colorCenter;\n"
       << "    if (!earlyExit)\n    {\n";
}

// The corners too: which way the edge runs, and on which side of it the stronger gradient lies.
void FXAA311EdgeDirection(const sFXAAReads& read, CSource& main) {
  main << "        float lumaNW = " << read.Luma("vTexture5") << ";\n"
       << "        float lumaSE = " << read.Luma("vTexture6") << ";\n"
       << "        float lumaNE = " << read.Luma("vTexture8") << ";\n"
       << "        float lumaSW = " << read.Luma("vTexture7") << ";\n"
       << "        float lumaNS = lumaN + lumaS;\n"
          "        float lumaWE = lumaW + lumaE;\n"
          "        float subpixRcpRange = 1.0 / range;\n"
          "        float subpixNSWE = lumaNS + lumaWE;\n"
          "        float edgeHorz1 = (-2.0 * lumaM) + lumaNS;\n"
          "        float edgeVert1 = (-2.0 * lumaM) + lumaWE;\n"
          "        float lumaNESE = lumaNE + lumaSE;\n"
          "        float lumaNWNE = lumaNW + lumaNE;\n"
          "        float edgeHorz2 = (-2.0 * lumaE) + lumaNESE;\n"
          "        float edgeVert2 = (-2.0 * lumaN) + lumaNWNE;\n"
          "        float lumaNWSW = lumaNW + lumaSW;\n"
          "        float lumaSWSE = lumaSW + lumaSE;\n"
          "        float edgeHorz4 = (abs(edgeHorz1) * 2.0) + abs(edgeHorz2);\n"
          "        float edgeVert4 = (abs(edgeVert1) * 2.0) + abs(edgeVert2);\n"
          "        float edgeHorz3 = (-2.0 * lumaW) + lumaNWSW;\n"
          "        float edgeVert3 = (-2.0 * lumaS) + lumaSWSE;\n"
          "        float edgeHorz = abs(edgeHorz3) + edgeHorz4;\n"
          "        float edgeVert = abs(edgeVert3) + edgeVert4;\n"
          "        float subpixNWSWNESE = lumaNWSW + lumaNESE;\n"
          "        float lengthSign = uInvTextureDimensions.x;\n"
          "        bool horzSpan = edgeHorz >= edgeVert;\n"
          "        float subpixA = (subpixNSWE * 2.0) + subpixNWSWNESE;\n"
          "        if (!horzSpan) lumaN = lumaW;\n"
          "        if (!horzSpan) lumaS = lumaE;\n"
          "        if (horzSpan) lengthSign = uInvTextureDimensions.y;\n"
          "        float subpixB = (subpixA * (1.0 / 12.0)) - lumaM;\n"
          "        float gradientN = lumaN - lumaM;\n"
          "        float gradientS = lumaS - lumaM;\n"
          "        float lumaNN = lumaN + lumaM;\n"
          "        float lumaSS = lumaS + lumaM;\n"
          "        bool pairN = abs(gradientN) >= abs(gradientS);\n"
          "        float gradient = max(abs(gradientN), abs(gradientS));\n"
          "        if (pairN) lengthSign = -lengthSign;\n"
          "        float subpixC = clamp(abs(subpixB) * subpixRcpRange, 0.0, 1.0);\n";
}

// The search for the edge's two ends: it starts half a texel across the edge and walks along it both ways
// with the preset's steps until both ends are found.
void FXAA311EdgeEnds(const sFXAAReads& read, CSource& main) {
  main << "        vec2 posB = posM;\n"
          "        vec2 offNP;\n"
          "        offNP.x = (!horzSpan) ? 0.0 : uInvTextureDimensions.x;\n"
          "        offNP.y = (horzSpan) ? 0.0 : uInvTextureDimensions.y;\n"
          "        if (!horzSpan) posB.x += lengthSign * 0.5;\n"
          "        if (horzSpan) posB.y += lengthSign * 0.5;\n"
          "        vec2 posN = posB - (offNP * FXAA_QUALITY[0]);\n"
          "        vec2 posP = posB + (offNP * FXAA_QUALITY[0]);\n"
          "        float subpixD = ((-2.0) * subpixC) + 3.0;\n"
       << "        float lumaEndN = " << read.Luma("posN") << ";\n"
       << "        float subpixE = subpixC * subpixC;\n"
       << "        float lumaEndP = " << read.Luma("posP") << ";\n"
       << "        if (!pairN) lumaNN = lumaSS;\n"
          "        float gradientScaled = gradient * (1.0 / 4.0);\n"
          "        float lumaMM = lumaM - (lumaNN * 0.5);\n"
          "        float subpixF = subpixD * subpixE;\n"
          "        bool lumaMLTZero = lumaMM < 0.0;\n"
          "        lumaEndN -= lumaNN * 0.5;\n"
          "        lumaEndP -= lumaNN * 0.5;\n"
          "        bool doneN = abs(lumaEndN) >= gradientScaled;\n"
          "        bool doneP = abs(lumaEndP) >= gradientScaled;\n"
          "        if (!doneN) posN -= offNP * FXAA_QUALITY[1];\n"
          "        bool doneNP = (!doneN) || (!doneP);\n"
          "        if (!doneP) posP += offNP * FXAA_QUALITY[1];\n"
          "        if (doneNP)\n        {\n"
       << "            for (int i = 2; i < " << kStepCount << "; ++i)\n            {\n"
       << "                if (!doneN) lumaEndN = " << read.Luma("posN") << " - (lumaNN * 0.5);\n"
       << "                if (!doneP) lumaEndP = " << read.Luma("posP") << " - (lumaNN * 0.5);\n"
       << "                doneN = abs(lumaEndN) >= gradientScaled;\n"
          "                doneP = abs(lumaEndP) >= gradientScaled;\n"
          "                if (!doneN) posN -= offNP * FXAA_QUALITY[i];\n"
          "                if (!doneP) posP += offNP * FXAA_QUALITY[i];\n"
          "                if (doneN && doneP) break;\n"
          "            }\n        }\n";
}

// How far across the edge the final read moves, that read blended with the centre by uStrength, the block's
// end and the output.
void FXAA311FinalRead(const sFXAAReads& read, const std::string& componentsInPacked, const std::string& componentsRead,
                      const std::string& outputExpression, CSource& main) {
  main << "        float dstN = posM.x - posN.x;\n"
          "        float dstP = posP.x - posM.x;\n"
          "        if (!horzSpan) dstN = posM.y - posN.y;\n"
          "        if (!horzSpan) dstP = posP.y - posM.y;\n"
          "        bool goodSpanN = (lumaEndN < 0.0) != lumaMLTZero;\n"
          "        float spanLength = dstP + dstN;\n"
          "        bool goodSpanP = (lumaEndP < 0.0) != lumaMLTZero;\n"
          "        float spanLengthRcp = 1.0 / spanLength;\n"
          "        bool directionN = dstN < dstP;\n"
          "        float dst = min(dstN, dstP);\n"
          "        bool goodSpan = directionN ? goodSpanN : goodSpanP;\n"
          "        float subpixG = subpixF * subpixF;\n"
          "        float pixelOffset = (dst * (-spanLengthRcp)) + 0.5;\n"
          "        float subpixH = subpixG * 0.75;\n"
          "        float pixelOffsetGood = goodSpan ? pixelOffset : 0.0;\n"
          "        float pixelOffsetSubpix = max(pixelOffsetGood, subpixH);\n"
          "        if (!horzSpan) posM.x += pixelOffsetSubpix * lengthSign;\n"
          "        if (horzSpan) posM.y += pixelOffsetSubpix * lengthSign;\n"
       << "        v" << componentsInPacked << " = " << read.call << "posM)" << componentsRead << ";\n"
       << "        v" << componentsInPacked << " = mix(colorCenter" << componentsInPacked << ", v" << componentsInPacked
       << ", uStrength);\n"
       << "    }\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";
}

}  // namespace

void CShaderProgramsFXAA::CreateFXAA311Shader(IShaderProgram*& slot, const std::vector<int>& components,
                                              const std::vector<int>& extraComponents, int lumaChannel,
                                              const std::string& outputExpression, int maxTextureVaryings,
                                              EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFXAA311Shader";

  const auto [type, swizzle, componentsRead] = R::ChannelStrings(components);
  if (type.empty()) {
    CLog::Format("%s: the components select no channel 0 to 3; no program", kName);
    return;
  }
  if (lumaChannel < 0 || lumaChannel > 3) {
    CLog::Format("%s: luma channel %d is not 0 to 3; no program", kName, lumaChannel);
    return;
  }
  if (maxTextureVaryings < kCoordinates) {
    CLog::Format("%s: %d varyings are too few for the %d coordinates; no program", kName, maxTextureVaryings,
                 kCoordinates);
    return;
  }
  std::vector<int> packed = components;
  packed.insert(packed.end(), extraComponents.begin(), extraComponents.end());
  packed.push_back(lumaChannel);
  const auto [packedType, packedSwizzle, packedRead] = R::ChannelStrings(packed);
  const std::string lumaRead = R::ChannelStrings({lumaChannel}).readSwizzle;
  // Positions inside the packed value; empty when the part is the whole value.
  const std::string lumaInPacked = R::DataProcessComponentsStr({lumaChannel}, packed, true);
  const std::string componentsInPacked = R::DataProcessComponentsStr(components, packed, true);

  CShaderSource vertex;
  CShaderSource fragment;
  FXAA311VertexShader(precision, maxTextureVaryings, vertex);

  FXAAFragmentOpening(kName, samplerPrecision, precision, kCoordinates, true, maxTextureVaryings, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << "\nconst float FXAA_QUALITY[" << kStepCount << "] = " << f.ArrayStart("float", kStepCount);
  for (int i = 0; i < kStepCount; ++i) f.PreMain() << (i == 0 ? "" : ", ") << kSteps[i];
  f.PreMain() << f.ArrayEnd() << ";\n";

  const sFXAAReads read{R::TextureCall(0), lumaRead};
  CSource& main = f.Main();
  FXAA311LocalContrast(read, packedType, packedRead, lumaInPacked, main);
  FXAA311EdgeDirection(read, main);
  FXAA311EdgeEnds(read, main);
  FXAA311FinalRead(read, componentsInPacked, componentsRead, outputExpression, main);

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  slot->Uniform1f("uStrength", 1.0f);
}

void CShaderProgramsFXAA::CreateReferenceFXAA311Shader(IShaderProgram*& slot, const std::vector<int>& /*components*/,
                                                       const std::vector<int>& /*extraComponents*/, int /*lumaChannel*/,
                                                       const std::string& /*outputExpression*/, int maxTextureVaryings,
                                                       EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateReferenceFXAA311Shader";
  if (IDevice::Instance() == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kName);
    return;
  }
  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  FXAAFragmentOpening(kName, samplerPrecision, precision, 1, false, maxTextureVaryings, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << "\n" << FragmentShaderFunctionReferenceFXAA311();
  f.Main() << "\nvoid main()\n{\n"
              "    vec4 v = FxaaPixelShader(vTexture0, vec4(0.0), img0, img0, img0, uInvTextureDimensions, vec4(0.0), "
              "vec4(0.0), vec4(0.0), 0.75, 0.166, 0.0625, 0.0, 0.0, 0.0, vec4(0.0));\n"
           << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(v.r);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

namespace {

// The reference text in its parts, in the order they are written.

// This program's choices (PC, GLSL 1.30, preset 12), then the configuration's defaults.
void ReferenceConfiguration(CSource& t) {
  t << "#define FXAA_PC 1\n#define FXAA_GLSL_130 1\n#define FXAA_QUALITY__PRESET 12\n";
  // Configuration, with the defaults for everything the caller did not define.
  t << "#ifndef FXAA_PC\n#define FXAA_PC 0\n#endif\n"
       "#ifndef FXAA_GLSL_120\n#define FXAA_GLSL_120 0\n#endif\n"
       "#ifndef FXAA_GLSL_130\n#define FXAA_GLSL_130 0\n#endif\n"
       "#ifndef FXAA_HLSL_3\n#define FXAA_HLSL_3 0\n#endif\n"
       "#ifndef FXAA_HLSL_4\n#define FXAA_HLSL_4 0\n#endif\n"
       "#ifndef FXAA_HLSL_5\n#define FXAA_HLSL_5 0\n#endif\n"
       "#ifndef FXAA_GREEN_AS_LUMA\n#define FXAA_GREEN_AS_LUMA 0\n#endif\n"
       "#ifndef FXAA_EARLY_EXIT\n#define FXAA_EARLY_EXIT 1\n#endif\n"
       "#ifndef FXAA_DISCARD\n#define FXAA_DISCARD 0\n#endif\n"
       "#ifndef FXAA_QUALITY__PRESET\n#define FXAA_QUALITY__PRESET 12\n#endif\n";
}

// The search steps of the presets: 10 to 15 medium dither, 20 to 29 little dither, 39 none.
void ReferencePresets(CSource& t) {
  struct sPreset {
    int number;
    std::vector<float> steps;
  };
  const sPreset presets[] = {
      {10, {1.5f, 3.0f, 12.0f}},
      {11, {1.0f, 1.5f, 3.0f, 12.0f}},
      {12, {1.0f, 1.5f, 2.0f, 4.0f, 12.0f}},
      {13, {1.0f, 1.5f, 2.0f, 2.0f, 4.0f, 12.0f}},
      {14, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 4.0f, 12.0f}},
      {15, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 12.0f}},
      {20, {1.5f, 2.0f, 8.0f}},
      {21, {1.0f, 1.5f, 2.0f, 8.0f}},
      {22, {1.0f, 1.5f, 2.0f, 2.0f, 8.0f}},
      {23, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 8.0f}},
      {24, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 3.0f, 8.0f}},
      {25, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f}},
      {26, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f}},
      {27, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f}},
      {28, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f}},
      {29, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f}},
      {39, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f}},
  };
  for (const sPreset& preset : presets) {
    t << "#if (FXAA_QUALITY__PRESET == " << preset.number << ")\n"
      << "#define FXAA_QUALITY__PS " << static_cast<int>(preset.steps.size()) << "\n";
    for (std::size_t i = 0; i < preset.steps.size(); ++i)
      t << "#define FXAA_QUALITY__P" << static_cast<int>(i) << " " << preset.steps[i] << "\n";
    t << "#endif\n";
  }
}

// Types and texture access per shading language; texture is the texture function's name.
void ReferenceLanguage(CSource& t, const std::string& texture) {
  t << "#if (FXAA_GLSL_120 == 1) || (FXAA_GLSL_130 == 1)\n"
       "#define FxaaBool bool\n#define FxaaDiscard discard\n#define FxaaFloat float\n#define FxaaFloat2 vec2\n"
       "#define FxaaFloat3 vec3\n#define FxaaFloat4 vec4\n#define FxaaHalf float\n#define FxaaHalf2 vec2\n"
       "#define FxaaHalf3 vec3\n#define FxaaHalf4 vec4\n#define FxaaInt2 ivec2\n"
       "#define FxaaSat(x) clamp(x, 0.0, 1.0)\n#define FxaaTex sampler2D\n"
       "#else\n"
       "#define FxaaBool bool\n#define FxaaDiscard clip(-1)\n#define FxaaFloat float\n#define FxaaFloat2 float2\n"
       "#define FxaaFloat3 float3\n#define FxaaFloat4 float4\n#define FxaaHalf half\n#define FxaaHalf2 half2\n"
       "#define FxaaHalf3 half3\n#define FxaaHalf4 half4\n#define FxaaInt2 int2\n#define FxaaSat(x) saturate(x)\n"
       "#endif\n"
       "#if (FXAA_GLSL_120 == 1)\n"
       "#define FxaaTexTop(t, p) texture2DLod(t, p, 0.0)\n"
       "#define FxaaTexOff(t, p, o, r) texture2DLod(t, p + (o * r), 0.0)\n"
       "#endif\n"
       "#if (FXAA_GLSL_130 == 1)\n"
    << "#define FxaaTexTop(t, p) " << texture << "(t, p)\n"
    << "#define FxaaTexOff(t, p, o, r) " << texture << "(t, p + (o * r))\n"
    << "#endif\n"
       "#if (FXAA_HLSL_3 == 1)\n"
       "#define FxaaTex sampler2D\n"
       "#define FxaaTexTop(t, p) tex2Dlod(t, float4(p, 0.0, 0.0))\n"
       "#define FxaaTexOff(t, p, o, r) tex2Dlod(t, float4(p + (o * r), 0, 0))\n"
       "#endif\n"
       "#if (FXAA_HLSL_4 == 1) || (FXAA_HLSL_5 == 1)\n"
       "struct FxaaTex { SamplerState smpl; Texture2D tex; };\n"
       "#define FxaaTexTop(t, p) t.tex.SampleLevel(t.smpl, p, 0.0)\n"
       "#define FxaaTexOff(t, p, o, r) t.tex.SampleLevel(t.smpl, p, 0.0, o)\n"
       "#endif\n";
}

// Luma from green or from alpha.
void ReferenceLuma(CSource& t) {
  t << "#if (FXAA_GREEN_AS_LUMA == 0)\n"
       "FxaaFloat FxaaLuma(FxaaFloat4 rgba) { return rgba.w; }\n"
       "#else\n"
       "FxaaFloat FxaaLuma(FxaaFloat4 rgba) { return rgba.y; }\n"
       "#endif\n";
}

// FxaaPixelShader's opening: the centre, its four neighbours and their local contrast (the early exit).
void ReferenceLocalContrast(CSource& t) {
  t << "FxaaFloat4 FxaaPixelShader(FxaaFloat2 pos, FxaaFloat4 fxaaConsolePosPos, FxaaTex tex,\n"
       "    FxaaTex fxaaConsole360TexExpBiasNegOne, FxaaTex fxaaConsole360TexExpBiasNegTwo,\n"
       "    FxaaFloat2 fxaaQualityRcpFrame, FxaaFloat4 fxaaConsoleRcpFrameOpt, FxaaFloat4 fxaaConsoleRcpFrameOpt2,\n"
       "    FxaaFloat4 fxaaConsole360RcpFrameOpt2, FxaaFloat fxaaQualitySubpix, FxaaFloat fxaaQualityEdgeThreshold,\n"
       "    FxaaFloat fxaaQualityEdgeThresholdMin, FxaaFloat fxaaConsoleEdgeSharpness,\n"
       "    FxaaFloat fxaaConsoleEdgeThreshold, FxaaFloat fxaaConsoleEdgeThresholdMin,\n"
       "    FxaaFloat4 fxaaConsole360ConstDir)\n"
       "{\n"
       "    FxaaFloat2 posM;\n"
       "    posM.x = pos.x;\n"
       "    posM.y = pos.y;\n"
       "    FxaaFloat4 rgbyM = FxaaTexTop(tex, posM);\n"
       "#if (FXAA_GREEN_AS_LUMA == 0)\n"
       "#define lumaM rgbyM.w\n"
       "#else\n"
       "#define lumaM rgbyM.y\n"
       "#endif\n"
       "    FxaaFloat lumaS = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(0, 1), fxaaQualityRcpFrame.xy));\n"
       "    FxaaFloat lumaE = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(1, 0), fxaaQualityRcpFrame.xy));\n"
       "    FxaaFloat lumaN = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(0, -1), fxaaQualityRcpFrame.xy));\n"
       "    FxaaFloat lumaW = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(-1, 0), fxaaQualityRcpFrame.xy));\n"
       "    FxaaFloat maxSM = max(lumaS, lumaM);\n"
       "    FxaaFloat minSM = min(lumaS, lumaM);\n"
       "    FxaaFloat maxESM = max(lumaE, maxSM);\n"
       "    FxaaFloat minESM = min(lumaE, minSM);\n"
       "    FxaaFloat maxWN = max(lumaN, lumaW);\n"
       "    FxaaFloat minWN = min(lumaN, lumaW);\n"
       "    FxaaFloat rangeMax = max(maxWN, maxESM);\n"
       "    FxaaFloat rangeMin = min(minWN, minESM);\n"
       "    FxaaFloat rangeMaxScaled = rangeMax * fxaaQualityEdgeThreshold;\n"
       "    FxaaFloat range = rangeMax - rangeMin;\n"
       "    FxaaFloat rangeMaxClamped = max(fxaaQualityEdgeThresholdMin, rangeMaxScaled);\n"
       "    FxaaBool earlyExit = range < rangeMaxClamped;\n"
       "#if (FXAA_EARLY_EXIT == 1)\n"
       "    if (earlyExit)\n"
       "#if (FXAA_DISCARD == 1)\n"
       "        FxaaDiscard;\n"
       "#else\n"
       "        return rgbyM;\n"
       "#endif\n"
       "#endif\n";
}

// The corners too: which way the edge runs, and on which side of it the stronger gradient lies.
void ReferenceEdgeDirection(CSource& t) {
  t << "    FxaaFloat lumaNW = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(-1, -1), fxaaQualityRcpFrame.xy));\n"
       "    FxaaFloat lumaSE = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(1, 1), fxaaQualityRcpFrame.xy));\n"
       "    FxaaFloat lumaNE = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(1, -1), fxaaQualityRcpFrame.xy));\n"
       "    FxaaFloat lumaSW = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(-1, 1), fxaaQualityRcpFrame.xy));\n"
       "    FxaaFloat lumaNS = lumaN + lumaS;\n"
       "    FxaaFloat lumaWE = lumaW + lumaE;\n"
       "    FxaaFloat subpixRcpRange = 1.0 / range;\n"
       "    FxaaFloat subpixNSWE = lumaNS + lumaWE;\n"
       "    FxaaFloat edgeHorz1 = (-2.0 * lumaM) + lumaNS;\n"
       "    FxaaFloat edgeVert1 = (-2.0 * lumaM) + lumaWE;\n"
       "    FxaaFloat lumaNESE = lumaNE + lumaSE;\n"
       "    FxaaFloat lumaNWNE = lumaNW + lumaNE;\n"
       "    FxaaFloat edgeHorz2 = (-2.0 * lumaE) + lumaNESE;\n"
       "    FxaaFloat edgeVert2 = (-2.0 * lumaN) + lumaNWNE;\n"
       "    FxaaFloat lumaNWSW = lumaNW + lumaSW;\n"
       "    FxaaFloat lumaSWSE = lumaSW + lumaSE;\n"
       "    FxaaFloat edgeHorz4 = (abs(edgeHorz1) * 2.0) + abs(edgeHorz2);\n"
       "    FxaaFloat edgeVert4 = (abs(edgeVert1) * 2.0) + abs(edgeVert2);\n"
       "    FxaaFloat edgeHorz3 = (-2.0 * lumaW) + lumaNWSW;\n"
       "    FxaaFloat edgeVert3 = (-2.0 * lumaS) + lumaSWSE;\n"
       "    FxaaFloat edgeHorz = abs(edgeHorz3) + edgeHorz4;\n"
       "    FxaaFloat edgeVert = abs(edgeVert3) + edgeVert4;\n"
       "    FxaaFloat subpixNWSWNESE = lumaNWSW + lumaNESE;\n"
       "    FxaaFloat lengthSign = fxaaQualityRcpFrame.x;\n"
       "    FxaaBool horzSpan = edgeHorz >= edgeVert;\n"
       "    FxaaFloat subpixA = subpixNSWE * 2.0 + subpixNWSWNESE;\n"
       "    if (!horzSpan) lumaN = lumaW;\n"
       "    if (!horzSpan) lumaS = lumaE;\n"
       "    if (horzSpan) lengthSign = fxaaQualityRcpFrame.y;\n"
       "    FxaaFloat subpixB = (subpixA * (1.0 / 12.0)) - lumaM;\n"
       "    FxaaFloat gradientN = lumaN - lumaM;\n"
       "    FxaaFloat gradientS = lumaS - lumaM;\n"
       "    FxaaFloat lumaNN = lumaN + lumaM;\n"
       "    FxaaFloat lumaSS = lumaS + lumaM;\n"
       "    FxaaBool pairN = abs(gradientN) >= abs(gradientS);\n"
       "    FxaaFloat gradient = max(abs(gradientN), abs(gradientS));\n"
       "    if (pairN) lengthSign = -lengthSign;\n"
       "    FxaaFloat subpixC = FxaaSat(abs(subpixB) * subpixRcpRange);\n";
}

// The search for the edge's ends from half a texel across it: its first two steps.
void ReferenceFirstSearchSteps(CSource& t) {
  t << "    FxaaFloat2 posB;\n"
       "    posB.x = posM.x;\n"
       "    posB.y = posM.y;\n"
       "    FxaaFloat2 offNP;\n"
       "    offNP.x = (!horzSpan) ? 0.0 : fxaaQualityRcpFrame.x;\n"
       "    offNP.y = (horzSpan) ? 0.0 : fxaaQualityRcpFrame.y;\n"
       "    if (!horzSpan) posB.x += lengthSign * 0.5;\n"
       "    if (horzSpan) posB.y += lengthSign * 0.5;\n"
       "    FxaaFloat2 posN;\n"
       "    posN.x = posB.x - offNP.x * FXAA_QUALITY__P0;\n"
       "    posN.y = posB.y - offNP.y * FXAA_QUALITY__P0;\n"
       "    FxaaFloat2 posP;\n"
       "    posP.x = posB.x + offNP.x * FXAA_QUALITY__P0;\n"
       "    posP.y = posB.y + offNP.y * FXAA_QUALITY__P0;\n"
       "    FxaaFloat subpixD = ((-2.0) * subpixC) + 3.0;\n"
       "    FxaaFloat lumaEndN = FxaaLuma(FxaaTexTop(tex, posN));\n"
       "    FxaaFloat subpixE = subpixC * subpixC;\n"
       "    FxaaFloat lumaEndP = FxaaLuma(FxaaTexTop(tex, posP));\n"
       "    if (!pairN) lumaNN = lumaSS;\n"
       "    FxaaFloat gradientScaled = gradient * 1.0 / 4.0;\n"
       "    FxaaFloat lumaMM = lumaM - lumaNN * 0.5;\n"
       "    FxaaFloat subpixF = subpixD * subpixE;\n"
       "    FxaaBool lumaMLTZero = lumaMM < 0.0;\n"
       "    lumaEndN -= lumaNN * 0.5;\n"
       "    lumaEndP -= lumaNN * 0.5;\n"
       "    FxaaBool doneN = abs(lumaEndN) >= gradientScaled;\n"
       "    FxaaBool doneP = abs(lumaEndP) >= gradientScaled;\n"
       "    if (!doneN) posN.x -= offNP.x * FXAA_QUALITY__P1;\n"
       "    if (!doneN) posN.y -= offNP.y * FXAA_QUALITY__P1;\n"
       "    FxaaBool doneNP = (!doneN) || (!doneP);\n"
       "    if (!doneP) posP.x += offNP.x * FXAA_QUALITY__P1;\n"
       "    if (!doneP) posP.y += offNP.y * FXAA_QUALITY__P1;\n";
}

// One step of the edge-end search, for the steps after the second.
void ReferenceSearchStep(CSource& t, int index, const char* indent) {
  t << indent << "if (!doneN) lumaEndN = FxaaLuma(FxaaTexTop(tex, posN.xy));\n"
    << indent << "if (!doneP) lumaEndP = FxaaLuma(FxaaTexTop(tex, posP.xy));\n"
    << indent << "if (!doneN) lumaEndN = lumaEndN - lumaNN * 0.5;\n"
    << indent << "if (!doneP) lumaEndP = lumaEndP - lumaNN * 0.5;\n"
    << indent << "doneN = abs(lumaEndN) >= gradientScaled;\n"
    << indent << "doneP = abs(lumaEndP) >= gradientScaled;\n"
    << indent << "if (!doneN) posN.x -= offNP.x * FXAA_QUALITY__P" << index << ";\n"
    << indent << "if (!doneN) posN.y -= offNP.y * FXAA_QUALITY__P" << index << ";\n"
    << indent << "doneNP = (!doneN) || (!doneP);\n"
    << indent << "if (!doneP) posP.x += offNP.x * FXAA_QUALITY__P" << index << ";\n"
    << indent << "if (!doneP) posP.y += offNP.y * FXAA_QUALITY__P" << index << ";\n";
}

// The further steps nest: each runs only while an end is still open.
void ReferenceFurtherSearchSteps(CSource& t) {
  std::string indent = "    ";
  for (int index = 2; index < 12; ++index) {
    t << "#if (FXAA_QUALITY__PS > " << index << ")\n" << indent << "if (doneNP) {\n";
    indent += "    ";
    ReferenceSearchStep(t, index, indent.c_str());
  }
  for (int index = 11; index >= 2; --index) {
    indent.resize(indent.size() - 4);
    t << indent << "}\n#endif\n";
  }
}

// How far across the edge the final read moves, and that read.
void ReferenceFinalRead(CSource& t) {
  t << "    FxaaFloat dstN = posM.x - posN.x;\n"
       "    FxaaFloat dstP = posP.x - posM.x;\n"
       "    if (!horzSpan) dstN = posM.y - posN.y;\n"
       "    if (!horzSpan) dstP = posP.y - posM.y;\n"
       "    FxaaBool goodSpanN = (lumaEndN < 0.0) != lumaMLTZero;\n"
       "    FxaaFloat spanLength = (dstP + dstN);\n"
       "    FxaaBool goodSpanP = (lumaEndP < 0.0) != lumaMLTZero;\n"
       "    FxaaFloat spanLengthRcp = 1.0 / spanLength;\n"
       "    FxaaBool directionN = dstN < dstP;\n"
       "    FxaaFloat dst = min(dstN, dstP);\n"
       "    FxaaBool goodSpan = directionN ? goodSpanN : goodSpanP;\n"
       "    FxaaFloat subpixG = subpixF * subpixF;\n"
       "    FxaaFloat pixelOffset = (dst * (-spanLengthRcp)) + 0.5;\n"
       "    FxaaFloat subpixH = subpixG * fxaaQualitySubpix;\n"
       "    FxaaFloat pixelOffsetGood = goodSpan ? pixelOffset : 0.0;\n"
       "    FxaaFloat pixelOffsetSubpix = max(pixelOffsetGood, subpixH);\n"
       "    if (!horzSpan) posM.x += pixelOffsetSubpix * lengthSign;\n"
       "    if (horzSpan) posM.y += pixelOffsetSubpix * lengthSign;\n"
       "#if (FXAA_DISCARD == 1)\n"
       "    return FxaaTexTop(tex, posM);\n"
       "#else\n"
       "    return FxaaFloat4(FxaaTexTop(tex, posM).xyz, lumaM);\n"
       "#endif\n"
       "}\n";
}

}  // namespace

const CSource& CShaderProgramsFXAA::FragmentShaderFunctionReferenceFXAA311() {
  static const CSource text = [] {
    const IDevice* device = IDevice::Instance();
    const std::string texture = device != nullptr ? TextureFunctionName(*device) : std::string("texture");
    CSource t;
    ReferenceConfiguration(t);
    ReferencePresets(t);
    ReferenceLanguage(t, texture);
    ReferenceLuma(t);
    ReferenceLocalContrast(t);
    ReferenceEdgeDirection(t);
    ReferenceFirstSearchSteps(t);
    ReferenceFurtherSearchSteps(t);
    ReferenceFinalRead(t);
    return t;
  }();
  return text;
}

}  // namespace QV::Shaders
