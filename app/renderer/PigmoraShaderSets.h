#pragma once

// The program store of the painting controller: one slot per pass program, each slot holding the program
// of shader set 0 (rendering at the working size: view, off-screen image, recording) and of shader set 1
// (high-resolution tiles). The two sets differ in the size-dependent constants baked into the generated
// text (kernel sizes, iteration counts scaled by the detail scale), so both stay compiled side by side.
//
// Slots are emptied in three ways: a parameter stage or setter retires a slot (DeleteShaderProgram marks it
// invalid at once and its programs go at the next DeletePendingPrograms); a new detail scale empties the
// scale-dependent slots of the current set (SetSizes); a new input colour space empties the colour-space
// slots of the current set (NeedRebuild). The controller then regenerates exactly the empty slots.
//
// Programs are deleted through the device current on the calling thread (IDevice::Instance()); the store
// keeps no device pointer. Nothing here locks: a store lives on one painting thread (the render queue, or
// the selection thumbnails' own thread). The current set index belongs to the thread (the slots read it),
// so each painting thread has one store in practice, and one thread's high-resolution set never reaches
// the other's slots.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/IShaderSets.h"
#include "shaders/core/QVShaderTypes.h"

// One program slot: a program per shader set, and the retired flag.
class PigmoraShaderSetsShaderProgram : public QV::Shaders::IShaderSetsShaderProgram {
public:
  PigmoraShaderSetsShaderProgram() = default;
  // Deletes both programs through the current device; without one it logs and forgets them.
  ~PigmoraShaderSetsShaderProgram() override;
  PigmoraShaderSetsShaderProgram(const PigmoraShaderSetsShaderProgram&) = delete;
  PigmoraShaderSetsShaderProgram& operator=(const PigmoraShaderSetsShaderProgram&) = delete;

  // The pointer of the calling thread's current set (PigmoraShaderSets::ProcessCurrentSet()): the one the
  // generators fill.
  QV::Graphics::IShaderProgram*& ShaderProgram() override;
  // Set the uniform on the program of each set that exists; nothing while the slot is invalid.
  void Uniform1f(const std::string& name, float value) override;
  void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) override;
  void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) override;
  // The controller sets matrices (model-view-projection, texture transforms) on both sets' programs at
  // once, like the other uniforms; same rules: existing programs only, nothing while invalid.
  void UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value);

  // Deletes the program of one set (0 or 1) through device and empties it; a null device forgets the
  // program instead. Returns whether there was a program.
  bool Release(QV::Graphics::IDevice* device, int set);
  bool Empty() const { return program[0] == nullptr && program[1] == nullptr; }

  // Retired: the programs wait for deletion at the next rebuild and take no uniforms.
  bool invalid = false;
  // The program of shader set 0 and of shader set 1; null when not generated.
  QV::Graphics::IShaderProgram* program[2] = {nullptr, nullptr};
};

// The program slots by the controller member that holds them. A family is one program or an array of
// them; Slot(family, index) reaches an entry. Per-level arrays are indexed 0 Fine, 1 Medium, 2 Coarse,
// 3 Features; the per-level pairs (LevelSmoothing, LevelMaskSmoothing) hold level × 2 + pass, and the two
// pairs of FlowFieldSmoothing variant × 2 + pass (PairSlot computes that index).
enum class EProgramSlot : int {
  // Colour quantization to gray (made by the rebuild itself).
  GrayscaleQuantization,
  // Copy and pass-through programs.
  PassThru,
  PassThruScreen,
  PassThruSecond,
  Copy,
  FlippedCopy,
  PassThruMediump,
  PassThruOpaque,
  StrengthOver,
  StrengthAccumulate,
  // Resampling.
  Scale,
  ScaleNonlinearY,
  PassThruTextureMatrix,
  ScaleExpression,
  BicubicMediump,
  Bicubic,
  BicubicGrayAlpha,
  BicubicRaw,
  LanczosUpsampling,
  LanczosUpsamplingTextureMatrix,
  Purple,
  // Flow field and masks.
  StructureTensor,
  Restrict,
  Relax,
  RelaxPerturbation,
  JacobiStep,
  FlowField,
  FlowFieldPerturbation,
  FlowFieldSmoothing,  // 2 pairs
  MaskXDoG,            // per level
  Sharpness,           // per level
  UnsharpMask,
  UnsharpMaskSecond,
  RgbToSG,
  HueSobel,
  HueSobelAlpha,
  // Smoothing, line integrals and morphology.
  Blur,                // 2
  Smoothing,           // 2
  DownsampleSmoothing, // 2
  LevelSmoothing,      // per level, 2 each
  LevelMaskSmoothing,  // per level, 2 each
  LineIntegralAlpha,
  LineIntegral,
  LineIntegralSecond,
  FlowAlignedBlur,  // 3: red, green, blue
  ImagePerturbation,
  FlowFieldDilationErosion,       // 9: dilation, erosion; three taps: tap offsets, then steps (see controller)
  DilationErosion,                // 4
  AlphaFlowFieldDilationErosion,  // 4
  // Paint layers.
  LayerBlend,  // per level
  LayerInverseAlpha,
  LayerAlpha,
  InverseAlpha,
  Alpha,
  Stipple,
  UniformStipple,
  SurfaceDensity,
  RedDensity,  // 2
  ColorDensity,
  Turbulence,  // 2
  SurfaceConstantColor,
  BaseLayerMask,
  BaseLayerMaskRed,
  BaseLayerMaskToRed,
  // Paint surface.
  HeightMap,        // 3: Fine, Medium, Coarse layer
  HeightMapSecond,  // 3
  SurfaceMask,
  NormalMap,
  PaintLighting,
  DryDabwork,  // 3
  // Colour and transparency.
  GlobalColor,
  LevelColor,  // per level
  ColorAdjustment,  // 2: the programs of the two colour-adjustment stages, held for them
  Submask,
  SubmaskPair,
  SubmaskAlpha,  // 3: one, two, three inputs
  // Entries of the fixed table that no pass uses.
  Reserved,
  Count
};

// The controller's sizes, handed to the current set (SetSizes, NeedRebuild). Defaults are the
// controller's values after construction.
struct sShaderSetsSizes {
  double detailScale = 1.0;
  float detailScaleF = 1.0f;
  int sizeBaseA = 4;
  int sizeBaseB = 2;
  int lineIntegralIterations[4] = {4, 4, 8, 4};
  int diffusionLineIntegralIterations[4] = {0, 0, 0, 0};
  int normalMapLineIntegralIterations = 0;
};

// The owner of the program slots: implements the interface through which the parameter stages retire slots.
class PigmoraShaderSets : public QV::Shaders::IShaderSets {
public:
  static constexpr int kSetCount = 2;
  static constexpr int kSlotCount = 138;

  // The size-dependent constants of one set; "scaled" values are ceil(value × scale).
  struct sSetSizes {
    double scale = 1.0;
    float scaleF = 1.0f;
    int kernelSizes[4] = {3, 5, 7, 11};  // scaled, then made odd
    int sizeA = 4;
    int sizeB = 0;
    int lineIntegralIterations[4] = {4, 8, 8, 4};
    int diffusionLineIntegralIterations[4] = {0, 0, 0, 0};
    int normalMapLineIntegralIterations = 0;
    int steps[4] = {1, 2, 4, 6};
    // The controller's values as handed over, to tell when they change.
    int unscaledSizeB = 0;
    int unscaledLineIntegralIterations[4] = {4, 8, 8, 4};
    int unscaledDiffusionLineIntegralIterations[4] = {0, 0, 0, 0};
    int unscaledNormalMapLineIntegralIterations = 0;
  };

  // Every slot empty and valid, both sets with the built-in sizes, high precision, colour space 0, both
  // rebuild flags set, current set 0 (also process-wide), nothing pending.
  PigmoraShaderSets();
  // Deletes every program through the current device (one log line when there is none).
  ~PigmoraShaderSets() override;
  PigmoraShaderSets(const PigmoraShaderSets&) = delete;
  PigmoraShaderSets& operator=(const PigmoraShaderSets&) = delete;

  // Raises the rebuild flag of both sets.
  void ShaderProgramsChanged() override;
  // Marks the slot invalid and appends it to the pending list; its programs stay until
  // DeletePendingPrograms. A null slot, or one this store does not hold, is refused with a log line.
  void DeleteShaderProgram(QV::Shaders::IShaderSetsShaderProgram* slot) override;

  // The set the slots read and the generators fill: 0, or 1 while a high-resolution output runs. Other
  // values are refused with a log line and change nothing.
  bool SetCurrentSet(int set);
  int CurrentSet() const { return m_currentSet; }
  // The index the slots read; shared by every store of the process.
  static int ProcessCurrentSet();

  // Hands the controller's sizes to the current set. A scale of at least 1 that differs from the set's
  // recomputes the scale-dependent constants and empties the current set's 53 scale-dependent slots
  // (answer true); in any case the scaled counts (by the set's float scale) and the unscaled copies are
  // taken over. A scale below 1 is never stored.
  bool SetSizes(const sShaderSetsSizes& sizes);
  // Empties the current set's programs in the four slots that depend on the input colour space.
  void DeleteCurrentSetPrograms();
  // Whether the current set must be rebuilt before rendering with these sizes and this input colour
  // space. A new colour space is stored and its four slots emptied at once (answer true).
  bool NeedRebuild(const sShaderSetsSizes& sizes, int colorSpace);
  // Deletes both programs of every pending slot, clears their invalid flags and empties the list.
  void DeletePendingPrograms();
  // Lowers the current set's rebuild flag (the end of the controller's rebuild).
  void ClearRebuild();

  // The current set's constants, precision, input colour space and rebuild flag.
  const sSetSizes& Sizes() const { return m_sizes[m_currentSet]; }
  QV::Shaders::EShaderPrecision Precision() const { return m_precision[m_currentSet]; }
  int DisplayP3() const { return m_displayP3[m_currentSet]; }
  bool Rebuild() const { return m_rebuild[m_currentSet]; }
  // The same for a given set (0 or 1; another value reads set 0).
  const sSetSizes& Sizes(int set) const { return m_sizes[Checked(set)]; }
  bool Rebuild(int set) const { return m_rebuild[Checked(set)]; }
  int DisplayP3(int set) const { return m_displayP3[Checked(set)]; }
  const std::vector<PigmoraShaderSetsShaderProgram*>& Pending() const { return m_pending; }

  // The device's limits every set's programs are generated for: half its varying components, and whether
  // its shaders may read the framebuffer. The controller reads them from the device when it is made.
  struct sDeviceLimits {
    int maxVaryingVectors = 0;
    bool framebufferFetch = false;
  };
  sDeviceLimits& DeviceLimits() { return m_deviceLimits; }
  const sDeviceLimits& DeviceLimits() const { return m_deviceLimits; }

  // The slot of a family entry. An index outside the family is a programming error: it logs and answers a
  // spare slot outside the table that is always invalid and emptied at every DeletePendingPrograms.
  PigmoraShaderSetsShaderProgram& Slot(EProgramSlot family, int index = 0);
  // The entry member (0 or 1) of pair group of a family of pairs.
  PigmoraShaderSetsShaderProgram& PairSlot(EProgramSlot family, int group, int member);
  // The slot at a position of the fixed table, or null outside it.
  PigmoraShaderSetsShaderProgram* SlotAt(int position);
  // The table position of a slot of this store, or -1.
  int PositionOf(const QV::Shaders::IShaderSetsShaderProgram* slot) const;

  // The number of entries of a family and the table position of its first entry.
  static int FamilySize(EProgramSlot family);
  static int FamilyStart(EProgramSlot family);
  // The table position of a family entry, or -1 when the index lies outside the family.
  static int Position(EProgramSlot family, int index = 0);
  // The slot's name for log lines: the controller member, with the index for arrays
  // ("m_passThruShader", "m_maskXDoGShaders[2]", "reserved[0]"); empty outside the table.
  static std::string SlotName(int position);
  // The positions of the scale-dependent slots, in the order SetSizes empties them (53), and of the
  // colour-space slots (4).
  static const std::vector<int>& ScaleDependentPositions();
  static const std::vector<int>& ColorSpacePositions();

  // A program set that owns the slots of a run of families (first to last in table order) lends them to
  // the store: from then on every operation here reaches those positions in the owner's slots, and the
  // store's own entries hand over what they held (programs, retired flag, place in the pending list).
  // slots holds one entry per position of the run; another count, or a run that is partly lent already,
  // is refused with a log line (answer false).
  bool Attach(EProgramSlot first, EProgramSlot last, PigmoraShaderSetsShaderProgram* slots, int count);
  // Takes the lent slots back: their contents return to the store's own entries, which answer again.
  // The owner calls it before its slots go.
  void Detach(const PigmoraShaderSetsShaderProgram* slots, int count);
  // Whether the slot at a position is lent by a program set.
  bool Lent(int position) const;

private:
  static int Checked(int set) { return set == 1 ? 1 : 0; }
  // Moves programs and retired flag from one slot to another, and the pending entry with them.
  void MoveSlot(PigmoraShaderSetsShaderProgram& from, PigmoraShaderSetsShaderProgram& to);
  // Empties the current set's program in each listed slot; one log line when no device is current.
  void ReleaseCurrentSet(const std::vector<int>& positions, const char* operation);

  sSetSizes m_sizes[kSetCount];
  QV::Shaders::EShaderPrecision m_precision[kSetCount] = {QV::Shaders::EShaderPrecision::Highp,
                                                         QV::Shaders::EShaderPrecision::Highp};
  int m_displayP3[kSetCount] = {0, 0};
  bool m_rebuild[kSetCount] = {true, true};
  // The store's own slots, and the slot each position answers with: its own, or one lent by a program set.
  std::array<PigmoraShaderSetsShaderProgram, kSlotCount> m_slots;
  std::array<PigmoraShaderSetsShaderProgram*, kSlotCount> m_table{};
  std::vector<PigmoraShaderSetsShaderProgram*> m_pending;
  int m_currentSet = 0;
  PigmoraShaderSetsShaderProgram m_spare;
  sDeviceLimits m_deviceLimits;
};

// The slots of a run of consecutive families, lent to the store for as long as they live. The program sets
// of the painting stages (the layer, surface and colour programs) derive from it: each owns the slots it
// builds. Made and destroyed on the render queue, like the store.
class PigmoraOwnedProgramSlots {
public:
  PigmoraOwnedProgramSlots(PigmoraShaderSets& sets, EProgramSlot first, EProgramSlot last);
  // Gives the slots' contents back to the store, which deletes the programs when it goes.
  ~PigmoraOwnedProgramSlots();
  PigmoraOwnedProgramSlots(const PigmoraOwnedProgramSlots&) = delete;
  PigmoraOwnedProgramSlots& operator=(const PigmoraOwnedProgramSlots&) = delete;

  // Whether the family lies in the run.
  bool Owns(EProgramSlot family) const;
  // The slot of a family entry of the run; an entry outside it is refused with a log line and answered
  // by the store (its spare slot for an index outside the family).
  PigmoraShaderSetsShaderProgram& Slot(EProgramSlot family, int index = 0);
  // The current set's program of a family entry of the run; null when not built or outside the run.
  QV::Graphics::IShaderProgram* Program(EProgramSlot family, int index = 0) const;
  int Count() const { return m_count; }
  PigmoraShaderSets& Sets() const { return m_sets; }

private:
  PigmoraShaderSets& m_sets;
  EProgramSlot m_first;
  EProgramSlot m_last;
  int m_start = 0;
  int m_count = 0;
  std::unique_ptr<PigmoraShaderSetsShaderProgram[]> m_slots;
};
