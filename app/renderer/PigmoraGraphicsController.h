#pragma once

// The painting controller: everything the painting pipeline of one image needs. It holds the levels'
// settings, the painting parameters its own operations read (texture scales and repeats, the frame's
// input, the tiles) and those of the stages without parameters of their own, the parameter stages of the
// shader library that are not a program set's, the program store of its passes (with the device's
// limits), the textures the passes sample, the geometry of the current image and the state of recording.
// The painting's stages own the program sets that build most of the passes' programs (the flow-field,
// mask, layer, surface, colour and smoothing programs). A parameter a program set is built from has that
// set as its one owner, also when later stages read it; the layers and relief stages own the parameters
// only they read. The adjustment rules store into the owners. The sets' slots are lent to the store, and
// the controller's operations on them hand over to the sets.
//
// Threading: the controller has no lock. It is made, used and destroyed only on the render queue with the
// painting device current (the painting view sees to that); nothing here may be called from another
// thread.
//
// Ownership: every texture, program, vertex buffer and vertex array it holds was made by the painting
// device and is deleted through it. A null texture member means "not made yet"; it is made on demand.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/renderer/PigmoraShaderSets.h"
#include "app/renderer/PigmoraTransparencyMask.h"
#include "app/media/MediaTime.h"
#include "foundation/CFrameRate.h"
#include "foundation/CImage.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/color/QVColorAdjustments.h"
#include "shaders/core/QVShaderAdjustments.h"
#include "shaders/flowfield/CVariance.h"

namespace QV::Shaders {
struct sTile;
}  // namespace QV::Shaders

class BasicColorGraphicsController;
class ColorGraphicsController;
class StrokeGraphicsController;
struct sFaceFeature;

class PigmoraGraphicsController {
public:
  using CShaderSets = PigmoraShaderSets;
  using CShaderSetsShaderProgram = PigmoraShaderSetsShaderProgram;
  using ProgressBlock = std::function<void(double)>;

  // Mask levels: per-level arrays are indexed in this order.
  enum EMaskLevel : int { kFine = 0, kMedium = 1, kCoarse = 2, kFeatures = 3, kMaskLevelCount = 4 };
  // The level names in the order the adjustment catalogue lists them.
  static const std::array<const char*, 4> s_maskLevels;

  // Style modes (the adjustment "Pigmora Style"); any other value draws as kStyleNone.
  enum EStyleMode : int { kStylePainting = 0, kStyleColorPreLayer = 1, kStyleNone = 2 };
  // Render kinds the view sets around its renders.
  enum EOutputMode : int { kOutputFull = 0, kOutputCachedPainting = 1, kOutputCachedLayers = 2, kOutputImage = 3 };
  // Where frames go.
  enum ERenderTarget : int { kTargetRecording = 0, kTargetOffscreen = 1, kTargetView = 2 };
  // Recording modes.
  enum ERecordingMode : int { kRecordingRealTime = 0, kRecordingVideoAsset = 1, kRecordingIdle = 2 };

  // Sub-tile sampling of a textured pass (paint, turbulence and dry brush).
  struct sSubTilesSettings {
    float alphaExponent = 2.0f;
    int mixMethod = 0;
    int alphaMethod = 0;
    int scaleMethod = 1;
    int count = 2;
    int scaleArgument = 1;
  };

  // The settings of one mask level.
  struct sMaskLevel {
    QV::Shaders::CVariance variance;
    float maskP = 61.3635f;
    float maskPhi = 0.035f;
    float maskEpsilon = 0.0f;
    float maskScale = 1.0f;
    float maskExponent = 1.0f;
    float maskSaturationExponent = 1.0f;
    float maskColorfulnessWeight = 4.0f;
    float maskHueExponent = 1.0f;
    int maskFlowFieldDilationIterations = 0;
    int maskGradientDilationIterations = 0;
    bool renderMaskOnly = false;
    bool maskInvert = false;
    bool maskFlowFieldDilation = true;
    bool maskGradientDilation = true;
    bool maskSaturation = false;
    bool maskHue = false;
    QV::Math::CVector3<float> hsv{0.0f, 0.0f, 0.0f};
    float uniformStippleStrength = 0.5f;
    float uniformStippleDepth = 1.0f;
    float isotropicGaussianSigma = 1.0f;
    float uniformStippleScale = 0.25f;
    float originalStrength = 0.0f;
    int flowFieldIndex = 0;
    // The line integrals along the flow (the coarse level's start at 8) and across it; the shader sets
    // scale both with the detail.
    int lineIntegralIterations = 4;
    int diffusionLineIntegralIterations = 0;
    // The perturbation of the level's image by the noise texture.
    float distortStrength = 0.0f;
    float distortScale = 1.0f;
    // A whole number kept in a float.
    float distortDimensionMultiplier = 1.0f;
    int distortIterations = 1;
    int dilationErosionIterations = 0;
    int diffusionDimensionMultiplier = 1;
    int layerBlend = 0;
    bool stipple = false;
    bool uniformStipple = false;
    bool hatched = false;
    bool nonHatchedNearestFiltering = false;
    bool isotropicGaussian = false;
    bool relaxPerturbFlowField = false;
    bool perturbFlowField = false;

    // Whether the level's flow field is the one other's would be: from the same scaled image, relaxed and
    // perturbed alike.
    bool SameFlowField(const sMaskLevel& other) const {
      return flowFieldIndex == other.flowFieldIndex && relaxPerturbFlowField == other.relaxPerturbFlowField &&
             perturbFlowField == other.perturbFlowField;
    }
  };

  // One of the three rotating input frames.
  struct sInputFrame {
    CMTime time = CMTime::Zero();
    QV::Graphics::ITexture2D* texture = nullptr;
  };

  // The geometry of the last image given to SetImage.
  struct sFrameGeometry {
    int inputWidth = 0;
    int inputHeight = 0;
    int regionWidth = 0;
    int regionHeight = 0;
    int regionX = 0;
    int regionY = 0;
    int scaledWidth = 0;
    int scaledHeight = 0;

    bool operator==(const sFrameGeometry&) const = default;
  };

  using CTransparencyMask = PigmoraTransparencyMask;

  // Needs the painting device current: it makes the quad and reads the device's limits.
  PigmoraGraphicsController();
  virtual ~PigmoraGraphicsController();
  PigmoraGraphicsController(const PigmoraGraphicsController&) = delete;
  PigmoraGraphicsController& operator=(const PigmoraGraphicsController&) = delete;

  // --- Construction-time setters and small state ---
  void SetStyleMode(int mode);
  void SetStyleModeOnly(int mode);
  int StyleMode() const { return m_styleMode; }
  void SetViewport(int x, int y, int width, int height);
  // The viewport SetViewport keeps for the given one: a width or height below 2 becomes 1.
  static QV::Math::CIVector4<int> ViewportFor(int x, int y, int width, int height);
  const QV::Math::CIVector4<int>& Viewport() const { return m_viewport; }
  const QV::Math::CIVector4<int>& FittedViewport() const { return m_fittedViewport; }
  int MaxTextureSize() const;
  // The device's limits the programs are generated for, which the shader sets keep: half its varying
  // components, and whether its shaders may read the framebuffer.
  int MaxVaryingVectors() const { return m_shaderSets.DeviceLimits().maxVaryingVectors; }
  bool ShaderFramebufferFetch() const { return m_shaderSets.DeviceLimits().framebufferFetch; }
  void SetDetailScale(double scale);
  void SetImageScale(double scale);
  float ImageScale() const { return m_imageScale; }
  void SetProgressBlock(ProgressBlock block);
  void SetZoomScale(float zoom);
  float ZoomScale() const { return m_zoomScale; }
  const QV::Math::CMatrix4<float>& ZoomTransform() const { return m_zoomTransform; }
  void UpdateDerivedStrengths();
  const std::array<float, 4>& EffectiveStrength() const { return m_effectiveStrength; }
  void SetOutputMode(int mode) { m_outputMode = mode; }
  int OutputMode() const { return m_outputMode; }
  bool CacheMaskTextures() const { return m_cacheMaskTextures; }
  void SetPreferViewSize(bool prefer);
  void SetHighQualitySignature(bool highQuality) { m_highQualitySignature = highQuality; }
  bool HighQualitySignature() const { return m_highQualitySignature; }
  void SetScaledInputTextureDownsampleIndex(float index);
  // While set, the high-resolution draw gives the picture without a style: its region resampled to the
  // output size (the base style's full-size output).
  void SetUnstyledOutput(bool unstyled) { m_unstyledOutput = unstyled; }
  bool UnstyledOutput() const { return m_unstyledOutput; }
  // Marks the image set-up for renewal before the next image (sizes, framebuffers, programs).
  void SetNeedsReconfigure() { m_needsReconfigure = true; }

  // --- Image set-up (render queue) ---
  void SetImage(CMTime time, int inputWidth, int inputHeight, int regionWidth, int regionHeight, int regionX,
                int regionY, int scaledWidth, int scaledHeight, bool trimLastColumn, int orientation, int displayP3,
                int pixelLayout, const void* pixels);
  // SetImage's arguments as named fields.
  struct sImageRequest {
    CMTime time = CMTime::Invalid();
    sFrameGeometry geometry;
    bool trimLastColumn = false;
    int orientation = 0;
    int displayP3 = 0;
    int pixelLayout = 1;
    const void* pixels = nullptr;
  };
  void SetImage(const sImageRequest& request);
  void Configure(const sFrameGeometry& geometry, bool trimLastColumn, int orientation, int displayP3,
                 int pixelLayout);
  void UpdateGeometry();
  void ReleaseSizedResources(int width, int height);
  void LoadNoiseTexture();
  void LoadBrushTextures();
  void LoadTurbulenceTextures();
  void LoadFeatureMaskTexture();
  void LoadDefaultDryBrushTexture();
  void LoadDefaultDispersionTexture();
  void SetDryBrushTexture(const QV::Foundation::CImage* image);
  void SetMaskImage(const QV::Foundation::CImage* image);
  void SetDryBrushBlendMode(int mode);
  void SetDryBrushConstantColor(const QV::Math::CVector3<float>& color);
  void SetFaceFeatures(const std::vector<sFaceFeature>* features);
  // The faces of a picture whose search may still run: source is asked for them when a painting first
  // needs them (its layers, after the pyramid), and they are placed as SetFaceFeatures would have placed
  // them now. Render queue.
  using FaceFeatureSource = std::function<const std::vector<sFaceFeature>*()>;
  void SetFaceFeatureSource(FaceFeatureSource source);

  // --- Textures ---
  // Makes the first input texture of the ring (the one the next image is set into); the ring's other two are
  // made when images of the same geometry reach them (a movie's frames), so a photo has one.
  void CreateInputTextures(int width, int height);
  // Makes the input texture of a picture still to come (width x height pixels in pixelLayout, as SetImage
  // will be given them) and leaves it in the device's texture pool, where SetImage takes it: the driver
  // clears the new storage while the picture is still being prepared. Nothing when the current input
  // textures already fit.
  void PrepareInputTextures(int width, int height, int pixelLayout);
  // One more texture of the ring, of the first one's size and format (null, logged, when none can be made).
  QV::Graphics::ITexture2D* MakeInputTexture();
  // Whether the current input textures are width x height pixels of the format.
  bool InputTexturesFit(int width, int height, QV::Graphics::EPixelFormat format) const;
  void CreateWorkingTextures();
  void CreateCacheTextures();
  void CreateLevelTargets();
  void ResizeTextures(int width, int height);
  // The temporary textures' storage goes back to the device's texture pool, and the next working textures
  // of the same working size take it from there; working textures of another size empty the pool first.
  void DeleteTemporaryTextures();
  // Also empties the device's texture pool: the image is gone.
  void ClearImage();
  void SetCanvas(const QV::Foundation::CImage* textureImage, const QV::Foundation::CImage* densityImage,
                 const QV::Math::CVector3<float>& color, float heightMultiplier, float strengthMultiplier,
                 float shininess);
  void CreateCanvasTexture(const QV::Foundation::CImage* textureImage, const QV::Foundation::CImage* densityImage,
                           const QV::Math::CVector3<float>& color, float heightMultiplier, float strengthMultiplier,
                           float shininess);
  void SetCanvasColor(const QV::Math::CVector3<float>& color);
  void SetCanvasStrength(float a, float b, float c);
  float CanvasStrength() const;
  // The height of the canvas's relief in the normal map: the surface height scale, the canvas's multiplier
  // and the global surface strength.
  float SurfaceHeightScale() const;

  // --- Programs ---
  bool ShaderSetsNeedRebuild(const sShaderSetsSizes& sizes, int colorSpace);
  void RebuildShaderPrograms();
  void CreatePassThruShaders();
  void CreatePurpleShader(QV::Graphics::IShaderProgram*& slot, int colorSpace);
  void CreateResamplingShaders();
  void CreateStippleShaders();
  void CreateFlowFieldShaders();
  void CreateMaskShaders();
  // The sharpness programs of each mask level and their uniforms (part of the mask programs).
  void CreateSharpnessShaders();
  void CreateLineIntegralShaders();
  void CreateLayerShaders();
  void CreateDilationErosionShaders();
  // The flow-field dilation/erosion family holds 0 dilation and 1 erosion (any tap count); with three taps
  // also the tap-offsets program and the programs of one step (dilation, erosion) or two steps a pass.
  static constexpr int kFlowFieldTapsSlot = 2;
  // The index of the steps program for one or two steps (true: dilation); -1 for another count.
  static int FlowFieldStepsSlot(const std::vector<bool>& dilateSteps);
  void CreateSmoothingShaders();
  void CreateColorDensityShaders(bool flag);
  void CreatePaintLightingShaders();
  void CreateHeightMapShaders();
  void CreateBaseLayerMaskShaders();
  void CreateColorHSVShaders();
  void CreateColorAdjustmentShaders();
  void CreateTransparencySubmaskShaders();
  void SetTextureMatrix(const QV::Math::CMatrix4<float>& matrix);
  // The sizes record handed to the shader sets.
  sShaderSetsSizes SizesRecord() const;

  // --- Frames ---
  void Render();
  void RenderFrame();
  // Walks the painting's stages (PaintingStages) for the render kind of OutputMode.
  void RenderPainting(QV::Graphics::IDevice* device, bool recording, bool present, bool directPresent);
  // The painting's intermediate results: the textures one stage leaves for the stages after it, and the
  // caches a redraw starts from. The controller makes, resizes and deletes them with its working textures;
  // the stages read and write them by name.
  struct sPaintingResults {
    // Masks, paint heights and the normal map.
    QV::Graphics::ITexture2D* work = nullptr;
    // The layers' coverage, which the transparency stage takes as the painting's alpha.
    QV::Graphics::ITexture2D* layer = nullptr;
    // The colour the layers paint with, which the relief stage paints the signature strokes on.
    QV::Graphics::ITexture2D* color = nullptr;
    // What a re-blend of the layers starts from: base, fine, features, layer, height.
    std::array<QV::Graphics::ITexture2D*, 5> layerCaches{};
    // The fine layer's flow field at pyramid level 1, which the pyramid stage starts and the layers and the
    // relief read.
    QV::Graphics::ITexture2D* fineFlowField = nullptr;
    // The normal map a cached redraw reads, kept by the result stage.
    QV::Graphics::ITexture2D* paintingCache = nullptr;
  };
  // The painting's stages and what one walk of them shares (PigmoraPaintingStages.h).
  struct sPaintingRun;
  class PaintingStage;
  class PyramidStage;
  class LayersStage;
  class ReliefStage;
  class TextureStage;
  class ResultStage;
  class SharpnessStage;
  class ColorStage;
  class ColorAdjustmentStage;
  class SurfaceStage;
  class TransparencyStage;
  class OutputStage;
  // The program sets the stages own (PigmoraLayerPrograms.h, PigmoraSurfacePrograms.h, PigmoraColorPrograms.h,
  // PigmoraSmoothingPrograms.h, PigmoraFlowFieldPrograms.h, PigmoraMaskPrograms.h).
  class LayerPrograms;
  class SurfacePrograms;
  class ColorPrograms;
  class SmoothingPrograms;
  class FlowFieldPrograms;
  class MaskPrograms;
  // The layer programs (owned by the layers stage), the surface programs (owned by the relief stage), the
  // colour programs (owned by the colour stage), the smoothing and flow-field programs (owned by the
  // pyramid stage) and the mask programs (owned by the layers stage, which draws each level's mask).
  LayerPrograms& LayerProgramSet() const;
  SurfacePrograms& SurfaceProgramSet() const;
  ColorPrograms& ColorProgramSet() const;
  SmoothingPrograms& SmoothingProgramSet() const;
  FlowFieldPrograms& FlowFieldProgramSet() const;
  MaskPrograms& MaskProgramSet() const;
  // The stages RenderPainting walks, in order; made with the controller.
  const std::vector<std::unique_ptr<PaintingStage>>& PaintingStages() const { return m_paintingStages; }
  // The stage of that name, or null.
  PaintingStage* FindPaintingStage(const std::string& name) const;
  // The run record a walk of the stages starts from, for the current render kind.
  sPaintingRun BeginPaintingRun(QV::Graphics::IDevice* device, bool recording, bool present, bool directPresent);
  // One colour-adjustment stage ("CA 0" or "CA 1") over the current texture.
  void ApplyColorAdjustments(QV::Graphics::IDevice* device, int stage);
  // The face boxes of the chosen "Features Type" (none for a type other than 0 and 1); faces still
  // promised (SetFaceFeatureSource) are asked for and placed first.
  const std::vector<QV::Math::CMatrix4<float>>& FaceTransforms();
  void SetFaceTransforms(const std::vector<sFaceFeature>* features, float width, float height);
  void ClearTexture(QV::Graphics::IDevice* device, QV::Graphics::ITexture2D* texture,
                    const QV::Math::CVector4<float>& color);
  bool CopyTexture(QV::Graphics::IDevice* device, QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* target);
  // False (nothing drawn) when its programs are missing.
  bool ReduceInputDetail(QV::Graphics::IDevice* device, QV::Graphics::IShaderProgram* first,
                         QV::Graphics::IShaderProgram* second, QV::Graphics::ITexture2D* convertedInput);
  void FinishFrame(QV::Graphics::IDevice* device, bool recording, bool present);
  bool RecordFrame();
  void UpdateInputTransforms();
  bool SetDirectToScreenOutput(bool direct);
  bool DirectToScreenOutput() const { return m_directToScreenOutput; }
  static bool DirectToScreenOutputAllowed();
  void RecreatePresentationFramebuffer();

  // --- Painting layers (render queue, inside a frame) ---
  void RenderLayer(int levelIndex, int levelCode, QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* flowField,
                   QV::Graphics::ITexture2D* mask, std::vector<QV::Graphics::ITexture2D*>& targets,
                   const QV::Math::CVector2<float>& inverseSize, QV::Graphics::ITexture2D* colorTexture,
                   QV::Graphics::ITexture2D* layerTexture, bool firstFace, bool featureOriginal,
                   const QV::Math::CMatrix4<float>& matrix, bool maskOnly);
  // RenderLayer's arguments as named fields.
  struct sLayerRequest {
    int levelIndex = 0;
    int levelCode = 0;
    QV::Graphics::ITexture2D* source = nullptr;
    QV::Graphics::ITexture2D* flowField = nullptr;
    QV::Graphics::ITexture2D* mask = nullptr;
    // The pair of textures of the level the passes draw into in turn.
    std::vector<QV::Graphics::ITexture2D*>* targets = nullptr;
    QV::Math::CVector2<float> inverseSize;
    QV::Graphics::ITexture2D* colorTexture = nullptr;
    QV::Graphics::ITexture2D* layerTexture = nullptr;
    bool firstFace = true;
    bool featureOriginal = false;
    QV::Math::CMatrix4<float> matrix;
    bool maskOnly = false;
  };
  void RenderLayer(const sLayerRequest& request);
  void RenderLayerMask(QV::Graphics::ITexture2D* source, const QV::Math::CVector2<float>& inverseSize, bool stipple,
                       bool uniformStipple, bool saturation, bool hue, int smoothingCount, int levelCode,
                       QV::Graphics::IShaderProgram* maskProgram, QV::Graphics::ITexture2D* fineFlowField,
                       QV::Graphics::ITexture2D* work, float saturationExponent, float hueExponent,
                       float colorfulnessWeight);
  // RenderLayerMask's arguments as named fields.
  struct sLayerMaskRequest {
    QV::Graphics::ITexture2D* source = nullptr;
    QV::Math::CVector2<float> inverseSize;
    bool stipple = false;
    bool uniformStipple = false;
    bool saturation = false;
    bool hue = false;
    int smoothingCount = 1;
    int levelCode = 0;
    QV::Graphics::IShaderProgram* maskProgram = nullptr;
    QV::Graphics::ITexture2D* fineFlowField = nullptr;
    QV::Graphics::ITexture2D* work = nullptr;
    float saturationExponent = 1.0f;
    float hueExponent = 1.0f;
    float colorfulnessWeight = 4.0f;
  };
  void RenderLayerMask(const sLayerMaskRequest& request);
  // Into flow-field texture targetIndex, or into target when one is given (a texture of targetIndex's size
  // that the flow-field passes do not use as scratch).
  void ComputeFlowField(QV::Graphics::ITexture2D* source, int sourceIndex, int targetIndex, bool smooth, bool relax,
                        bool perturb, QV::Graphics::ITexture2D* target = nullptr);
  // A mask level's flow field, relaxed and perturbed as the level says, from the scaled image sourceIndex
  // (clamped to the levels) into flow-field texture targetIndex, or into target when one is given.
  void ComputeLevelFlowField(const sMaskLevel& level, int sourceIndex, int targetIndex = 0,
                             QV::Graphics::ITexture2D* target = nullptr);
  // The noise scale of a flow field's perturbation (1 when it is neither relaxed nor perturbed with noise).
  QV::Math::CVector2<float> FlowFieldNoiseScale(bool relax, bool perturb) const;
  // Whether ComputeFlowField with these arguments (no source, no target of its own) would find its field
  // already in flow-field texture targetIndex, made earlier in this render.
  bool FlowFieldMade(int sourceIndex, int targetIndex, bool smooth, bool relax, bool perturb) const;
  void PrepareFineFlowField(bool relax, bool perturb, QV::Graphics::ITexture2D* source,
                            QV::Graphics::ITexture2D* target);
  void FlowFieldPasses(int sourceIndex, int targetIndex, bool smooth, bool relax, bool perturb,
                       const QV::Math::CVector2<float>& noiseScale, float relaxNoiseScale,
                       QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* target);
  void RenderLayerPaintHeight(int levelCode, QV::Graphics::ITexture2D* flowField, QV::Graphics::ITexture2D* target);
  void DilateErodeMask(int levelCode, QV::Graphics::ITexture2D* flowField, const QV::Math::CVector2<float>& inverseSize,
                       std::vector<QV::Graphics::ITexture2D*>& targets, int& pingPong,
                       const QV::Math::CMatrix4<float>& matrix);
  // The layer's n dilations, m erosions and n dilations along the flow through the tap offsets, two steps a
  // pass over the whole target; false, with nothing drawn, when its programs are missing (not three taps).
  bool StepDilationErosion(int levelIndex, int n, int m, QV::Graphics::ITexture2D* flowField,
                           const QV::Math::CVector2<float>& inverseSize, std::vector<QV::Graphics::ITexture2D*>& pair,
                           int& pingPong, const QV::Math::CMatrix4<float>& matrix);
  bool DilationErosionPass(QV::Graphics::IShaderProgram* program, const char* what, QV::Graphics::ITexture2D* source,
                           QV::Graphics::ITexture2D* flowField, const QV::Math::CVector2<float>& inverseSize,
                           QV::Graphics::ITexture2D* target);
  void RenderTransparencyMask(int levelCode, QV::Graphics::ITexture2D* target, bool blueChannel,
                              const QV::Math::CMatrix4<float>& matrix);
  void TransparencyMaskPass(int levelCode, bool alphaFamily, std::initializer_list<QV::Graphics::ITexture2D*> inputs,
                            QV::Graphics::ITexture2D* target, bool blueChannel, const QV::Math::CMatrix4<float>& matrix,
                            bool clear = false);
  // How many submasks of the transparency mask are enabled.
  int EnabledSubmaskCount();
  void RenderSurfaceHeight(QV::Graphics::IDevice* device);
  void MaskPass(QV::Graphics::ITexture2D* source, QV::Graphics::IShaderProgram* program, const char* what,
                std::vector<QV::Graphics::ITexture2D*>& targets, int& pingPong, bool makeCurrent);
  float TextureDensity(const QV::Graphics::ITexture2D* texture) const;
  QV::Math::CVector2<float> TextureScale(float density, float scale) const;
  void SetOutputRotation(float angle);
  void SetOutputRotationForOrientation(int frameWidth, int frameHeight, int orientation);
  float OutputRotation() const { return m_outputRotation; }

  // One pass as the pass log records it: what drew (a program slot's name or a driver's), and into which
  // texture. The log is for tests and diagnostics; nothing is recorded while it is off.
  struct sPassRecord {
    std::string what;
    const QV::Graphics::ITexture2D* target = nullptr;
  };
  void SetPassLog(std::vector<sPassRecord>* log);
  // Called with each pass just before it is drawn (the pass log's records), on the render queue with the
  // device current: measuring tools time the passes with it. An empty observer turns it off; with neither
  // a log nor an observer no record is made at all.
  using PassObserver = std::function<void(const sPassRecord&)>;
  void SetPassObserver(PassObserver observer);
  void SetCurrentTexture(QV::Graphics::ITexture2D* texture) { m_outputTexture = texture; }
  QV::Graphics::ITexture2D* WorkTexture() const { return m_paintingResults.work; }
  QV::Graphics::ITexture2D* LayerTextureTarget() const { return m_paintingResults.layer; }
  QV::Graphics::ITexture2D* ColorTextureTarget() const { return m_paintingResults.color; }
  QV::Graphics::ITexture2D* FlowFieldTexture(int level) const;
  QV::Graphics::ITexture2D* FineFlowFieldTexture() const { return m_paintingResults.fineFlowField; }
  std::vector<QV::Graphics::ITexture2D*>& TargetList(int level) { return m_textureLists[static_cast<std::size_t>(level)]; }
  sMaskLevel& MutableMaskLevel(int level) { return m_maskLevels[static_cast<std::size_t>(level)]; }

  // --- Adjustment registry (render queue) ---
  // Every adjustment name with its group tags, in the catalogue's fixed order; a new list on every call.
  QV::Shaders::AdjustmentList GetAdjustmentList();
  // The adjustment's current unit value (0 for a name without a rule).
  float GetAdjustment(const std::string& name);
  // Applies a unit value; with reconstruct the next render reruns the passes.
  void SetAdjustment(const std::string& name, bool reconstruct, float value);
  // Whether a change of the named adjustment acts only in the painting's finish, the stages a cached redraw
  // (kOutputCachedPainting) runs again from the cached painting, so that a cached redraw shows it exactly
  // as a full render does. False for any other name.
  static bool AdjustmentActsOnFinish(const std::string& name);
  // Whether a change of the named adjustment shows only in detail a few working pixels across: a reduced
  // redraw (RenderReducedCachedPainting) cannot show it, and refuses until the next render at the working
  // size once it has been set.
  static bool AdjustmentActsAtFineScale(const std::string& name);
  // A unit value as text, and text back to a unit value ("%f" and 0 for a name without a rule).
  std::string GetAdjustmentValueDescription(const std::string& name, float value);
  float GetAdjustmentDescriptionValue(const std::string& name, const std::string& text);
  // The names, sorted, that answer in each of the four operations above: the getter, the setter, the value
  // text and its reading back (the registry's tables, made first when not made yet).
  enum class EAdjustmentTable { kGet, kSet, kValueText, kTextValue };
  std::vector<std::string> AdjustmentTableNames(EAdjustmentTable table);
  // Any thread, pure: the unit value GetAdjustment answers right after SetAdjustment(name, value), given the
  // value it answered before (current) and when the controller was made (initial): SetAdjustment's clamp and
  // rounding to the text grid, then the adjustment's own coding there and back (and its change test). Empty
  // for a name whose value after a set is not known from these alone (the structure tensor's, the
  // transparency mask's and the dry brush colour's adjustments, and names that are none).
  static std::optional<float> AdjustmentValueAfterSet(const std::string& name, float value, float current,
                                                      float initial);
  // Any thread, pure: GetAdjustmentValueDescription's text for the named adjustment; empty for a name it
  // does not know without a controller (the structure tensor's and the variance stages').
  static std::optional<std::string> AdjustmentValueText(const std::string& name, float value);

  // --- Off-screen output ---
  // Renders the current image off screen at width x height; top row first, RGBA bytes (alpha 255 unless
  // the output keeps transparency). Empty when there is no image or a recording runs.
  QV::Foundation::CImage RenderToImage(int width, int height);
  // The cached painting's finish (the stages a cached redraw runs) redrawn at width x height, smaller than
  // the working size: the size the painting shows at while a slider is dragged. It reads reduced copies
  // of the cached painting, its normal map, the working image, the layers' coverage and flow field 0, made
  // on the first such redraw after a render that changes them and kept until the next; the working
  // textures and caches stay as they were, so the next redraw at the working size is unchanged. Empty when
  // there is no cached painting of the working size to start from, or when an adjustment that acts at a
  // fine scale changed since the last render (the caller paints at the working size instead).
  QV::Foundation::CImage RenderReducedCachedPainting(int width, int height);
  // Makes the reduced copies a redraw at width x height reads now (once a painting at the working size is
  // shown, or when a drag begins), so that a drag's first change waits for nothing. With oneStep at most
  // one copy is made, so that whatever else wants the render queue waits for no more than that.
  enum class EReducedCopies { Impossible, Owed, Ready };
  EReducedCopies PrepareReducedCachedPainting(int width, int height, bool oneStep = false);
  // Whether a redraw at width x height finds its reduced copies made from the cached painting there is now.
  bool ReducedCopiesReady(int width, int height) const;
  QV::Foundation::CImage ReadBackImage(bool hasAlpha);
  // Copies the output frame into buffer in the texture's own byte order (BGRA), rows bytesPerRow apart
  // (mode 0 as stored, mode 1 bottom row first). False when there is nothing to copy.
  bool CopyOutputFrame(int mode, void* buffer, int bytesPerRow);
  bool PrepareTransparentVignette(bool forPixelBuffer);
  void RestoreVignetteColor();

  // --- Read access for the view and for tests ---
  CShaderSets& ShaderSets() { return m_shaderSets; }
  QV::Graphics::IShaderProgram* Program(EProgramSlot slot) const;
  QV::Graphics::IShaderProgram* Program(EProgramSlot slot, int index) const;
  const std::vector<QV::Math::CIVector2<int>>& LevelSizes() const { return m_levelSizes; }
  const std::vector<QV::Math::CVector2<float>>& LevelTexelSizes() const { return m_levelTexelSizes; }
  const QV::Math::CMatrix4<float>& InputTextureTransform() const { return m_inputTextureTransform; }
  const sFrameGeometry& FrameGeometry() const { return m_frameGeometry; }
  int CurrentInputFrame() const { return m_currentInputFrame; }
  const sInputFrame& InputFrame(int index) const { return m_inputFrames[static_cast<std::size_t>(index)]; }
  int Orientation() const { return m_orientation; }
  int DisplayP3() const { return m_displayP3; }
  bool WorkingAtViewSize() const { return m_workingAtViewSize; }
  bool NeedsUpdate() const { return m_needsUpdate; }
  bool TrimLastColumn() const { return m_trimLastColumn; }
  bool UniformsDirty() const { return m_uniformsDirty; }
  bool NeedsReconfigure() const { return m_needsReconfigure; }
  bool TexturesDeleted() const { return m_texturesDeleted; }
  int RecordingMode() const { return m_recordingMode; }
  int RenderTarget() const { return m_renderTarget; }
  QV::Graphics::ITexture2D* OutputTexture() const { return m_outputTexture; }
  QV::Graphics::ITexture2D* LevelTexture(int level) const;
  QV::Graphics::ITexture2D* OutputPairTexture(int index) const;
  QV::Graphics::ITexture2D* NoiseTexture() const { return m_noiseTexture; }
  QV::Graphics::ITexture2D* BrushTexture(int index) const { return m_brushTextures[static_cast<std::size_t>(index)]; }
  QV::Graphics::ITexture2D* TurbulenceTexture(int index) const {
    return m_turbulenceTextures[static_cast<std::size_t>(index)];
  }
  QV::Graphics::ITexture2D* DryBrushTexture() const { return m_dryBrushTexture; }
  QV::Graphics::ITexture2D* DispersionTexture() const { return m_dispersionTexture; }
  QV::Graphics::ITexture2D* FeatureMaskTexture() const { return m_featureMaskTexture; }
  QV::Graphics::ITexture2D* SurfaceTexture() const { return m_surfaceTexture; }
  const QV::Math::CVector3<float>& SurfaceConstantColor() const;
  CTransparencyMask& TransparencyMask() { return m_transparencyMask; }
  const std::vector<QV::Math::CMatrix4<float>>& FaceFeatureTransforms() const { return m_faceFeatureTransforms; }
  const std::vector<QV::Math::CMatrix4<float>>& FacePartTransforms() const { return m_facePartTransforms; }
  int DryBrushBlendMode() const { return m_dryBrushBlendMode; }
  const QV::Math::CVector3<float>& DryBrushConstantColor() const { return m_dryBrushConstantColor; }
  const sMaskLevel& MaskLevel(int level) const { return m_maskLevels[static_cast<std::size_t>(level)]; }
  // Painting parameters as the adjustment rules store them.
  float MasterScale() const { return m_masterScale; }
  int QuantizationLevels() const { return m_quantizationLevels; }
  int TurbulenceTextureId(int choice) const { return m_turbulenceTextureId[static_cast<std::size_t>(choice)]; }
  bool PaintEnabled() const { return m_paintEnabled; }
  bool OriginalBlendShaderProgramBug() const { return m_originalBlendShaderProgramBug; }
  float SurfaceStrength() const { return m_surfaceStrength; }
  float GlobalSurfaceStrength() const { return m_globalSurfaceStrength; }
  ColorGraphicsController* ColorController() const { return m_colorGraphicsController; }
  BasicColorGraphicsController* BasicColorController() const { return m_basicColorGraphicsController; }
  StrokeGraphicsController* StrokeController() const { return m_strokeGraphicsController; }
  QV::Shaders::CColorAdjustments& ColorAdjustments(int index) { return m_colorAdjustments[static_cast<std::size_t>(index)]; }
  QV::Foundation::CFrameRate& FrameRate() { return m_frameRate; }
  void SetRecordingFrameInterval(int interval) { m_recordingFrameInterval = interval; }

private:
  // Runs the sequence every pass shares: a pass into target (cleared to transparent black), the inputs
  // bound to units 0.., the program's draw of the quad. False (with a log line naming the slot) when the
  // program was never made; nothing is drawn then.
  bool DrawPass(QV::Graphics::IDevice* device, QV::Graphics::IShaderProgram* program, const char* what,
                QV::Graphics::ITexture2D* target, std::initializer_list<QV::Graphics::ITexture2D*> inputs,
                const QV::Graphics::CTextureTemplate& sampling, bool clear = true);
  // The same with a sampling of its own for each input (a null texture leaves its unit as it is).
  struct sPassInput {
    QV::Graphics::ITexture2D* texture;
    const QV::Graphics::CTextureTemplate* sampling;
  };
  bool DrawPassWith(QV::Graphics::IDevice* device, QV::Graphics::IShaderProgram* program, const std::string& what,
                    QV::Graphics::ITexture2D* target, std::initializer_list<sPassInput> inputs, bool clear = true);
  // Whether a pass of program that asks for a cleared target needs the clear: not when the program, drawn
  // over the whole target (the full-screen matrix), writes every texel of it.
  static bool NeedsClear(const QV::Graphics::IShaderProgram* program, bool fullScreen);
  // The input conversion of style modes 0 and 1: the current input through the colour space's scale
  // program into target (only cleared for an unknown colour space).
  void ConvertInput(QV::Graphics::IDevice* device, QV::Graphics::ITexture2D* target);
  // Draws the current texture by the output program into the other output, or presents straight away.
  void OutputAndFinish(QV::Graphics::IDevice* device, bool recording, bool present, bool directPresent);
  // The output texture of the pair that is not current.
  QV::Graphics::ITexture2D* OtherOutput() const;
  // The passes of one layer (RenderLayer).
  class LayerPasses;
  // A full-screen pass of the slot's program from the inputs into the other output, which becomes current;
  // uniforms, when given, are set on the program first. False when nothing was drawn.
  bool DrawIntoNext(QV::Graphics::IDevice* device, EProgramSlot slot, int index, std::initializer_list<sPassInput> inputs,
                    const std::function<void(QV::Graphics::IShaderProgram*)>& uniforms = {});
  // A pyramid level index kept inside the pyramid (0 to 4).
  static int ScaledLevel(int index) { return std::clamp(index, 0, 4); }
  // The turbulence texture a "Turbulence Texture" choice (0 or 1) names.
  QV::Graphics::ITexture2D* ChosenTurbulenceTexture(int choice) const;
  // The mean of that texture.
  float ChosenTurbulenceTextureMean(int choice) const;
  // The named image as a texture (null, with a log line, when it is missing); mean, when given, receives the
  // mean of its first channel from 0 to 1.
  QV::Graphics::ITexture2D* LoadTexture(const char* name, bool oneChannel, bool rgba, float* mean = nullptr);
  QV::Graphics::IShaderProgram* SlotProgram(EProgramSlot slot) const { return Program(slot); }
  // The program pointer of the slot's entry, for the generators that fill an empty slot.
  QV::Graphics::IShaderProgram*& SlotPointer(EProgramSlot slot, int index = 0) {
    return m_shaderSets.Slot(slot, index).ShaderProgram();
  }
  void DeleteTexture(QV::Graphics::ITexture2D*& texture);
  void DeleteTextureList(std::vector<QV::Graphics::ITexture2D*>& textures);
  // As DeleteTexture, giving the storage to the device's texture pool.
  void RecycleTexture(QV::Graphics::ITexture2D*& texture);

public:
  // Members that the program families add, one block per family.
  // --- Flow-field and mask programs ---
  // As MaskPrograms::MaskComponents, ToneMappingColorFrom and UnsharpMaskDimension.
  static int MaskComponents(bool saturation, bool hue, std::vector<int>& components);
  int ToneMappingColorFrom() const;
  static int UnsharpMaskDimension(float sigma);

  // --- Smoothing, line-integral and morphology programs ---
  // As SmoothingPrograms::BuildFlowAlignedBlur, SmoothingSigma and DownsampleSmoothingScale.
  void CreateFlowAlignedBlurShader(QV::Graphics::IShaderProgram*& program, int channel, bool structureTensor);
  static double SmoothingSigma(double scale);
  static double DownsampleSmoothingScale(float downsampleIndex);

  // --- Paint layer programs ---
  // As LayerPrograms::BuildBlend, BlendFunction and StrengthOffset.
  void CreateLayerBlendShader(QV::Graphics::IShaderProgram*& program, int blendMode, bool withMask);
  static QV::Shaders::EFragmentShaderFunctionBlend LayerBlendFunction(int layerBlend);
  float LayerStrengthOffset() const;

  // --- Paint surface programs ---
  // As SurfacePrograms::BuildNormalMap and ShininessCutoffBounds.
  void CreateNormalMapShader(QV::Graphics::IShaderProgram*& program, bool impasto, bool impastoCoversSurface);
  static QV::Math::CVector2<float> ShininessCutoffBounds(float cutoff);

  // --- Adjustment registry ---
  // The entries of s_ranges, the (min, max) ranges of the adjustments' real and integer codings. Each
  // per-level block (the ...Fine entries) is four consecutive entries indexed by level (Fine, Medium,
  // Coarse, Features).
  enum ERange : int {
    kRange0To1, kRange0To2, kRange0To4, kRange0To8, kRange0To16, kRange0To32, kRange0To70, kRange0To100,
    kRange0To800, kRange01To1, kRange01To2, kRange01To4, kRange01To20, kRange001To01, kRange001To025,
    kRange02To15, kRange04To2, kRange05To3, kRange1To3, kRange1To4, kRange1To8, kRange1To16,
    kRangeMinus1To1, kRangeLightDirection, kRangeFlowFieldIndexFine,
    kRangeLineIntegralIterationsFine = kRangeFlowFieldIndexFine + 4,
    kRangeDiffusionLineIntegralIterationsFine = kRangeLineIntegralIterationsFine + 4,
    kRangeDiffusionDimensionMultiplierFine = kRangeDiffusionLineIntegralIterationsFine + 4,
    kRangeVignette = kRangeDiffusionDimensionMultiplierFine + 4, kRangeVignetteSharpness, kRangeCount
  };
  static const std::array<QV::Math::CVector2<float>, kRangeCount> s_ranges;
  // A brush texture index (0 to 8) and a turbulence texture index (0 to 2) as unit values.
  static float BrushTextureIndexToUnitValue(int index);
  static float TurbulenceTextureIndexToUnitValue(int index);

private:
  // Builds the four tables below from the controller's rule table and the parameter stages.
  friend struct PigmoraAdjustmentRegistry;
  // Name to rule; absent until the first call of the operation that uses them, except the setters: they
  // are made with the controller, and keep the values its members start with (BuildAdjustmentSetters).
  void BuildAdjustmentSetters();
  std::optional<std::map<std::string, QV::Shaders::GetAdjustmentBlock>> m_getBlocks;
  std::optional<std::map<std::string, QV::Shaders::SetAdjustmentBlock>> m_setBlocks;
  std::optional<std::map<std::string, QV::Shaders::ValueDescriptionBlock>> m_valueDescriptionBlocks;
  std::optional<std::map<std::string, QV::Shaders::DescriptionValueBlock>> m_descriptionValueBlocks;
  // --- Adjustment catalogue, view adjustments, vignette and edge controls ---
public:
  // The side-bar vignette as one unit value over the "CA 1" vignette adjustments: 0.5 none, below it a
  // black vignette, above it a white one, reaching furthest in at both ends. A value equal to GetVignette
  // sets nothing. reconstruct goes with the last write only, as in every setter here.
  void SetVignette(float value, bool reconstruct);
  float GetVignette();
  void SetVignetteSharpness(float value, bool reconstruct);
  float GetVignetteSharpness();
  // The edge control over the eight variance stages (mask and sharpness of every level): 1 off, from 1
  // down to 0.2 the strength rises, from 0.2 down to 0 the equation sigma rises at full strength.
  void SetEdge(float value, bool reconstruct);
  float GetEdge();
  // The same unit value on the equation sigma of all eight variance stages; read back from the Fine
  // sharpness stage.
  void SetEdgeSigma(float value, bool reconstruct);
  float GetEdgeSigma();
  // The adjustments GetVignette, GetVignetteSharpness, GetEdge and GetEdgeSigma read (the transparent
  // vignette's switch aside): while none of them changes, neither do those values.
  static const std::vector<std::string>& VignetteAndEdgeAdjustments();
  // Hands the interval to the device current on the calling thread (logged when there is none).
  void SetFlushInterval(int interval);
  void SetTransparentVignette(bool transparent) { m_transparentVignette = transparent; }
  bool TransparentVignette() const { return m_transparentVignette; }
  // Whether the fine layer's mask textures are cached for redraws that re-blend only the fine layer.
  void SetCacheMaskTextures(bool cache) { m_cacheMaskTextures = cache; }
  bool PreferViewSize() const { return m_preferViewSize; }

private:
  // --- High-resolution output ---
public:
  // The pixels of a high-resolution render: rows of width x 4 bytes, top row first, blue, green, red and
  // alpha in memory (alpha 255 unless hasAlpha). The block is heap memory or a memory-mapped scratch block;
  // whichever it is, it is given back when the last copy of this record (or of its pixels pointer) goes.
  struct sHighResolutionImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    int displayP3 = 0;
    // The orientation in which the stored pixels are to be shown (the input's).
    int orientation = 0;
    bool memoryMapped = false;
    std::shared_ptr<std::uint8_t> pixels;

    bool Empty() const { return pixels == nullptr; }
    const std::uint8_t* Pixel(int x, int y) const {
      return pixels.get() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    }
  };
  // Called once with (input width, input height, region width, region height, region x); answers the
  // input's pixels (rows of input width x 4 bytes) or null.
  using PixelProvider = std::function<const void*(int, int, int, int, int)>;

  // Renders the region of a large input into an output of the given size, in tiles no larger than the
  // device and the tile pixel budget allow, and returns it; the controller is left in its view set-up, the
  // tiles' textures deleted and the texture pool empty. Empty (logged) for bad
  // sizes, while a recording runs, or when the provider answers null. Tiles render the stored pixels
  // (orientation 0); the orientation travels with the result.
  sHighResolutionImage DrawHighResolution(int inputWidth, int inputHeight, int regionWidth, int regionHeight,
                                          int regionX, int regionY, int outputWidth, int outputHeight,
                                          int orientation, int displayP3, int pixelLayout,
                                          const PixelProvider& provider);
  // How DrawHighResolution cuts the output for these sizes: the tile width and height (borders included)
  // and the border neighbouring tiles share. Strips of whole output rows when the whole input fits the
  // device, squares otherwise. Strips hold at most the tile pixel budget: an output larger than that is cut
  // into strips that overlap by a border of a few texels of the coarsest painting level, and each strip
  // gives only its inner rows.
  struct sHighResolutionTiling {
    QV::Math::CIVector2<int> size{0, 0};
    int border = 0;
  };
  sHighResolutionTiling HighResolutionTiling(int inputWidth, int inputHeight, int regionWidth, int regionHeight,
                                             int regionX, int regionY, int outputWidth, int outputHeight) const;
  // The tile width and height alone.
  QV::Math::CIVector2<int> HighResolutionTileSize(int inputWidth, int inputHeight, int regionWidth,
                                                  int regionHeight, int regionX, int regionY, int outputWidth,
                                                  int outputHeight) const;
  // The most output pixels one tile paints: the painting's textures at that size stay within
  // kTileTextureBudget bytes.
  static constexpr std::uint64_t kTileTextureBudget = std::uint64_t(512) << 20;
  std::uint64_t TilePixelBudget() const;
  // The inner rectangles (x, y, width, height) of the tiles of the last DrawHighResolution, in the order
  // they were rendered.
  const std::vector<QV::Math::CIVector4<int>>& LastHighResolutionTiles() const { return m_lastHighResolutionTiles; }
  // The memory a high-resolution render of these sizes needs at its peak, in bytes: the output block (when
  // it is heap memory), the input, the copy of the view's input frame, and for the largest tile its input
  // and read-back copies and the painting's textures at the tile's size.
  std::uint64_t HighResolutionMemory(int inputWidth, int inputHeight, int regionWidth, int regionHeight, int regionX,
                                     int regionY, int outputWidth, int outputHeight) const;
  // Why a high-resolution render of these sizes cannot be made, or empty when it can: an input or output
  // of more pixels than the picture cap (kImageMaximumPixelCount), or more memory than the machine has
  // available. DrawHighResolution asks this before it does anything else; callers ask it before they
  // prepare an input that large.
  std::string HighResolutionRefusal(int inputWidth, int inputHeight, int regionWidth, int regionHeight, int regionX,
                                    int regionY, int outputWidth, int outputHeight) const;
  // The memory the machine has available now (MemAvailable), or the test's figure; 0 when unknown.
  std::uint64_t AvailableMemory() const;
  // Tests: stands in for the machine's available memory when above 0.
  void SetAvailableMemoryForTesting(std::uint64_t bytes) { m_availableMemoryForTesting = bytes; }
  // Tests: caps the tile size (and stands in for the device's largest texture) when above 0.
  void SetMaximumTileSizeForTesting(int size) { m_maximumTileSizeForTesting = size > 0 ? size : 0; }
  // Tests: stands in for the tile pixel budget when above 0.
  void SetTilePixelBudgetForTesting(std::uint64_t pixels) { m_tilePixelBudgetForTesting = pixels; }
  void SetUseMemoryMappedOutput(bool use) { m_useMemoryMappedOutput = use; }
  // The view's filter scale for full-resolution output (1 otherwise); values below 1 or not finite give 1.
  void SetFilterScale(float scale) { m_filterScale = scale > 1.0f && scale <= 3.4e38f ? scale : 1.0f; }
  float FilterScale() const { return m_filterScale; }
  bool UseMemoryMappedOutput() const { return m_useMemoryMappedOutput; }
  const QV::Math::CIVector2<int>& TiledOutputSize() const { return m_tiledOutputSize; }

private:
  // The unstyled high-resolution output: the region of the input resampled into output (blue, green, red,
  // opaque alpha rows of outputWidth pixels). False, with a log line, when it could not be made.
  bool DrawUnstyledRegion(const std::uint8_t* source, int inputWidth, int regionWidth, int regionHeight, int regionX,
                          int regionY, int outputWidth, int outputHeight, int pixelLayout, std::uint8_t* output);
  // The device's largest texture side as the tiled output sees it (the test cap when set).
  int HighResolutionDeviceMaximum() const;
  void UpdateTextureRepeatFactors(int outputWidth, int outputHeight);
  // tileOutput is the tile's output rectangle; textureRect its normalised rectangle (bottom-left origin).
  void SetTileUniforms(const QV::Math::CIVector4<int>& tileOutput, const QV::Math::CVector4<float>& textureRect,
                       int outputWidth, int outputHeight, std::size_t tileCount);
  void ResetTileUniforms();
  // The steps of a tiled render (DrawHighResolution).
  struct sTiledRender;
  // Keeps the view's input frame and its pixels for LeaveTiledSetUp; false when there is none.
  bool SaveInputFrame(QV::Graphics::IDevice* device);
  // Shader set 1, no zoom, the off-screen target and the tiled output's texture repeats; answers the zoom
  // to give back.
  float EnterTiledSetUp(int outputWidth, int outputHeight);
  // The view set-up again, with the kept input frame when there is one.
  void LeaveTiledSetUp(float savedZoom, bool savedFrame);
  // Deletes the input frame and the working textures the tiles were painted with, and empties the pool.
  void ReleaseTileTextures(QV::Graphics::IDevice* device);
  // Renders one tile of the job, then reads its inner rectangle into the job's output.
  void RenderTile(sTiledRender& job, const QV::Shaders::sTile& tile);
  void PlaceTile(QV::Graphics::IDevice* device, sTiledRender& job, const QV::Shaders::sTile& tile);

  // The input frame current before a tiled render, with a copy of its pixels, set again afterwards.
  struct sSavedInputFrame {
    // The frame as SetImage takes it again; its pixels point into pixels when it is set.
    sImageRequest image;
    std::vector<std::uint8_t> pixels;
  };
  sSavedInputFrame m_savedInputFrame;
  int m_maximumTileSizeForTesting = 0;
  std::uint64_t m_tilePixelBudgetForTesting = 0;
  std::uint64_t m_availableMemoryForTesting = 0;
  std::vector<QV::Math::CIVector4<int>> m_lastHighResolutionTiles;
  // --- Recording ---
public:
  // Starts recording the painting as it renders into a movie of the working size (frames turned for
  // orientation 0 to 3 and mirrored as the recording switches say), with a mono audio track when audio is
  // set. False, with nothing changed, while another recording runs, without an image, or when the movie
  // cannot be started.
  bool StartRealTimeRecording(int orientation, bool audio);
  // Stops the real-time recording and answers the movie's path (empty when none was running). The movie
  // stays until the next recording starts or the controller goes.
  std::string StopRealTimeRecording();
  // Hands interleaved float samples to the recording's audio track while a real-time recording runs.
  void RecordAudio(const float* samples, int frameCount, int channels, int sampleRate, CMTime time);
  // The size the next recording is written at (zero: the frames' own size), turned to the frames.
  void SetVideoOutputSize(double width, double height);
  // Hands the frame just rendered into the output-frame ring on: to the real-time recorder in real-time
  // recording, into the waiting caller's buffer in movie-asset recording. False when no recording takes
  // frames.
  bool DeliverRecordedFrame();
  // Movie-asset recording: a movie painted frame by frame for a movie writer that asks for each frame.
  // Begin and end answer false when the controller is not in the state they leave.
  bool BeginAssetRecording();
  bool EndAssetRecording();
  // Renders one frame of the movie (pixels null: one of the frames still in the ring) into the caller's
  // BGRA buffer and sets *bufferTime to its time. False when no new frame was delivered.
  bool RenderAssetFrame(int inputWidth, int inputHeight, int regionWidth, int regionHeight, int regionX, int regionY,
                        int outputWidth, int outputHeight, int scaledWidth, int scaledHeight, int orientation,
                        int cameraViewportOrientation, const void* pixels, CMTime pixelTime, long bytesPerRow,
                        void* buffer, CMTime* bufferTime);
  // RenderAssetFrame's arguments as named fields (the camera viewport orientation is not used).
  struct sAssetFrameRequest {
    int inputWidth = 0;
    int inputHeight = 0;
    int regionWidth = 0;
    int regionHeight = 0;
    int regionX = 0;
    int regionY = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    int scaledWidth = 0;
    int scaledHeight = 0;
    int orientation = 0;
    int cameraViewportOrientation = 0;
    const void* pixels = nullptr;
    CMTime pixelTime = CMTime::Invalid();
    long bytesPerRow = 0;
    void* buffer = nullptr;
    CMTime* bufferTime = nullptr;
  };
  bool RenderAssetFrame(const sAssetFrameRequest& request);
  // The time of the output frame the recorder reads (three frames behind the newest), raw or smoothed
  // over its neighbours.
  CMTime OutputFrameTime(bool smoothed) const;
  // Copies the output frame the recorder reads (the ring entry after the newest while the ring is in use,
  // else the output texture) into buffer as BGRA rows bytesPerRow apart. False, logged, when the frame is
  // not width x height or the rows cannot hold it.
  bool CopyRecordingFrame(void* buffer, long bytesPerRow, int width, int height);
  // Makes the ring of output-frame textures for a recording in mode (rendered and wanted sizes), and tears
  // it down again.
  void SetUpRecordingFrames(int mode, int renderedWidth, int renderedHeight, int wantedWidth, int wantedHeight);
  void EndRecordingFrames();
  QV::Graphics::ITexture2D* OutputFrameTexture(int index) const {
    return m_outputFrameTextures[static_cast<std::size_t>(index)];
  }
  QV::Graphics::ITexture2D* ScaledOutputTexture() const { return m_scaledOutputTexture; }

private:
  // Nothing asked for a new painting since the last one, which is still in the output texture of a recording.
  bool LastPaintingStands() const;
  // Whether the movie frame's picture and geometry are the last frame's again; keeps them for the next.
  bool KeepAssetFramePicture(const sAssetFrameRequest& request);

  friend class QVFramebufferFrame;
  // The caller's buffer and time of the movie-asset frame being rendered (not owned).
  void* m_recordingBuffer = nullptr;
  CMTime* m_recordingBufferTime = nullptr;
  // The real-time recorder and its frame source (made by the first recording, owned).
  struct sRealTimeRecorder {
    struct sObjects;
    sObjects* objects = nullptr;
    sRealTimeRecorder() = default;
    sRealTimeRecorder(const sRealTimeRecorder&) = delete;
    sRealTimeRecorder& operator=(const sRealTimeRecorder&) = delete;
    ~sRealTimeRecorder();
  };
  sRealTimeRecorder m_realTimeRecorder;
  QV::Math::CVector2<double> m_videoOutputSize{0.0, 0.0};
  // --- Colour and transparency programs ---
public:
  // As ColorPrograms::BuildSubmask and GlobalColorExponent.
  void CreateTransparencySubmaskShader(QV::Graphics::IShaderProgram*& program, int inputs, bool alphaFirst);
  static float GlobalColorExponent(float divisor);
  // The colour-cast program of the current set for the current colour space, when its slot is empty.
  void RecreatePurpleShader();

private:
  // --- Painting layers ---
  // Where pass records go: the log, the observer, or both. m_passLog points at m_passRecords while either
  // is set and is null otherwise, so a pass only tests one pointer when nothing listens.
  struct sPassRecords {
    std::vector<sPassRecord>* log = nullptr;
    PassObserver observer;
    void push_back(sPassRecord record);
  };
  sPassRecords m_passRecords;
  sPassRecords* m_passLog = nullptr;
  // The view's filter scale for full-resolution output (1 otherwise); texture densities divide by it.
  float m_filterScale = 1.0f;

  // Paint (height map and lighting).
  float m_paintDabworkScale = 0.7f;
  std::array<int, 2> m_paintDabworkTextureId{5, 2};
  bool m_paintEnabled = false;
  bool m_paintMultitextureHeight = true;

  // Dispersion, turbulence and dry brush.
  QV::Math::CVector2<float> m_dispersionTranslate{0.0f, 0.0f};
  float m_dispersionStrength = 0.0f;
  float m_dispersionScale = 0.7f;
  QV::Math::CVector2<float> m_turbulenceTranslate{0.0f, 0.0f};
  float m_turbulenceScale = 0.7f;
  std::array<int, 2> m_turbulenceTextureId{0, 1};
  bool m_turbulenceUseFlowField = true;
  bool m_turbulenceMultitexture = false;
  QV::Math::CVector3<float> m_dryBrushConstantColor{210.0f / 255.0f, 180.0f / 255.0f, 140.0f / 255.0f};
  std::array<QV::Math::CVector2<float>, 4> m_dryBrushTranslate{};
  std::array<float, 4> m_dryBrushStrength{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<float, 4> m_dryBrushScale{0.7f, 0.7f, 0.7f, 0.7f};
  float m_dryBrushGlobalStrength = 1.0f;
  int m_dryBrushBlendMode = 1;

  // Surface (canvas).
  float m_surfaceStrength = 2.0f;
  float m_globalSurfaceStrength = 0.5f;
  float m_surfaceScale = 0.68f;
  float m_surfaceHeightScale = 0.03f;
  bool m_surfaceUseForNormalMap = true;
  float m_surfaceStrengthMultiplier = 1.0f;
  float m_surfaceHeightScaleMultiplier = 1.0f;
  float m_surfaceShininess = 0.0f;

  // Face features.
  std::vector<QV::Math::CMatrix4<float>> m_faceFeatureTransforms;
  std::vector<QV::Math::CMatrix4<float>> m_facePartTransforms;
  FaceFeatureSource m_pendingFaceFeatures;
  QV::Math::CVector2<float> m_pendingFaceViewport;

  // The levels' strengths after the global and minimum/maximum strengths (UpdateDerivedStrengths).
  std::array<float, 4> m_effectiveStrength{0.0f, 0.0f, 0.0f, 0.0f};

  // Global and miscellaneous parameters.
  int m_normalMapLineIntegralIterations = 0;
  float m_fineMinimumStrength = 0.0f;
  float m_fineMaximumStrength = 1.0f;
  float m_globalStrength = 0.5f;
  float m_fineStrength = 0.5f;
  float m_mediumStrength = 0.8f;
  float m_coarseStrength = 1.0f;
  float m_featuresStrength = 0.8f;
  float m_stRelaxNoiseScale = 1.0f;
  float m_stScaleTauRForDetailLevelMix = 0.0f;
  int m_stReferenceSize = 0;
  bool m_stSmooth = true;
  bool m_stScaleTauRForDetailLevel = true;
  bool m_stScaleTauRForFlowFieldRendering = false;
  float m_masterScale = 1.0f;
  float m_globalOriginalStrength = 0.0f;
  int m_mediumScaledImageIndex = 0;
  int m_coarseScaledImageIndex = 1;
  int m_quantizationLevels = 5;
  int m_illuminant = 1;
  int m_colorConversionIlluminant = 1;
  // Painting until the view sets every adjustment to its default.
  int m_styleMode = kStylePainting;
  bool m_styleNone = false;
  int m_colorGraphicsControllerRenderPosition = 0;
  bool m_flowFieldDilationErosion = true;
  bool m_fullErosion = true;
  bool m_quantize = false;
  bool m_purple = false;
  bool m_maskDilationErosionThenDistort = false;
  bool m_originalBlendShaderProgramBug = false;

  // Sizes handed to the shader sets.
  double m_detailScale = 1.0;
  float m_detailScaleF = 1.0f;
  int m_sizeBaseA = 4;
  int m_sizeBaseB = 2;

  // Image geometry and render state.
  sFrameGeometry m_frameGeometry;
  bool m_trimLastColumn = false;
  int m_orientation = 0;
  int m_inputPixelLayout = 2;
  int m_displayP3 = 0;
  QV::Math::CIVector4<int> m_fittedViewport{0, 0, 0, 0};
  QV::Math::CIVector4<int> m_viewport{0, 0, 1, 1};
  std::vector<QV::Math::CIVector2<int>> m_levelSizes;
  std::vector<QV::Math::CVector2<float>> m_levelTexelSizes;
  QV::Math::CMatrix4<float> m_inputTextureTransform;
  float m_zoomScale = 1.0f;
  QV::Math::CMatrix4<float> m_zoomTransform;
  CMTime m_inputTransformTime = CMTime::Invalid();
  float m_outputRotation = 0.0f;
  bool m_texturesDeleted = false;
  // The working sizes of the temporary textures last given to the device's pool, the latest first; 0 x 0
  // where none. A painting shown quickly at the view's size and then in full alternates between two
  // working sizes: the pool keeps both, and is emptied when a third size comes.
  std::array<QV::Math::CIVector2<int>, 2> m_pooledWorkingSizes{};
  // Records the working size whose textures go to the pool.
  void NotePooledWorkingSize(QV::Math::CIVector2<int> size);
  // Sends the frames to another target with the uniforms set again; the image set-up is renewed too
  // unless the frames went off screen until now.
  void SwitchRenderTarget(int target) {
    if (m_renderTarget != kTargetOffscreen) m_needsReconfigure = true;
    m_renderTarget = target;
    m_uniformsDirty = true;
  }
  // Empties the device's pool when its textures are of two other working sizes than this one.
  void KeepPoolForWorkingSize(QV::Graphics::IDevice* device, QV::Math::CIVector2<int> working);
  float m_imageScale = 1.0f;
  int m_currentInputFrame = 0;
  int m_maxTextureSize = 0;
  int m_renderTarget = kTargetView;
  int m_outputMode = kOutputFull;
  bool m_cacheMaskTextures = true;
  bool m_workingAtViewSize = false;
  bool m_preferViewSize = true;
  bool m_highQualitySignature = true;
  bool m_renderToPixelBuffer = false;
  bool m_needsReconfigure = false;
  bool m_needsUpdate = false;
  bool m_uniformsDirty = false;
  bool m_renderingOffscreen = false;
  bool m_useCachedTextures = true;
  bool m_useMemoryMappedOutput = false;
  bool m_directToScreenOutput = false;
  bool m_unstyledOutput = false;
  QV::Math::CIVector2<int> m_tiledOutputSize{0, 0};
  QV::Math::CVector2<float> m_surfaceTextureRepeat{0.0f, 0.0f};
  QV::Math::CVector2<float> m_brushTextureRepeat{0.0f, 0.0f};
  std::array<QV::Math::CVector2<float>, 4> m_dryBrushTextureRepeat{};
  QV::Math::CVector2<float> m_dispersionTextureRepeat{0.0f, 0.0f};
  QV::Math::CVector2<float> m_turbulenceTextureRepeat{0.0f, 0.0f};
  QV::Math::CVector2<float> m_noiseTextureRepeat{0.0f, 0.0f};
  // The current tile's origin in the output, in pixels from its bottom-left corner; (0, 0) outside a tiled
  // output. The stipple passes, whose noise scale changes from level to level, translate by it.
  QV::Math::CVector2<float> m_tileOrigin{0.0f, 0.0f};
  ProgressBlock m_progressBlock;

  // Recording state.
  int m_recordingMode = kRecordingIdle;
  std::array<CMTime, 6> m_frameTimes{};
  CMTime m_recordingStartTime = CMTime::Invalid();
  CMTime m_lastRecordedTime = CMTime::Invalid();
  float m_savedZoomScale = 1.0f;
  // The output mode before a movie's frames were painted (as images), given back when they are done.
  int m_savedOutputMode = kOutputFull;
  int m_frameIndex = -1;
  int m_readFrameIndex = -1;
  int m_framesToSkip = 0;
  // A movie frame without a picture of its own, or with the last one's picture again, asked for while
  // nothing has changed since the last painting: that painting, still in the output texture, is recorded
  // again instead of being painted anew.
  bool m_repeatLastPainting = false;
  // The picture of the last movie frame handed in, and its geometry, to tell the same picture again.
  std::vector<std::uint8_t> m_lastAssetFramePicture;
  std::array<int, 9> m_lastAssetFrameGeometry{};
  // How the movie being painted shows upright (an EImageOrientation): its frames are painted as stored, and
  // the view turns what it shows of them by this, so that a phone's portrait movie is not squeezed into the
  // stored landscape shape while it is painted.
  int m_assetFrameShownOrientation = 0;
  bool m_outputFrameReady = false;
  std::array<QV::Graphics::ITexture2D*, 4> m_outputFrameTextures{};
  QV::Graphics::ITexture2D* m_scaledOutputTexture = nullptr;
  int m_assetRecordingActive = 0;
  std::int64_t m_recordingBytesPerRow = 0;
  int m_recordingFrameInterval = 0;
  bool m_recordingMirrored = true;
  bool m_recordingRotated = false;
  QV::Foundation::CFrameRate m_frameRate;
  CMTime m_savedInputFrameTime = CMTime::Invalid();

  // Owned objects and GPU resources. The shader sets come before every stage that attaches to them.
  CShaderSets m_shaderSets;
  std::array<sMaskLevel, 4> m_maskLevels;
  CTransparencyMask m_transparencyMask;
  QV::Math::CVector3<float> m_savedVignetteColor{0.0f, 0.0f, 0.0f};
  QV::Math::CVector3<float> m_transparentVignetteColor{30.0f / 255.0f, 30.0f / 255.0f, 30.0f / 255.0f};
  bool m_transparentVignette = false;
  std::array<QV::Shaders::CColorAdjustments, 2> m_colorAdjustments;

  std::array<sInputFrame, 3> m_inputFrames{};
  // The ring was made anew and no image has been set into it yet: the next one goes into its first frame.
  bool m_inputRingStarts = false;
  QV::Graphics::ITexture2D* m_outputTexture = nullptr;
  // The flow fields drawn in the current render and not overwritten since, one per texture, so that a field
  // asked for again (the normal map's, say) is not made twice. Emptied where a render starts its flow
  // fields and whenever something else writes into a flow-field texture.
  struct sFlowFieldMade {
    int sourceIndex = 0;
    int targetIndex = 0;
    bool smooth = false;
    bool relax = false;
    bool perturb = false;
    QV::Math::CVector2<float> noiseScale;
    float relaxNoiseScale = 0.0f;
    const QV::Graphics::ITexture2D* source = nullptr;
    const QV::Graphics::ITexture2D* target = nullptr;
    bool operator==(const sFlowFieldMade&) const = default;
  };
  std::vector<sFlowFieldMade> m_flowFieldsMade;
  std::array<QV::Graphics::ITexture2D*, 5> m_levelTextures{};
  std::array<QV::Graphics::ITexture2D*, 5> m_flowFieldTextures{};
  std::array<QV::Graphics::ITexture2D*, 4> m_downsampleTextures{};
  // The texels the flow-field dilation and erosion taps land on (StepDilationErosion), per level index.
  std::array<QV::Graphics::ITexture2D*, 5> m_flowTapOffsetsTextures{};
  sPaintingResults m_paintingResults;
  QV::Graphics::ITexture2D* m_surfaceTexture = nullptr;
  QV::Graphics::ITexture2D* m_noiseTexture = nullptr;
  QV::Graphics::ITexture2D* m_dryBrushTexture = nullptr;
  QV::Graphics::ITexture2D* m_dispersionTexture = nullptr;
  std::array<QV::Graphics::ITexture2D*, 3> m_turbulenceTextures{};
  // The mean of each turbulence texture, which the scattered read of the plain turbulence keeps.
  std::array<float, 3> m_turbulenceTextureMeans{0.5f, 0.5f, 0.5f};
  QV::Graphics::ITexture2D* m_featureMaskTexture = nullptr;
  std::array<QV::Graphics::ITexture2D*, 9> m_brushTextures{};
  QV::Graphics::IVertexBuffer* m_quadVertexBuffer = nullptr;
  QV::Graphics::IVertexArrayObject* m_quadVertexArray = nullptr;
  ColorGraphicsController* m_colorGraphicsController = nullptr;
  BasicColorGraphicsController* m_basicColorGraphicsController = nullptr;
  StrokeGraphicsController* m_strokeGraphicsController = nullptr;
  std::vector<std::vector<QV::Graphics::ITexture2D*>> m_textureLists;
  std::vector<std::vector<QV::Graphics::ITexture2D*>> m_temporaryTextureLists;
  // The first texture of the output pair written last (index into m_textureLists[0]).
  int m_lastOutput = 1;
  // The program sets of the stages that own them.
  LayerPrograms* m_layerPrograms = nullptr;
  SurfacePrograms* m_surfacePrograms = nullptr;
  ColorPrograms* m_colorPrograms = nullptr;
  SmoothingPrograms* m_smoothingPrograms = nullptr;
  FlowFieldPrograms* m_flowFieldPrograms = nullptr;
  MaskPrograms* m_maskPrograms = nullptr;
  // The stages whose own textures the controller's texture operations make and delete, and whose own
  // parameters the adjustment rules store into.
  LayersStage* m_layersStage = nullptr;
  ReliefStage* m_reliefStage = nullptr;
  ResultStage* m_resultStage = nullptr;
  // The painting's stages, in the order RenderPainting walks them.
  std::vector<std::unique_ptr<PaintingStage>> m_paintingStages;

  // --- Reduced redraws (PigmoraGraphicsControllerReducedRedraw.cpp) ---
  // The reduced copies of what a cached redraw reads, their size and the generation of the working
  // textures they were made from, with the output pair and the halfway textures of their size.
  struct sReducedCopies {
    QV::Math::CIVector2<int> size{0, 0};
    std::uint64_t generation = 0;
    QV::Graphics::ITexture2D* painting = nullptr;
    QV::Graphics::ITexture2D* normals = nullptr;
    QV::Graphics::ITexture2D* image = nullptr;
    QV::Graphics::ITexture2D* layer = nullptr;
    QV::Graphics::ITexture2D* flowField = nullptr;
    // What a reduction passes through at twice the reduced size: a colour texture and a field texture.
    std::array<QV::Graphics::ITexture2D*, 2> halfway{};
    std::array<QV::Graphics::ITexture2D*, 2> output{};
    // Whether each copy (in the order of ReducedCopySteps) holds what it copies from the working textures
    // of the generation.
    std::array<bool, 5> made{};
  };
  sReducedCopies m_reducedCopies;
  // Counts the frames that may have redrawn what a cached redraw starts from (every frame but a cached
  // redraw, and every loss of the working textures); reduced copies of an older count are made again.
  std::uint64_t m_workingGeneration = 1;
  // Set when an adjustment that acts at a fine scale was set after the last render at the working size.
  bool m_fineScaleChangePending = false;
  // Makes the copies still owed, at most budget of them when budget is not negative.
  EReducedCopies MakeReducedCopies(QV::Graphics::IDevice* device, QV::Math::CIVector2<int> size, int budget);
  // The copies a reduced redraw reads now: whether each is wanted and made, what it is made from and into.
  struct sReducedCopyStep {
    bool wanted = false;
    QV::Graphics::ITexture2D* source = nullptr;
    QV::Graphics::ITexture2D* halfway = nullptr;
    QV::Graphics::ITexture2D* target = nullptr;
  };
  std::array<sReducedCopyStep, 5> ReducedCopySteps() const;
  bool ReducedRedrawPossible(int width, int height) const;
  bool ReduceInto(QV::Graphics::IDevice* device, QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* halfway,
                  QV::Graphics::ITexture2D* target);
  void DeleteReducedCopies();
};
