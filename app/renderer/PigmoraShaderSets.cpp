#include "app/renderer/PigmoraShaderSets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"

namespace {

// The set every slot of this thread reads; SetCurrentSet writes it together with the store's own index.
thread_local int gProcessCurrentSet = 0;

struct sFamily {
  EProgramSlot family;
  const char* name;  // the controller member
  int size;
};

// In the order of EProgramSlot.
constexpr sFamily kFamilies[] = {
    {EProgramSlot::GrayscaleQuantization, "m_grayscaleQuantizationShader", 1},
    {EProgramSlot::PassThru, "m_passThruShader", 1},
    {EProgramSlot::PassThruScreen, "m_passThruScreenShader", 1},
    {EProgramSlot::PassThruSecond, "m_passThruSecondShader", 1},
    {EProgramSlot::Copy, "m_copyShader", 1},
    {EProgramSlot::FlippedCopy, "m_flippedCopyShader", 1},
    {EProgramSlot::PassThruMediump, "m_passThruMediumpShader", 1},
    {EProgramSlot::PassThruOpaque, "m_passThruOpaqueShader", 1},
    {EProgramSlot::StrengthOver, "m_strengthOverShader", 1},
    {EProgramSlot::StrengthAccumulate, "m_strengthAccumulateShader", 1},
    {EProgramSlot::Scale, "m_scaleShader", 1},
    {EProgramSlot::ScaleNonlinearY, "m_scaleNonlinearYShader", 1},
    {EProgramSlot::PassThruTextureMatrix, "m_passThruTextureMatrixShader", 1},
    {EProgramSlot::ScaleExpression, "m_scaleExpressionShader", 1},
    {EProgramSlot::BicubicMediump, "m_bicubicMediumpShader", 1},
    {EProgramSlot::Bicubic, "m_bicubicShader", 1},
    {EProgramSlot::BicubicGrayAlpha, "m_bicubicGrayAlphaShader", 1},
    {EProgramSlot::BicubicRaw, "m_bicubicRawShader", 1},
    {EProgramSlot::LanczosUpsampling, "m_lanczosUpsamplingShader", 1},
    {EProgramSlot::LanczosUpsamplingTextureMatrix, "m_lanczosUpsamplingTextureMatrixShader", 1},
    {EProgramSlot::Purple, "m_purpleShader", 1},
    {EProgramSlot::StructureTensor, "m_structureTensorShader", 1},
    {EProgramSlot::Restrict, "m_restrictShader", 1},
    {EProgramSlot::Relax, "m_relaxShader", 1},
    {EProgramSlot::RelaxPerturbation, "m_relaxPerturbationShader", 1},
    {EProgramSlot::JacobiStep, "m_jacobiStepShader", 1},
    {EProgramSlot::FlowField, "m_flowFieldShader", 1},
    {EProgramSlot::FlowFieldPerturbation, "m_flowFieldPerturbationShader", 1},
    {EProgramSlot::FlowFieldSmoothing, "m_flowFieldSmoothingShaders", 4},
    {EProgramSlot::MaskXDoG, "m_maskXDoGShaders", 4},
    {EProgramSlot::Sharpness, "m_sharpnessShaders", 4},
    {EProgramSlot::UnsharpMask, "m_unsharpMaskShader", 1},
    {EProgramSlot::UnsharpMaskSecond, "m_unsharpMaskSecondShader", 1},
    {EProgramSlot::RgbToSG, "m_rgbToSGShader", 1},
    {EProgramSlot::HueSobel, "m_hueSobelShader", 1},
    {EProgramSlot::HueSobelAlpha, "m_hueSobelAlphaShader", 1},
    {EProgramSlot::Blur, "m_blurShaders", 2},
    {EProgramSlot::Smoothing, "m_smoothingShaders", 2},
    {EProgramSlot::DownsampleSmoothing, "m_downsampleSmoothingShaders", 2},
    {EProgramSlot::LevelSmoothing, "m_levelSmoothingShaders", 8},
    {EProgramSlot::LevelMaskSmoothing, "m_levelMaskSmoothingShaders", 8},
    {EProgramSlot::LineIntegralAlpha, "m_lineIntegralAlphaShader", 1},
    {EProgramSlot::LineIntegral, "m_lineIntegralShader", 1},
    {EProgramSlot::LineIntegralSecond, "m_lineIntegralSecondShader", 1},
    {EProgramSlot::FlowAlignedBlur, "m_flowAlignedBlurShaders", 3},
    {EProgramSlot::ImagePerturbation, "m_imagePerturbationShader", 1},
    {EProgramSlot::FlowFieldDilationErosion, "m_flowFieldDilationErosionShaders", 9},
    {EProgramSlot::DilationErosion, "m_dilationErosionShaders", 4},
    {EProgramSlot::AlphaFlowFieldDilationErosion, "m_alphaFlowFieldDilationErosionShaders", 4},
    {EProgramSlot::LayerBlend, "m_layerBlendShaders", 4},
    {EProgramSlot::LayerInverseAlpha, "m_layerInverseAlphaShader", 1},
    {EProgramSlot::LayerAlpha, "m_layerAlphaShader", 1},
    {EProgramSlot::InverseAlpha, "m_inverseAlphaShader", 1},
    {EProgramSlot::Alpha, "m_alphaShader", 1},
    {EProgramSlot::Stipple, "m_stippleShader", 1},
    {EProgramSlot::UniformStipple, "m_uniformStippleShader", 1},
    {EProgramSlot::SurfaceDensity, "m_surfaceDensityShader", 1},
    {EProgramSlot::RedDensity, "m_redDensityShaders", 2},
    {EProgramSlot::ColorDensity, "m_colorDensityShader", 1},
    {EProgramSlot::Turbulence, "m_turbulenceShaders", 2},
    {EProgramSlot::SurfaceConstantColor, "m_surfaceConstantColorShader", 1},
    {EProgramSlot::BaseLayerMask, "m_baseLayerMaskShader", 1},
    {EProgramSlot::BaseLayerMaskRed, "m_baseLayerMaskRedShader", 1},
    {EProgramSlot::BaseLayerMaskToRed, "m_baseLayerMaskToRedShader", 1},
    {EProgramSlot::HeightMap, "m_heightMapShaders", 3},
    {EProgramSlot::HeightMapSecond, "m_heightMapSecondShaders", 3},
    {EProgramSlot::SurfaceMask, "m_surfaceMaskShader", 1},
    {EProgramSlot::NormalMap, "m_normalMapShader", 1},
    {EProgramSlot::PaintLighting, "m_paintLightingShader", 1},
    {EProgramSlot::DryDabwork, "m_dryDabworkShaders", 3},
    {EProgramSlot::GlobalColor, "m_globalColorShader", 1},
    {EProgramSlot::LevelColor, "m_levelColorShaders", 4},
    {EProgramSlot::ColorAdjustment, "m_colorAdjustments", 2},
    {EProgramSlot::Submask, "m_submaskShader", 1},
    {EProgramSlot::SubmaskPair, "m_submaskPairShader", 1},
    {EProgramSlot::SubmaskAlpha, "m_submaskAlphaShaders", 3},
    {EProgramSlot::Reserved, "reserved", 3},
};

constexpr int kFamilyCount = static_cast<int>(EProgramSlot::Count);

constexpr bool FamiliesInEnumOrder() {
  for (int i = 0; i < kFamilyCount; ++i) {
    if (static_cast<int>(kFamilies[i].family) != i) return false;
  }
  return true;
}

constexpr std::array<int, kFamilyCount + 1> FamilyStarts() {
  std::array<int, kFamilyCount + 1> starts{};
  for (int i = 0; i < kFamilyCount; ++i) starts[i + 1] = starts[i] + kFamilies[i].size;
  return starts;
}

constexpr std::array<int, kFamilyCount + 1> kStarts = FamilyStarts();

static_assert(std::size(kFamilies) == kFamilyCount, "one entry per slot family");
static_assert(FamiliesInEnumOrder(), "the family table follows EProgramSlot");
static_assert(kStarts[kFamilyCount] == PigmoraShaderSets::kSlotCount, "the table holds exactly the fixed slot count");

// The slots whose generated text depends on the kernel sizes, steps or sizeA of the set.
constexpr EProgramSlot kScaleDependent[] = {
    EProgramSlot::MaskXDoG,
    EProgramSlot::Sharpness,
    EProgramSlot::FlowFieldDilationErosion,
    EProgramSlot::DilationErosion,
    EProgramSlot::AlphaFlowFieldDilationErosion,
    EProgramSlot::Blur,
    EProgramSlot::Smoothing,
    EProgramSlot::DownsampleSmoothing,
    EProgramSlot::LevelSmoothing,
    EProgramSlot::LevelMaskSmoothing,
    EProgramSlot::UnsharpMaskSecond,
    EProgramSlot::UnsharpMask,
    EProgramSlot::FlowFieldSmoothing,
};

// The slots whose generated text depends on the input colour space.
constexpr EProgramSlot kColorSpaceDependent[] = {
    EProgramSlot::BicubicGrayAlpha,
    EProgramSlot::GrayscaleQuantization,
    EProgramSlot::Purple,
    EProgramSlot::StructureTensor,
};

template <std::size_t N>
constexpr int SlotsIn(const EProgramSlot (&families)[N]) {
  int count = 0;
  for (EProgramSlot family : families) count += kFamilies[static_cast<int>(family)].size;
  return count;
}

static_assert(SlotsIn(kScaleDependent) == 53, "53 slots depend on the detail scale");
static_assert(SlotsIn(kColorSpaceDependent) == 4, "4 slots depend on the input colour space");

std::vector<int> PositionsOf(const EProgramSlot* families, std::size_t count) {
  std::vector<int> positions;
  for (std::size_t i = 0; i < count; ++i) {
    for (int index = 0; index < PigmoraShaderSets::FamilySize(families[i]); ++index) {
      positions.push_back(PigmoraShaderSets::Position(families[i], index));
    }
  }
  return positions;
}

// ceil(value × scale) as an int, saturated so that no scale or count can make the conversion undefined.
int ScaledCeil(double scaled) {
  if (std::isnan(scaled)) return 0;
  const double up = std::ceil(scaled);
  if (up >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (up <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(up);
}

// The iteration counts scale with the float copy of the scale, in float arithmetic.
int ScaledCount(int value, float scale) { return ScaledCeil(static_cast<double>(static_cast<float>(value) * scale)); }

constexpr int kKernelBases[4] = {3, 5, 7, 11};
constexpr int kStepBases[4] = {1, 2, 4, 6};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// PigmoraShaderSetsShaderProgram

PigmoraShaderSetsShaderProgram::~PigmoraShaderSetsShaderProgram() {
  if (Empty()) return;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("PigmoraShaderSetsShaderProgram: no device is current; the slot's programs are left undeleted");
  }
  Release(device, 0);
  Release(device, 1);
  invalid = false;
}

IShaderProgram*& PigmoraShaderSetsShaderProgram::ShaderProgram() {
  return program[PigmoraShaderSets::ProcessCurrentSet()];
}

void PigmoraShaderSetsShaderProgram::Uniform1f(const std::string& name, float value) {
  if (invalid) return;
  for (IShaderProgram* p : program) {
    if (p != nullptr) p->Uniform1f(name, value);
  }
}

void PigmoraShaderSetsShaderProgram::Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) {
  if (invalid) return;
  for (IShaderProgram* p : program) {
    if (p != nullptr) p->Uniform2f(name, value);
  }
}

void PigmoraShaderSetsShaderProgram::Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) {
  if (invalid) return;
  for (IShaderProgram* p : program) {
    if (p != nullptr) p->Uniform4f(name, value);
  }
}

void PigmoraShaderSetsShaderProgram::UniformMatrix4f(const std::string& name,
                                                     const QV::Math::CMatrix4<float>& value) {
  if (invalid) return;
  for (IShaderProgram* p : program) {
    if (p != nullptr) p->UniformMatrix4f(name, value);
  }
}

bool PigmoraShaderSetsShaderProgram::Release(IDevice* device, int set) {
  if (set != 0 && set != 1) return false;
  IShaderProgram*& slot = program[set];
  if (slot == nullptr) return false;
  // Without a device the program cannot be deleted safely; forgetting it leaks it but keeps the slot
  // regenerable and never leaves a pointer to a program that someone else may delete.
  if (device != nullptr) device->Delete(slot);
  slot = nullptr;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// PigmoraShaderSets

PigmoraShaderSets::PigmoraShaderSets() {
  gProcessCurrentSet = 0;
  m_spare.invalid = true;
  for (std::size_t i = 0; i < m_slots.size(); ++i) m_table[i] = &m_slots[i];
}

PigmoraShaderSets::~PigmoraShaderSets() {
  m_pending.clear();
  int held = 0;
  for (const PigmoraShaderSetsShaderProgram* slot : m_table) held += slot->Empty() ? 0 : 1;
  held += m_spare.Empty() ? 0 : 1;
  if (held == 0) return;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("PigmoraShaderSets: no device is current; the programs of %d slots are left undeleted", held);
  }
  for (PigmoraShaderSetsShaderProgram* slot : m_table) {
    slot->Release(device, 0);
    slot->Release(device, 1);
    slot->invalid = false;
  }
  m_spare.Release(device, 0);
  m_spare.Release(device, 1);
}

void PigmoraShaderSets::ShaderProgramsChanged() {
  m_rebuild[0] = true;
  m_rebuild[1] = true;
}

void PigmoraShaderSets::DeleteShaderProgram(QV::Shaders::IShaderSetsShaderProgram* slot) {
  if (slot == nullptr) {
    CLog::Line("PigmoraShaderSets::DeleteShaderProgram: no slot given; nothing retired");
    return;
  }
  const int position = PositionOf(slot);
  if (position < 0) {
    CLog::Line("PigmoraShaderSets::DeleteShaderProgram: the slot is not one of this store's; nothing retired");
    return;
  }
  // A slot retired twice is listed twice; the second deletion finds it empty.
  m_table[static_cast<std::size_t>(position)]->invalid = true;
  m_pending.push_back(m_table[static_cast<std::size_t>(position)]);
}

bool PigmoraShaderSets::SetCurrentSet(int set) {
  if (set != 0 && set != 1) {
    CLog::Format("PigmoraShaderSets::SetCurrentSet: set %d does not exist (0 or 1); the current set stays %d", set,
                 m_currentSet);
    return false;
  }
  m_currentSet = set;
  gProcessCurrentSet = set;
  return true;
}

int PigmoraShaderSets::ProcessCurrentSet() { return gProcessCurrentSet; }

bool PigmoraShaderSets::SetSizes(const sShaderSetsSizes& sizes) {
  sSetSizes& set = m_sizes[m_currentSet];
  const double d = sizes.detailScale;
  bool scaleChanged = false;
  if (!std::isfinite(d)) {
    CLog::Format("PigmoraShaderSets::SetSizes: detail scale %f is not a finite number; the scale stays %f", d,
                 set.scale);
  } else if (d >= 1.0 && d != set.scale) {
    set.scale = d;
    set.scaleF = sizes.detailScaleF;
    for (int i = 0; i < 4; ++i) {
      set.kernelSizes[i] = ScaledCeil(kKernelBases[i] * d) | 1;
      set.steps[i] = ScaledCeil(kStepBases[i] * d);
    }
    set.sizeA = ScaledCeil(sizes.sizeBaseA * d);
    ReleaseCurrentSet(ScaleDependentPositions(), "SetSizes");
    scaleChanged = true;
  }

  const float s = set.scaleF;
  set.sizeB = ScaledCount(sizes.sizeBaseB, s);
  for (int i = 0; i < 4; ++i) {
    set.lineIntegralIterations[i] = ScaledCount(sizes.lineIntegralIterations[i], s);
    set.diffusionLineIntegralIterations[i] = ScaledCount(sizes.diffusionLineIntegralIterations[i], s);
    set.unscaledLineIntegralIterations[i] = sizes.lineIntegralIterations[i];
    set.unscaledDiffusionLineIntegralIterations[i] = sizes.diffusionLineIntegralIterations[i];
  }
  set.normalMapLineIntegralIterations = ScaledCount(sizes.normalMapLineIntegralIterations, s);
  set.unscaledSizeB = sizes.sizeBaseB;
  set.unscaledNormalMapLineIntegralIterations = sizes.normalMapLineIntegralIterations;
  return scaleChanged;
}

void PigmoraShaderSets::DeleteCurrentSetPrograms() {
  ReleaseCurrentSet(ColorSpacePositions(), "DeleteCurrentSetPrograms");
}

bool PigmoraShaderSets::NeedRebuild(const sShaderSetsSizes& sizes, int colorSpace) {
  if (colorSpace != m_displayP3[m_currentSet]) {
    m_displayP3[m_currentSet] = colorSpace;
    DeleteCurrentSetPrograms();
    return true;
  }
  const sSetSizes& set = m_sizes[m_currentSet];
  if (m_rebuild[m_currentSet]) return true;
  if (sizes.detailScale != set.scale) return true;
  if (sizes.sizeBaseB != set.unscaledSizeB) return true;
  for (int i = 0; i < 4; ++i) {
    if (sizes.lineIntegralIterations[i] != set.unscaledLineIntegralIterations[i]) return true;
    if (sizes.diffusionLineIntegralIterations[i] != set.unscaledDiffusionLineIntegralIterations[i]) return true;
  }
  return sizes.normalMapLineIntegralIterations != set.unscaledNormalMapLineIntegralIterations;
}

void PigmoraShaderSets::DeletePendingPrograms() {
  bool anything = !m_spare.Empty();
  for (const PigmoraShaderSetsShaderProgram* slot : m_pending) anything = anything || !slot->Empty();
  IDevice* device = anything ? IDevice::Instance() : nullptr;
  if (anything && device == nullptr) {
    CLog::Line("PigmoraShaderSets::DeletePendingPrograms: no device is current; retired programs stay undeleted");
  }
  for (PigmoraShaderSetsShaderProgram* slot : m_pending) {
    slot->Release(device, 0);
    slot->Release(device, 1);
    slot->invalid = false;
  }
  m_pending.clear();
  m_spare.Release(device, 0);
  m_spare.Release(device, 1);
}

void PigmoraShaderSets::ClearRebuild() { m_rebuild[m_currentSet] = false; }

PigmoraShaderSetsShaderProgram& PigmoraShaderSets::Slot(EProgramSlot family, int index) {
  const int position = Position(family, index);
  if (position < 0) {
    CLog::Format("PigmoraShaderSets::Slot: entry %d of family %d does not exist; a spare slot answers", index,
                 static_cast<int>(family));
    return m_spare;
  }
  return *m_table[static_cast<std::size_t>(position)];
}

PigmoraShaderSetsShaderProgram& PigmoraShaderSets::PairSlot(EProgramSlot family, int group, int member) {
  if (member != 0 && member != 1) {
    CLog::Format("PigmoraShaderSets::PairSlot: member %d of a pair does not exist; a spare slot answers", member);
    return m_spare;
  }
  return Slot(family, group * 2 + member);
}

PigmoraShaderSetsShaderProgram* PigmoraShaderSets::SlotAt(int position) {
  if (position < 0 || position >= kSlotCount) return nullptr;
  return m_table[static_cast<std::size_t>(position)];
}

int PigmoraShaderSets::PositionOf(const QV::Shaders::IShaderSetsShaderProgram* slot) const {
  for (int i = 0; i < kSlotCount; ++i) {
    if (m_table[static_cast<std::size_t>(i)] == slot) return i;
  }
  return -1;
}

int PigmoraShaderSets::FamilySize(EProgramSlot family) {
  const int f = static_cast<int>(family);
  return f >= 0 && f < kFamilyCount ? kFamilies[f].size : 0;
}

int PigmoraShaderSets::FamilyStart(EProgramSlot family) {
  const int f = static_cast<int>(family);
  return f >= 0 && f < kFamilyCount ? kStarts[static_cast<std::size_t>(f)] : -1;
}

int PigmoraShaderSets::Position(EProgramSlot family, int index) {
  if (index < 0 || index >= FamilySize(family)) return -1;
  return FamilyStart(family) + index;
}

std::string PigmoraShaderSets::SlotName(int position) {
  if (position < 0 || position >= kSlotCount) return {};
  const auto family = static_cast<std::size_t>(
      std::upper_bound(kStarts.begin(), kStarts.end(), position) - kStarts.begin() - 1);
  const sFamily& entry = kFamilies[family];
  if (entry.size == 1) return entry.name;
  return std::string(entry.name) + "[" + std::to_string(position - kStarts[family]) + "]";
}

const std::vector<int>& PigmoraShaderSets::ScaleDependentPositions() {
  static const std::vector<int> positions = PositionsOf(kScaleDependent, std::size(kScaleDependent));
  return positions;
}

const std::vector<int>& PigmoraShaderSets::ColorSpacePositions() {
  static const std::vector<int> positions = PositionsOf(kColorSpaceDependent, std::size(kColorSpaceDependent));
  return positions;
}

void PigmoraShaderSets::ReleaseCurrentSet(const std::vector<int>& positions, const char* operation) {
  bool anything = false;
  for (int position : positions) {
    anything = anything || m_table[static_cast<std::size_t>(position)]->program[m_currentSet] != nullptr;
  }
  if (!anything) return;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("PigmoraShaderSets::%s: no device is current; programs of set %d are left undeleted", operation,
                 m_currentSet);
  }
  for (int position : positions) m_table[static_cast<std::size_t>(position)]->Release(device, m_currentSet);
}

void PigmoraShaderSets::MoveSlot(PigmoraShaderSetsShaderProgram& from, PigmoraShaderSetsShaderProgram& to) {
  to.program[0] = from.program[0];
  to.program[1] = from.program[1];
  to.invalid = from.invalid;
  from.program[0] = nullptr;
  from.program[1] = nullptr;
  from.invalid = false;
  std::replace(m_pending.begin(), m_pending.end(), &from, &to);
}

bool PigmoraShaderSets::Attach(EProgramSlot first, EProgramSlot last, PigmoraShaderSetsShaderProgram* slots,
                               int count) {
  const int start = FamilyStart(first);
  const int end = FamilyStart(last) + FamilySize(last);
  if (start < 0 || end <= start || slots == nullptr || count != end - start) {
    CLog::Format("PigmoraShaderSets::Attach: %d slots do not fit the run of families %d to %d; nothing lent", count,
                 static_cast<int>(first), static_cast<int>(last));
    return false;
  }
  for (int position = start; position < end; ++position) {
    if (Lent(position)) {
      CLog::Format("PigmoraShaderSets::Attach: %s is lent already; nothing lent", SlotName(position).c_str());
      return false;
    }
  }
  for (int position = start; position < end; ++position) {
    const auto p = static_cast<std::size_t>(position);
    MoveSlot(m_slots[p], slots[position - start]);
    m_table[p] = &slots[position - start];
  }
  return true;
}

void PigmoraShaderSets::Detach(const PigmoraShaderSetsShaderProgram* slots, int count) {
  for (int i = 0; slots != nullptr && i < count; ++i) {
    const int position = PositionOf(&slots[i]);
    if (position < 0) continue;
    const auto p = static_cast<std::size_t>(position);
    MoveSlot(*m_table[p], m_slots[p]);
    m_table[p] = &m_slots[p];
  }
}

bool PigmoraShaderSets::Lent(int position) const {
  if (position < 0 || position >= kSlotCount) return false;
  const auto p = static_cast<std::size_t>(position);
  return m_table[p] != &m_slots[p];
}

// ---------------------------------------------------------------------------------------------------------
// PigmoraOwnedProgramSlots

PigmoraOwnedProgramSlots::PigmoraOwnedProgramSlots(PigmoraShaderSets& sets, EProgramSlot first, EProgramSlot last)
    : m_sets(sets), m_first(first), m_last(last), m_start(PigmoraShaderSets::FamilyStart(first)) {
  m_count = PigmoraShaderSets::FamilyStart(last) + PigmoraShaderSets::FamilySize(last) - m_start;
  m_slots = std::make_unique<PigmoraShaderSetsShaderProgram[]>(static_cast<std::size_t>(m_count));
  m_sets.Attach(first, last, m_slots.get(), m_count);
}

PigmoraOwnedProgramSlots::~PigmoraOwnedProgramSlots() { m_sets.Detach(m_slots.get(), m_count); }

bool PigmoraOwnedProgramSlots::Owns(EProgramSlot family) const {
  return static_cast<int>(family) >= static_cast<int>(m_first) && static_cast<int>(family) <= static_cast<int>(m_last);
}

PigmoraShaderSetsShaderProgram& PigmoraOwnedProgramSlots::Slot(EProgramSlot family, int index) {
  const int position = PigmoraShaderSets::Position(family, index);
  if (!Owns(family) || position < 0) {
    CLog::Format("PigmoraOwnedProgramSlots::Slot: entry %d of family %d is not one of this set's", index,
                 static_cast<int>(family));
    return m_sets.Slot(family, index);
  }
  return m_slots[static_cast<std::size_t>(position - m_start)];
}

IShaderProgram* PigmoraOwnedProgramSlots::Program(EProgramSlot family, int index) const {
  const int position = PigmoraShaderSets::Position(family, index);
  if (!Owns(family) || position < 0) return nullptr;
  return m_slots[static_cast<std::size_t>(position - m_start)].ShaderProgram();
}
