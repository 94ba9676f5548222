#include "resources/generator/TextureSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/CLog.h"
#include "resources/generator/SeededRandom.h"
#include "resources/generator/TextureSizes.h"

namespace QV::Resources {

using QV::Foundation::CImage;
using QV::Foundation::CLog;

namespace {

// ---- Randomness (SeededRandom.h) -----------------------------------------------------------------------

// A hash of a seed and a lattice point.
std::uint64_t Hash(std::uint64_t seed, int x, int y) {
  const std::uint64_t point = (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
  return SplitMix(seed ^ SplitMix(point + 0x9E3779B97F4A7C15ull));
}

// ---- Fields ---------------------------------------------------------------------------------------------

int Wrap(int value, int period) {
  const int rest = value % period;
  return rest < 0 ? rest + period : rest;
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// The quintic fade of gradient noise: continuous slope and curvature at lattice points.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Values of a texture being made, one per pixel; positions outside wrap around.
class CField {
public:
  CField(int width, int height, double fill = 0.0)
      : m_width(width), m_height(height), m_values(std::size_t(width) * std::size_t(height), fill) {}

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  double& At(int x, int y) { return m_values[Index(x, y)]; }
  double At(int x, int y) const { return m_values[Index(x, y)]; }

  template <typename Function>
  void Apply(Function function) {
    for (double& value : m_values) value = function(value);
  }
  double Minimum() const { return *std::min_element(m_values.begin(), m_values.end()); }
  double Maximum() const { return *std::max_element(m_values.begin(), m_values.end()); }
  double Mean() const {
    double sum = 0.0;
    for (double value : m_values) sum += value;
    return sum / double(m_values.size());
  }

  // Stretches the values to exactly 0 to 1 (a constant field becomes 0.5).
  void Normalize() {
    const double low = Minimum(), high = Maximum();
    if (high - low <= 0.0) {
      Apply([](double) { return 0.5; });
      return;
    }
    Apply([&](double value) { return (value - low) / (high - low); });
  }

  // Moves the mean of a field of 0 to 1 to target (strictly between 0 and 1) with the tone curve
  // (1 + a) v / (1 + a v), which keeps 0 and 1 and so the full contrast, and rises with a everywhere
  // inside; a is found by bisection.
  void LevelAround(double target) {
    const auto curve = [](double a, double value) { return (1.0 + a) * value / (1.0 + a * value); };
    const auto meanAfter = [&](double a) {
      double sum = 0.0;
      for (double value : m_values) sum += curve(a, value);
      return sum / double(m_values.size());
    };
    double low = -0.999, high = 1000.0;
    for (int i = 0; i < 60; ++i) {
      const double middle = 0.5 * (low + high);
      (meanAfter(middle) < target ? low : high) = middle;
    }
    const double a = 0.5 * (low + high);
    Apply([&](double value) { return curve(a, value); });
  }

private:
  std::size_t Index(int x, int y) const {
    return std::size_t(Wrap(y, m_height)) * std::size_t(m_width) + std::size_t(Wrap(x, m_width));
  }

  int m_width, m_height;
  std::vector<double> m_values;
};

CImage GreyImage(const CField& field) {
  CImage image(std::uint32_t(field.Width()), std::uint32_t(field.Height()), CImage::EFormat::Grey8);
  for (int y = 0; y < field.Height(); ++y) {
    std::uint8_t* row = image.Row(std::uint32_t(y));
    for (int x = 0; x < field.Width(); ++x) row[x] = std::uint8_t(std::clamp(field.At(x, y), 0.0, 1.0) * 255.0 + 0.5);
  }
  return image;
}

// ---- Periodic noise -------------------------------------------------------------------------------------
// Positions u, v are in lattice cells; the lattice repeats every periodU × periodV cells.

double ValueNoise(std::uint64_t seed, double u, double v, int periodU, int periodV) {
  const double cellU = std::floor(u), cellV = std::floor(v);
  const int iu = int(cellU), iv = int(cellV);
  const auto corner = [&](int a, int b) { return UnitFromBits(Hash(seed, Wrap(a, periodU), Wrap(b, periodV))); };
  const double tu = Fade(u - cellU), tv = Fade(v - cellV);
  return Lerp(Lerp(corner(iu, iv), corner(iu + 1, iv), tu), Lerp(corner(iu, iv + 1), corner(iu + 1, iv + 1), tu), tv);
}

// Perlin-style gradient noise with eight gradient directions (no trigonometry needed); about -0.7 to 0.7.
double GradientNoise(std::uint64_t seed, double u, double v, int periodU, int periodV) {
  constexpr double kDiagonal = 0.70710678118654752;
  static const double kGradients[8][2] = {{1, 0},
                                          {-1, 0},
                                          {0, 1},
                                          {0, -1},
                                          {kDiagonal, kDiagonal},
                                          {-kDiagonal, kDiagonal},
                                          {kDiagonal, -kDiagonal},
                                          {-kDiagonal, -kDiagonal}};
  const double cellU = std::floor(u), cellV = std::floor(v);
  const int iu = int(cellU), iv = int(cellV);
  const double fu = u - cellU, fv = v - cellV;
  const auto corner = [&](int a, int b, double du, double dv) {
    const double* gradient = kGradients[Hash(seed, Wrap(a, periodU), Wrap(b, periodV)) & 7];
    return gradient[0] * du + gradient[1] * dv;
  };
  const double tu = Fade(fu), tv = Fade(fv);
  return Lerp(Lerp(corner(iu, iv, fu, fv), corner(iu + 1, iv, fu - 1.0, fv), tu),
              Lerp(corner(iu, iv + 1, fu, fv - 1.0), corner(iu + 1, iv + 1, fu - 1.0, fv - 1.0), tu), tv);
}

// Noise along x alone, repeating every period cells; 0 to 1.
double ValueNoise1D(std::uint64_t seed, double u, int period) { return ValueNoise(seed, u, 0.0, period, 1); }

enum class ENoise { Value, Gradient };

// Fractal (fBm) noise over a width × height field: octaves of noise, each with twice the cells per side
// of the one before and gain times its amplitude, stretched to 0 to 1. cellsX and cellsY may differ to
// stretch the noise along one axis.
CField FractalNoise(int width, int height, std::uint64_t seed, ENoise kind, int cellsX, int cellsY, int octaves,
                    double gain) {
  CField field(width, height);
  double amplitude = 1.0;
  for (int octave = 0; octave < octaves; ++octave) {
    const std::uint64_t octaveSeed = SplitMix(seed + std::uint64_t(octave));
    // Each octave's lattice shifted by a random fraction of a cell, so that the lattice lines of the octaves
    // do not coincide and show as a grid; a shift leaves the period as it is.
    CSeededRandom shift(octaveSeed);
    const double shiftU = shift.Unit(), shiftV = shift.Unit();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double u = (x + 0.5) * cellsX / width + shiftU, v = (y + 0.5) * cellsY / height + shiftV;
        field.At(x, y) += amplitude * (kind == ENoise::Value ? ValueNoise(octaveSeed, u, v, cellsX, cellsY)
                                                             : GradientNoise(octaveSeed, u, v, cellsX, cellsY));
      }
    amplitude *= gain;
    cellsX *= 2;
    cellsY *= 2;
  }
  field.Normalize();
  return field;
}

// ---- Bristle strokes ------------------------------------------------------------------------------------

// How the strokes of a brush texture look; the defaults are the brush of "dabwork". Lengths are in pixels
// unless said otherwise.
struct sBristleStyle {
  std::uint64_t seed = 0xDAB0001;
  int strokes = 30;                               // strokes laid at random
  double bandMin = 12.0, bandMax = 40.0;          // width of a stroke across
  double spacing = 2.2;                           // distance between neighbouring bristles across a stroke
  double thicknessMin = 0.8, thicknessMax = 1.4;  // half thickness of a bristle ridge
  double lengthMin = 0.35, lengthMax = 0.8;       // stroke length along x, in texture widths (below 1)
  double heightMin = 0.45, heightMax = 1.0;       // ridge heights
  double softEnd = 36.0;                          // distance over which a bristle fades in and out
  double waviness = 1.2;                          // amplitude of the sideways wobble
  double fan = 0.0;                               // 0 parallel bristles; towards 1 they spread from the stroke start
  double bend = 0.0;                              // sideways displacement of the middle of a stroke (an arc)
  double background = 0.12;                       // level of the canvas grain under the strokes
};

// Lays one stroke of parallel bristle ridges along x: centred on centreY, band wide, from column x0 for
// length pixels. Ridges keep the highest of what is under them.
void LayStroke(CField& field, const sBristleStyle& style, CSeededRandom& random, double centreY, double band, int x0,
               double length) {
  const int bristles = std::max(1, int(band / style.spacing + 0.5));
  const double pressure = random.Range(0.8, 1.0);
  const std::uint64_t strokeWave = random.Next();
  const double bend = random.Unit() < 0.5 ? style.bend : -style.bend;
  const int width = field.Width();
  for (int i = 0; i < bristles; ++i) {
    const double offset = ((i + 0.5) / bristles - 0.5) * band + random.Range(-0.25, 0.25) * style.spacing;
    const double thickness = random.Range(style.thicknessMin, style.thicknessMax);
    const double height = pressure * random.Range(style.heightMin, style.heightMax);
    // Bristles of one stroke start and stop a little apart: ragged, soft ends.
    const double start = random.Range(0.0, 0.5 * style.softEnd);
    const double end = length - random.Range(0.0, 0.5 * style.softEnd);
    const double fadeIn = style.softEnd * random.Range(0.5, 1.0), fadeOut = style.softEnd * random.Range(0.5, 1.0);
    const std::uint64_t bristleWave = random.Next(), bristlePressure = random.Next();
    for (int step = int(start); step < int(std::ceil(end)); ++step) {
      const double along = step + 0.5;
      const int x = Wrap(x0 + step, width);
      const double u = (x + 0.5) / width;  // periodic noise in x keeps the wobble seamless
      const double s = along / length;
      const double wobble = style.waviness * ((2.0 * ValueNoise1D(strokeWave, 4.0 * u, 4) - 1.0) +
                                              0.3 * (2.0 * ValueNoise1D(bristleWave, 8.0 * u, 8) - 1.0));
      const double centre = centreY + offset * (1.0 - style.fan + style.fan * s) + bend * 4.0 * s * (1.0 - s) + wobble;
      const double envelope = SmoothStep(start, start + fadeIn, along) * (1.0 - SmoothStep(end - fadeOut, end, along));
      const double peak = height * envelope * (0.75 + 0.25 * ValueNoise1D(bristlePressure, 8.0 * u, 8));
      for (int y = int(std::floor(centre - thickness)); y <= int(std::ceil(centre + thickness)); ++y) {
        const double d = (y + 0.5 - centre) / thickness;
        if (d <= -1.0 || d >= 1.0) continue;
        const double profile = (1.0 - d * d) * (1.0 - d * d);
        double& cell = field.At(x, y);
        cell = std::max(cell, peak * profile);
      }
    }
  }
}

// The canvas under the paint: faint grain stretched along x, at the style's background level.
void AddCanvasGrain(CField& field, const sBristleStyle& style) {
  if (style.background <= 0.0) return;
  const CField grain =
      FractalNoise(field.Width(), field.Height(), SplitMix(style.seed ^ 0xC0FFEEull), ENoise::Value, 8, 64, 2, 0.5);
  for (int y = 0; y < field.Height(); ++y)
    for (int x = 0; x < field.Width(); ++x)
      field.At(x, y) = style.background * grain.At(x, y) + (1.0 - style.background) * field.At(x, y);
}

// Strokes laid at random over a size × size field, stretched to 0 to 1.
CField BristleStrokes(const sBristleStyle& style, int size) {
  CField field(size, size);
  CSeededRandom random(style.seed);
  for (int i = 0; i < style.strokes; ++i) {
    const double centreY = random.Range(0.0, size);
    const double band = random.Range(style.bandMin, style.bandMax);
    const int x0 = random.Below(size);
    const double length = random.Range(style.lengthMin, style.lengthMax) * size;
    LayStroke(field, style, random, centreY, band, x0, length);
  }
  AddCanvasGrain(field, style);
  field.Normalize();
  return field;
}

// Ridge boundaries brightened: the height plus its slope across x (stroke ends) and across y (ridge flanks).
CField EdgeEmphasis(const CField& base) {
  CField field(base.Width(), base.Height());
  for (int y = 0; y < base.Height(); ++y)
    for (int x = 0; x < base.Width(); ++x)
      field.At(x, y) = 0.5 * base.At(x, y) + std::abs(base.At(x + 1, y) - base.At(x - 1, y)) +
                       std::abs(base.At(x, y + 1) - base.At(x, y - 1));
  field.Normalize();
  return field;
}

// A triangle wave of period 1: 1 at whole numbers, 0 halfway between.
double Triangle(double t) { return std::abs(2.0 * (t - std::floor(t)) - 1.0); }

CImage Dabwork() { return GreyImage(BristleStrokes(sBristleStyle{}, kBrushTextureSize)); }

// Finer, denser bristles.
CImage Dabwork1() {
  return GreyImage(BristleStrokes(
      {.seed = 0xDAB0002, .strokes = 36, .spacing = 1.7, .thicknessMin = 0.7, .thicknessMax = 1.1}, kBrushTextureSize));
}

// Coarser, sparser bristles.
CImage Dabwork2() {
  return GreyImage(BristleStrokes(
      {.seed = 0xDAB0003, .strokes = 24, .spacing = 3.0, .thicknessMin = 1.0, .thicknessMax = 1.8}, kBrushTextureSize));
}

CImage DabworkEdges() { return GreyImage(EdgeEmphasis(BristleStrokes(sBristleStyle{}, kBrushTextureSize))); }

// The edge-emphasised strokes over a regular canvas-like pattern (rows every 8 pixels, a weave every 32
// along x: both divide the size), re-levelled to a mean of 75% grey.
CImage DabworkEdgesPattern() {
  CField field = EdgeEmphasis(BristleStrokes(sBristleStyle{}, kBrushTextureSize));
  for (int y = 0; y < field.Height(); ++y)
    for (int x = 0; x < field.Width(); ++x) {
      const double pattern = 0.7 * Triangle((y + 0.5) / 8.0) + 0.3 * Triangle((x + 0.5) / 32.0);
      field.At(x, y) = 0.7 * field.At(x, y) + 0.3 * pattern;
    }
  field.LevelAround(0.75);
  return GreyImage(field);
}

// The base strokes re-levelled about mid-grey.
CImage DabworkRebased() {
  CField field = BristleStrokes(sBristleStyle{}, kBrushTextureSize);
  field.LevelAround(0.5);
  return GreyImage(field);
}

// Few thick, heavy ridges, steepened to high contrast.
CImage DabworkImpasto() {
  CField field = BristleStrokes({.seed = 0xDAB0005,
                                 .strokes = 20,
                                 .bandMin = 24.0,
                                 .bandMax = 56.0,
                                 .spacing = 5.5,
                                 .thicknessMin = 2.2,
                                 .thicknessMax = 3.6,
                                 .heightMin = 0.4,
                                 .softEnd = 32.0,
                                 .waviness = 2.0,
                                 .background = 0.05},
                                kBrushTextureSize);
  field.Apply([](double value) { return SmoothStep(0.15, 0.75, value); });
  field.Normalize();
  return GreyImage(field);
}

// Curved strokes whose bristles fan out along the stroke.
CImage DabworkOrvenne() {
  return GreyImage(BristleStrokes({.seed = 0xDAB0006,
                                   .strokes = 32,
                                   .bandMin = 20.0,
                                   .bandMax = 48.0,
                                   .spacing = 2.4,
                                   .waviness = 0.6,
                                   .fan = 0.7,
                                   .bend = 8.0},
                                  kBrushTextureSize));
}

// Distinct strokes of mixed widths in rows with clear gaps between them.
CImage DabworkNumbers() {
  const sBristleStyle style{.seed = 0xDAB0007, .waviness = 0.6, .background = 0.08};
  constexpr double kWidths[] = {4.0, 8.0, 14.0, 24.0, 36.0};
  const int size = kBrushTextureSize;
  CField field(size, size);
  CSeededRandom random(style.seed);
  double top = random.Range(0.0, 4.0);
  for (;;) {
    const double band = kWidths[random.Below(5)];
    const double gap = random.Range(5.0, 10.0);
    if (top + band + gap > size) break;
    const int pieces = 1 + random.Below(2);
    const int x0 = random.Below(size);
    for (int piece = 0; piece < pieces; ++piece) {
      const double length = (pieces == 1 ? random.Range(0.5, 0.85) : random.Range(0.3, 0.45)) * size;
      LayStroke(field, style, random, top + 0.5 * band, band, x0 + piece * size / 2, length);
    }
    top += band + gap;
  }
  AddCanvasGrain(field, style);
  field.Normalize();
  return GreyImage(field);
}

// ---- Other textures -------------------------------------------------------------------------------------

// Independent uniform random bytes in every channel, alpha included.
CImage Noise32() {
  CImage image(kNoiseTextureSize, kNoiseTextureSize, CImage::EFormat::RGBA8);
  CSeededRandom random(0x0015E32);
  for (std::uint32_t y = 0; y < image.Height(); ++y) {
    std::uint8_t* row = image.Row(y);
    for (std::size_t i = 0; i < std::size_t(image.Width()) * 4; ++i) row[i] = std::uint8_t(random.Next() >> 56);
  }
  return image;
}

CImage Turbulence() {
  return GreyImage(FractalNoise(kTurbulenceTextureSize, kTurbulenceTextureSize, 0x7B0001, ENoise::Value, 4, 4, 4, 0.5));
}

// Finer: its octaves start at the second octave of "turbulence", and fall off more slowly.
CImage Turbulence1() {
  return GreyImage(
      FractalNoise(kTurbulenceTextureSize, kTurbulenceTextureSize, 0x7B0002, ENoise::Value, 8, 8, 4, 0.55));
}

CImage TurbulencePerlin() {
  return GreyImage(
      FractalNoise(kTurbulenceTextureSize, kTurbulenceTextureSize, 0x7B0003, ENoise::Gradient, 4, 4, 4, 0.5));
}

// Streaky, broken strokes: alpha is the paint the dry bristles left. The grey colour carries the bristle
// shading times that coverage, so programs that read only red see the same streaks.
CImage DryDabwork() {
  const sBristleStyle style{.seed = 0xD27D0B,
                            .strokes = 28,
                            .bandMin = 20.0,
                            .bandMax = 50.0,
                            .spacing = 2.0,
                            .thicknessMax = 1.3,
                            .lengthMin = 0.6,
                            .lengthMax = 0.9,
                            .heightMin = 0.6,
                            .softEnd = 40.0,
                            .waviness = 1.0,
                            .background = 0.0};
  const int size = kDryBrushTextureSize;
  const CField heights = BristleStrokes(style, size);
  // Breaks: noise stretched along x, so the gaps are streaks too.
  const CField breaks = FractalNoise(size, size, SplitMix(style.seed), ENoise::Value, 4, 128, 3, 0.6);
  CImage image{std::uint32_t(size), std::uint32_t(size), CImage::EFormat::RGBA8};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double height = heights.At(x, y);
      const double coverage = SmoothStep(0.45, 0.6, 0.6 * height + 0.4 * breaks.At(x, y));
      const auto grey = std::uint8_t(coverage * (0.55 + 0.45 * height) * 255.0 + 0.5);
      std::uint8_t* pixel = image.Pixel(std::uint32_t(x), std::uint32_t(y));
      pixel[0] = pixel[1] = pixel[2] = grey;
      pixel[3] = std::uint8_t(coverage * 255.0 + 0.5);
    }
  return image;
}

// Flicked paint: round droplets of many sizes, most of them small, with soft rims and a slightly lighter
// middle. Alpha is the paint; the grey colour carries the droplet's shading times that coverage, as on
// the dry brush. Droplets near an edge wrap round to the other side, so the texture tiles.
CImage DryDabworkSpatter() {
  constexpr std::uint64_t kSeed = 0x5BA77E2;
  constexpr int kDroplets = 900;
  const int size = kDryBrushTextureSize;
  std::vector<double> coverage(std::size_t(size) * size, 0.0), shade(std::size_t(size) * size, 0.0);
  CSeededRandom random(kSeed);
  for (int i = 0; i < kDroplets; ++i) {
    const double cx = random.Range(0.0, size), cy = random.Range(0.0, size);
    const double u = random.Unit();
    const double radius = 0.6 + 5.5 * u * u * u;  // many specks, a few large drops
    const double tone = random.Range(0.6, 1.0);
    const int reach = int(std::ceil(radius + 1.5));
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int x = Wrap(int(std::floor(cx)) + dx, size), y = Wrap(int(std::floor(cy)) + dy, size);
        const double px = std::floor(cx) + dx + 0.5 - cx, py = std::floor(cy) + dy + 0.5 - cy;
        const double distance = std::sqrt(px * px + py * py);
        const double c = 1.0 - SmoothStep(radius - 0.8, radius + 0.8, distance);
        if (c <= 0.0) continue;
        const std::size_t at = std::size_t(y) * size + std::size_t(x);
        const double lit = tone * (0.75 + 0.25 * (1.0 - std::min(1.0, distance / radius)));
        if (c >= coverage[at]) shade[at] = lit;
        coverage[at] = std::max(coverage[at], c);
      }
  }
  CImage image{std::uint32_t(size), std::uint32_t(size), CImage::EFormat::RGBA8};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::size_t at = std::size_t(y) * size + std::size_t(x);
      std::uint8_t* pixel = image.Pixel(std::uint32_t(x), std::uint32_t(y));
      pixel[0] = pixel[1] = pixel[2] = std::uint8_t(coverage[at] * shade[at] * 255.0 + 0.5);
      pixel[3] = std::uint8_t(coverage[at] * 255.0 + 0.5);
    }
  return image;
}

// Blotches of random brightness with crisp, ragged edges, scattered one or two per cell of a 16 × 16 grid,
// and a sprinkling of single bright specks.
CImage Dispersion() {
  constexpr int kCells = 16;
  constexpr std::uint64_t kSeed = 0xD15BE25;
  const int size = kDispersionTextureSize;
  const double cell = double(size) / kCells;
  struct sBlot {
    double x, y, radiusX, radiusY, intensity;  // x, y within the 3 × 3 cells around the blot's own cell
  };
  std::vector<std::vector<sBlot>> cells(kCells * kCells);
  for (int cy = 0; cy < kCells; ++cy)
    for (int cx = 0; cx < kCells; ++cx) {
      CSeededRandom random(Hash(kSeed, cx, cy));
      const double x = random.Range(0.15, 0.85) * cell, y = random.Range(0.15, 0.85) * cell;
      const double radius = random.Range(3.5, 9.0), aspect = random.Range(0.6, 1.4);
      const double intensity = random.Range(0.35, 1.0);
      const double satelliteX = x + random.Range(-6.0, 6.0), satelliteY = y + random.Range(-6.0, 6.0);
      const double satelliteRadius = random.Range(1.5, 3.5), satelliteIntensity = random.Range(0.35, 1.0);
      std::vector<sBlot>& blots = cells[std::size_t(cy * kCells + cx)];
      if (random.Unit() < 0.75) blots.push_back({x, y, radius, radius * aspect, intensity});
      if (random.Unit() < 0.5)
        blots.push_back({satelliteX, satelliteY, satelliteRadius, satelliteRadius, satelliteIntensity});
    }
  // Scales distances from the blot centres, making the outlines irregular.
  const CField ragged = FractalNoise(size, size, SplitMix(kSeed), ENoise::Value, 32, 32, 2, 0.5);
  CField field(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int cx = int(x / cell), cy = int(y / cell);
      const double raggedness = 0.7 + 0.6 * ragged.At(x, y);
      double value = 0.0;
      // A blot reaches at most 16 pixels (a cell) beyond its own cell, so the neighbouring cells suffice;
      // positions stay unwrapped, wrapping only which cell's blots they are.
      for (int ny = cy - 1; ny <= cy + 1; ++ny)
        for (int nx = cx - 1; nx <= cx + 1; ++nx)
          for (const sBlot& blot : cells[std::size_t(Wrap(ny, kCells) * kCells + Wrap(nx, kCells))]) {
            const double dx = (x + 0.5 - nx * cell - blot.x) / blot.radiusX;
            const double dy = (y + 0.5 - ny * cell - blot.y) / blot.radiusY;
            const double distance = raggedness * std::sqrt(dx * dx + dy * dy);
            const double soft = 1.0 / blot.radiusX;  // about a pixel of anti-aliased edge
            value = std::max(value, blot.intensity * (1.0 - SmoothStep(1.0 - soft, 1.0 + soft, distance)));
          }
      CSeededRandom speck(Hash(kSeed ^ 0x5BEC, x, y));
      if (speck.Unit() < 0.02) value = std::max(value, speck.Range(0.5, 1.0));
      field.At(x, y) = value;
    }
  field.Normalize();
  return GreyImage(field);
}

// White in the middle, falling smoothly to black at the ellipse inscribed in the texture and beyond it;
// drawn into a face box it becomes that box's ellipse. Its edges are black, so it also wraps seamlessly.
CImage FeatureMask() {
  const int size = kFeatureMaskTextureSize;
  const double half = 0.5 * size;
  CField field(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = (x + 0.5 - half) / half, dy = (y + 0.5 - half) / half;
      field.At(x, y) = 1.0 - SmoothStep(0.3, 1.0, std::sqrt(dx * dx + dy * dy));
    }
  return GreyImage(field);
}


// ---- Canvases -------------------------------------------------------------------------------------------
// The grounds a painting is made on. Each is a grey field the renderer takes as the canvas's density: where
// it is light the painting is darkened and the surface lies low (the gaps of a weave, the pits of a paper),
// where it is dark the surface stands up and catches the light. Every canvas is levelled to a mean of
// mid-grey, so that it shades the painting without making it lighter or darker as a whole.

// One direction of threads of a plain weave: the height of the thread running through a point, given the
// position across the threads (in thread periods) and along them (in thread periods), with the threads
// jittered and thickened by their own noise. Zero outside the thread.
struct sThreads {
  std::uint64_t seed = 0;
  int count = 64;            // threads across the texture (a divisor of its side)
  double width = 0.8;        // share of the period a thread fills
  double slubs = 0.25;       // how much a thread's thickness varies along it
  double wander = 0.08;      // sideways wander of a thread, in periods
  int noiseCells = 16;       // cells of the thickness and wander noise along a thread
};

double ThreadHeight(const sThreads& threads, double across, double along, int alongCells, double* under) {
  const double cell = std::floor(across);
  const int index = Wrap(int(cell), threads.count);
  const std::uint64_t threadSeed = Hash(threads.seed, index, 0);
  const double alongUnit = along / alongCells;  // 0 to 1 over the texture
  const double wander = threads.wander * (2.0 * ValueNoise1D(threadSeed, alongUnit * threads.noiseCells,
                                                             threads.noiseCells) - 1.0);
  const double thickness =
      threads.width * (1.0 - threads.slubs + threads.slubs * 2.0 *
                                                  ValueNoise1D(SplitMix(threadSeed), alongUnit * threads.noiseCells * 2,
                                                               threads.noiseCells * 2));
  const double offset = (across - cell - 0.5 - wander) / (0.5 * std::max(thickness, 0.05));
  // Whether this thread lies over the crossing thread here: alternate crossings, as in a plain weave.
  const int crossing = int(std::floor(along));
  *under = (Wrap(index + crossing, 2) == 0) ? 0.0 : 1.0;
  if (offset <= -1.0 || offset >= 1.0) return 0.0;
  return std::sqrt(1.0 - offset * offset);
}

// A plain weave over a size × size field: warp threads along y, weft threads along x, each rising where it
// passes over the other and sinking where it passes under; fibres stretched along each thread; primer
// (0 none, towards 1 a thick ground) fills the gaps and softens the relief.
struct sWeave {
  std::uint64_t seed = 0;
  int threads = 64;  // threads per side in each direction
  double width = 0.8;
  double slubs = 0.25;
  double wander = 0.08;
  double fibres = 0.15;
  double primer = 0.0;
};

CField Weave(const sWeave& weave, int size) {
  const sThreads warp{.seed = SplitMix(weave.seed ^ 0x3A4Bull), .count = weave.threads, .width = weave.width,
                      .slubs = weave.slubs, .wander = weave.wander};
  const sThreads weft{.seed = SplitMix(weave.seed ^ 0x3EF7ull), .count = weave.threads, .width = weave.width,
                      .slubs = weave.slubs, .wander = weave.wander};
  const CField fibresAlongY = FractalNoise(size, size, SplitMix(weave.seed + 1), ENoise::Value, 4 * weave.threads, 16, 2, 0.5);
  const CField fibresAlongX = FractalNoise(size, size, SplitMix(weave.seed + 2), ENoise::Value, 16, 4 * weave.threads, 2, 0.5);
  CField field(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) * weave.threads / size, v = (y + 0.5) * weave.threads / size;
      double warpUnder = 0.0, weftUnder = 0.0;
      const double warpProfile = ThreadHeight(warp, u, v, weave.threads, &warpUnder);
      const double weftProfile = ThreadHeight(weft, v, u, weave.threads, &weftUnder);
      // Along a thread it rises to the middle of a crossing it passes over and dips under the next.
      const double archV = 1.0 - (2.0 * (v - std::floor(v)) - 1.0) * (2.0 * (v - std::floor(v)) - 1.0);
      const double archU = 1.0 - (2.0 * (u - std::floor(u)) - 1.0) * (2.0 * (u - std::floor(u)) - 1.0);
      const double warpLift = warpUnder > 0.5 ? 0.45 - 0.25 * archV : 0.55 + 0.45 * archV;
      const double weftLift = weftUnder > 0.5 ? 0.55 + 0.45 * archU : 0.45 - 0.25 * archU;
      const double warpHeight = warpProfile * warpLift * (1.0 - weave.fibres + weave.fibres * fibresAlongY.At(x, y));
      const double weftHeight = weftProfile * weftLift * (1.0 - weave.fibres + weave.fibres * fibresAlongX.At(x, y));
      field.At(x, y) = std::max(warpHeight, weftHeight);
    }
  field.Normalize();
  // The primer lies flat in the gaps up to its level; the threads stand out of it.
  if (weave.primer > 0.0) {
    field.Apply([&](double h) { return std::max(h, 0.6 * weave.primer); });
    field.Normalize();
  }
  return field;
}

// Paper: a fractal tooth of bumps, from a few cells across (rough) to many (smooth), with fine fibres.
CField Tooth(std::uint64_t seed, int size, int cells, int octaves, double gain, double fibres) {
  CField field = FractalNoise(size, size, seed, ENoise::Gradient, cells, cells, octaves, gain);
  if (fibres > 0.0) {
    const CField fibre = FractalNoise(size, size, SplitMix(seed ^ 0xF1B2Eull), ENoise::Value, 128, 128, 2, 0.5);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) field.At(x, y) = (1.0 - fibres) * field.At(x, y) + fibres * fibre.At(x, y);
  }
  field.Normalize();
  return field;
}

// Laid paper: close laid lines along x from the mould's wires, chain lines along y every chainEvery
// pixels, and a cloud of fibres.
CField Laid(std::uint64_t seed, int size, int lineEvery, int chainEvery, double cloud) {
  const CField fibres = Tooth(seed, size, 32, 4, 0.55, 0.3);
  CField field(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double laid = Triangle((y + 0.5) / lineEvery);
      const double distance = std::abs(Wrap(x, chainEvery) + 0.5 - 0.5 * chainEvery) / (0.5 * chainEvery);
      const double chain = SmoothStep(0.0, 0.08, distance);
      field.At(x, y) = (0.55 * laid + 0.45 * chain) * (1.0 - cloud) + cloud * fibres.At(x, y);
    }
  field.Normalize();
  return field;
}

// A wooden panel: growth rings as bands along x, bent by slow noise, and fine pores stretched along them.
CField Wood(std::uint64_t seed, int size) {
  const CField bend = FractalNoise(size, size, seed, ENoise::Value, 2, 4, 3, 0.5);
  const CField pores = FractalNoise(size, size, SplitMix(seed), ENoise::Value, 8, 256, 2, 0.5);
  constexpr int kRings = 12;
  CField field(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double ring = Triangle((y + 0.5) * kRings / size + 2.5 * bend.At(x, y));
      const double late = SmoothStep(0.55, 0.95, ring);  // the hard late wood of each ring
      field.At(x, y) = 0.55 * late + 0.45 * pores.At(x, y);
    }
  field.Normalize();
  return field;
}

// Gesso laid with a broad brush and sanded: faint streaks along x and a trace of fine grain.
CField Gesso(std::uint64_t seed, int size) {
  CField field = FractalNoise(size, size, seed, ENoise::Value, 2, 96, 3, 0.5);
  const CField grain = FractalNoise(size, size, SplitMix(seed), ENoise::Gradient, 64, 64, 2, 0.5);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) field.At(x, y) = 0.7 * field.At(x, y) + 0.3 * grain.At(x, y);
  field.Normalize();
  return field;
}

// Plaster: flat trowelled patches with soft edges, pitted by sand.
CField Plaster(std::uint64_t seed, int size) {
  const CField patches = FractalNoise(size, size, seed, ENoise::Value, 6, 6, 3, 0.45);
  CSeededRandom sand(SplitMix(seed ^ 0x5A4Dull));
  CField field(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double level = patches.At(x, y);
      // Plateaus: the trowel flattens the tops.
      const double flattened = 0.25 * std::floor(level * 4.0) + 0.25 * SmoothStep(0.3, 0.7, level * 4.0 - std::floor(level * 4.0));
      field.At(x, y) = flattened;
    }
  // Sand pits: small round dips scattered over the whole field.
  for (int i = 0; i < size * size / 40; ++i) {
    const int cx = sand.Below(size), cy = sand.Below(size);
    const double depth = sand.Range(0.25, 0.6);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) field.At(cx + dx, cy + dy) -= depth * (dx == 0 && dy == 0 ? 1.0 : 0.4);
  }
  field.Normalize();
  return field;
}

// The height field as the canvas's density: the low places dense, levelled about mid-grey.
CImage CanvasImage(CField height) {
  height.Apply([](double h) { return 1.0 - h; });
  height.LevelAround(0.5);
  return GreyImage(height);
}

CImage CanvasFineLinen() {
  return CanvasImage(Weave({.seed = 0xCA0001, .threads = 64, .width = 0.78, .slubs = 0.3, .wander = 0.08}, kCanvasTextureSize));
}
CImage CanvasCoarseLinen() {
  return CanvasImage(Weave({.seed = 0xCA0002, .threads = 32, .width = 0.8, .slubs = 0.45, .wander = 0.1, .fibres = 0.25},
                           kCanvasTextureSize));
}
// Cotton duck: even, tight threads with hardly any slubs.
CImage CanvasCottonDuck() {
  return CanvasImage(Weave({.seed = 0xCA0003, .threads = 64, .width = 0.92, .slubs = 0.08, .wander = 0.03, .fibres = 0.1},
                           kCanvasTextureSize));
}
// Burlap: thick, hairy, loosely woven threads with open gaps between them.
CImage CanvasBurlap() {
  return CanvasImage(Weave({.seed = 0xCA0004, .threads = 16, .width = 0.62, .slubs = 0.5, .wander = 0.12, .fibres = 0.4},
                           kCanvasTextureSize));
}
CImage CanvasHotPressedPaper() { return CanvasImage(Tooth(0xCA0005, kCanvasTextureSize, 32, 3, 0.5, 0.5)); }
CImage CanvasColdPressedPaper() { return CanvasImage(Tooth(0xCA0006, kCanvasTextureSize, 16, 4, 0.55, 0.2)); }
CImage CanvasRoughPaper() { return CanvasImage(Tooth(0xCA0007, kCanvasTextureSize, 8, 5, 0.6, 0.1)); }
CImage CanvasLaidPaper() { return CanvasImage(Laid(0xCA0008, kCanvasTextureSize, 4, 64, 0.35)); }
CImage CanvasSmoothBoard() { return CanvasImage(Gesso(0xCA0009, kCanvasTextureSize)); }
CImage CanvasWoodPanel() { return CanvasImage(Wood(0xCA000A, kCanvasTextureSize)); }
CImage CanvasPlaster() { return CanvasImage(Plaster(0xCA000B, kCanvasTextureSize)); }
// Linen under a thick toned ground: the weave shows, its gaps half filled.
CImage CanvasUmberGround() {
  return CanvasImage(
      Weave({.seed = 0xCA000C, .threads = 32, .width = 0.85, .slubs = 0.3, .wander = 0.08, .primer = 0.5}, kCanvasTextureSize));
}
// Fine cotton under a smooth grey priming.
CImage CanvasGreyGround() {
  return CanvasImage(
      Weave({.seed = 0xCA000D, .threads = 128, .width = 0.9, .slubs = 0.15, .wander = 0.05, .primer = 0.7}, kCanvasTextureSize));
}
// Pastel paper: finer laid lines and a stronger felt of fibres.
CImage CanvasTintedPaper() { return CanvasImage(Laid(0xCA000E, kCanvasTextureSize, 4, 32, 0.55)); }

}  // namespace

const std::vector<sTextureRecipe>& TextureRecipes() {
  using EKind = sTextureRecipe::EKind;
  static const std::vector<sTextureRecipe> recipes = {
      {"noise32.png", Noise32, EKind::RandomNoise},
      {"dabwork.png", Dabwork, EKind::Brush},
      {"dabwork1.png", Dabwork1, EKind::Brush},
      {"dabwork2.png", Dabwork2, EKind::Brush},
      {"dabwork_HEdge_VEdge.png", DabworkEdges, EKind::Brush},
      {"dabwork_HEdge_VEdge_pattern_g75.png", DabworkEdgesPattern, EKind::Brush},
      {"dabworkRebased.png", DabworkRebased, EKind::Brush},
      {"dabworkImpasto.png", DabworkImpasto, EKind::Brush},
      {"dabworkOrvenne.png", DabworkOrvenne, EKind::Brush},
      {"dabworkNumbers.png", DabworkNumbers, EKind::Brush},
      {"turbulence.png", Turbulence, EKind::Turbulence},
      {"turbulence1.png", Turbulence1, EKind::Turbulence},
      {"turbulencePerlin.png", TurbulencePerlin, EKind::Turbulence},
      {"dryDabwork.png", DryDabwork, EKind::DryBrush},
      {"dryDabworkSpatter.png", DryDabworkSpatter, EKind::DryBrush},
      {"dispersion.png", Dispersion, EKind::Dispersion},
      {"featureMask.png", FeatureMask, EKind::FeatureMask},
      {"canvasFineLinen.png", CanvasFineLinen, EKind::Canvas},
      {"canvasCoarseLinen.png", CanvasCoarseLinen, EKind::Canvas},
      {"canvasCottonDuck.png", CanvasCottonDuck, EKind::Canvas},
      {"canvasBurlap.png", CanvasBurlap, EKind::Canvas},
      {"canvasHotPressedPaper.png", CanvasHotPressedPaper, EKind::Canvas},
      {"canvasColdPressedPaper.png", CanvasColdPressedPaper, EKind::Canvas},
      {"canvasRoughPaper.png", CanvasRoughPaper, EKind::Canvas},
      {"canvasLaidPaper.png", CanvasLaidPaper, EKind::Canvas},
      {"canvasSmoothBoard.png", CanvasSmoothBoard, EKind::Canvas},
      {"canvasWoodPanel.png", CanvasWoodPanel, EKind::Canvas},
      {"canvasPlaster.png", CanvasPlaster, EKind::Canvas},
      {"canvasUmberGround.png", CanvasUmberGround, EKind::Canvas},
      {"canvasGreyGround.png", CanvasGreyGround, EKind::Canvas},
      {"canvasTintedPaper.png", CanvasTintedPaper, EKind::Canvas},
  };
  return recipes;
}

CImage MakeTexture(std::string_view fileName) {
  for (const sTextureRecipe& recipe : TextureRecipes())
    if (recipe.fileName == fileName) return recipe.make();
  CLog::Format("MakeTexture: no texture is named \"%s\"", std::string(fileName).c_str());
  return CImage();
}

}  // namespace QV::Resources
