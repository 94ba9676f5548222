#pragma once

// What several of the painting controller's source files share: the illuminant of its programs, the texture
// templates it draws with, the pass log's name of a program slot, the level index of each mask level name,
// its brush and turbulence textures, the look-up of the current device and the sub-tile layout of its
// textured passes.

#include <array>
#include <string>
#include <string_view>

#include "app/renderer/PigmoraGraphicsController.h"
#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVRender.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"

// The device current on the calling thread; without one the line is logged and the answer is null.
inline QV::Graphics::IDevice* CurrentDeviceOrLog(std::string_view line) {
  QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (device == nullptr) QV::Foundation::CLog::Line(line);
  return device;
}

inline constexpr QV::Shaders::EIlluminant kD65 = QV::Shaders::EIlluminant::D65;

// The shader library's layout of a textured pass's sub-tile settings, the texture turned by orientation
// (1: its vertical axis follows the flow). The controller never scales about the middle of the image.
inline QV::Shaders::sSubTileLayout SubTileLayout(const PigmoraGraphicsController::sSubTilesSettings& settings,
                                                 int orientation, bool halfTileOffset) {
  return {.subTiles = static_cast<float>(settings.count),
          .scaleMethod = static_cast<QV::Shaders::ESubTilesScaleMethod>(settings.scaleMethod),
          .orientation = orientation,
          .centerScale = false,
          .alphaMethod = static_cast<QV::Shaders::ESubTilesAlphaMethod>(settings.alphaMethod),
          .alphaExponent = settings.alphaExponent,
          .halfTileOffset = halfTileOffset};
}

inline const QV::Graphics::CTextureTemplate& Linear() { return QV::Shaders::CRender::LinearTemplate(); }
inline const QV::Graphics::CTextureTemplate& Nearest() { return QV::Shaders::CRender::NearestTemplate(); }
// Linear filtering without mipmaps, the texture repeated both ways.
inline const QV::Graphics::CTextureTemplate& Repeat() {
  using QV::Graphics::CTextureTemplate;
  using QV::Graphics::ETextureMinMagFilter;
  using QV::Graphics::ETextureMipFilter;
  using QV::Graphics::ETextureWrap;
  static const CTextureTemplate repeat(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear,
                                       ETextureMipFilter::None, ETextureWrap::Repeat, ETextureWrap::Repeat);
  return repeat;
}

// The name a pass of the slot's program has in the pass log.
inline std::string SlotPassName(EProgramSlot slot, int index = 0) {
  return PigmoraShaderSets::SlotName(PigmoraShaderSets::Position(slot, index));
}

// The level index of each entry of s_maskLevels (Features, Fine, Medium, Coarse).
inline constexpr std::array<int, 4> kMaskLevelIndex{PigmoraGraphicsController::kFeatures,
                                                    PigmoraGraphicsController::kFine,
                                                    PigmoraGraphicsController::kMedium,
                                                    PigmoraGraphicsController::kCoarse};

// The file names of the brush and turbulence textures, indexed by their adjustments' values.
inline constexpr std::array<const char*, 9> kBrushTextureNames{"dabwork.png",
                                                               "dabwork1.png",
                                                               "dabwork2.png",
                                                               "dabwork_HEdge_VEdge.png",
                                                               "dabwork_HEdge_VEdge_pattern_g75.png",
                                                               "dabworkRebased.png",
                                                               "dabworkImpasto.png",
                                                               "dabworkOrvenne.png",
                                                               "dabworkNumbers.png"};
inline constexpr std::array<const char*, 3> kTurbulenceTextureNames{"turbulence.png", "turbulence1.png",
                                                                    "turbulencePerlin.png"};
