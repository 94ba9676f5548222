#pragma once

// The OpenGL device's program manager: makes shader sources and programs, binds programs before draws
// (uploading their waiting uniforms), deletes them, and releases the shader compiler once per frame after
// programs were built.
//
// It owns no program; it only remembers which one is in use so that switching to the same program costs
// no glUseProgram. With a program cache, programs are loaded from binaries kept by earlier runs and kept
// when compiled (see CProgramCache).

#include <memory>
#include <string>

#include "graphics/IShaderProgram.h"
#include "graphics/IShaderSource.h"
#include "graphics/gl/CProgramCache.h"

namespace QV::Graphics {

class CShader {
public:
  CShader() = default;
  virtual ~CShader() = default;
  CShader(const CShader&) = delete;
  CShader& operator=(const CShader&) = delete;

  // A new empty source; the caller owns it.
  IShaderSource* CreateShaderSource() const;
  // A linked program from the two sources, or null (after one log line) when either holds a number
  // without a shader literal, or the texts do not compile or link. The caller owns the program and
  // frees it through the device.
  IShaderProgram* CreateShaderProgram(const IShaderSource& vertex, const IShaderSource& fragment) const;
  IShaderProgram* CreateShaderProgram(const std::string& vertexText, const std::string& fragmentText) const;
  // Unbinds the program when it is in use, then destroys it; null is ignored.
  void Delete(IShaderProgram* program) const;
  // Makes the program current (glUseProgram only on a switch) and uploads its waiting uniforms. False,
  // with nothing changed, for a program of another back end or one without an OpenGL program: nothing
  // must draw with it. Null unbinds any program and answers true.
  bool Bind(const IShaderProgram* program) const;
  // Unbinds the program in use, if any.
  void BindToNoShader();
  // After programs were made: unbinds the program in use and lets the driver free its compiler.
  void ReleaseShaderCompiler();

  // The cache programs are kept in; null keeps none.
  void ProgramCache(std::unique_ptr<CProgramCache> cache) { m_programCache = std::move(cache); }
  const CProgramCache* ProgramCache() const { return m_programCache.get(); }
  // A cache in the folder for the driver of the context current on the thread; null, with one log line,
  // when the driver offers no program binaries (Mesa offers none with its own shader cache off).
  static std::unique_ptr<CProgramCache> ProgramCacheForCurrentContext(const std::string& folder);

  const IShaderProgram* InUse() const { return m_inUse; }
  // Whether a program was made since the compiler was last released.
  bool CompilerUsed() const { return m_compilerUsed; }

private:
  std::unique_ptr<CProgramCache> m_programCache;
  mutable const IShaderProgram* m_inUse = nullptr;
  mutable bool m_compilerUsed = false;
};

}  // namespace QV::Graphics
