#include "shaders/filter/CShaderProgramsResampling.h"

#include <cstdlib>

#include "math/CConstants.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/filter/FilterParameterGroups.h"

namespace QV::Shaders {

using QV::Math::CConstants;

namespace {

// What the three programs need from their channel list and grey arguments.
struct sChannels : CShaderProgramsTextureReads::sChannelStrings {
  bool gray = false;        // a grey value a is produced
  CSource grayOf;           // its expression
};

// False (with a log line) for a list without a channel or a grey without an expression.
bool Channels(const char* generator, const std::vector<int>& components, const sGrayConversion& gray,
              const std::string& value, sChannels& channels) {
  if (!CShaderProgramsTextureReads::ChannelStrings(generator, components, channels)) return false;
  channels.gray = gray.grayType != EGrayType::None && channels.swizzle == ".rgb";
  if (channels.gray) {
    channels.grayOf =
        CShaderProgramsGray::FragmentShaderFunctionGray(gray.grayType, gray.colorSpace, gray.illuminant, value);
    if (channels.grayOf.Text().empty()) {
      CLog::Format("%s: grey type %d has no expression for colour space %d; no program", generator,
                   static_cast<int>(gray.grayType), static_cast<int>(gray.colorSpace));
      return false;
    }
  }
  return true;
}

// The vertex stage of the three: the quad, and vTexture0 in texels of the source (inTexels) or normalised.
void VertexStage(bool textureMatrix, bool inTexels, int maxTextureVaryings, EShaderPrecision precision,
                 CShaderSource& vertex) {
  const std::string uniforms =
      std::string(textureMatrix ? "uniform mat4 uModelViewProjectionTextureMatrix;\n" : "") +
      (inTexels ? "uniform vec2 uTextureDimensions;\n" : "");
  auto& source = OpenQuadVertexStage(precision, uniforms, vertex);
  source.Out() << S::ShaderVaryingTextureDefinition(1, true, false, maxTextureVaryings);
  CSource& main = source.Main();
  main << kMainStart;
  const char* scale = inTexels ? " * uTextureDimensions" : "";
  if (textureMatrix)
    main << "    vec4 textureCoordinate = uModelViewProjectionTextureMatrix * vec4(vaPosition, 0.0, 1.0);\n"
         << "    vTexture0 = textureCoordinate.xy" << scale << ";\n";
  else if (inTexels)
    main << "    vTexture0 = ((0.5 * gl_Position.xy) + 0.5)" << scale << ";\n";
  else
    main << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n";
  main << "}\n";
}

// Header, sampler, dimension uniforms, the coordinate and the grey functions of the three fragment stages.
void FragmentOpening(const char* generator, EShaderPrecision samplerPrecision, EShaderPrecision precision,
                     bool textureDimensions, int maxTextureVaryings, const sChannels& channels,
                     const sGrayConversion& gray, CShaderSource& fragment) {
  CSource uniforms;
  uniforms << S::Sampler2DUniform(samplerPrecision, 0) << "uniform vec2 uInvTextureDimensions;\n";
  if (textureDimensions) uniforms << "uniform vec2 uTextureDimensions;\n";
  auto& source =
      S::OpenFloatFragmentStage(generator, precision, false, uniforms, 1, true, false, maxTextureVaryings, fragment);
  if (channels.gray)
    source.PreMain() << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(
        gray.grayType, gray.colorSpace, gray.nonlinearInput, gray.extendedRange, gray.illuminant);
}

// What the three programs take alike.
struct sResampling {
  const char* generator;
  const std::vector<int>& components;
  sGrayConversion gray;
  bool textureMatrix;
  int maxTextureVaryings;
  EShaderPrecision samplerPrecision;
  EShaderPrecision precision;
};

// The channels (the grey of `value`), then the vertex stage and the fragment stage's opening. The reference
// filter works in normalised coordinates and declares uTextureDimensions in the fragment stage; the others
// take vTexture0 in texels. False (logged) when the channels are refused, nothing written.
bool OpenResampling(const sResampling& r, const std::string& value, bool reference, sChannels& channels,
                    CShaderSource& vertex, CShaderSource& fragment) {
  if (!Channels(r.generator, r.components, r.gray, value, channels)) return false;
  VertexStage(r.textureMatrix, !reference, r.maxTextureVaryings, r.precision, vertex);
  FragmentOpening(r.generator, r.samplerPrecision, r.precision, reference, r.maxTextureVaryings, channels, r.gray,
                  fragment);
  return true;
}

// The grey statement, when produced, and the output.
void FragmentClosing(const sChannels& channels, const std::string& outputExpression, CSource& main) {
  if (channels.gray) main << "    float a = " << channels.grayOf << ";\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";
}

// The uniforms every resampling program starts with (the quad matrix is set when it is stored).
void InitialUniforms(IShaderProgram* program, bool textureMatrix) {
  if (textureMatrix)
    program->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
  program->Uniform2f("uTextureDimensions", CVector2<float>(1.0f, 1.0f));
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

}  // namespace

void CShaderProgramsResampling::CreateBicubicInterpolationShader(
    IShaderProgram*& program, const std::vector<int>& components, const std::string& outputExpression,
    EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
    bool textureMatrix, int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateBicubicInterpolationShader";
  sChannels channels;
  CShaderSource vertex;
  CShaderSource fragment;
  if (!OpenResampling({kName, components, {grayType, colorSpace, nonlinearInput, extendedRange, illuminant},
                       textureMatrix, maxTextureVaryings, samplerPrecision, precision},
                      "c", false, channels, vertex, fragment))
    return;

  const std::string& T = channels.type;
  const std::string call = CShaderProgramsTextureReads::TextureCall(0);
  const std::string& R = channels.readSwizzle;
  CSource& main = fragment.m_source->Main();
  // vTexture0 is in texels. Per axis the four B-spline taps at texelCenter - 1 ... texelCenter + 2 are
  // weighted (1 - x)^3, 3x^3 - 6x^2 + 4, -3x^3 + 3x^2 + 3x + 1 and x^3 (over 6); each pair becomes one
  // linear read placed where the two weights balance.
  main << "\nvoid main()\n{\n"
          "    vec2 texelCenter = floor(vTexture0 - 0.5) + 0.5;\n"
          "    vec2 x = vTexture0 - texelCenter;\n"
          "    vec2 x2 = x * x;\n"
          "    vec2 x3 = x2 * x;\n"
          "    vec2 weight0 = -x3 + (3.0 * (x2 - x)) + 1.0;\n"
          "    vec2 weight1 = (3.0 * (x3 - (2.0 * x2))) + 4.0;\n"
          "    vec2 weight2 = (3.0 * (-x3 + x2 + x)) + 1.0;\n"
          "    vec2 weight3 = x3;\n"
          "    vec2 scalingFactor0 = 0.16666666666667 * (weight0 + weight1);\n"
          "    vec2 scalingFactor1 = 0.16666666666667 * (weight2 + weight3);\n"
          "    vec2 f0 = weight1 / (weight0 + weight1);\n"
          "    vec2 f1 = weight3 / (weight2 + weight3);\n"
          "    vec2 texCoord0 = (texelCenter - 1.0 + f0) * uInvTextureDimensions;\n"
          "    vec2 texCoord1 = (texelCenter + 1.0 + f1) * uInvTextureDimensions;\n"
       << "    " << T << " sample0 = " << call << "texCoord0)" << R << ";\n"
       << "    " << T << " sample1 = " << call << "vec2(texCoord1.x, texCoord0.y))" << R << ";\n"
       << "    " << T << " sample2 = " << call << "vec2(texCoord0.x, texCoord1.y))" << R << ";\n"
       << "    " << T << " sample3 = " << call << "texCoord1)" << R << ";\n"
       << "    " << T
       << " c = (((sample0 * scalingFactor0.x) + (sample1 * scalingFactor1.x)) * scalingFactor0.y) + "
          "(((sample2 * scalingFactor0.x) + (sample3 * scalingFactor1.x)) * scalingFactor1.y);\n";
  FragmentClosing(channels, outputExpression, main);

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  InitialUniforms(program, textureMatrix);
  program->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

bool CShaderProgramsResampling::LanczosKernelConstants(int radius, double (&constants)[4]) {
  for (double& c : constants) c = 0.0;
  if (radius < 1) return false;
  const double k = CConstants::PI / radius;
  const double k2 = k * k;
  constants[0] = k2 / 6.0;
  constants[1] = constants[0] * k2 / 20.0;
  constants[2] = constants[1] * k2 / 42.0;
  constants[3] = constants[2] * k2 / 72.0;
  return true;
}

void CShaderProgramsResampling::CreateLanczosUpsamplingShader(IShaderProgram*& program,
                                                              const sLanczosUpsamplingShader& p) {
  if (program != nullptr) return;
  static const char kName[] = "CreateLanczosUpsamplingShader";
  double c[4];
  if (!LanczosKernelConstants(p.radius, c)) {
    // pi / radius would write an infinite constant into the text.
    CLog::Format("%s: radius %d has no Lanczos kernel (at least 1 is needed); no program", kName, p.radius);
    return;
  }
  sChannels channels;
  CShaderSource vertex;
  CShaderSource fragment;
  if (!OpenResampling({kName, p.components, p.gray, p.textureMatrix, p.maxTextureVaryings, p.samplerPrecision,
                       p.precision},
                      "c", false, channels, vertex, fragment))
    return;

  // sin(pi x) / pi from x reduced to [-1, 1), and sin(k x) / (k x), both as Taylor polynomials to the ninth
  // power; their product over x is sinc(x) sinc(x / radius).
  fragment.m_source->PreMain()
      << "\nfloat lanczosKernel(float x)\n{\n"
         "    float v0 = mod(x - 1.0, 2.0) - 1.0;\n"
         "    float v02 = v0 * v0;\n"
         "    float e00 = v0 * (1.0 - (v02 * (1.64493406685 - (v02 * (0.811742425283 - (v02 * (0.190751824122 - "
         "(v02 * 0.0261478478177))))))));\n"
         "    float x2 = x * x;\n"
      << "    float e11 = 1.0 - (x2 * (" << c[0] << " - (x2 * (" << c[1] << " - (x2 * (" << c[2] << " - (x2 * " << c[3]
      << ")))))));\n"
      << "    return (x == 0.0) ? 1.0 : ((e00 * e11) / x);\n}\n";

  const std::string& T = channels.type;
  const std::string read = CShaderProgramsTextureReads::TextureCall(0) + "texelCenter)" + channels.readSwizzle;
  const char* axis = p.vertical ? "y" : "x";
  CSource& main = fragment.m_source->Main();
  main << "\nvoid main()\n{\n";
  if (p.vertical)
    main << "    vec2 texelCenter = vec2(vTexture0.x, floor(vTexture0.y - 0.5) + 0.5);\n";
  else
    main << "    vec2 texelCenter = vec2(floor(vTexture0.x - 0.5) + 0.5, vTexture0.y);\n";
  main << "    float f = vTexture0." << axis << " - texelCenter." << axis << ";\n"
       << "    texelCenter." << axis << " -= " << static_cast<float>(p.radius - 1) << ";\n"
       << "    texelCenter *= uInvTextureDimensions;\n";
  // Taps at the texel offsets -(radius - 1) ... radius; the distance of tap j from the position is f - j.
  for (int j = 1 - p.radius; j <= p.radius; ++j) {
    main << "    " << (j == 1 - p.radius ? "float w = " : "w = ") << "lanczosKernel(";
    if (j < 0)
      main << "f + " << static_cast<float>(-j);
    else if (j == 0)
      main << "f";
    else
      main << static_cast<float>(j) << " - f";
    main << ");\n";
    if (j == 1 - p.radius) {
      main << "    " << T << " c = w * " << read << ";\n    float invTotalW = w;\n";
    } else {
      main << "    c += w * " << read << ";\n    invTotalW += w;\n";
    }
    if (j < p.radius) main << "    texelCenter." << axis << " += uInvTextureDimensions." << axis << ";\n";
  }
  main << "    invTotalW = 1.0 / invTotalW;\n    c *= invTotalW;\n";
  FragmentClosing(channels, p.outputExpression, main);

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  InitialUniforms(program, p.textureMatrix);
  program->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
}

void CShaderProgramsResampling::CreateLanczosUpsamplingShader(
    IShaderProgram*& program, int radius, bool vertical, const std::vector<int>& components,
    const std::string& outputExpression, EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput,
    bool extendedRange, EIlluminant illuminant, bool textureMatrix, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  CreateLanczosUpsamplingShader(
      program, {radius, vertical, components, outputExpression,
                {grayType, colorSpace, nonlinearInput, extendedRange, illuminant}, textureMatrix, maxTextureVaryings,
                samplerPrecision, precision});
}

void CShaderProgramsResampling::CreateReferenceLanczosUpsamplingShader(
    IShaderProgram*& program, const std::vector<int>& components, const std::string& outputExpression,
    EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
    bool textureMatrix, int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateReferenceLanczosUpsamplingShader";
  sChannels channels;
  CShaderSource vertex;
  CShaderSource fragment;
  if (!OpenResampling({kName, components, {grayType, colorSpace, nonlinearInput, extendedRange, illuminant},
                       textureMatrix, maxTextureVaryings, samplerPrecision, precision},
                      "color", true, channels, vertex, fragment))
    return;

  const std::string& T = channels.type;
  const std::string call = CShaderProgramsTextureReads::TextureCall(0);
  const std::string& R = channels.readSwizzle;
  CSource& preMain = fragment.m_source->PreMain();
  // The constant 2 / pi^2 of the kernel is left out: the weights are normalised anyway.
  preMain << "\nfloat lanczosKernel(float x)\n{\n"
          << "    return (x == 0.0) ? 1.0 : ((sin(" << CConstants::PI << " * x) * sin(x * " << CConstants::PI / 2.0
          << ")) / (x * x));\n}\n";
  // The name "filter" is reserved in GLSL.
  preMain << "\n"
          << T << " lanczosFilter(vec2 uv)\n{\n"
          << "    vec2 texelCenter = floor(uv - 0.5) + 0.5;\n"
             "    vec2 f = uv - texelCenter;\n"
             "    vec4 wH = vec4(lanczosKernel(f.x + 1.0), lanczosKernel(f.x), lanczosKernel(1.0 - f.x), "
             "lanczosKernel(2.0 - f.x));\n"
             "    wH /= (wH.x + wH.y + wH.z + wH.w);\n"
             "    vec4 wV = vec4(lanczosKernel(f.y + 1.0), lanczosKernel(f.y), lanczosKernel(1.0 - f.y), "
             "lanczosKernel(2.0 - f.y));\n"
             "    wV /= (wV.x + wV.y + wV.z + wV.w);\n"
             "    texelCenter *= uInvTextureDimensions;\n"
             "    vec2 d1 = uInvTextureDimensions;\n"
             "    vec2 d2 = 2.0 * d1;\n";
  static const char* const kRows[] = {"-d1.y", "0.0", "d1.y", "d2.y"};
  static const char* const kColumns[] = {"-d1.x", "0.0", "d1.x", "d2.x"};
  static const char* const kWeights[] = {"x", "y", "z", "w"};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      preMain << "    " << T << " sample" << (4 * row + column) << " = " << call << "texelCenter + vec2("
              << kColumns[column] << ", " << kRows[row] << "))" << R << ";\n";
  preMain << "    return ";
  for (int row = 0; row < 4; ++row) {
    preMain << (row == 0 ? "(" : " + (") << "(";
    for (int column = 0; column < 4; ++column)
      preMain << (column == 0 ? "" : " + ") << "(sample" << (4 * row + column) << " * wH." << kWeights[column] << ")";
    preMain << ") * wV." << kWeights[row] << ")";
  }
  preMain << ";\n}\n";

  CSource& main = fragment.m_source->Main();
  main << "\nvoid main()\n{\n    " << T << " color = lanczosFilter(vTexture0 * uTextureDimensions);\n";
  FragmentClosing(channels, outputExpression, main);

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  InitialUniforms(program, textureMatrix);
  program->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
}

}  // namespace QV::Shaders
