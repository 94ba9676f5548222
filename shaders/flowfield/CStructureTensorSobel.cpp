#include "shaders/flowfield/CStructureTensorSobel.h"

#include "foundation/CTestAdjustments.h"

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;

const CStructureTensorSobel::sRanges CStructureTensorSobel::s_ranges = {
    QV::Math::CVector2<float>(0.0f, 0.004f),
};

namespace {

constexpr const char* kSourceFormat = "%@ Source";
constexpr const char* kTauRFormat = "%@ TauR";
constexpr const char* kScaleSobelFormat = "%@ Scale Sobel On/Off";

const CEnumerationLabels& SourceLabels() {
  static const CEnumerationLabels labels(CTestAdjustments::Pairs{
      {"Components", 0},
      {"LAB", 1},
      {"LAB DE2000", 2},
      {"LAB HK", 3},
      {"LAB DE2000 And HK", 4},
      {"LUV", 5},
      {"IPT", 6},
      {"ICtCp", 7},
      {"ICtCp DE", 8},
  });
  return labels;
}

}  // namespace

CStructureTensorSobel::CStructureTensorSobel() = default;

CStructureTensorSobel::~CStructureTensorSobel() = default;

// ---- Source -------------------------------------------------------------------------------------------------

float CStructureTensorSobel::EncodeSource() const { return EncodeSource(m_source); }

float CStructureTensorSobel::EncodeSource(ESource source) {
  return CAdjustmentCoding::EncodeCount(static_cast<int>(source), kSourceMaximum);
}

CStructureTensorSobel::ESource CStructureTensorSobel::DecodeSource(float unitValue) {
  return static_cast<ESource>(CAdjustmentCoding::DecodeCount(unitValue, kSourceMaximum));
}

std::string CStructureTensorSobel::DescriptionSource(float unitValue) { return SourceLabels().Description(unitValue); }

float CStructureTensorSobel::ValueSource(std::string_view text) { return SourceLabels().Value(text); }

bool CStructureTensorSobel::DecodeAdjustmentSource(float unitValue) {
  if (!CAdjustmentCoding::IsUnitValue(unitValue)) return false;
  const ESource source = DecodeSource(unitValue);
  if (source == m_source) return false;
  m_source = source;
  // The source decides which conversion the Sobel program pastes.
  DeleteAssociatedShaders();
  return true;
}

// ---- TauR ---------------------------------------------------------------------------------------------------

float CStructureTensorSobel::EncodeTauR() const { return EncodeTauR(m_tauR); }

float CStructureTensorSobel::EncodeTauR(float tauR) { return CAdjustmentCoding::EncodeFloat(tauR, s_ranges.tauR); }

float CStructureTensorSobel::DecodeTauR(float unitValue) {
  return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.tauR);
}

std::string CStructureTensorSobel::DescriptionTauR(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.tauR);
}

float CStructureTensorSobel::ValueTauR(std::string_view text) {
  return CAdjustmentCoding::ValueFloat(text, s_ranges.tauR);
}

bool CStructureTensorSobel::DecodeAdjustmentTauR(float unitValue) {
  if (!CAdjustmentCoding::IsUnitValue(unitValue)) return false;
  if (!CTestAdjustments::AdjustmentValuesDifferent(EncodeTauR(), unitValue)) return false;
  // The owner sets uTauR from the member whenever it renders, so no program is touched here.
  m_tauR = DecodeTauR(unitValue);
  return true;
}

// ---- Scale Sobel --------------------------------------------------------------------------------------------

float CStructureTensorSobel::EncodeScaleSobelEnable() const {
  return CAdjustmentCoding::EncodeSwitch(m_scaleSobelEnable);
}

bool CStructureTensorSobel::DecodeAdjustmentScaleSobelEnable(float unitValue) {
  if (!CAdjustmentCoding::IsUnitValue(unitValue)) return false;
  const bool on = CAdjustmentCoding::DecodeSwitch(unitValue);
  if (on == m_scaleSobelEnable) return false;
  m_scaleSobelEnable = on;
  DeleteAssociatedShaders();
  return true;
}

// ---- Registration -------------------------------------------------------------------------------------------

void CStructureTensorSobel::AddAdjustments(AdjustmentList& list, const std::string& prefix,
                                           const AdjustmentGroup& group) const {
  if (m_adjustmentsEnable.source) list.push_back({AdjustmentName(kSourceFormat, prefix), group});
  if (m_adjustmentsEnable.tauR) list.push_back({AdjustmentName(kTauRFormat, prefix), group});
  if (m_adjustmentsEnable.scaleSobelEnable) list.push_back({AdjustmentName(kScaleSobelFormat, prefix), group});
}

void CStructureTensorSobel::AddAdjustments(AdjustmentList& list, const std::string& prefix,
                                           const AdjustmentGroup& group, const sAdjustmentsEnable& enable) {
  m_adjustmentsEnable = enable;
  AddAdjustments(list, prefix, group);
}

void CStructureTensorSobel::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                                const std::string& prefix) const {
  if (m_adjustmentsEnable.source)
    registerBlock(AdjustmentName(kSourceFormat, prefix), [](float unit) { return DescriptionSource(unit); });
  if (m_adjustmentsEnable.tauR)
    registerBlock(AdjustmentName(kTauRFormat, prefix), [](float unit) { return DescriptionTauR(unit); });
}

void CStructureTensorSobel::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                                const std::string& prefix) const {
  if (m_adjustmentsEnable.source)
    registerBlock(AdjustmentName(kSourceFormat, prefix), [](const std::string& text) { return ValueSource(text); });
  if (m_adjustmentsEnable.tauR)
    registerBlock(AdjustmentName(kTauRFormat, prefix), [](const std::string& text) { return ValueTauR(text); });
}

void CStructureTensorSobel::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                                   const std::string& prefix) const {
  if (m_adjustmentsEnable.source)
    registerBlock(AdjustmentName(kSourceFormat, prefix), [this] { return EncodeSource(); });
  if (m_adjustmentsEnable.tauR) registerBlock(AdjustmentName(kTauRFormat, prefix), [this] { return EncodeTauR(); });
  if (m_adjustmentsEnable.scaleSobelEnable)
    registerBlock(AdjustmentName(kScaleSobelFormat, prefix), [this] { return EncodeScaleSobelEnable(); });
}

void CStructureTensorSobel::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock,
                                                   const std::string& prefix) {
  if (m_adjustmentsEnable.source)
    registerBlock(AdjustmentName(kSourceFormat, prefix), [this](float unit) { DecodeAdjustmentSource(unit); });
  if (m_adjustmentsEnable.tauR)
    registerBlock(AdjustmentName(kTauRFormat, prefix), [this](float unit) { DecodeAdjustmentTauR(unit); });
  if (m_adjustmentsEnable.scaleSobelEnable)
    registerBlock(AdjustmentName(kScaleSobelFormat, prefix),
                  [this](float unit) { DecodeAdjustmentScaleSobelEnable(unit); });
}

}  // namespace QV::Shaders
