#include "shaders/filter/CShaderProgramsIsotropicGaussian.h"

#include <string>
#include <vector>

#include "math/CFilter.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

void CShaderProgramsIsotropicGaussian::CreatePTIsotropicGaussianShader(IShaderProgram*& slot, double sigma,
                                                                       int dimension, double sigmaFactor,
                                                                       bool vertical, EShaderPrecision samplerPrecision,
                                                                       int maxTextureVaryings,
                                                                       EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreatePTIsotropicGaussianShader";
  if (dimension < 3 || dimension % 2 == 0) {
    CLog::Format("%s: %d taps is not an odd count of at least 3; no program", kName, dimension);
    return;
  }
  if (!(sigma >= 0.0) || !(sigmaFactor > 0.0)) {
    CLog::Format("%s: sigma %g with factor %g is no Gaussian (sigma 0 or more, a positive factor); no program", kName,
                 sigma, sigmaFactor);
    return;
  }
  std::vector<double> w;
  std::vector<double> o;
  if (!CDiscreteGaussianFilter::LinearFilteringCoefficients1D(sigma, dimension, sigmaFactor, 0, -1.0, true, w, o) ||
      w.size() < 2 || w.size() != o.size()) {
    CLog::Format("%s: no Gaussian of %d taps for sigma %g; no program", kName, dimension, sigma);
    return;
  }

  const int K = static_cast<int>(w.size());
  const int m = K / 2;
  const bool odd = K % 2 == 1;
  const int n = odd ? K : K + 1;
  const auto weight = [&w](int i) { return w[static_cast<std::size_t>(i)]; };

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsTapsVertex::Opening(precision, n, true, maxTextureVaryings, vertex);
  auto& v = *vertex.m_source;
  v.Main() << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
           << R::VertexShaderVaryingTextureSet(n, o, vertical, "vTexture0", maxTextureVaryings, "vTexture") << "}\n";

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, S::Sampler2DUniform(samplerPrecision, 0), n, true, false,
                                      maxTextureVaryings, fragment);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n"
       << "    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n"
       << R::FragmentShaderTextureReading(n, o, 0, "c", vertical, "vec3", ".rgb", maxTextureVaryings, "vTexture")
       << "    vec2 pt = ";
  if (odd) main << "(" << weight(m) << " * c0.gb) + ";
  main << "(" << weight(m - 1) << " * (c1.gb + c2.gb))";
  for (int p = 1; p < m; ++p)
    main << " + (" << weight(m - 1 - p) << " * (c" << (2 * p + 1) << ".gb + c" << (2 * p + 2) << ".gb))";
  main << ";\n    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(c0.r, pt, 0.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

}  // namespace QV::Shaders
