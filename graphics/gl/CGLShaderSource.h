#pragma once

// The OpenGL device's shader source: one text for all six sections. OpenGL compiles a stage from one
// string, so every section accessor reaches the same builder and the text is everything appended, in the
// order of the appends; nothing (no version line, no precision statement) is added of its own.

#include "graphics/IShaderSource.h"

namespace QV::Graphics {

class CGLShaderSource final : public IShaderSource {
public:
  CGLShaderSource() = default;
  ~CGLShaderSource() override = default;

  const std::string& HeaderStr() const override { return m_source.Text(); }
  CSource& Header() override { return m_source; }
  const std::string& UniformsStr() const override { return m_source.Text(); }
  CSource& Uniforms() override { return m_source; }
  const std::string& InStr() const override { return m_source.Text(); }
  CSource& In() override { return m_source; }
  const std::string& OutStr() const override { return m_source.Text(); }
  CSource& Out() override { return m_source; }
  const std::string& PreMainStr() const override { return m_source.Text(); }
  CSource& PreMain() override { return m_source; }
  const std::string& MainStr() const override { return m_source.Text(); }
  CSource& Main() override { return m_source; }

  CSource ArrayStart(const std::string& type, int count) override;
  CSource ArrayEnd() override;

  bool IsValid() const override { return m_source.IsValid(); }

private:
  CSource m_source;
};

}  // namespace QV::Graphics
