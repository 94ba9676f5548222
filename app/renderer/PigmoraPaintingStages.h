#pragma once

// The stages of a painting: RenderPainting walks this list, in this order, for every render of style mode 0.
//
//   pyramid       the working image's pyramid and the first flow fields
//   layers        the brush-stroke layers (coarse, medium, fine, features) or their re-blend from the caches
//   relief        signature strokes on the colour, paint heights, the normal map
//   texture       the working image over the painting, recolouring, dispersion, turbulence along the flow
//   result        the painting cached for redraws, or taken from that cache
//   sharpness     unsharp mask and blur
//   colour        colour density, global colour, basic colour
//   adjustment 0  the first colour-adjustment stage
//   surface       turbulence from the texture, the canvas composite, signature strokes, canvas, lighting
//   adjustment 1  the second colour-adjustment stage
//   transparency  the layer texture's alpha into the painting
//   output        the output pass and the frame's finish
//
// Every parameter has one owner: the program set built from it, or the stage that alone reads it. A stage
// reads its own parameters and those of its program sets, and the parameters it shares with another stage
// from the set or stage that owns them (the adjustment rules store into the owners); the controller keeps
// the levels' settings, the geometry and the textures. A stage hands what later stages need on through the
// run record. The first four stages
// draw only in a full render (or a re-blend of the layers); a cached redraw starts at the result stage.
//
// Threading: as the controller's, on the render queue with the painting device current.

#include <array>
#include <memory>
#include <vector>

#include "app/renderer/PigmoraColorPrograms.h"
#include "app/renderer/PigmoraFlowFieldPrograms.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraLayerPrograms.h"
#include "app/renderer/PigmoraMaskPrograms.h"
#include "app/renderer/PigmoraSmoothingPrograms.h"
#include "app/renderer/PigmoraSurfacePrograms.h"
#include "math/CMatrix.h"

// What one walk of the stages shares: the render's own arguments and the textures a stage leaves for the
// stages after it.
struct PigmoraGraphicsController::sPaintingRun {
  QV::Graphics::IDevice* device = nullptr;
  // The render kind (EOutputMode) and the frame's destination.
  int kind = kOutputFull;
  bool recording = false;
  bool present = false;
  bool directPresent = false;
  // The device's full-screen quad matrix.
  QV::Math::CMatrix4<float> fullScreen;
  // Whether the painting keeps the transparency mask as its alpha.
  bool surfaceTransparent = false;
  // The coarse layer's flow field (turbulence and dispersion follow it too).
  QV::Graphics::ITexture2D* coarseFlow = nullptr;
  // Whether the fine layer shapes the normal map (set by the relief stage).
  bool fineInNormalMap = false;
  // The normal map the finish reads: the work texture, or its cache in a cached redraw (set by the result
  // stage).
  QV::Graphics::ITexture2D* normals = nullptr;
  // Set by a stage after which nothing is left to draw; the walk ends there.
  bool finished = false;
};

// One stage: a run of passes with a name, the render kinds it draws in, and the draw itself.
class PigmoraGraphicsController::PaintingStage {
public:
  explicit PaintingStage(PigmoraGraphicsController& controller)
      : m_controller(controller), m_results(controller.m_paintingResults) {}
  virtual ~PaintingStage() = default;
  PaintingStage(const PaintingStage&) = delete;
  PaintingStage& operator=(const PaintingStage&) = delete;

  // The stage's name in the list above.
  virtual const char* Name() const = 0;
  // Whether a render of this kind (EOutputMode) runs the stage.
  virtual bool RunsFor(int kind) const = 0;
  // Draws the stage's passes; the current texture (OutputTexture) goes in and comes out.
  virtual void Run(sPaintingRun& run) = 0;

protected:
  PigmoraGraphicsController& m_controller;
  // The textures the stages hand on to each other (the controller's).
  sPaintingResults& m_results;
};

// The stages a full render draws and a cached redraw skips.
class PigmoraGraphicsController::PyramidStage final : public PaintingStage {
public:
  explicit PyramidStage(PigmoraGraphicsController& controller)
      : PaintingStage(controller), m_programs(controller), m_flowFields(controller) {}
  const char* Name() const override { return "pyramid"; }
  bool RunsFor(int kind) const override { return kind != kOutputCachedPainting; }
  void Run(sPaintingRun& run) override;
  // The smoothing, line-integral and morphology programs, which the stage owns; the layers draw with most
  // of them.
  SmoothingPrograms& Programs() { return m_programs; }
  // The flow-field programs, which the stage owns; the layers and the normal map draw their fields too.
  FlowFieldPrograms& FlowFields() { return m_flowFields; }

private:
  SmoothingPrograms m_programs;
  FlowFieldPrograms m_flowFields;
};

class PigmoraGraphicsController::LayersStage final : public PaintingStage {
public:
  explicit LayersStage(PigmoraGraphicsController& controller)
      : PaintingStage(controller), m_programs(controller), m_masks(controller) {}
  const char* Name() const override { return "layers"; }
  bool RunsFor(int kind) const override { return kind != kOutputCachedPainting; }
  void Run(sPaintingRun& run) override;
  // The layer programs, which the stage owns; the later stages draw with some of them too.
  LayerPrograms& Programs() { return m_programs; }
  // The mask programs (each level's mask and sharpness, the unsharp mask, RGB to SG, hue Sobel), which the
  // stage owns; the sharpness stage draws the unsharp mask with them.
  MaskPrograms& Masks() { return m_masks; }

  // The parameters the stage alone reads: how it paints the faces, which boxes ("Features Type": 0 the eyes
  // and mouth, 1 the face, any other value none; the controller places the boxes of the chosen type) and
  // whether the features layer brings back the original picture and how strongly ("Features Feature
  // Original ..."); whether the colour starts from the original picture ("Surface Initialize With Original
  // On/Off") and whether the coarse layer is painted through its mask ("Use Coarse Mask On/Off").
  struct sParameters {
    int featuresType = 1;
    bool featureOriginal = false;
    float featureOriginalStrength = 0.5f;
    bool surfaceInitializeWithOriginal = false;
    bool useCoarseMask = false;
  };
  sParameters& Parameters() { return m_parameters; }
  const sParameters& Parameters() const { return m_parameters; }

private:
  LayerPrograms m_programs;
  MaskPrograms m_masks;
  sParameters m_parameters;

  // The fine and features layers blended again over the cached base.
  void Reblend(sPaintingRun& run);
  // Every layer drawn afresh over the canvas colour.
  void Paint(sPaintingRun& run);
  // The level's mask into the work texture.
  void Mask(int levelCode);
  // RenderLayer of the level at pyramid level index (kept inside the pyramid).
  void Layer(int index, int levelCode, QV::Graphics::ITexture2D* flow, QV::Graphics::ITexture2D* mask,
             QV::Graphics::ITexture2D* color, QV::Graphics::ITexture2D* layerTexture, bool firstFace,
             bool featureOriginal, const QV::Math::CMatrix4<float>& matrix, bool maskOnly);
  // The level's coverage alone into the layer texture.
  void Coverage(const sPaintingRun& run, int index, int levelCode, QV::Graphics::ITexture2D* flow);
};

class PigmoraGraphicsController::ReliefStage final : public PaintingStage {
public:
  explicit ReliefStage(PigmoraGraphicsController& controller) : PaintingStage(controller), m_programs(controller) {}
  const char* Name() const override { return "relief"; }
  bool RunsFor(int kind) const override { return kind != kOutputCachedPainting; }
  void Run(sPaintingRun& run) override;
  // The surface programs (paint heights, normal map, lighting, dry paint), which the stage owns; the
  // texture and surface stages draw with some of them too.
  SurfacePrograms& Programs() { return m_programs; }
  // The stage's own texture: the fine layer's (or the signature's) paint heights, which only the normal
  // map reads. The controller makes, recycles and deletes it with the working textures.
  QV::Graphics::ITexture2D*& StrokeTexture() { return m_strokeTexture; }

  // The parameters the stage alone reads: the scaled images the normal map takes the medium and coarse
  // layers' flow fields from ("Medium Normal Map Flow Field Index", "Coarse Normal Map Flow Field Index"),
  // kept inside the pyramid; which layers add their heights to it ("... Add To Normal Map On/Off": fine,
  // medium, coarse), and whether the coarse layer's heights are drawn only while it has a strength ("Use
  // Strength For Coarse Normal Map On/Off"); the paint's height scale and each layer's paint strength (fine,
  // medium, coarse, signature).
  struct sParameters {
    int mediumNormalMapFlowFieldIndex = 1;
    int coarseNormalMapFlowFieldIndex = 3;
    std::array<bool, 3> addToNormalMap{true, true, true};
    bool useStrengthForCoarseNormalMap = true;
    float paintHeightScale = 1.0f;
    std::array<float, 4> layerPaintStrength{1.0f, 1.0f, 1.0f, 0.9f};
  };
  sParameters& Parameters() { return m_parameters; }
  const sParameters& Parameters() const { return m_parameters; }

private:
  SurfacePrograms m_programs;
  QV::Graphics::ITexture2D* m_strokeTexture = nullptr;
  sParameters m_parameters;

  // The coarse and medium layers' paint heights into the work texture, the fine layer's (or the signature's)
  // into the stroke texture.
  void PaintHeights(const sPaintingRun& run, bool strokes);
  void NormalMap(const sPaintingRun& run);
};

class PigmoraGraphicsController::TextureStage final : public PaintingStage {
public:
  using PaintingStage::PaintingStage;
  const char* Name() const override { return "texture"; }
  bool RunsFor(int kind) const override { return kind != kOutputCachedPainting; }
  void Run(sPaintingRun& run) override;
};

// The stages every render draws.
class PigmoraGraphicsController::ResultStage final : public PaintingStage {
public:
  using PaintingStage::PaintingStage;
  const char* Name() const override { return "result"; }
  bool RunsFor(int) const override { return true; }
  void Run(sPaintingRun& run) override;
  // The stage's own texture: the painting a cached redraw starts from. The controller makes and deletes it
  // with the caches.
  QV::Graphics::ITexture2D*& ResultCacheTexture() { return m_resultCacheTexture; }

private:
  QV::Graphics::ITexture2D* m_resultCacheTexture = nullptr;
};

class PigmoraGraphicsController::SharpnessStage final : public PaintingStage {
public:
  using PaintingStage::PaintingStage;
  const char* Name() const override { return "sharpness"; }
  bool RunsFor(int) const override { return true; }
  void Run(sPaintingRun& run) override;
};

class PigmoraGraphicsController::ColorStage final : public PaintingStage {
public:
  explicit ColorStage(PigmoraGraphicsController& controller) : PaintingStage(controller), m_programs(controller) {}
  const char* Name() const override { return "colour"; }
  bool RunsFor(int) const override { return true; }
  void Run(sPaintingRun& run) override;
  // The colour programs (global and level colour, colour adjustments, submasks), which the stage owns; the
  // colour-adjustment and transparency stages draw with some of them.
  ColorPrograms& Programs() { return m_programs; }

private:
  ColorPrograms m_programs;
};

// One of the two colour-adjustment stages ("CA 0", "CA 1").
class PigmoraGraphicsController::ColorAdjustmentStage final : public PaintingStage {
public:
  ColorAdjustmentStage(PigmoraGraphicsController& controller, int index) : PaintingStage(controller), m_index(index) {}
  const char* Name() const override { return m_index == 0 ? "adjustment 0" : "adjustment 1"; }
  bool RunsFor(int) const override { return true; }
  void Run(sPaintingRun& run) override;
  int Index() const { return m_index; }

private:
  int m_index;
};

class PigmoraGraphicsController::SurfaceStage final : public PaintingStage {
public:
  using PaintingStage::PaintingStage;
  const char* Name() const override { return "surface"; }
  bool RunsFor(int) const override { return true; }
  void Run(sPaintingRun& run) override;

private:
  // The turbulence read from the texture alone (not along the flow).
  void TextureTurbulence(QV::Graphics::IDevice* device);
};

class PigmoraGraphicsController::TransparencyStage final : public PaintingStage {
public:
  using PaintingStage::PaintingStage;
  const char* Name() const override { return "transparency"; }
  bool RunsFor(int) const override { return true; }
  void Run(sPaintingRun& run) override;
};

class PigmoraGraphicsController::OutputStage final : public PaintingStage {
public:
  using PaintingStage::PaintingStage;
  const char* Name() const override { return "output"; }
  bool RunsFor(int) const override { return true; }
  void Run(sPaintingRun& run) override;
};
