#include "shaders/flowfield/CShaderProgramsStructureTensorSobel.h"

#include <string>

#include "graphics/IDevice.h"
#include "shaders/core/CShaderProgramsColorDifference.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/flowfield/FlowFieldGeneratorNames.h"

namespace QV::Shaders {

using namespace FlowFieldGeneratorNames;
using QV::Graphics::IDevice;
using Source = CStructureTensorSobel::ESource;

namespace {

// Sample offsets in texels, by sample number (the centre, sample 8, has none).
constexpr int kSampleOffsets[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

constexpr float kCornerWeight = 0.183f;
constexpr float kEdgeWeight = 0.634f;

// The horizontal (u) or vertical (v) derivative over samples name0 ... name7, each followed by suffix.
CSource Derivative(bool vertical, const std::string& name, const std::string& suffix) {
  auto s = [&](int i) { return name + std::to_string(i) + suffix; };
  CSource text;
  if (!vertical) {
    text << "(" << kCornerWeight << " * (" << s(0) << " + " << s(1) << " - " << s(2) << " - " << s(3) << ")) + ("
         << kEdgeWeight << " * (" << s(4) << " - " << s(5) << "))";
  } else {
    text << "(" << kCornerWeight << " * (" << s(2) << " + " << s(0) << " - " << s(3) << " - " << s(1) << ")) + ("
         << kEdgeWeight << " * (" << s(6) << " - " << s(7) << "))";
  }
  return text;
}

// Vertex statements vTexture0 ... vTexture7 = centre + offset * uInvTextureDimensions.
CSource NeighbourCoordinates(const std::string& centre) {
  CSource text;
  for (int i = 0; i < 8; ++i) {
    text << "    vTexture" << i << " = " << centre << " + (vec2(" << static_cast<float>(kSampleOffsets[i][0]) << ", "
         << static_cast<float>(kSampleOffsets[i][1]) << ") * uInvTextureDimensions);\n";
  }
  return text;
}

// The packing of the 2-vector named name into fragColor.
CSource PackedOutput(const std::string& name) {
  CSource text;
  text << "    " << name << " = (127.5 * " << name << ") + 127.5;\n"
       << "    vec4 color;\n"
       << "    color.rg = floor(" << name << ");\n"
       << "    color.ba = " << name << " - color.rg;\n"
       << "    const float k2 = 1.0 / 255.0;\n"
       << "    color.rg *= k2;\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = color;\n}\n";
  return text;
}

std::string InOutParameter(const std::string& type, const std::string& name) {
  const IDevice* device = IDevice::Instance();
  return device != nullptr ? device->ShaderInOutFunctionDefinition(type, name) : std::string();
}

// The functions the float program calls before main(): the lengthening of short gradients, the tone curve
// and the conversion of the colour sources, and the chroma scale and lightness of the colour differences.
void FloatSobelFunctions(CSource& pre, const CStructureTensorSobel& stage, EColorSpace colorSpace,
                         bool nonlinearInput, bool extendedRange, EIlluminant illuminant) {
  const int source = static_cast<int>(stage.m_source);
  const bool colour = source != 0;
  if (stage.m_scaleSobelEnable) {
    // Lengthens (x, y) to at least 0.03, keeping its direction; a zero gradient has no direction and stays.
    pre << "\nvoid minLength(" << InOutParameter("float", "x") << ", " << InOutParameter("float", "y") << ")\n{\n"
        << "    float vLength = length(vec2(x, y));\n"
        << "    if (vLength > 0.0)\n    {\n"
        << "        float ratio = (max(0.03, vLength) / vLength);\n"
        << "        x *= ratio;\n"
        << "        y *= ratio;\n    }\n}\n";
  }
  if (colour && nonlinearInput)
    pre << "\n" << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange);
  if (source >= 1 && source <= 4)
    pre << "\n" << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToLab(colorSpace, nonlinearInput, illuminant);
  else if (source == 5)
    pre << "\n" << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToLuv(colorSpace, nonlinearInput, illuminant);
  else if (source == 6)
    pre << "\n" << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToIPT(colorSpace, nonlinearInput, illuminant);
  else if (source == 7 || source == 8)
    pre << "\n" << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToICtCp(colorSpace, nonlinearInput, illuminant);
  if (source == 2 || source == 4)
    pre << "\n" << CShaderProgramsColorDifference::FragmentShaderFunctionDeltaEDE2000ChromaScale();
  if (source == 3 || source == 4) {
    pre << "\n" << CShaderProgramsColorDifference::FragmentShaderFunctionXXXToLch() << "\n"
        << CShaderProgramsColorDifference::FragmentShaderFunctionLabToLEAL();
  }
}

// The colour sources' derivatives u and v (vec3) of the eight neighbours converted to the source's space.
void FloatSobelColourDerivatives(CSource& main, const CStructureTensorSobel& stage, EColorSpace colorSpace) {
  const int source = static_cast<int>(stage.m_source);
  const bool needsCentre = source == 2 || source == 4;
  const std::string function =
      CShaderProgramsStructureTensor::StructureTensorSobelReadFunc(colorSpace, stage.m_source).Text();
  std::string name = "lab";
  if (source == 5) name = "luv";
  if (source == 6) name = "ipt";
  if (source == 7 || source == 8) name = "ictcp";
  for (int i = 0; i < 8; ++i) main << "    vec3 " << name << i << " = " << function << "(c" << i << ".rgb);\n";
  if (needsCentre) {
    main << "    vec3 lab8 = " << function << "(c8.rgb);\n";
    for (int i = 0; i < 8; ++i) main << "    lab" << i << ".yz *= deltaEDE2000ChromaScale(lab8, lab" << i << ");\n";
  }
  if (source == 3 || source == 4)
    for (int i = 0; i < 8; ++i) main << "    lab" << i << ".x = labToLEAL(lab" << i << ");\n";
  if (source == 8) {
    main << "    const vec3 k0 = vec3(7.2, 0.5 * 7.2, 7.2);\n";
    for (int i = 0; i < 8; ++i) main << "    ictcp" << i << " *= k0;\n";
  }
  main << "    vec3 u = " << Derivative(false, name, "") << ";\n"
       << "    vec3 v = " << Derivative(true, name, "") << ";\n";
}

// The tensor of u and v, its weight and the output. previous: the tensor that replaces an unreliable one
// (empty: none).
void FloatSobelTensorOutput(CSource& main, bool scalarDerivatives, bool threshold, const std::string& previous) {
  main << "    vec4 egf;\n";
  if (scalarDerivatives)
    main << "    egf.xyz = vec3(u * u, v * v, u * v);\n";
  else
    main << "    egf.xyz = vec3(dot(u, u), dot(v, v), dot(u, v));\n";
  main << "    egf.w = " << (threshold ? "0.0" : "1.0") << ";\n";
  if (threshold) {
    // Trusted when the larger eigenvalue reaches tau r.
    main << "    float b = 0.5 * (egf.x + egf.y);\n"
         << "    if (b > 0.0)\n    {\n"
         << "        float d = 0.5 * (egf.x - egf.y);\n"
         << "        float ff = egf.z * egf.z;\n"
         << "        float r = sqrt((d * d) + ff);\n"
         << "        egf.w = step(uTauR, b + r);\n    }\n";
    if (!previous.empty())
      main << "    if (egf.w == 0.0)\n    {\n        egf = vec4(" << previous << ", 1.0);\n    }\n";
  }
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = egf;\n}\n";
}

}  // namespace

void CShaderProgramsStructureTensorSobel::CreateFloatStructureTensorSobelShader(
    IShaderProgram*& slot, bool threshold, bool fillFromPrevious, bool framebufferFetch, EColorSpace colorSpace,
    bool nonlinearInput, bool extendedRange, EIlluminant illuminant, const CStructureTensorSobel& stage,
    int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFloatStructureTensorSobelShader";

  const int source = static_cast<int>(stage.m_source);
  if (source < 0 || source > CStructureTensorSobel::kSourceMaximum) {
    CLog::Format("%s: refused a source outside 0 ... 8; the slot stays empty", kName);
    return;
  }
  const std::vector<int>& listA = stage.m_components;
  const int k = static_cast<int>(R::SortComponents(listA, false).size());
  if (source == 0 && k == 0) {
    CLog::Format("%s: the component source has no valid channel; the slot stays empty", kName);
    return;
  }

  const bool secondTexture = threshold && fillFromPrevious && !framebufferFetch;
  const bool fetch = threshold && fillFromPrevious && framebufferFetch;
  const bool needsCentre = source == 2 || source == 4;
  const int samples = (secondTexture || needsCentre) ? 9 : 8;

  CShaderSource vertex;
  CShaderSource fragment;
  {
    auto& v = *vertex.m_source;
    S::NeighbourhoodVertexStageOpening(samples, maxTextureVaryings, precision, vertex);
    v.Main() << "    vec2 textureCenter = (0.5 * gl_Position.xy) + 0.5;\n"
             << NeighbourCoordinates("textureCenter");
    if (samples == 9) v.Main() << "    vTexture8 = textureCenter;\n";
    v.Main() << "}\n";
  }

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, fetch, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0);
  if (secondTexture) f.Uniforms() << "uniform mediump sampler2D img1;\n";
  f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(samples, false, maxTextureVaryings)
               << "uniform float uTauR;\n";
  f.In() << S::ShaderVaryingTextureDefinition(samples, true, true, maxTextureVaryings);

  const bool colour = source != 0;
  FloatSobelFunctions(f.PreMain(), stage, colorSpace, nonlinearInput, extendedRange, illuminant);

  // Samples: the listed channels, and r, g, b along with them for the colour sources.
  std::vector<int> listB = listA;
  if (colour) listB.insert(listB.end(), {0, 1, 2});
  const auto [typeB, swizzleB, partB] = R::ChannelStrings(listB);
  const std::string typeU = k == 1 ? std::string("float") : "vec" + std::to_string(k);
  const std::string call = R::TextureCall(0);

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < samples; ++i)
    main << "    " << typeB << " c" << i << " = " << call << "vTexture" << i << ")" << partB << ";\n";
  if (secondTexture) main << "    vec3 lastEGF = " << R::TextureCall(1) << "vTexture8).xyz;\n";

  if (!colour) {
    const std::string suffix = R::DataProcessComponentsStr(listA, listB, true);
    main << "    " << typeU << " u = " << Derivative(false, "c", suffix) << ";\n"
         << "    " << typeU << " v = " << Derivative(true, "c", suffix) << ";\n";
  } else {
    FloatSobelColourDerivatives(main, stage, colorSpace);
  }

  if (stage.m_scaleSobelEnable) {
    // Each channel's gradient is lengthened by itself.
    const int channels = colour ? 3 : k;
    if (channels == 1) {
      main << "    minLength(u, v);\n";
    } else {
      for (int i = 0; i < channels; ++i) main << "    minLength(u." << "rgba"[i] << ", v." << "rgba"[i] << ");\n";
    }
  }

  std::string previous;
  if (fillFromPrevious)
    previous = secondTexture ? std::string("lastEGF") : CShaderProgramsTables::FragmentShaderInputOutput() + ".xyz";
  FloatSobelTensorOutput(main, !colour && typeU == "float", threshold, previous);

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
  if (threshold) slot->Uniform1f("uTauR", 0.0f);
}

void CShaderProgramsStructureTensorSobel::CreateUByteStructureTensorSobelShader(
    IShaderProgram*& slot, bool scaleSobel, EStructureTensorSobelFrom from, EColorSpace colorSpace,
    EIlluminant illuminant, int maxTextureVaryings, EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateUByteStructureTensorSobelShader";

  CShaderSource vertex;
  CShaderSource fragment;
  // The quad's own coordinate is the centre here.
  S::NeighbourhoodVertexStageOpening(8, maxTextureVaryings, precision, vertex);
  vertex.m_source->Main() << NeighbourCoordinates("vaPosition") << "}\n";

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, S::Sampler2DUniform(samplerPrecision, 0), 8, true, false,
                                      maxTextureVaryings, fragment);

  const std::string call = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  std::string suffix;
  if (from == EStructureTensorSobelFrom::Alpha) {
    for (int i = 0; i < 8; ++i) main << "    float c" << i << " = " << call << "vTexture" << i << ").a;\n";
  } else if (from == EStructureTensorSobelFrom::Luma || from == EStructureTensorSobelFrom::Luminance) {
    for (int i = 0; i < 8; ++i) main << "    vec3 c" << i << " = " << call << "vTexture" << i << ").rgb;\n";
    main << "    const vec3 rgbToL = "
         << (from == EStructureTensorSobelFrom::Luma ? CShaderProgramsGray::YUVLuminanceVec3()
                                                     : CShaderProgramsColorSpace::LuminanceVec3(colorSpace, illuminant))
         << ";\n";
    for (int i = 0; i < 8; ++i) main << "    c" << i << ".r = dot(c" << i << ", rgbToL);\n";
    suffix = ".r";
  } else {
    for (int i = 0; i < 8; ++i) main << "    float c" << i << " = " << call << "vTexture" << i << ").r;\n";
  }
  main << "    vec2 s = vec2(" << Derivative(false, "c", suffix) << ", " << Derivative(true, "c", suffix) << ");\n";
  if (scaleSobel) {
    main << "    float sLength = length(s);\n"
         << "    if (sLength > 0.0)\n    {\n"
         << "        float minimumLength = max(0.03, sLength);\n"
         << "        s *= (minimumLength / sLength);\n    }\n";
  }
  main << PackedOutput("s");

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsStructureTensorSobel::CreateUByteStructureTensorSmoothingShader(IShaderProgram*& slot, int n,
                                                                                    const std::vector<double>& weights,
                                                                                    bool vertical,
                                                                                    int maxTextureVaryings,
                                                                                    EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateUByteStructureTensorSmoothingShader";
  // The sum reads the centre weight and one side of the kernel: an even, short or underfilled kernel would
  // read weights that do not exist.
  if (n < 3 || n % 2 == 0 || static_cast<int>(weights.size()) < n) {
    CLog::Format("%s: refused a kernel of %s taps with %s weights (odd, at least 3, one weight per tap); the slot "
                 "stays empty",
                 kName, std::to_string(n).c_str(), std::to_string(weights.size()).c_str());
    return;
  }

  CShaderSource vertex;
  CShaderSource fragment;
  R::SeparablePassVertexStage(n, vertical, maxTextureVaryings, precision, vertex);

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, "uniform lowp sampler2D img0;\n", n, true, false,
                                      maxTextureVaryings, fragment);

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec4 c0 = " << R::TextureCall(0) << "vTexture0);\n"
       << R::FragmentShaderTextureReading(n, 0, "c", vertical, "vec4", "", maxTextureVaryings, "vTexture");
  const float k = 1.0f / 255.0f;
  for (int i = 0; i < n; ++i) main << "    vec2 uv" << i << " = c" << i << ".rg + (" << k << " * c" << i << ".ba);\n";
  for (int i = 0; i < n; ++i) main << "    uv" << i << " = (2.0 * uv" << i << ") - 1.0;\n";
  for (int i = 0; i < n; ++i)
    main << "    vec3 egf" << i << " = vec3(uv" << i << ".x * uv" << i << ".x, uv" << i << ".y * uv" << i << ".y, uv"
         << i << ".x * uv" << i << ".y);\n";
  const int h = n / 2;
  main << "    vec3 egf = (" << weights[h] << " * egf0) + (" << weights[h - 1] << " * (egf1 + egf2))";
  for (int q = 2; q <= h; ++q)
    main << " + (" << weights[h - q] << " * (egf" << (2 * q - 1) << " + egf" << (2 * q) << "))";
  main << ";\n    vec2 g = sqrt(egf.xy);\n    if (egf.z < 0.0)\n    {\n        g.y = -g.y;\n    }\n" << PackedOutput("g");

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
}

}  // namespace QV::Shaders
