#include "shaders/filter/CShaderProgramsHistogram.h"

#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/FilterHelpers.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;

namespace {

bool Acceptable(const char* generator, int inputChannel, int outputChannel, int binCount) {
  if (!IsChannel(inputChannel) || !IsChannel(outputChannel)) {
    CLog::Format("%s: channels %d and %d must both be 0 to 3; no program", generator, inputChannel, outputChannel);
    return false;
  }
  if (binCount < 1) {
    CLog::Format("%s: %d bins cannot count anything; no program", generator, binCount);
    return false;
  }
  return true;
}

std::string Swizzle(int channel) {
  const auto [type, swizzle, readSwizzle] = CShaderProgramsTextureReads::ChannelStrings({channel});
  return swizzle;
}

}  // namespace

void CShaderProgramsHistogram::HistogramVertexShader(int inputChannel, int binCount, EShaderPrecision samplerPrecision,
                                                     EShaderPrecision precision, CShaderSource& vertexSource) {
  if (!IsChannel(inputChannel) || binCount < 1) {
    CLog::Format("HistogramVertexShader: channel %d or %d bins cannot be counted; no text", inputChannel, binCount);
    return;
  }
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("HistogramVertexShader: no device is current on this thread; no text");
    return;
  }
  // The point of value c lands on column c (binCount - 1) + 0.5 of the full-screen target.
  const float bins = static_cast<float>(binCount);
  const float scale = (bins - 1.0f) / bins;
  const float offset = 0.5f / bins;

  auto& source = *vertexSource.m_source;
  source.Header() << S::VertexShaderHeader(precision, true);
  source.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform int uTextureDimensionX;\n"
                    << S::Sampler2DUniform(samplerPrecision, 0);
  source.In() << S::VertexShaderInputQualifier(0, "float", "vaPosition");
  source.Main() << "\nvoid main()\n{\n    float c0 = "
                << device->FragmentShaderTexelFetchCall(
                       "0", "gl_InstanceID % uTextureDimensionX, gl_InstanceID / uTextureDimensionX")
                << "0)" << Swizzle(inputChannel) << ";\n"
                << "    float xPos = c0 * " << scale << " + " << offset << ";\n"
                << "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition + xPos, 0.5, 0.0, 1.0);\n"
                   "    gl_PointSize = 1.0;\n}\n";
}

void CShaderProgramsHistogram::CreateFloatHistogramShader(IShaderProgram*& slot, int inputChannel, int outputChannel,
                                                          int binCount, EShaderPrecision samplerPrecision,
                                                          EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFloatHistogramShader";
  if (!Acceptable(kName, inputChannel, outputChannel, binCount)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  HistogramVertexShader(inputChannel, binCount, samplerPrecision, precision, vertex);
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  source.Main() << "\nvoid main()\n{\n    " << CShaderProgramsTables::FragmentShaderOutput() << Swizzle(outputChannel)
                << " = 1.0;\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1i("uTextureDimensionX", 0);
  // The blend unit does the counting: each point adds 1.0 to its bin, in the output channel only.
  using Source = QV::Graphics::EBlendFunctionSeparateSource;
  using Destination = QV::Graphics::EBlendFunctionSeparateDestination;
  auto blending = QV::Graphics::sBlending::Added(Source::One, Destination::One, Source::One, Destination::One);
  blending.colorMask.Set({outputChannel}, true);
  slot->Blending(blending);
}

void CShaderProgramsHistogram::CreateHistogramShader(IShaderProgram*& slot, int inputChannel, int outputChannel,
                                                     int binCount, EShaderPrecision samplerPrecision,
                                                     EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateHistogramShader";
  if (!Acceptable(kName, inputChannel, outputChannel, binCount)) return;
  const IDevice* device = IDevice::Instance();
  if (device != nullptr && !device->ShaderFramebufferFetch()) {
    CLog::Format("%s: the device cannot read the framebuffer in a shader; no program", kName);
    return;
  }

  CShaderSource vertex;
  CShaderSource fragment;
  HistogramVertexShader(inputChannel, binCount, samplerPrecision, precision, vertex);
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, true, false, EShaderDataType::Int, kName, 0);
  source.Main() << "\nvoid main()\n{\n    " << CShaderProgramsTables::FragmentShaderInputOutput()
                << Swizzle(outputChannel) << " += 1;\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1i("uTextureDimensionX", 0);
}

}  // namespace QV::Shaders
