#pragma once

// The text of one program stage while a generator writes it: a shader source of the current device, owned
// for the generator's call. A program needs two, vertex and fragment.
//
// Generators read m_source directly to write a section and to hand the source to the device. Normally the
// source comes from the device current on the calling thread; when none is current the text is still
// collected (in a plain one-text source) so that nothing crashes, and the program cannot be built later.

#include "graphics/IShaderSource.h"

namespace QV::Shaders {

class CShaderSource {
public:
  CShaderSource();
  virtual ~CShaderSource();

  CShaderSource(const CShaderSource&) = delete;
  CShaderSource& operator=(const CShaderSource&) = delete;
  CShaderSource(CShaderSource&&) = delete;
  CShaderSource& operator=(CShaderSource&&) = delete;

  // Owned, never null.
  QV::Graphics::IShaderSource* m_source;
};

}  // namespace QV::Shaders
