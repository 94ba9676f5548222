#pragma once

// The two interfaces through which a parameter stage reaches the owner of the programs that depend on its
// settings. The shader library declares them; the owner (the painting renderer) implements them.
//
// A stage either updates a uniform on its attached slots (IShaderSetsShaderProgram::Uniform1f ...) or, when
// a setting changes the generated text, retires the slots: DeleteShaderProgram once per slot, then
// ShaderProgramsChanged once. The owner deletes and regenerates retired programs before its next frame.
//
// Used on the render thread only; nothing here locks.

#include <string>

#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"

namespace QV::Shaders {

// One program slot of the owner. The owner may keep several variants of the program in one slot (the
// painting renderer keeps one per rendering variant).
class IShaderSetsShaderProgram {
public:
  virtual ~IShaderSetsShaderProgram() = default;

  // The program pointer of the current variant, for the uniform helpers that take a program slot.
  virtual QV::Graphics::IShaderProgram*& ShaderProgram() = 0;
  // Set the uniform on every variant's program that exists; nothing while the slot is retired.
  virtual void Uniform1f(const std::string& name, float value) = 0;
  virtual void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) = 0;
  virtual void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) = 0;

protected:
  IShaderSetsShaderProgram() = default;
  IShaderSetsShaderProgram(const IShaderSetsShaderProgram&) = default;
  IShaderSetsShaderProgram& operator=(const IShaderSetsShaderProgram&) = default;
};

// The owner of the program slots.
class IShaderSets {
public:
  virtual ~IShaderSets() = default;

  // Told once after one or more DeleteShaderProgram calls: rebuild the retired programs before the next render.
  virtual void ShaderProgramsChanged() = 0;
  // The program held in this slot is no longer valid: mark the slot retired at once (its uniform setters
  // become no-ops) and delete and regenerate its programs at the next rebuild.
  virtual void DeleteShaderProgram(IShaderSetsShaderProgram* slot) = 0;

protected:
  IShaderSets() = default;
  IShaderSets(const IShaderSets&) = default;
  IShaderSets& operator=(const IShaderSets&) = default;
};

}  // namespace QV::Shaders
