#include "shaders/flowfield/CShaderProgramsShock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shaders/core/CShaderSource.h"
#include "shaders/flowfield/FlowFieldGeneratorNames.h"
#include "shaders/flowfield/FlowFieldPassScaffolding.h"
#include "shaders/stylize/CShaderProgramsWeightedMorphology.h"

namespace QV::Shaders {

using namespace FlowFieldGeneratorNames;

namespace {

std::string SampleName(int index) { return "c" + std::to_string(index); }

// "(w * cI) + (w * cJ) ..." for the weights paired with the samples.
CSource WeightedSum(const std::vector<double>& weights, const std::vector<int>& samples) {
  CSource text;
  for (std::size_t i = 0; i < weights.size(); ++i)
    text << (i == 0 ? "(" : " + (") << weights[i] << " * " << SampleName(samples[i]) << ")";
  return text;
}

using FlowFieldPasses::Scaffolding;
using FlowFieldPasses::Store;

// The step and mix lines that choose whole colours by alpha: the larger alpha where the selector is 1, the
// smaller elsewhere, ties to the later candidate.
void ChooseByAlpha(CSource& main, const std::string& a, const std::string& b, const std::string& c) {
  main << "    float mmm = step(1.0, zx0);\n"
       << "    mmm += (mmm - 1.0);\n"
       << "    float step0 = step(0.0, mmm * (" << b << ".a - " << a << ".a));\n"
       << "    " << a << " = mix(" << a << ", " << b << ", step0);\n"
       << "    step0 = step(0.0, mmm * (" << c << ".a - " << a << ".a));\n"
       << "    " << a << " = mix(" << a << ", " << c << ", step0);\n"
       << "    " << T::FragmentShaderOutput() << " = " << a << ";\n";
}

}  // namespace

void CShaderProgramsShock::MinMaxSampleWeights(double width, int count, int samples,
                                               std::vector<std::vector<sSampleWeight>>& weights) {
  const double first = (samples - width * count) * 0.5;
  for (int i = 0; i < count; ++i) {
    const double s = first + i * width;
    const double f = width * count / count + s;
    std::vector<sSampleWeight> window;
    float sum = 0.0f;
    for (double e = std::floor(s); e < f; e += 1.0) {
      const float g = static_cast<float>(std::min(f, e + 1.0) - std::max(s, e));
      if (g > 1e-6f) {
        window.push_back({static_cast<int>(e), g});
        sum += g;
      }
      if (!(f > e + 1.0)) break;
    }
    const float scale = 1.0f / sum;
    for (sSampleWeight& w : window) w.weight *= scale;
    weights.push_back(std::move(window));
  }
}

void CShaderProgramsShock::CreateShockShader(IShaderProgram*& slot, int size, double radius, bool major,
                                             const std::vector<int>& components, int maxTextureVaryings,
                                             EShaderPrecision precision, bool unitScaling) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateShockShader";
  const auto [type, swizzle, part] = R::ChannelStrings(components);
  const bool rgba = swizzle == ".rgba";
  if (!rgba && type != "float") {
    CLog::Format("%s: the image needs one channel or all four, not %zu; no program", kName, components.size());
    return;
  }
  if (size < 3 || size % 2 == 0) {
    CLog::Format("%s: size %d is not an odd number of at least 3; no program", kName, size);
    return;
  }
  const int half = size / 2;
  std::vector<double> centred;
  std::vector<double> outer;
  if (size != 3) {
    if (!(radius > 1.0) || !std::isfinite(radius)) {
      CLog::Format("%s: radius %g is not above 1; no program", kName, radius);
      return;
    }
    CShaderProgramsWeightedMorphology::MinMax3SampleWeights(radius, 0, centred);
    CShaderProgramsWeightedMorphology::MinMax3SampleWeights(radius, 1, outer);
    const int farthest = static_cast<int>(std::floor(0.5 * radius + 0.5)) + static_cast<int>(outer.size()) - 1;
    if (centred.size() < 3 || outer.empty() || half != farthest || static_cast<int>(centred.size()) / 2 > half) {
      CLog::Format("%s: radius %g needs size %d, not %d; no program", kName, radius, 2 * farthest + 1, size);
      return;
    }
  }

  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = Scaffolding(kName, {"lowp", "lowp", "lowp"}, "", maxTextureVaryings, precision, vertex, fragment);
  f.PreMain() << "\n" << ST::FragmentShaderFunctionReadEigenvector(!major, false, unitScaling, "0", "");

  const std::string image = R::TextureCall(2);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec2 eigenvector = " << (major ? "readMajorEigenvector" : "readMinorEigenvector")
       << "(img0, vTexture0);\n"
       << "    float zx0 = " << R::TextureCall(1) << "vTexture0).a;\n"
       << "    " << type << " c0 = " << image << "vTexture0)" << part << ";\n"
       << "    eigenvector *= uInvTextureDimensions;\n"
       << "    vec2 t = vTexture0;\n";
  for (int m = 1; m <= half; ++m)
    main << "    t -= eigenvector;\n    " << type << " " << SampleName(m) << " = " << image << "t)" << part << ";\n";
  main << "    t = vTexture0;\n";
  for (int m = half + 1; m <= 2 * half; ++m)
    main << "    t += eigenvector;\n    " << type << " " << SampleName(m) << " = " << image << "t)" << part << ";\n";

  const std::string output = T::FragmentShaderOutput();
  if (size == 3) {
    if (rgba) {
      ChooseByAlpha(main, "c0", "c1", "c2");
    } else {
      main << "    c0 = (zx0 * max(c2, max(c1, c0))) + ((1.0 - zx0) * min(c2, min(c1, c0)));\n"
           << "    " << output << " = vec4(c0);\n";
    }
  } else {
    const int nA = static_cast<int>(centred.size());
    const int nB = static_cast<int>(outer.size());
    const int hA = nA / 2;
    // The centred window: its centre and backward half, then (below) its forward half.
    std::vector<double> w{centred[static_cast<std::size_t>(hA)]};
    std::vector<int> c{0};
    for (int m = 1; m <= hA; ++m) {
      w.push_back(centred[static_cast<std::size_t>(hA - m)]);
      c.push_back(m);
    }
    main << "    " << type << " v0 = " << WeightedSum(w, c) << ";\n";
    // The backward window pairs each weight with the cell at its own distance, as the forward one does:
    // outer[j] lies nearest + j steps away.
    w.clear();
    c.clear();
    for (int j = 0; j < nB; ++j) {
      w.push_back(outer[static_cast<std::size_t>(j)]);
      c.push_back(half - nB + 1 + j);
    }
    main << "    " << type << " v1 = " << WeightedSum(w, c) << ";\n";
    w = {centred[static_cast<std::size_t>(hA + 1)]};
    c = {half + 1};
    for (int i = hA + 2; i < nA; ++i) {
      w.push_back(centred[static_cast<std::size_t>(i)]);
      c.push_back(half + i - hA);
    }
    main << "    v0 += " << WeightedSum(w, c) << ";\n";
    w.clear();
    c.clear();
    for (int j = 0; j < nB; ++j) {
      w.push_back(outer[static_cast<std::size_t>(j)]);
      c.push_back(size - nB + j);
    }
    main << "    " << type << " v2 = " << WeightedSum(w, c) << ";\n";
    if (rgba) {
      ChooseByAlpha(main, "v0", "v1", "v2");
    } else {
      main << "    v0 = (zx0 * max(v0, max(v1, v2))) + ((1.0 - zx0) * min(v0, min(v1, v2)));\n"
           << "    " << output << " = vec4(v0);\n";
    }
  }
  main << "}\n";
  Store(slot, vertex, fragment, kName);
}

void CShaderProgramsShock::CreateAlternateShockShader(IShaderProgram*& slot, const sAlternateShock& settings) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateAlternateShockShader";
  if (settings.samples < 3 || settings.windows < 1 || settings.windows > settings.samples) {
    CLog::Format("%s: %d windows over %d samples (at least 3, and no more windows than samples); no program", kName,
                 settings.windows, settings.samples);
    return;
  }
  if (settings.selectorChannel < 0 || settings.selectorChannel > 3) {
    CLog::Format("%s: selector channel %d is not 0 to 3; no program", kName, settings.selectorChannel);
    return;
  }
  const bool pastesNoFunctions =
      settings.grayType == EGrayType::Luma || settings.grayType == EGrayType::WeightedLuminance;
  const CSource probe = G::FragmentShaderFunctionGray(settings.grayType, settings.colorSpace, settings.illuminant, "x");
  if ((!pastesNoFunctions && settings.grayType != EGrayType::NonlinearLuminance) || probe.Text().empty()) {
    CLog::Format("%s: grey type %d gives no grey this program can compute; no program", kName,
                 static_cast<int>(settings.grayType));
    return;
  }
  std::vector<std::vector<sSampleWeight>> resampled;
  if (settings.windows != settings.samples) {
    if (!(settings.windowWidth > 1e-6) || !std::isfinite(settings.windowWidth)) {
      CLog::Format("%s: window width %g is not above 1e-6; no program", kName, settings.windowWidth);
      return;
    }
    MinMaxSampleWeights(settings.windowWidth, settings.windows, settings.samples, resampled);
    for (int i = 0; i < settings.windows; ++i)
      for (const sSampleWeight& w : resampled[static_cast<std::size_t>(i)])
        if (w.index < i || w.index >= settings.samples) {
          CLog::Format("%s: %d windows of width %g do not fit %d samples in order; no program", kName, settings.windows,
                       settings.windowWidth, settings.samples);
          return;
        }
  }

  const int h = settings.samples / 2;
  const bool gate = settings.threshold > 0.0f;
  const std::string in = gate ? "        " : "    ";

  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = Scaffolding(kName,
                        {settings.tensorInput ? "mediump" : "lowp", S::PrecisionQualifier(settings.selectorPrecision),
                         S::PrecisionQualifier(settings.imagePrecision)},
                        "", settings.maxTextureVaryings, settings.precision, vertex, fragment);
  if (settings.grayType == EGrayType::NonlinearLuminance) {
    if (settings.nonlinearInput)
      f.PreMain() << "\n" << G::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, settings.extendedRange);
    f.PreMain() << "\n" << G::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false);
    f.PreMain() << "\n"
                << G::FragmentShaderFunctionXXXToNonlinearY(settings.colorSpace, settings.nonlinearInput,
                                                            settings.illuminant);
  }
  if (settings.tensorInput) f.PreMain() << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  f.PreMain() << "\n"
              << ST::FragmentShaderFunctionReadEigenvector(!settings.major, settings.tensorInput, settings.unitScaling,
                                                           "0", "");

  const std::string image = R::TextureCall(2);
  auto sampleAt = [&](const std::string& indent, int index, const std::string& at) {
    const std::string c = SampleName(index);
    CSource text;
    text << indent << "vec4 " << c << ";\n"
         << indent << c << ".rgb = " << image << at << ").rgb;\n"
         << indent << c << ".a = "
         << G::FragmentShaderFunctionGray(settings.grayType, settings.colorSpace, settings.illuminant, c + ".rgb")
         << ";\n";
    return text;
  };

  static const char kChannels[] = "rgba";
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float zx0 = " << R::TextureCall(1) << "vTexture0)."
       << kChannels[settings.selectorChannel] << ";\n"
       << "    vec2 eigenvector = " << (settings.major ? "readMajorEigenvector" : "readMinorEigenvector")
       << "(img0, vTexture0);\n"
       << sampleAt("    ", h, "vTexture0") << "    vec4 s = " << SampleName(h) << ";\n";
  if (gate) main << "    if ((zx0 < -" << settings.threshold << ") || (zx0 > " << settings.threshold << "))\n    {\n";
  main << in << "eigenvector *= uInvTextureDimensions;\n"
       << in << "vec2 t = vTexture0 - (" << static_cast<float>(h) << " * eigenvector);\n"
       << sampleAt(in, 0, "t");
  for (int j = 1; j <= h - 1; ++j) main << in << "t += eigenvector;\n" << sampleAt(in, j, "t");
  main << in << "t = vTexture0 + eigenvector;\n" << sampleAt(in, h + 1, "t");
  for (int j = h + 2; j < settings.samples; ++j) main << in << "t += eigenvector;\n" << sampleAt(in, j, "t");
  for (int i = 0; i < static_cast<int>(resampled.size()); ++i) {
    main << in << SampleName(i) << " = ";
    bool firstTerm = true;
    for (const sSampleWeight& w : resampled[static_cast<std::size_t>(i)]) {
      main << (firstTerm ? "" : " + ") << "(" << SampleName(w.index) << " * " << w.weight << ")";
      firstTerm = false;
    }
    main << ";\n";
  }
  auto block = [&](const std::string& op) {
    main << in << "{\n";
    for (int k = settings.windows - 1; k >= 0; --k) {
      if (k == h) continue;
      const std::string c = SampleName(k);
      main << in << "    s = (" << c << ".a == " << op << "(" << c << ".a, s.a)) ? " << c << " : s;\n";
    }
    main << in << "}\n";
  };
  if (gate)
    main << in << "if (zx0 < -" << settings.threshold << ")\n";
  else
    main << in << "if (0.0 > zx0)\n";
  block(settings.minimumFirst ? "min" : "max");
  if (gate)
    main << in << "else if (zx0 > " << settings.threshold << ")\n";
  else
    main << in << "else\n";
  block(settings.minimumFirst ? "max" : "min");
  if (gate) main << "    }\n";
  main << "    " << T::FragmentShaderOutput() << " = s;\n}\n";
  Store(slot, vertex, fragment, kName);
}

void CShaderProgramsShock::CreateAlternateShockShader(
    IShaderProgram*& slot, int windows, int samples, double windowWidth, EGrayType grayType, float threshold,
    bool minimumFirst, bool major, int selectorChannel, bool tensorInput, EColorSpace colorSpace, bool nonlinearInput,
    bool extendedRange, EIlluminant illuminant, int maxTextureVaryings, EShaderPrecision selectorPrecision,
    EShaderPrecision imagePrecision, EShaderPrecision precision, bool unitScaling) {
  CreateAlternateShockShader(slot, {windows, samples, windowWidth, grayType, threshold, minimumFirst, major,
                                    selectorChannel, tensorInput, colorSpace, nonlinearInput, extendedRange, illuminant,
                                    maxTextureVaryings, selectorPrecision, imagePrecision, precision, unitScaling});
}

}  // namespace QV::Shaders
