#pragma once

// The pieces that define the extended difference of Gaussians (XDoG) and its line tone: the thresholding
// function type, the combined filter weights and the same combination as text, and the GLSL of the
// thresholds. Part of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// With G_s the normalised Gaussian of standard deviation s across the edge, I the grey input and
// D = (1 + p) (G_sigma * I) - p (G_ksigma * I), the programs compute u = 100 phi D for the soft threshold
// (and its negated form), u = 100 D for the hard threshold, u = D for the three-tone family and
// u = 100 ((G_sigma * I) - p (G_ksigma * I)) without a threshold. Folding the factors into one weight vector
// (XDoGCoefficients) lets a program filter once; XDoGStr writes them over two filtered values.
//
// Three-tone parameters are always four floats in the order edge 0, edge 1, width, midtone. The width is
// used only by the smoothstep form, where each edge e becomes the interval e - width/2 .. e + width/2. The
// uniform form declares the float uniforms "uEdge0", "uEdge1", "uMidtone" and "uOneMMidtone" as its formula
// needs them.
//
// Numbers are written into the text by the text builder, always as float literals.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"

namespace QV::Shaders {

// How the two Gaussians are combined and how the result is thresholded. Values are fixed; other values give
// no weights and no text.
enum class EThresholdingFunction : std::int32_t {
  SoftThreshold = 0,  // T = 2 smoothstep(-2, 2, u - phi epsilon)
  HardThreshold = 1,  // T = step(epsilon, u)
  ThreeTones = 2,     // 0 below edge 0, midtone between the edges, 1 above edge 1
  Band = 3,           // 1 outside the edges, midtone between them
  MidtoneWhite = 4,   // midtone below edge 1, 1 above
  StepAtEdge1 = 5,    // 0 below edge 1, 1 above
  StepAtEdge0 = 6,    // 0 below edge 0, 1 above
  NoThreshold = 7,    // T = u
  NegatedSoft = 8,    // weights of the soft threshold, T = -u
};

// The thresholding's own values in the float flow-field programs, beside the type and phi: epsilon (the soft
// threshold's offset phi epsilon, the hard threshold's step), the soft threshold's exponent, the three-tone
// form (hardStep: step instead of smoothstep; uniforms: with hardStep, the edges and midtone as uniforms) and
// the four three-tone floats.
struct sXDoGThresholds {
  float epsilon = 0.0f;
  float exponent = 1.0f;
  bool uniforms = false;
  bool hardStep = false;
  float edge0 = 0.0f;
  float edge1 = 0.0f;
  float width = 0.0f;
  float midtone = 0.0f;
};

struct CShaderProgramsXDoGThresholding {
  // GLSL "<type> xDoGThresholdSmoothstep(<type> x)" returning smoothstep(-2.0, 2.0, x).
  static QV::Graphics::CSource FragmentShaderFunctionXDoGThresholdSmoothstep(const std::string& type);

  // Clears weights, then fills one weight per tap of g1 from g1, g2 (the Gaussians of sigma and k sigma), the
  // sharpness p and phi; sum is their sum (0 when there are none). An unknown type, or g2 shorter than g1,
  // leaves the weights empty (the second with a log line).
  static void XDoGCoefficients(EThresholdingFunction type, double p, double phi, const std::vector<double>& g1,
                               const std::vector<double>& g2, std::vector<double>& weights, double& sum);
  // "((A * e1) - (B * e2));\n" over the two filtered values e1 and e2; empty for an unknown type.
  static QV::Graphics::CSource XDoGStr(EThresholdingFunction type, const std::string& e1, const std::string& e2,
                                       double p, double phi);

  // True for the three-tone family, 2 to 6.
  static bool ThreeTone(EThresholdingFunction type);
  // One statement "<out> = <tone of in>;\n": with hardStep false smoothstep with constant edges (uniforms is
  // then ignored), with hardStep true step with constant edges or, with uniforms, with the uniforms.
  static QV::Graphics::CSource CreateThreeToneString(EThresholdingFunction type, float edge0, float edge1, float width,
                                                     float midtone, std::string out, std::string in, bool uniforms,
                                                     bool hardStep);
  // The declarations of the uniforms the uniform form of the type uses; empty without uniforms.
  static QV::Graphics::CSource CreateThreeToneUniformsString(EThresholdingFunction type, bool uniforms);
  // Sets the type's uniforms to their starting values (edges 0 and 1, midtone 0.5); nothing without
  // uniforms or without a program.
  static void InitializeThreeToneUniforms(QV::Graphics::IShaderProgram*& program, EThresholdingFunction type,
                                          bool uniforms);
  // Sets the type's uniforms (the width has no uniform); nothing without uniforms or without a program.
  static void SetThreeToneUniforms(QV::Graphics::IShaderProgram*& program, EThresholdingFunction type, float edge0,
                                   float edge1, float width, float midtone, bool uniforms);

  // The thresholding statements of the float flow-field programs, each indented by four blanks: they declare
  // "<type> T" from the filtered difference value.
  static QV::Graphics::CSource FloatFlowFieldXDoGThresholdingString(const std::string& value, const std::string& type,
                                                                    EThresholdingFunction function, float phi,
                                                                    float epsilon, float exponent, bool uniforms,
                                                                    bool hardStep, float edge0, float edge1,
                                                                    float width, float midtone);
  // The same with the values by name.
  static QV::Graphics::CSource FloatFlowFieldXDoGThresholdingString(const std::string& value, const std::string& type,
                                                                    EThresholdingFunction function, float phi,
                                                                    const sXDoGThresholds& thresholds);

  // GLSL "float xDoGSaturation(float gray, float saturation[, float saturationExponent])" returning
  // pow(gray, 2.0 - saturation), or with the exponent pow(gray, pow(2.0 - saturation, saturationExponent)).
  static QV::Graphics::CSource FragmentShaderFunctionXDoGSaturation(bool exponent);
};

}  // namespace QV::Shaders
