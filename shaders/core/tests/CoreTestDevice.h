#pragma once

// Test doubles for the shader framework's tests: a device that records what generators and drivers ask of
// it, programs that record their uniforms, and textures that only have a size.
//
// The recording device is the real OpenGL device (it needs the GLTest context) with the pass, bind and draw
// calls replaced by records, so drivers can be checked pass by pass. Programs it creates are compiled for
// real, and the two texts of the last one are kept.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/CTextureTemplate.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/gl/CDevice.h"
#include "shaders/core/CRenderBasicPasses.h"

namespace QV::Shaders::CoreTests {

using Events = std::vector<std::string>;

inline std::string Number(float value) { return QV::Graphics::CSource::FormatFloat(value); }

class CRecordingProgram final : public QV::Graphics::IShaderProgram {
public:
  CRecordingProgram(std::string name, Events& events) : m_name(std::move(name)), m_events(events) {}

  void UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>&) override { Record(name, "mat2"); }
  void UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>&) override { Record(name, "mat4"); }
  void Uniform1f(const std::string& name, float value) override { Record(name, Number(value)); }
  void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) override {
    Record(name, Number(value.x) + " " + Number(value.y));
  }
  void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) override {
    Record(name, Number(value.x) + " " + Number(value.y) + " " + Number(value.z) + " " + Number(value.w));
  }
  void Uniform1i(const std::string& name, int value) override { Record(name, std::to_string(value)); }
  void Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) override {
    Record(name, std::to_string(value.x) + " " + std::to_string(value.y));
  }
  void Uniform4i(const std::string& name, const QV::Math::CIVector4<int>&) override { Record(name, "ivec4"); }
  void RequiredSamplerTextureTemplate(const std::string&, const QV::Graphics::CTextureTemplate&) override {}
  void Blending(const QV::Graphics::sBlending& blending) override { m_blending = blending; }
  const QV::Graphics::sBlending& Blending() const override { return m_blending; }
  void ColorMask(const QV::Graphics::sColorMask&) override {}

  const std::string& Name() const { return m_name; }

private:
  void Record(const std::string& uniform, const std::string& value) {
    m_events.push_back("uniform " + m_name + " " + uniform + " " + value);
  }

  std::string m_name;
  Events& m_events;
  QV::Graphics::sBlending m_blending;
};

class CSizedTexture final : public QV::Graphics::ITexture2D {
public:
  CSizedTexture(int width, int height) : m_dimensions(width, height) {}
  const QV::Math::CIVector2<int>& Dimensions() const override { return m_dimensions; }
  int Width() const override { return m_dimensions.x; }
  int Height() const override { return m_dimensions.y; }
  QV::Graphics::EPixelFormat PixelFormat() const override { return QV::Graphics::EPixelFormat::RGBA8; }
  int BytesPerPixel() const override { return 4; }
  bool Cached() const override { return false; }

private:
  QV::Math::CIVector2<int> m_dimensions;
};

class CNoQuad final : public QV::Graphics::IVertexArrayObject {
public:
  bool AddAttribute(QV::Graphics::IVertexBuffer*, unsigned, int, QV::Graphics::EDataType, bool, int, void*,
                    unsigned) override {
    return false;
  }
  void RemoveAttribute(unsigned) override {}
  void AddIndexBuffer(QV::Graphics::IIndexBuffer*) override {}
};

// Records passes, scissor rectangles, binds and draws as lines of text; objects appear under the names the test
// gives them.
class CRecordingDevice final : public QV::Graphics::CDevice {
public:
  CRecordingDevice() : CDevice(nullptr, true, EColorFormat::RGBA8, false, 3) {}

  void Name(const void* object, const std::string& name) { m_names[object] = name; }
  // A recording program writing into this device's events, known here by its name; the caller keeps it.
  std::unique_ptr<CRecordingProgram> NamedProgram(const std::string& name) {
    auto program = std::make_unique<CRecordingProgram>(name, m_events);
    Name(program.get(), name);
    return program;
  }

  void BeginRenderPass(const QV::Graphics::sRenderPassDescriptor& d) override {
    m_events.push_back("pass " + NameOf(d.colorTexture) + (d.clearColorAttachment ? " clear" : " keep") + " " +
                       Number(d.clearColor.x) + " " + Number(d.clearColor.y) + " " + Number(d.clearColor.z) + " " +
                       Number(d.clearColor.w) + " depth " + Number(d.clearDepth) +
                       (d.clearDepthAttachment ? " clear " : " keep ") + NameOf(d.depthTexture));
  }
  void Bind(unsigned unit, const QV::Graphics::ITexture2D* texture, const QV::Graphics::CTextureTemplate& sampling,
            QV::Graphics::ETextureUnitType type) override {
    m_events.push_back("bind " + std::to_string(unit) + " " + NameOf(texture) + " key " +
                       std::to_string(sampling.Key()) + " type " + std::to_string(static_cast<int>(type)));
  }
  void Draw(QV::Graphics::IShaderProgram* program, QV::Graphics::IVertexArrayObject* quad,
            QV::Graphics::EMode mode) override {
    m_events.push_back("draw " + NameOf(program) + " " + NameOf(quad) + " mode " +
                       std::to_string(static_cast<int>(mode)));
  }
  void DrawInstanced(QV::Graphics::IShaderProgram* program, QV::Graphics::IVertexArrayObject* quad,
                     QV::Graphics::EMode mode, int instances) override {
    m_events.push_back("instances " + NameOf(program) + " " + NameOf(quad) + " mode " +
                       std::to_string(static_cast<int>(mode)) + " count " + std::to_string(instances));
  }

  using CDevice::ScissorRect;
  void ScissorRect(const QV::Math::CIVector4<int>& rect) override {
    m_events.push_back("scissor " + std::to_string(rect.x) + " " + std::to_string(rect.y) + " " +
                       std::to_string(rect.z) + " " + std::to_string(rect.w));
    CDevice::ScissorRect(rect);
  }

  QV::Graphics::IShaderProgram* CreateShaderProgram(const QV::Graphics::IShaderSource& vertex,
                                                    const QV::Graphics::IShaderSource& fragment) const override {
    ++m_programsAsked;
    m_vertexText = vertex.MainStr();
    m_fragmentText = fragment.MainStr();
    return CDevice::CreateShaderProgram(vertex, fragment);
  }

  Events& Recorded() { return m_events; }
  int ProgramsAsked() const { return m_programsAsked; }
  const std::string& VertexText() const { return m_vertexText; }
  const std::string& FragmentText() const { return m_fragmentText; }

private:
  std::string NameOf(const void* object) const {
    if (object == nullptr) return "none";
    const auto found = m_names.find(object);
    return found == m_names.end() ? "?" : found->second;
  }

  std::map<const void*, std::string> m_names;
  Events m_events;
  mutable int m_programsAsked = 0;
  mutable std::string m_vertexText;
  mutable std::string m_fragmentText;
};

// The lines of a text, each without its line feed.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines the recording device writes for a driver's schedule: a pass into a target (cleared or kept),
// a texture bound to a unit with a sampler key, a uniform set on a program, and a draw of the quad.
inline std::string Pass(const std::string& target, bool clear = true) {
  return "pass " + target + (clear ? " clear" : " keep") + " 0.0 0.0 0.0 0.0 depth 1.0 keep none";
}
inline std::string Bind(int unit, const std::string& texture, int key) {
  return "bind " + std::to_string(unit) + " " + texture + " key " + std::to_string(key) + " type 1";
}
inline std::string Uniform(const std::string& program, const std::string& name, const std::string& value) {
  return "uniform " + program + " " + name + " " + value;
}
inline std::string Draw(const std::string& program) { return "draw " + program + " quad mode 3"; }
inline std::string Scissor(int x, int y, int width, int height) {
  return "scissor " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
         std::to_string(height);
}

// The sampler keys of the render's nearest and linear texture templates, as bind lines give them.
inline const int kNearest = CRenderBasicPasses::NearestTemplate().Key();
inline const int kLinear = CRenderBasicPasses::LinearTemplate().Key();

// Whether a text (a shader, a log) holds a piece, and how often, counting overlapping occurrences.
inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
inline int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

}  // namespace QV::Shaders::CoreTests
