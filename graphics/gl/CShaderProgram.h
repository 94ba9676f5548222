#pragma once

// The OpenGL device's shader program: compiles and links the two stage texts once, binds the vertex
// attributes the vertex text names, and keeps a registry of its uniforms whose values reach OpenGL lazily.
//
// Setting a uniform costs a lookup and a comparison; OpenGL is called only when the program is next bound
// (CShader::Bind, before every draw) and only for values that differ from what the program holds.
//
// A stage that fails to compile or a program that fails to link logs the driver's information log in one
// line and leaves no program behind (Link answers false and CShader hands out nothing).
//
// With a program cache, a program kept from an earlier run for the same texts and driver is loaded from its
// binary instead; a binary the driver refuses is reported in one log line, removed, and the texts compiled.
// A program compiled with a cache is kept in it. The kept binary is read at once but handed to the driver
// only when the program is first used (bound, named or asked about its uniforms): a painting makes many
// programs it may never draw with, and loading one costs the driver milliseconds. Uniforms set before then
// are kept and set once it is loaded.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IShaderProgram.h"
#include "graphics/gl/CGLContextCheck.h"
#include "graphics/gl/CProgramCache.h"
#include "graphics/gl/CUniform.h"

namespace QV::Graphics {

// A vertex attribute location the vertex text asks for, with a comment line
// "// glBindAttribLocation <location> <name>" in front of the attribute's declaration.
class CVertexAttribute {
public:
  CVertexAttribute(int location, const std::string& name) : m_location(location), m_name(name) {}
  virtual ~CVertexAttribute() = default;

  int Location() const { return m_location; }
  const std::string& Name() const { return m_name; }

private:
  int m_location = -1;
  std::string m_name;
};

class CShaderProgram final : public IShaderProgram {
public:
  CShaderProgram() = default;
  // Deletes both shader objects and the program (the context must be current).
  ~CShaderProgram() override;

  void UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>& value) override;
  void UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value) override;
  void Uniform1f(const std::string& name, float value) override;
  void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) override;
  void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) override;
  void Uniform1i(const std::string& name, int value) override;
  void Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) override;
  void Uniform4i(const std::string& name, const QV::Math::CIVector4<int>& value) override;
  void RequiredSamplerTextureTemplate(const std::string&, const CTextureTemplate&) override {}
  void Blending(const sBlending& blending) override { m_blending = blending; }
  void ColorMask(const sColorMask& colorMask) override { m_blending.colorMask = colorMask; }

  // The blend state the device applies when it draws with this program.
  const sBlending& Blending() const override { return m_blending; }

  // Compiles both texts, binds the attribute locations they ask for, links, registers the uniforms and
  // gives every sampler "imgN" texture unit N. Answers true at once when already linked; false (after one
  // log line with the driver's message) when a text is empty or does not compile or link.
  bool Link(const std::string& vertexText, const std::string& fragmentText, const CProgramCache* cache = nullptr);
  // Compiles one stage into name; false (name unchanged) when already linked or when compiling fails.
  bool CreateShader(const std::string& text, unsigned shaderType, unsigned& name);
  // Registers an active uniform under the map its OpenGL type belongs to; other types are not registered,
  // nor is a name already present.
  void AddUniform(unsigned glType, const std::string& name, int location);
  void LoadUniformSampler(const std::string& name, int unit);
  // Queues the uniform for upload when dirty, takes it off the queue otherwise.
  void UniformApplyQueue(CUniform* uniform, bool dirty);
  // Uploads the queued uniforms in order of location (the program must be in use).
  void Apply() const;
  // glUseProgram of this program, when it has one.
  bool Bind() const;

  // The program's name (0 when it could not be made); a kept binary not yet loaded is loaded first.
  unsigned Name() const {
    Load();
    return m_program;
  }
  // Whether the operation may act on the program in the context current now (CGLContextCheck.h). The
  // program and its shaders are made together, in one context.
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_program); }
  // Whether the program was loaded from a kept binary rather than compiled.
  bool FromBinary() const { return Load() && m_vertexShader == 0; }
  // Whether a kept binary waits to be loaded at the program's first use.
  bool LoadPending() const { return m_pending != nullptr; }
  // The registered uniform of that name, of any type; null when none.
  const CUniform* FindUniform(const std::string& name) const;
  // How many uniform uploads are waiting for the next bind.
  std::size_t QueuedUniforms() const {
    Load();
    return m_applyQueue.size();
  }

  // The attribute locations asked for by marker comments in a vertex text, in the order found.
  static std::vector<CVertexAttribute> AttributeBindings(const std::string& vertexText);

private:
  template <typename TUniform>
  using TMap = std::map<std::string, std::unique_ptr<TUniform>, std::less<>>;

  // A kept binary read at Link, waiting for the program's first use, with what is needed to compile the
  // texts instead should the driver refuse it, and the uniforms set meanwhile, in order.
  struct sPendingBinary {
    sProgramBinary binary;
    std::string vertexText;
    std::string fragmentText;
    CProgramCache cache;
    sProgramKey key;
    std::vector<std::function<void(CShaderProgram&)>> uniforms;
  };

  // Loads a pending binary (or compiles the texts when the driver refuses it) and sets the uniforms kept
  // for it. True when the program exists.
  bool Load() const;
  // Compiles and links the texts, keeping the result in the cache when there is one.
  bool Compile(const std::string& vertexText, const std::string& fragmentText, const CProgramCache* cache,
               const sProgramKey& key);

  // Loads a kept binary into a new program; false, with nothing made, when the driver refuses it.
  bool LoadBinary(const sProgramBinary& binary);
  // Keeps the linked program's binary in the cache.
  void StoreBinary(const CProgramCache& cache, const sProgramKey& key) const;
  // Registers the active uniforms of the linked program and points every sampler "imgN" at unit N.
  void RegisterUniforms(unsigned program);

  template <typename TUniform, typename TValue>
  void SetUniform(TMap<TUniform>& map, const std::string& name, const TValue& value);

  TMap<CUniformMatrix2f> m_matrix2f;
  TMap<CUniformMatrix4f> m_matrix4f;
  TMap<CUniformSampler> m_samplers;
  TMap<CUniform1f> m_uniform1f;
  TMap<CUniform2f> m_uniform2f;
  TMap<CUniform4f> m_uniform4f;
  TMap<CUniform1i> m_uniform1i;
  TMap<CUniform2i> m_uniform2i;
  TMap<CUniform4i> m_uniform4i;
  sBlending m_blending;
  // Uniforms to upload at the next bind, by location. Mutable: binding a const program uploads them.
  mutable std::map<int, CUniform*> m_applyQueue;
  mutable std::unique_ptr<sPendingBinary> m_pending;
  unsigned m_program = 0;
  unsigned m_vertexShader = 0;
  unsigned m_fragmentShader = 0;
  // The context of the program and its shaders, recorded with the first of them.
  CGLObjectOwner m_contextOwner{EGLObjectKind::Program};
};

}  // namespace QV::Graphics
