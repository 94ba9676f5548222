#include "shaders/core/CShaderSource.h"

#include "foundation/CLog.h"
#include "graphics/IDevice.h"

namespace QV::Shaders {

using QV::Graphics::CSource;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderSource;

namespace {

// One text for all sections, in writing order, as the OpenGL device keeps it. Used only when no device is
// current, so that a generator called at the wrong time writes into something instead of crashing.
class CDetachedShaderSource final : public IShaderSource {
public:
  const std::string& HeaderStr() const override { return m_text.Text(); }
  CSource& Header() override { return m_text; }
  const std::string& UniformsStr() const override { return m_text.Text(); }
  CSource& Uniforms() override { return m_text; }
  const std::string& InStr() const override { return m_text.Text(); }
  CSource& In() override { return m_text; }
  const std::string& OutStr() const override { return m_text.Text(); }
  CSource& Out() override { return m_text; }
  const std::string& PreMainStr() const override { return m_text.Text(); }
  CSource& PreMain() override { return m_text; }
  const std::string& MainStr() const override { return m_text.Text(); }
  CSource& Main() override { return m_text; }

  CSource ArrayStart(const std::string& type, int count) override {
    CSource text;
    text << type << '[' << count << "](";
    return text;
  }
  CSource ArrayEnd() override {
    CSource text;
    text << ')';
    return text;
  }

  bool IsValid() const override { return m_text.IsValid(); }

private:
  CSource m_text;
};

IShaderSource* MakeSource() {
  if (const IDevice* device = IDevice::Instance()) {
    if (IShaderSource* source = device->CreateShaderSource()) return source;
  }
  QV::Foundation::CLog::Line("Shader source: no device is current on this thread; the text cannot become a program");
  return new CDetachedShaderSource();
}

}  // namespace

CShaderSource::CShaderSource() : m_source(MakeSource()) {}

CShaderSource::~CShaderSource() { delete m_source; }

}  // namespace QV::Shaders
