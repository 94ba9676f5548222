#pragma once

// Pieces the filters along the flow share (the bilateral, swing and flow-field Gaussian families and the
// other filters that read the flow from a texture): the checks of their kernels, the text that reads the
// flow, the grey alpha of the colour programs, the sums over the swing's turned directions and the store of
// the swing programs. Internal to the shader library, not part of CShaderPrograms.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/filter/FilterParameterGroups.h"

namespace QV::Shaders::FlowFilterText {

// The device current on this thread, or null after one log line naming the caller.
const QV::Graphics::IDevice* CurrentDevice(const char* caller);

// The spatial kernel of `dimension` taps of a bilateral filter, or false after one log line naming the
// caller when the arguments are outside the limits every bilateral program and function shares.
bool BilateralKernel(const char* caller, double sigma, double rangeSigma, int dimension, double sigmaFactor,
                     std::vector<double>& kernel);

// The declarations the range weights use, with the constant 1 / (2 ln 2 rangeSigma^2) as the caller
// computed it.
QV::Graphics::CSource RangeDeclarations(const std::string& type, double invTwoSigmaRSquared);

// "weight<index> = <w> * exp2(-|sample - centre|^2 invTwoSigmaRSquared);"
QV::Graphics::CSource RangeWeight(int index, double w, const std::string& sample, const std::string& centre);

// The bilateral functions along the eigenvector, plain and joint, around their own samples: the parameters
// that let a swing accumulate each direction's weighted sum (", float coefficient, inout float totalWeight,
// inout T totalWeightedV"), the body's opening (the centre's weighted value and the first steps either
// way) and the accumulating end.
QV::Graphics::CSource AccumulatorParameters(const QV::Graphics::IDevice& device, const std::string& type);
QV::Graphics::CSource BilateralOpening(const std::string& type, double centreWeight);
QV::Graphics::CSource AccumulatorEnd();

// The declaration of the flow texture on `unit`: mediump when it holds the structure tensor, lowp when it
// holds eigenvectors.
QV::Graphics::CSource FlowSampler(bool fromStructureTensor, const std::string& unit);

// The PreMain functions that read the flow on `unit`, each after an empty line: the tensor's minor
// eigenvector when the texture holds the tensor, then readMinorEigenvector or readMajorEigenvector.
QV::Graphics::CSource ReadFlowFunctions(bool minorEigenvector, bool fromStructureTensor, bool maxNormScaling,
                                        const std::string& unit);

// The same for the streamline programs: the tensor's minor eigenvector, acos, the eigenvector reader and the
// reader of the next eigenvector along the line (turned by a matrix argument when `turned`).
QV::Graphics::CSource StreamlineFlowFunctions(bool minorEigenvector, bool fromStructureTensor, bool turned,
                                              const std::string& unit);

// "    vec2 eigenvector = readMinorEigenvector(img<unit>, vTexture0);\n" (or the major one).
std::string EigenvectorLine(bool minorEigenvector, const std::string& unit);

// The grey alpha of the colour programs: the grey of v.rgb, written as a, when the program reads the
// colour (swizzle ".rgb") and a grey type is asked for.
struct sGrayAlpha {
  bool used = false;
  QV::Graphics::CSource expression;  // the grey of v.rgb
  QV::Graphics::CSource functions;   // the functions it calls, for PreMain
};

// Fills gray; false after one log line naming the generator when the type gives no grey here (with
// firstFiveOnly also when it is above 4).
bool GrayAlpha(const char* generator, const std::string& swizzle, const sGrayConversion& conversion,
               bool firstFiveOnly, sGrayAlpha& gray);

// The turned angles of a swing and their weights (CShaderProgramsSwingGaussian::SwingAngles); false after
// one log line naming the generator when the count is negative.
bool SwingAngles(const char* generator, int count, const QV::Math::CVector2<float>& angles, double swingSigma,
                 std::vector<float>& thetas, std::vector<double>& weights);

// What a swing program reads of its settings: the image's value type and swizzles, the guide's for a joint
// filter, and the turned angles with their weights.
struct sSwingChannels : CShaderProgramsTextureReads::sChannelStrings {
  CShaderProgramsTextureReads::sChannelStrings guide;
  std::vector<float> thetas;
  std::vector<double> weights;
};

// The same for the swing programs that smooth the colour, with the grey alpha.
struct sSwingColour : sSwingChannels {
  sGrayAlpha gray;
};

// Fills channels from the components (and, when joint, the rangeComponents) and the swing of p; false after
// one log line naming the generator when a channel list selects no channel or the swing count is negative.
template <class P>
bool ReadSwingChannels(const char* generator, const P& p, bool joint, sSwingChannels& channels) {
  if (!CShaderProgramsTextureReads::ChannelStrings(generator, p.output.components, channels)) return false;
  if constexpr (requires { p.rangeComponents; })
    if (joint && !CShaderProgramsTextureReads::ChannelStrings(generator, p.rangeComponents, channels.guide))
      return false;
  return SwingAngles(generator, p.swingCount, p.swingAngles, p.swingSigma, channels.thetas, channels.weights);
}

// The channels and swing of p, then its grey alpha (grey types 0 to 4 and 9); false after one log line
// naming the generator.
template <class P>
bool ReadSwingColour(const char* generator, const P& p, sSwingColour& colour) {
  return ReadSwingChannels(generator, p, false, colour) &&
         GrayAlpha(generator, colour.swizzle, p.gray, true, colour.gray);
}

// The samplers of a bilateral swing program: img0 the image and, when joint, img1 the guide, each at its
// precision.
QV::Graphics::CSource BilateralSamplers(EShaderPrecision imagePrecision, EShaderPrecision guidePrecision, bool joint);

// The reads at the pixel of a bilateral swing program: c0 from img0 with the swizzle given and, when joint,
// c0Range from the guide img1.
QV::Graphics::CSource CentreReads(const sSwingChannels& channels, const std::string& swizzle, bool joint);

// The sum over the turned directions: "T v = " for the first and "v += " for the others, each weighted
// when `weighted`, then call(k) writes the filter call of direction k with its ");\n".
void WriteSwingSum(QV::Graphics::CSource& main, const std::string& type, bool weighted,
                   const std::vector<double>& weights, std::size_t count,
                   const std::function<void(std::size_t)>& call);

// The sum of the filters that add their weighted values themselves: without a swing "T v = " and call(0);
// with one v and weight start at zero, call(k) is written for every direction and v is divided by the
// total weight.
void WriteSwingAccumulation(QV::Graphics::CSource& main, const std::string& type, bool swing, std::size_t count,
                            const std::function<void(std::size_t)>& call);

// Opens a swing program (OneCoordinatePass::Open): the given samplers, then the texel size and the exposure.
void OpenSwingProgram(const char* generator, const QV::Graphics::CSource& samplers, int maxTextureVaryings,
                      EShaderPrecision precision, CShaderSource& vertex, CShaderSource& fragment);

// The end of a swing program's main: the exposure and fragColor = outputExpression.
QV::Graphics::CSource SwingEnd(bool gray, const QV::Graphics::CSource& grayExpression, const std::string& type,
                               const std::string& outputExpression);

// Stores a swing program: img0 (and img1 with a guide) sampled linearly, the texel size at zero and the
// exposure at 1. False when it was not built (logged).
bool StoreSwingProgram(QV::Graphics::IShaderProgram*& slot, const CShaderSource& vertex,
                       const CShaderSource& fragment, const char* generator, bool guide);

}  // namespace QV::Shaders::FlowFilterText
