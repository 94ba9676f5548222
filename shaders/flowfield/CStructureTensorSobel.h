#pragma once

// CStructureTensorSobel: the parameter stage of the Sobel programs that measure the structure tensor of an
// image. Three settings: the source (the colour representation whose gradients are taken), tau r (the
// threshold on the larger eigenvalue below which a tensor counts as unreliable) and the scale-Sobel switch
// (which lengthens very short gradients).
//
// The Sobel generators read the members when they write a program; the owner writes m_components and reads
// m_tauR directly when it renders (it sets the program's uTauR itself, so a tau r change touches no
// program). A source or scale-Sobel change retires the attached programs. The setters never call Process().

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "math/CVector.h"
#include "shaders/flowfield/CShaderTestAdjustments.h"

namespace QV::Shaders {

class CStructureTensorSobel : public CShaderTestAdjustments {
public:
  // What the gradients are taken of; the values are stored in documents as unit values, so they are fixed.
  enum class ESource : std::int32_t {
    Components = 0,      // "Components": the channels of m_components as stored
    LAB = 1,             // "LAB": CIE L*a*b*
    LABDE2000 = 2,       // "LAB DE2000": a* and b* weighted by the CIEDE2000 lightness-to-chroma scale
    LABHK = 3,           // "LAB HK": L* replaced by the Helmholtz-Kohlrausch lightness
    LABDE2000AndHK = 4,  // "LAB DE2000 And HK": both, the chroma weighting first
    LUV = 5,             // "LUV": CIE L*u*v*
    IPT = 6,             // "IPT"
    ICtCp = 7,           // "ICtCp"
    ICtCpDE = 8,         // "ICtCp DE": I, Ct, Cp weighted 7.2, 3.6, 7.2 as in the Delta E ITP difference
  };
  static constexpr int kSourceMaximum = 8;

  // Which adjustments are published.
  struct sAdjustmentsEnable {
    bool source = true;
    bool tauR = true;
    bool scaleSobelEnable = true;
  };

  // The ranges (min, max) of the float settings, for owners that need them.
  struct sRanges {
    QV::Math::CVector2<float> tauR;
  };
  static const sRanges s_ranges;

  CStructureTensorSobel();
  ~CStructureTensorSobel() override;

  // Source.
  float EncodeSource() const;
  static float EncodeSource(ESource source);
  // Capped to the sources 0 ... 8; not-a-number gives 0.
  static ESource DecodeSource(float unitValue);
  // The label of the decoded source; empty for not-a-number.
  static std::string DescriptionSource(float unitValue);
  // The unit value of a label; 0 (Components) for a text that is no label.
  static float ValueSource(std::string_view text);
  // True when the source changed; then the attached programs are retired.
  bool DecodeAdjustmentSource(float unitValue);

  // Tau r, over s_ranges.tauR.
  float EncodeTauR() const;
  static float EncodeTauR(float tauR);
  static float DecodeTauR(float unitValue);
  static std::string DescriptionTauR(float unitValue);
  static float ValueTauR(std::string_view text);
  // True when tau r changed; it is stored only.
  bool DecodeAdjustmentTauR(float unitValue);

  // Scale Sobel switch.
  float EncodeScaleSobelEnable() const;
  // True when the switch changed; then the attached programs are retired.
  bool DecodeAdjustmentScaleSobelEnable(float unitValue);

  // Registration: "%@ Source", "%@ TauR", "%@ Scale Sobel On/Off", in this order, each when enabled.
  QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES;
  // Makes the record the one in force for this and every later registration, then lists the adjustments.
  virtual void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                              const sAdjustmentsEnable& enable);

  sAdjustmentsEnable m_adjustmentsEnable;
  // Channels of the input texture (0 r, 1 g, 2 b, 3 a) that the component source takes gradients of; the
  // colour sources read them along with r, g and b. The owner writes it; no setter touches it.
  std::vector<int> m_components{3};
  float m_tauR = 0.001f;
  ESource m_source = ESource::Components;
  bool m_scaleSobelEnable = false;
};

}  // namespace QV::Shaders
