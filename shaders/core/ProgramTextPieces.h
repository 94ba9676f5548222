#pragma once

// Pieces several generators share (not part of CShaderPrograms): a source holding one text, the channel
// letters, the opening of the unit-square quad's vertex main(), the layout and the weighted sum of a folded
// kernel's reads, and the test of numbers before they are written.

#include <cmath>
#include <string>
#include <vector>

#include "graphics/CSource.h"

namespace QV::Shaders {

inline QV::Graphics::CSource Text(const char* text) {
  QV::Graphics::CSource source;
  source << text;
  return source;
}

inline constexpr char kRgba[] = "rgba";

inline constexpr char kMainStart[] =
    "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n";

// How the reads of a folded kernel of `weights` weights are laid out: the centre is read (c0) when their
// number is odd, and has a coordinate either way, so that there are `taps` coordinates, the weights' number
// made odd. The centre's coordinate is the varying vTexture0 when it is read, when the pass needs it anyway
// or when the taps do not all fit in varyings; otherwise it is the vertex stage's local textureCenter.
struct sFoldedTaps {
  bool centreRead;
  int taps;
  bool centreVarying;
  const char* centre;
};

inline sFoldedTaps FoldedTaps(std::size_t weights, int maxTextureVaryings, bool centreVaryingAnyway = false) {
  const bool centreRead = weights % 2 == 1;
  const int taps = static_cast<int>(weights) + (centreRead ? 0 : 1);
  const bool centreVarying = centreRead || centreVaryingAnyway || taps > maxTextureVaryings;
  return {centreRead, taps, centreVarying, centreVarying ? "vTexture0" : "textureCenter"};
}

// The weighted sum of the reads of a folded kernel of weights w, h being half their number: with a centre
// expression (odd kernels), "(w[h] * <centre>)" first, then the pairs "(w[h - 1] * (c1 + c2))",
// "(w[h - 2] * (c3 + c4))" ... out to w[0], joined by " + ". Each pair's reads carry the suffix.
inline void FoldedKernelSum(QV::Graphics::CSource& text, const std::vector<double>& w, const std::string& centre,
                            const std::string& suffix = "") {
  const int h = static_cast<int>(w.size()) / 2;
  const auto weight = [&w](int i) { return w[static_cast<std::size_t>(i)]; };
  if (!centre.empty()) text << "(" << weight(h) << " * " << centre << ")";
  for (int j = 1; j <= h; ++j) {
    if (j > 1 || !centre.empty()) text << " + ";
    text << "(" << weight(h - j) << " * (c" << (2 * j - 1) << suffix << " + c" << (2 * j) << suffix << "))";
  }
}

inline bool Finite(float value) { return std::isfinite(value); }

}  // namespace QV::Shaders
