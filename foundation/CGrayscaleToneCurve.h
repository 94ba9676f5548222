#pragma once

// The 256-entry grey lookup curve that the grey quantisers apply to their output levels: a power, a smooth toe
// (darks pressed towards black) and shoulder (lights pushed towards white), and input levels (black and white
// points).

#include <vector>

namespace QV::Foundation {

class CGrayscaleToneCurve {
public:
  // Builds the table. The toe applies for 0 < toe <= 1, the shoulder for 0 <= shoulder < 1; the levels when
  // black > 0 or white < 1, and are refused with a log line (the rest still applied) when white <= black.
  // Compute(0, 1, 1, 0, 1) is the identity.
  void Compute(float black, float white, float power, float toe, float shoulder);

  // The smooth steps of the last Compute; 0 everywhere for a part that was not applied.
  float ToeSmoothstep(float x) const;
  float ShoulderSmoothstep(float x) const;

  // Empty before the first Compute, then 256 values in 0 ... 255.
  const std::vector<int>& Table() const { return m_table; }

private:
  std::vector<int> m_table;
  float m_shoulderStart = 1.0f;
  float m_toeScale = 0.0f;
  float m_shoulderScale = 0.0f;
};

}  // namespace QV::Foundation
