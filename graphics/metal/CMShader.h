#pragma once

// The explicit-GPU device's shader sources, its batch of programs compiled as one library, and the factory
// the device forwards its shader operations to.
//
// A program made while no batch is active is translated and compiled at once. One made between
// BeginShaderBatch and EndShaderBatch is translated at once, but its text joins the batch, in a namespace
// nsShaderProgram<k> of its own (k its place in the batch), and it receives its functions when the batch
// ends: one compile serves the whole group. A compile error anywhere in the batch leaves every program of
// it without functions. Used on the rendering thread only.

#include <memory>
#include <string>
#include <vector>

#include "graphics/IShaderProgram.h"
#include "graphics/IShaderSource.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

class CMShaderProgram;

// Six separate sections; the translator reads each on its own. Array initialisers are brace lists.
class CMShaderSource final : public IShaderSource {
public:
  CMShaderSource() = default;
  ~CMShaderSource() override = default;

  const std::string& HeaderStr() const override { return m_header.Text(); }
  CSource& Header() override { return m_header; }
  const std::string& UniformsStr() const override { return m_uniforms.Text(); }
  CSource& Uniforms() override { return m_uniforms; }
  const std::string& InStr() const override { return m_in.Text(); }
  CSource& In() override { return m_in; }
  const std::string& OutStr() const override { return m_out.Text(); }
  CSource& Out() override { return m_out; }
  const std::string& PreMainStr() const override { return m_preMain.Text(); }
  CSource& PreMain() override { return m_preMain; }
  const std::string& MainStr() const override { return m_main.Text(); }
  CSource& Main() override { return m_main; }

  // "{" and "}": the type and count play no part.
  CSource ArrayStart(const std::string& type, int count) override;
  CSource ArrayEnd() override;

  bool IsValid() const override;

private:
  CSource m_header;
  CSource m_uniforms;
  CSource m_in;
  CSource m_out;
  CSource m_preMain;
  CSource m_main;
};

class CMShaderBatch {
public:
  // Opens the batch, its text starting with the 32-bit prelude. Inside an open batch it only joins it: a
  // builder that batches its own programs may run inside a caller's batch, and its programs then wait for
  // the caller's End with the rest.
  void Start();
  // Appends one program's text in the next namespace.
  void AddShaderProgram(CMShaderProgram* program, const std::string& text);
  // Closes one Start. The outermost compiles the text once and gives each program the functions of its
  // namespace; then empties the batch. Without an open batch it only empties it.
  void End(MTL::Device* device);
  // A program being destroyed before the batch ends: it gets nothing (the others keep their namespaces).
  void Forget(const CMShaderProgram* program);

  bool Active() const { return m_active; }
  const std::string& Source() const { return m_source; }
  std::size_t ProgramCount() const { return m_programs.size(); }

private:
  std::string m_source;
  std::vector<CMShaderProgram*> m_programs;  // not owned; null for a forgotten one
  bool m_active = false;
  int m_depth = 0;  // Starts not yet ended
};

class CMShader {
public:
  virtual ~CMShader() = default;

  void BeginShaderBatch() { m_batch.Start(); }
  void EndShaderBatch(MTL::Device* device) { m_batch.End(device); }
  IShaderSource* CreateShaderSource() const { return new CMShaderSource; }
  // Never null, also when translation or compilation failed (such a program has no functions).
  IShaderProgram* CreateShaderProgram(MTL::Device* device, const IShaderSource& vertex,
                                      const IShaderSource& fragment) const;
  // Destroys the program at once; nothing for null.
  void Delete(IShaderProgram* program) const;
  // Takes a program that is about to be destroyed out of the active batch.
  void Forget(const IShaderProgram* program) const;

  const CMShaderBatch& Batch() const { return m_batch; }

private:
  mutable CMShaderBatch m_batch;
};

}  // namespace QV::Graphics
