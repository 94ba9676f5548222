// The paint surface programs (PigmoraSurfacePrograms.h), and the controller's operations that hand over to
// them.

#include <algorithm>
#include <string>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraProgramText.h"
#include "app/renderer/PigmoraSurfacePrograms.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"

using QV::Shaders::EDryBrushBlendMode;
using QV::Shaders::ESubTilesMixMethod;

namespace {

// The height-map generator's eigenvector normalisation: never used by the controller.
constexpr bool kNormalizeEigenvector = false;

// The Scharr derivative weights of the normal map: diagonal and axial neighbours.
constexpr float kScharrDiagonal = 0.183f;
constexpr float kScharrAxial = 0.634f;

// Offsets of the normal map's nine coordinates from the quad position, in texels (vTexture0 ... vTexture8).
constexpr int kNormalMapOffsets[9][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0, 0}};

// Pure addition of colour and alpha.
sBlending Additive() { return PigmoraProgramText::AddBlending(EBlendFunctionSeparateSource::One, EBlendFunctionSeparateDestination::One, EBlendFunctionSeparateSource::One, EBlendFunctionSeparateDestination::One); }

// The offset of one coordinate as GLSL, in terms of the texel size d: "vec2(d.x, -d.y)".
std::string OffsetText(int k, const char* d) {
  auto component = [d](int sign, const char* axis) -> std::string {
    if (sign == 0) return "0.0";
    return std::string(sign < 0 ? "-" : "") + d + "." + axis;
  };
  return "vec2(" + component(kNormalMapOffsets[k][0], "x") + ", " + component(kNormalMapOffsets[k][1], "y") + ")";
}

// The statement declaring name as the Scharr derivative (d/dx, d/dy) of the eight neighbours whose values
// sample(K) names, K = 0 ... 7, laid out as kNormalMapOffsets.
template <typename Sample>
CSource Derivative(const char* name, Sample sample) {
  CSource text;
  text << "    vec2 " << name << " = vec2(" << kScharrDiagonal << " * (" << sample(0) << " + " << sample(1) << " - "
       << sample(2) << " - " << sample(3) << ") + " << kScharrAxial << " * (" << sample(4) << " - " << sample(5)
       << "),\n        " << kScharrDiagonal << " * (" << sample(2) << " + " << sample(0) << " - " << sample(3)
       << " - " << sample(1) << ") + " << kScharrAxial << " * (" << sample(6) << " - " << sample(7) << "));\n";
  return text;
}

}  // namespace

PigmoraGraphicsController::SurfacePrograms::SurfacePrograms(PigmoraGraphicsController& controller)
    : PigmoraOwnedProgramSlots(controller.m_shaderSets, kFirstFamily, kLastFamily), m_controller(controller) {}

CVector2<float> PigmoraGraphicsController::SurfacePrograms::ShininessCutoffBounds(float cutoff) {
  return CVector2<float>(std::max(cutoff - 0.025f, 0.0f), std::min(cutoff + 0.025f, 1.0f));
}

void PigmoraGraphicsController::SurfacePrograms::BuildHeightMaps() {
  const PigmoraGraphicsController& c = m_controller;
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::CreateHeightMapShaders: no current device; nothing built");
  if (device == nullptr) return;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();

  // Each generator returns at once for a filled slot, so only what is missing is made: the plain programs
  // and those that also blend with the flat stroke texture, one per layer channel. Every sub-tile reads the
  // stroke texture at its own random offset, so that even strokes all running one way do not repeat with it.
  const sSubTilesSettings& paint = m_parameters.paintSubTiles;
  for (int layer = 0; layer < 3; ++layer) {
    for (const bool flat : {false, true}) {
      const EProgramSlot family = flat ? EProgramSlot::HeightMapSecond : EProgramSlot::HeightMap;
      CShaderPrograms::CreateDabworkHeightMapShader(
          Slot(family, layer).ShaderProgram(),
          {.mixMethod = static_cast<ESubTilesMixMethod>(paint.mixMethod),
           .withFlatTexture = flat,
           .tiles = SubTileLayout(paint, paint.scaleArgument, m_parameters.fixSubTileCenterBug),
           .channel = layer,
           .varyingLimit = maxVaryings,
           .precision = P,
           .normalizeEigenvector = kNormalizeEigenvector,
           .randomOffset = true});
    }
  }

  IShaderProgram*& surfaceMask = Slot(EProgramSlot::SurfaceMask).ShaderProgram();
  if (surfaceMask == nullptr) {
    // The canvas left uncovered by the layer drawn: 1 - its alpha, added into the target's alpha.
    CShaderSource vertex, fragment;
    auto& v = *vertex.m_source;
    v.Header() << CShaderPrograms::VertexShaderHeader(P, true);
    v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform vec2 uTextureScale;\nuniform vec2 "
                    "uTextureTranslate;\n";
    v.In() << CShaderPrograms::VertexShaderInputQualifier(0, "vec2", "vaPosition");
    v.Out() << CShaderPrograms::ShaderVaryingTextureDefinition(1, true, false, maxVaryings);
    v.Main() << "\nvoid main()\n{\n"
                "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
                "    vTexture0 = uTextureScale * vaPosition + uTextureTranslate;\n}\n";
    auto& f = *fragment.m_source;
    PigmoraProgramText::WriteFragmentHeader(fragment, P);
    f.Uniforms() << "uniform lowp sampler2D img0;\n";
    PigmoraProgramText::DeclareCoordinates(fragment, 1, maxVaryings);
    f.Main() << "\nvoid main()\n{\n    float a = " << device->FragmentShaderTextureCall("0") << "vTexture0).a;\n    "
             << CShaderPrograms::FragmentShaderOutput() << " = vec4(0.0, 0.0, 0.0, 1.0 - a);\n}\n";
    if (CShaderPrograms::StoreShaderProgram(surfaceMask, vertex, fragment, "PigmoraGraphicsController surface mask")) {
      surfaceMask->Uniform2f("uTextureScale", CVector2<float>(1.0f, 1.0f));
      surfaceMask->Uniform2f("uTextureTranslate", CVector2<float>(0.0f, 0.0f));
      surfaceMask->Blending(Additive());
    }
  }

  BuildNormalMap(Slot(EProgramSlot::NormalMap).ShaderProgram(), m_parameters.impasto, m_parameters.impastoCoversSurface);

  // On every call; the slots skip programs that do not exist.
  const CVector2<float> origin(0.0f, 0.0f);
  for (int layer = 0; layer < 3; ++layer) {
    Slot(EProgramSlot::HeightMap, layer).Uniform2f("uTextureTranslate", origin);
    Slot(EProgramSlot::HeightMapSecond, layer).Uniform2f("uTextureTranslate", origin);
  }
  Slot(EProgramSlot::SurfaceMask).Uniform2f("uTextureTranslate", origin);
  PigmoraShaderSetsShaderProgram& normalMap = Slot(EProgramSlot::NormalMap);
  normalMap.Uniform4f("uLayerPaintHeightScale",
                      CVector4<float>(m_parameters.layerPaintHeightScale[0], m_parameters.layerPaintHeightScale[1],
                                      m_parameters.layerPaintHeightScale[2], m_parameters.layerPaintHeightScale[3]));
  normalMap.Uniform1f("uGlobalHeightScale", m_parameters.globalHeightScale);
}

void PigmoraGraphicsController::SurfacePrograms::BuildNormalMap(IShaderProgram*& program, bool impasto,
                                                                bool impastoCoversSurface) {
  const PigmoraGraphicsController& c = m_controller;
  if (program != nullptr) return;
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::CreateNormalMapShader: no current device; no program");
  if (device == nullptr) return;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();
  // The coordinates that travel as varyings (vTexture0 always does); the fragment stage computes the
  // others from vTexture0 and the texel size.
  const int varyings = std::clamp(maxVaryings, 1, 9);

  CShaderSource vertex, fragment;
  auto& v = *vertex.m_source;
  v.Header() << CShaderPrograms::VertexShaderHeader(P, true);
  v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform vec2 uInvTextureDimensions;\n";
  v.In() << CShaderPrograms::VertexShaderInputQualifier(0, "vec2", "vaPosition");
  v.Out() << CShaderPrograms::ShaderVaryingTextureDefinition(9, true, false, maxVaryings);
  v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n";
  for (int k = 0; k < varyings; ++k)
    v.Main() << "    vTexture" << k << " = vaPosition + " << OffsetText(k, "uInvTextureDimensions") << ";\n";
  v.Main() << "}\n";

  auto& f = *fragment.m_source;
  PigmoraProgramText::WriteFragmentHeader(fragment, P);
  f.Uniforms() << "uniform lowp sampler2D img0;\nuniform lowp sampler2D img1;\nuniform lowp sampler2D img2;\n"
                  "uniform lowp sampler2D img3;\nuniform vec4 uLayerPaintHeightScale;\nuniform vec4 "
                  "uLayerPaintStrength;\nuniform float uPaintHeightScale;\nuniform float uSurfaceHeightScale;\n"
                  "uniform float uGlobalHeightScale;\n"
               << CShaderPrograms::ShaderVaryingTextureDefinitionUniform(9, true, maxVaryings);
  f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(9, true, true, maxVaryings);

  // mystery weighs each layer's height by its coverage; without impasto a coarser layer keeps only what
  // the finer layers leave uncovered.
  auto& pre = f.PreMain();
  pre << "\nfloat myDot(vec3 a, vec3 b)\n{\n    return dot(a, b);\n}\n"
         "\nvec3 mystery(vec3 blm, vec3 layerPaintHeightScale)\n{\n";
  if (impasto) {
    pre << "    vec3 m = blm;\n";
  } else {
    pre << "    float k0 = blm.b * (1.0 - blm.g);\n"
           "    float k1 = 1.0 - blm.r;\n"
           "    vec3 m = vec3(blm.r, k1 * blm.g, k1 * k0);\n";
  }
  pre << "    return m * layerPaintHeightScale;\n}\n";

  auto& m = f.Main();
  m << "\nvoid main()\n{\n";
  if (varyings < 9) {
    m << "    vec2 center = vTexture0 - " << OffsetText(0, "uInvTextureDimensions") << ";\n";
    for (int k = varyings; k < 9; ++k)
      m << "    vec2 vTexture" << k << " = center + " << OffsetText(k, "uInvTextureDimensions") << ";\n";
  }
  const std::string read0 = device->FragmentShaderTextureCall("0");
  const std::string read1 = device->FragmentShaderTextureCall("1");
  const std::string read2 = device->FragmentShaderTextureCall("2");
  const std::string read3 = device->FragmentShaderTextureCall("3");
  for (int k = 0; k < 8; ++k) m << "    vec4 h" << k << " = " << read0 << "vTexture" << k << ");\n";
  m << "    vec3 blm = " << read1 << "vTexture8).rgb;\n"
    << "    float bl = " << read2 << "vTexture8).a;\n";
  for (int k = 0; k < 8; ++k) m << "    float sh" << k << " = " << read3 << "vTexture" << k << ").g;\n";
  m << "    vec2 smh = " << read3 << "vTexture8).rg;\n"
    << "    blm *= uLayerPaintStrength.rgb;\n"
    << "    vec3 m = mystery(blm, uLayerPaintHeightScale.rgb);\n";
  for (int k = 0; k < 8; ++k) m << "    h" << k << ".b = myDot(m, h" << k << ".rgb);\n";
  m << "    vec3 mSig = mystery(uLayerPaintStrength.rgb, uLayerPaintHeightScale.rgb);\n"
    << "    float abc = uLayerPaintHeightScale.a * (mSig.x + mSig.y + mSig.z);\n";
  for (int k = 0; k < 8; ++k) m << "    sh" << k << " *= abc;\n";
  m << Derivative("s", [](int k) { return "h" + std::to_string(k) + ".b"; })
    << "    s *= pow(bl, " << 0.3f << ") * uPaintHeightScale;\n"
    << Derivative("sSignature", [](int k) { return "sh" + std::to_string(k); })
    << "    s = mix(s, sSignature, smh.r * uLayerPaintStrength.a);\n"
    << Derivative("sSurface", [](int k) { return "h" + std::to_string(k) + ".a"; });
  if (impasto && impastoCoversSurface)
    m << "    s += ((1.0 - min(blm.r + blm.g + blm.b, 1.0)) * uSurfaceHeightScale) * sSurface;\n";
  else
    m << "    s += uSurfaceHeightScale * sSurface;\n";
  // A flat texel under a global height of 0 has no direction to normalise; it faces the viewer.
  m << "    vec3 slope = vec3(s, uGlobalHeightScale);\n"
    << "    vec3 n = dot(slope, slope) > 0.0 ? normalize(slope) : vec3(0.0, 0.0, 1.0);\n"
    << "    n = 0.5 * n + 0.5;\n"
    << "    " << CShaderPrograms::FragmentShaderOutput() << " = vec4(n, max(bl, smh.r));\n}\n";

  if (!CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "PigmoraGraphicsController normal map")) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform4f("uLayerPaintHeightScale", CVector4<float>(1.0f, 1.0f, 1.0f, 1.0f / 3.0f));
  program->Uniform4f("uLayerPaintStrength", CVector4<float>(1.0f, 1.0f, 1.0f, 0.9f));
  program->Uniform1f("uPaintHeightScale", 1.0f);
  program->Uniform1f("uSurfaceHeightScale", 1.0f);
  program->Uniform1f("uGlobalHeightScale", 1.0f);
}

void PigmoraGraphicsController::SurfacePrograms::BuildLighting() {
  const PigmoraGraphicsController& c = m_controller;
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::CreatePaintLightingShaders: no current device; nothing built");
  if (device == nullptr) return;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();

  IShaderProgram*& lighting = Slot(EProgramSlot::PaintLighting).ShaderProgram();
  if (lighting == nullptr) {
    CShaderSource vertex, fragment;
    auto& f = PigmoraProgramText::OpenOneCoordinatePass(
        vertex, fragment, P, maxVaryings,
        "uniform lowp sampler2D img0;\nuniform lowp sampler2D img1;\nuniform vec4 uLightDirection;\n"
        "uniform float uAmbientLight;\nuniform float uDiffuseLight;\nuniform float uShininessMaterial;\n"
        "uniform float uShininessSurface;\nuniform float uShininess;\n");
    auto& m = f.Main();
    m << "\nvoid main()\n{\n"
      << "    vec3 c = " << device->FragmentShaderTextureCall("0") << "vTexture0).rgb;\n"
      << "    vec4 n = " << device->FragmentShaderTextureCall("1") << "vTexture0);\n"
      << "    n.xyz = 2.0 * n.xyz - 1.0;\n"
         "    float theDot = uDiffuseLight * dot(n.xyz, uLightDirection.xyz);\n"
         "    float diffuse = max(0.0, theDot);\n"
         "    float specular = 0.0;\n"
         "    if (theDot > 0.0)\n    {\n"
         "        vec3 r = reflect(-uLightDirection.xyz, n.xyz);\n"
         "        float anotherDot = max(r.z, 0.0);\n";
    // Paint below the cutoff shines as the canvas does.
    if (m_parameters.shininessCutoff > 0.0f) {
      const CVector2<float> bounds = ShininessCutoffBounds(m_parameters.shininessCutoff);
      m << "        n.a *= smoothstep(" << bounds.x << ", " << bounds.y << ", n.a);\n";
    }
    // pow(0, y) is undefined for y <= 0: a reflection that misses the viewer gives no highlight at all.
    m << "        float shininess = (1.0 - n.a) * uShininessSurface + n.a * uShininessMaterial;\n"
         "        specular = anotherDot > 0.0 ? shininess * pow(anotherDot, uShininess) : 0.0;\n"
         "    }\n"
         "    c = c * min(uAmbientLight + diffuse, 1.0) + specular;\n"
      << "    " << CShaderPrograms::FragmentShaderOutput() << " = vec4(c, 1.0);\n}\n";
    CShaderPrograms::StoreShaderProgram(lighting, vertex, fragment, "PigmoraGraphicsController paint lighting");
  }

  // Plain, with the image's alpha, and with the image's alpha kept; each sub-tile at its own random offset.
  static constexpr bool kAlphaFlags[3][2] = {{false, false}, {true, false}, {true, true}};
  const sSubTilesSettings& dry = m_parameters.dryBrushSubTiles;
  const bool fixSubTileCenter = m_parameters.fixSubTileCenterBug;
  for (int i = 0; i < 3; ++i)
    CShaderPrograms::CreateDryDabworkShader(Slot(EProgramSlot::DryDabwork, i).ShaderProgram(),
                                            {.mode = static_cast<EDryBrushBlendMode>(c.m_dryBrushBlendMode),
                                             .tiles = SubTileLayout(dry, dry.scaleArgument, fixSubTileCenter),
                                             .useAlpha = kAlphaFlags[i][0],
                                             .keepAlpha = kAlphaFlags[i][1],
                                             .varyingLimit = maxVaryings,
                                             .precision = P,
                                             .randomOffset = true});

  // On every call; the slots skip programs that do not exist.
  const CVector4<float> constantColor(
      m_parameters.useSurfaceConstantColor ? m_parameters.surfaceConstantColor : c.m_dryBrushConstantColor, 0.0f);
  for (int i = 0; i < 3; ++i) {
    PigmoraShaderSetsShaderProgram& slot = Slot(EProgramSlot::DryDabwork, i);
    slot.Uniform2f("uDabworkTranslate", CVector2<float>(0.0f, 0.0f));
    // Only the blend modes that pull toward a constant colour declare it.
    if (c.m_dryBrushBlendMode < 3) slot.Uniform4f("uConstantColor", constantColor);
  }
  // A zero direction stays zero (Normalize leaves it): the painting then gets the ambient light only.
  CVector3<float> direction = m_parameters.lightDirection;
  direction.Normalize();
  PigmoraShaderSetsShaderProgram& light = Slot(EProgramSlot::PaintLighting);
  light.Uniform4f("uLightDirection", CVector4<float>(direction, 0.0f));
  light.Uniform1f("uAmbientLight", m_parameters.ambientLight);
  light.Uniform1f("uDiffuseLight", m_parameters.diffuseLight);
  light.Uniform1f("uShininessMaterial", m_parameters.shininessMaterial);
  light.Uniform1f("uShininess", m_parameters.shininess);
}

// The controller's operations on the surface programs.

PigmoraGraphicsController::SurfacePrograms& PigmoraGraphicsController::SurfaceProgramSet() const {
  return *m_surfacePrograms;
}

const CVector3<float>& PigmoraGraphicsController::SurfaceConstantColor() const {
  return m_surfacePrograms->Parameters().surfaceConstantColor;
}

CVector2<float> PigmoraGraphicsController::ShininessCutoffBounds(float cutoff) {
  return SurfacePrograms::ShininessCutoffBounds(cutoff);
}

void PigmoraGraphicsController::CreateHeightMapShaders() { m_surfacePrograms->BuildHeightMaps(); }

void PigmoraGraphicsController::CreateNormalMapShader(IShaderProgram*& program, bool impasto,
                                                      bool impastoCoversSurface) {
  m_surfacePrograms->BuildNormalMap(program, impasto, impastoCoversSurface);
}

void PigmoraGraphicsController::CreatePaintLightingShaders() { m_surfacePrograms->BuildLighting(); }
