#pragma once

// The uniforms of a linked program, one object per active uniform of a registered type.
//
// Each keeps the value OpenGL holds (applied), the value last set (pending) and whether the two differ
// (dirty). Setting compares with the applied value, so setting back what OpenGL already holds leaves
// nothing to upload; Apply uploads only a dirty value. The applied value starts at zero because linking
// leaves every uniform at zero. Comparison is exact, component by component; a NaN never equals anything,
// so a NaN is uploaded at every bind.

#include <string>

#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Graphics {

class CUniform {
public:
  CUniform(const std::string& name, int location) : m_name(name), m_location(location) {}
  virtual ~CUniform() = default;
  CUniform(const CUniform&) = delete;
  CUniform& operator=(const CUniform&) = delete;

  // Uploads the pending value when it differs from what OpenGL holds (the program must be in use).
  virtual void Apply() = 0;

  const std::string& Name() const { return m_name; }
  int Location() const { return m_location; }

private:
  std::string m_name;
  int m_location = -1;
};

template <typename TValue>
class CUniformValue : public CUniform {
public:
  CUniformValue(const std::string& name, int location, const TValue& zero)
      : CUniform(name, location), m_applied(zero), m_pending(zero) {}

  // Records the value; answers whether it now needs an upload.
  bool Value(const TValue& value) {
    m_pending = value;
    m_dirty = !(value == m_applied);
    return m_dirty;
  }

  void Apply() final {
    if (!m_dirty) return;
    m_dirty = false;
    m_applied = m_pending;
    Upload(m_applied);
  }

  const TValue& Applied() const { return m_applied; }
  const TValue& Pending() const { return m_pending; }
  bool Dirty() const { return m_dirty; }

protected:
  virtual void Upload(const TValue& value) const = 0;

private:
  TValue m_applied;
  TValue m_pending;
  bool m_dirty = false;
};

// Matrices are uploaded in their column-major storage order, not transposed.
class CUniformMatrix2f final : public CUniformValue<QV::Math::CMatrix2<float>> {
public:
  CUniformMatrix2f(const std::string& name, int location);

private:
  void Upload(const QV::Math::CMatrix2<float>& value) const override;
};

class CUniformMatrix4f final : public CUniformValue<QV::Math::CMatrix4<float>> {
public:
  CUniformMatrix4f(const std::string& name, int location);

private:
  void Upload(const QV::Math::CMatrix4<float>& value) const override;
};

// A sampler's value is its texture unit.
class CUniformSampler final : public CUniformValue<int> {
public:
  CUniformSampler(const std::string& name, int location);

private:
  void Upload(const int& value) const override;
};

class CUniform1f final : public CUniformValue<float> {
public:
  CUniform1f(const std::string& name, int location);

private:
  void Upload(const float& value) const override;
};

class CUniform2f final : public CUniformValue<QV::Math::CVector2<float>> {
public:
  CUniform2f(const std::string& name, int location);

private:
  void Upload(const QV::Math::CVector2<float>& value) const override;
};

class CUniform4f final : public CUniformValue<QV::Math::CVector4<float>> {
public:
  CUniform4f(const std::string& name, int location);

private:
  void Upload(const QV::Math::CVector4<float>& value) const override;
};

class CUniform1i final : public CUniformValue<int> {
public:
  CUniform1i(const std::string& name, int location);

private:
  void Upload(const int& value) const override;
};

class CUniform2i final : public CUniformValue<QV::Math::CIVector2<int>> {
public:
  CUniform2i(const std::string& name, int location);

private:
  void Upload(const QV::Math::CIVector2<int>& value) const override;
};

class CUniform4i final : public CUniformValue<QV::Math::CIVector4<int>> {
public:
  CUniform4i(const std::string& name, int location);

private:
  void Upload(const QV::Math::CIVector4<int>& value) const override;
};

}  // namespace QV::Graphics
