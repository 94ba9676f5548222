#include "shaders/core/CShaderProgramsGenerators.h"

#include <climits>
#include <cmath>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "math/CMatrix.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using S = CShaderProgramsScaffolding;

bool CShaderProgramsGenerators::FramebufferFetchAvailable(const char* generator, bool framebufferFetch) {
  const QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (framebufferFetch && (device == nullptr || !device->ShaderFramebufferFetch())) {
    CLog::Format("%s: the device cannot read the target's colour (framebuffer fetch); no program", generator);
    return false;
  }
  return true;
}

bool CShaderProgramsGenerators::StoreShaderProgram(IShaderProgram*& slot, const CShaderSource& vertex,
                                                   const CShaderSource& fragment, const char* generator) {
  if (generator == nullptr) generator = "Shader generator";
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", generator);
    return false;
  }
  // The device logs why (a compiler message, or a number without a literal in the text).
  slot = device->CreateShaderProgram(*vertex.m_source, *fragment.m_source);
  if (slot == nullptr) {
    CLog::Format("%s: the device made no program; the slot stays empty", generator);
    return false;
  }
  slot->UniformMatrix4f("uModelViewProjectionMatrix", device->FullScreenQuadModelViewProjectionMatrix());
  return true;
}

int CShaderProgramsGenerators::Dimension(int n, int minimum, double factor) {
  double product = std::ceil(factor * n);
  // Keeps the conversion to int defined; sizes anywhere near these bounds mean nothing anyway.
  if (std::isnan(product)) product = 0.0;
  const double bound = static_cast<double>(INT_MAX / 2);
  if (product > bound) product = bound;
  if (product < -bound) product = -bound;
  const int t = static_cast<int>(product);
  int odd = 0;
  if (t >= 0)
    odd = t % 2 == 1 ? t : t + 1;
  else
    odd = (t + 1) | 1;
  if (minimum == -1) return odd;
  return odd > minimum ? odd : minimum;
}

void CShaderProgramsGenerators::CreatePassThruShader(IShaderProgram*& slot, const std::vector<int>& components,
                                                     const std::string& expression, bool textureMatrix,
                                                     int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                                     bool renderToTexture, EShaderPrecision precision,
                                                     EShaderDataType dataType) {
  if (slot != nullptr) return;
  static const char kName[] = "CreatePassThruShader";

  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(textureMatrix, false, false, renderToTexture, maxTextureVaryings, precision, vertex);

  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, false, false, dataType, kName, 0);
  source.Uniforms() << "uniform " << S::PrecisionQualifier(samplerPrecision) << ' ' << S::Sampler(dataType)
                    << " img0;\n";
  source.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(1, false, maxTextureVaryings);
  source.In() << S::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);

  const auto [type, swizzle, partSwizzle] = CShaderProgramsTextureReads::ChannelStrings(components);
  source.Main() << "\nvoid main()\n{\n    " << type << " v = " << CShaderProgramsTextureReads::TextureCall(0)
                << "vTexture0)" << partSwizzle << ";\n    " << CShaderProgramsTables::FragmentShaderOutput() << " = "
                << expression << ";\n}\n";

  if (!StoreShaderProgram(slot, vertex, fragment, kName)) return;
  if (textureMatrix) slot->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
}

}  // namespace QV::Shaders
