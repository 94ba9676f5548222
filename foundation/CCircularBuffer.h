#pragma once

// The most recent samples of a stream, newest first, up to a fixed capacity: frame times of the frame-rate
// meter, touch samples of the gesture recognisers, and the history behind the smoothing buffers
// (CGaussianBlurCircularBuffer).

#include <deque>

#include "math/CVector.h"

namespace QV::Foundation {

template <typename T>
class CCircularBuffer {
public:
  // No samples, capacity 0 (every Push is ignored until a capacity is set).
  CCircularBuffer() = default;
  CCircularBuffer(const CCircularBuffer&) = default;
  CCircularBuffer(CCircularBuffer&&) = default;
  CCircularBuffer& operator=(const CCircularBuffer&) = default;
  CCircularBuffer& operator=(CCircularBuffer&&) = default;
  virtual ~CCircularBuffer() = default;

  // Sets the capacity, dropping the oldest samples beyond it when it shrinks.
  virtual void Resize(unsigned long capacity) {
    while (m_samples.size() > capacity) m_samples.pop_back();
    m_count = capacity;
  }

  // Inserts the sample as the newest (age 0), dropping the oldest when the buffer is full; does nothing
  // with capacity 0.
  void Push(const T& sample) {
    if (m_count == 0) return;
    if (m_samples.size() >= m_count) m_samples.pop_back();
    m_samples.push_front(sample);
  }
  // Removes every sample; the capacity stays.
  void Clear() { m_samples.clear(); }

  // The sample of that age (0 the newest); unchecked.
  T& operator[](unsigned long age) { return m_samples[age]; }
  const T& operator[](unsigned long age) const { return m_samples[age]; }

  bool Empty() const { return m_samples.empty(); }
  unsigned long Size() const { return static_cast<unsigned long>(m_samples.size()); }
  unsigned long Capacity() const { return m_count; }

protected:
  std::deque<T> m_samples;
  unsigned long m_count = 0;
};

extern template class CCircularBuffer<float>;
extern template class CCircularBuffer<double>;
extern template class CCircularBuffer<unsigned long long>;
extern template class CCircularBuffer<QV::Math::CVector2<float>>;
extern template class CCircularBuffer<QV::Math::CVector3<float>>;
extern template class CCircularBuffer<QV::Math::CVector4<float>>;
extern template class CCircularBuffer<QV::Math::CVector2<double>>;
extern template class CCircularBuffer<QV::Math::CVector3<double>>;
extern template class CCircularBuffer<QV::Math::CVector4<double>>;

}  // namespace QV::Foundation
