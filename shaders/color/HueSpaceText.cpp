#include "shaders/color/HueSpaceText.h"

#include "shaders/color/CShaderProgramsInverseColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"

namespace QV::Shaders::HueSpaceText {

void WriteConversions(QV::Graphics::CSource& pre, bool lab, EOtherSpace other, bool nonlinear, bool extendedRange,
                      EIlluminant illuminant) {
  using CS = CShaderProgramsColorSpace;
  using ICS = CShaderProgramsInverseColorSpace;
  constexpr EColorSpace kSRGB = EColorSpace::SRGB;
  if (nonlinear)
    pre << "\n"
        << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange) << "\n"
        << CShaderProgramsGray::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, extendedRange);
  if (lab)
    pre << "\n"
        << CS::FragmentShaderFunctionXXXToLab(kSRGB, nonlinear, illuminant) << "\n"
        << ICS::FragmentShaderFunctionLabToXXX(kSRGB, nonlinear, illuminant);
  else if (other == EOtherSpace::Luv)
    pre << "\n"
        << CS::FragmentShaderFunctionXXXToLuv(kSRGB, nonlinear, illuminant) << "\n"
        << ICS::FragmentShaderFunctionLuvToRGB(kSRGB, nonlinear, illuminant);
  else
    pre << "\n"
        << CS::FragmentShaderFunctionXXXToIPT(kSRGB, nonlinear, illuminant) << "\n"
        << CS::FragmentShaderFunctionIPTToXXX(kSRGB, nonlinear, illuminant);
}

}  // namespace QV::Shaders::HueSpaceText
