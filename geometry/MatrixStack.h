#pragma once

// Push-and-pop matrix stacks with change tracking, so that a model-view-projection product is recomputed
// only when one of its factors has changed.

#include <deque>

#include "math/CMatrix.h"

namespace QV::ComputationalGeometry {

template <typename T>
class MatrixStack {
public:
  using Matrix4 = QV::Math::CMatrix4<T>;

  MatrixStack() { m_current.Identity(); }
  MatrixStack(const MatrixStack&) = default;
  MatrixStack& operator=(const MatrixStack&) = default;
  virtual ~MatrixStack() = default;

  void Identity() {
    m_current.Identity();
    m_changed = true;
  }
  Matrix4& Matrix() { return m_current; }
  const Matrix4& Matrix() const { return m_current; }
  void Load(const Matrix4& matrix) {
    m_current = matrix;
    m_changed = true;
  }
  // current = current x matrix: the argument applies first.
  void Multiply(const Matrix4& matrix) {
    m_current = m_current * matrix;
    m_changed = true;
  }
  // Saves a copy of the current matrix; the current matrix and the changed flag stay as they are.
  void Push() { m_saved.push_back(m_current); }
  // Restores the most recently saved matrix. With nothing saved nothing changes and the result is false.
  bool Pop() {
    if (m_saved.empty()) return false;
    m_current = m_saved.back();
    m_saved.pop_back();
    m_changed = true;
    return true;
  }
  // Whether the current matrix changed since the last call; the flag is cleared.
  bool Changed() const {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
  }

private:
  Matrix4 m_current;
  std::deque<Matrix4> m_saved;
  mutable bool m_changed = true;
};

template <typename T>
class ModelViewProjectionMatrixStack {
public:
  using Matrix4 = QV::Math::CMatrix4<T>;

  ModelViewProjectionMatrixStack() = default;
  ModelViewProjectionMatrixStack(const ModelViewProjectionMatrixStack&) = default;
  ModelViewProjectionMatrixStack& operator=(const ModelViewProjectionMatrixStack&) = default;
  virtual ~ModelViewProjectionMatrixStack() = default;

  MatrixStack<T>& ModelView() { return m_modelView; }
  MatrixStack<T>& Projection() { return m_projection; }

  // projection x model-view, recomputed when either stack reports a change. The projection's flag is
  // consulted only when the model-view's is clear, so after a model-view change it stays set and the next
  // call recomputes once more.
  const Matrix4& ModelViewProjection() {
    if (m_modelView.Changed() || m_projection.Changed()) m_product = m_projection.Matrix() * m_modelView.Matrix();
    return m_product;
  }

private:
  MatrixStack<T> m_modelView;
  MatrixStack<T> m_projection;
  Matrix4 m_product;  // set on the first call, when both stacks report a change
};

extern template class MatrixStack<float>;
extern template class MatrixStack<double>;
extern template class ModelViewProjectionMatrixStack<float>;
extern template class ModelViewProjectionMatrixStack<double>;

}  // namespace QV::ComputationalGeometry
