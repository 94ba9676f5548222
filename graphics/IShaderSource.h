#pragma once

// Text of one shader stage, built by a generator and handed to IDevice::CreateShaderProgram.
//
// A source has six sections, written in the order Header, Uniforms, In, Out, PreMain, Main. A back end
// may keep them apart; the OpenGL one keeps a single text, so there every section accessor reaches the
// same text and the program receives everything appended, in the order of the appends.

#include <string>

#include "graphics/CSource.h"

namespace QV::Graphics {

class IShaderSource {
public:
  virtual ~IShaderSource() = default;

  virtual const std::string& HeaderStr() const = 0;
  virtual CSource& Header() = 0;
  virtual const std::string& UniformsStr() const = 0;
  virtual CSource& Uniforms() = 0;
  virtual const std::string& InStr() const = 0;
  virtual CSource& In() = 0;
  virtual const std::string& OutStr() const = 0;
  virtual CSource& Out() = 0;
  virtual const std::string& PreMainStr() const = 0;
  virtual CSource& PreMain() = 0;
  virtual const std::string& MainStr() const = 0;
  virtual CSource& Main() = 0;

  // The opening and closing texts of an array constructor: "float[5](" and ")" for ("float", 5); the
  // caller writes the elements between them.
  virtual CSource ArrayStart(const std::string& type, int count) = 0;
  virtual CSource ArrayEnd() = 0;

  // False once a number without a shader literal (infinity, NaN) was written into any section: such text
  // must not become a program.
  virtual bool IsValid() const = 0;

protected:
  IShaderSource() = default;
  IShaderSource(const IShaderSource&) = default;
  IShaderSource& operator=(const IShaderSource&) = default;
};

}  // namespace QV::Graphics
