#pragma once

// Randomness for the pictures drawn at build time: our own generator rather than the standard
// distributions, whose results differ between libraries, so that every build draws the same pictures.

#include <cstdint>

namespace QV::Resources {

// The SplitMix64 finaliser: a good 64-bit mix of every input bit.
inline std::uint64_t SplitMix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// [0, 1) from the top 53 bits.
inline double UnitFromBits(std::uint64_t bits) { return double(bits >> 11) * 0x1.0p-53; }

// A sequence of random numbers from a seed (SplitMix64).
class CSeededRandom {
public:
  explicit CSeededRandom(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() { return SplitMix(m_state += 0x9E3779B97F4A7C15ull); }
  double Unit() { return UnitFromBits(Next()); }
  double Range(double low, double high) { return low + (high - low) * Unit(); }
  // 0 to count - 1.
  int Below(int count) { return int(Next() % std::uint64_t(count)); }

private:
  std::uint64_t m_state;
};

}  // namespace QV::Resources
