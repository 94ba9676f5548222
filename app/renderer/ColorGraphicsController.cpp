#include "app/renderer/ColorGraphicsController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraProgramText.h"
#include "app/signature/EngineNames.h"
#include "app/utilities/AppearanceUtility.h"
#include "foundation/CImage.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"

using QV::Shaders::EHSVChangeMethod;
using QV::Shaders::EVibrancyMethod;

namespace {

// The painting thread's stage: the render queue and the selection thumbnails' thread each paint with a
// controller of their own.
thread_local ColorGraphicsController* g_instance = nullptr;

// Cells of the colour cube per axis and per tile row of the lookup table.
constexpr int kCubeSide = 64;
constexpr int kTilesPerRow = 8;

// Sampling of the colour texture and the source: no mipmaps, clamped to the edges.
const CTextureTemplate& ClampedTemplate(ETextureMinMagFilter filter) {
  return filter == ETextureMinMagFilter::Linear ? QV::Shaders::CRender::LinearTemplate()
                                                : QV::Shaders::CRender::NearestTemplate();
}

}  // namespace

ColorGraphicsController::ColorGraphicsController(QV::Graphics::IVertexArrayObject* quad) : m_vertexArray(quad) {
  SetNormal(true);
  SetUseColorTexture(false);
  SetSimplified(false);
  SetSimplificationLevel(5);
  SetPalette({tk::Color::whiteColor(), tk::Color::blue(), tk::Color::whiteColor()});
  SetStrength(1.0);
  SetSepia(false);
  SetGrayscale(false);
  SetUseHSV(false);
  g_instance = this;
}

ColorGraphicsController::~ColorGraphicsController() {
  if (g_instance == this) g_instance = nullptr;
  if (m_program == nullptr && m_colorTexture == nullptr) return;
  if (IDevice* device = IDevice::Instance()) {
    device->Delete(m_program);
    device->Delete(m_colorTexture);
  } else {
    CLog::Line("ColorGraphicsController: no current device at destruction; its program and texture are left");
  }
}

ColorGraphicsController* ColorGraphicsController::Instance() { return g_instance; }

// ---- Settings

namespace {
template <typename T>
void SetStructural(T& member, T value, bool& needsRebuild) {
  if (member == value) return;
  member = value;
  needsRebuild = true;
}
}  // namespace

void ColorGraphicsController::SetUseColorTexture(bool use) { SetStructural(m_useColorTexture, use, m_needsRebuild); }
void ColorGraphicsController::SetBlendMode(int mode) { SetStructural(m_blendMode, mode, m_needsRebuild); }
void ColorGraphicsController::SetSimplified(bool simplified) {
  SetStructural(m_simplified, simplified, m_needsRebuild);
}
void ColorGraphicsController::SetSepia(bool sepia) { SetStructural(m_sepia, sepia, m_needsRebuild); }
void ColorGraphicsController::SetGrayscale(bool grayscale) { SetStructural(m_grayscale, grayscale, m_needsRebuild); }
void ColorGraphicsController::SetUseHSV(bool use) { SetStructural(m_useHSV, use, m_needsRebuild); }
void ColorGraphicsController::SetDisplayP3(bool displayP3) {
  SetStructural(m_displayP3, displayP3, m_needsRebuild);
}

void ColorGraphicsController::SetSimplificationLevel(int level) {
  // The level divides constants of the program text: no bands would make the text unusable.
  if (level < 1) {
    CLog::Format("ColorGraphicsController::SetSimplificationLevel: %d bands is not a level; kept %d", level,
                 m_simplificationLevel);
    return;
  }
  SetStructural(m_simplificationLevel, level, m_needsRebuild);
}

void ColorGraphicsController::SetNormal(bool normal) {
  if (normal == m_normal) return;
  m_normal = normal;
  // The two modes use different programs: the old one must not draw, nor receive the other's uniforms.
  DeleteProgram();
  m_needsRebuild = true;
}

void ColorGraphicsController::SetGradientSource(int source) {
  m_mappingBlock = nullptr;
  SetStructural(m_gradientSource, source, m_needsRebuild);
}

void ColorGraphicsController::SetGradientSourceWithMappingBlock(int source, MappingBlock block) {
  m_mappingBlock = std::move(block);
  SetStructural(m_gradientSource, source, m_needsRebuild);
}

void ColorGraphicsController::SetStrength(double unitStrength) {
  if (!std::isfinite(unitStrength)) {
    CLog::Line("ColorGraphicsController::SetStrength: the strength is not a number; kept");
    return;
  }
  const double strength = 0.4 + 0.6 * unitStrength;
  if (strength == m_strength) return;
  m_strength = strength;
  if (m_program == nullptr) return;
  if (m_normal)
    UpdateNormalSaturationUniform();
  else
    m_program->Uniform1f("uStrength", static_cast<float>(m_strength));
}

double ColorGraphicsController::GetStrength() const { return (m_strength - 0.4) / 0.6; }

void ColorGraphicsController::UpdateNormalSaturationUniform() {
  if (m_program == nullptr) return;
  const double u = GetStrength();
  const double divisor = 0.6 + 0.4 * u;
  // Unit strengths below -1.5 would make the power infinite or negative; the least saturation stands in.
  const double power = divisor > 1e-3 ? 1.0 / divisor : 1e3;
  m_program->Uniform1f("uSaturation", static_cast<float>(power));
}

// ---- Palettes and lookup tables

void ColorGraphicsController::SetPalette(const Palette& colors) { BuildPalette(colors, 0, true); }

void ColorGraphicsController::SetPaletteWithOptions(const Palette& colors, int sortOrder) {
  BuildPalette(colors, sortOrder, true);
}

void ColorGraphicsController::SetPaletteSorted(const Palette& colors, bool interpolate) {
  BuildPalette(colors, 0, interpolate);
}

void ColorGraphicsController::BuildPalette(const Palette& colors, int sortOrder, bool interpolate) {
  if (m_gradientSource == kSourceLookupTable) {
    m_palette = colors;
    BuildLookupTable(colors, m_mappingBlock ? m_mappingBlock : MappingBlock(&NearestPaletteColor));
    return;
  }
  Palette ordered = colors;
  if (sortOrder == 0 || sortOrder == 1) {
    const bool ascending = sortOrder == 0;
    if (m_gradientSource == kSourceLuminance) {
      AppearanceUtility::sortColors(ordered, ascending, &AppearanceUtility::colorLuminance);
    } else if (m_gradientSource == kSourceSaturation) {
      AppearanceUtility::sortColors(ordered, ascending, &AppearanceUtility::colorSaturation);
    } else if (m_gradientSource == kSourceHue) {
      ordered = HueTable(ordered, m_blendMode);
      if (!ascending) std::reverse(ordered.begin(), ordered.end());
    }
  }
  m_palette = ordered;
  SetPaletteTexture(ordered, interpolate);
}

ColorGraphicsController::Palette ColorGraphicsController::HueTable(const Palette& colors, int blendMode) {
  struct sEntry {
    QV::Math::CVector3<float> hsb;
    int key;
  };
  std::vector<sEntry> entries;
  entries.reserve(colors.size());
  for (const tk::Color& color : colors) {
    double h = 0.0, s = 0.0, b = 0.0;
    color.getHue(&h, &s, &b, nullptr);
    const QV::Math::CVector3<float> hsb(static_cast<float>(h), static_cast<float>(s), static_cast<float>(b));
    entries.push_back({hsb, static_cast<int>(hsb.x * 255.0f + 0.5f)});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const sEntry& a, const sEntry& b) { return a.key < b.key; });
  entries.erase(std::unique(entries.begin(), entries.end(), [](const sEntry& a, const sEntry& b) { return a.key == b.key; }),
                entries.end());

  const bool takeSaturation = (blendMode & 4) != 0 || (blendMode & 8) != 0;
  const bool takeBrightness = (blendMode & 1) != 0 || (blendMode & 8) != 0;
  auto colorOf = [&](const sEntry& entry) {
    return tk::Color::hsb(entry.key / 256.0, takeSaturation ? double(entry.hsb.y) : 1.0,
                          takeBrightness ? double(entry.hsb.z) : 0.5, 1.0);
  };
  if (entries.size() <= 1) {
    Palette single;
    for (const sEntry& entry : entries) single.push_back(colorOf(entry));
    return single;
  }

  // Each slot takes the entry nearest to it around the circle of 256 keys; a midpoint goes to the entry
  // before it.
  constexpr int kSlots = 256;
  std::vector<int> slotEntry(kSlots, 0);
  auto assign = [&](int from, int to, int entry) {
    for (int slot = std::max(from, 0); slot <= std::min(to, kSlots - 1); ++slot) slotEntry[std::size_t(slot)] = entry;
  };
  const int count = static_cast<int>(entries.size());
  for (int i = 0; i + 1 < count; ++i) {
    const int a = entries[std::size_t(i)].key, b = entries[std::size_t(i + 1)].key;
    const int m = (a + b) / 2;
    assign(a, m, i);
    assign(m + 1, b, i + 1);
  }
  const int last = entries.back().key, first = entries.front().key;
  const int m = (last + first + kSlots) / 2;
  assign(last + 1, std::min(m, kSlots - 1), count - 1);
  if (m >= kSlots) {
    assign(0, m - kSlots, count - 1);
    assign(m - (kSlots - 1), first - 1, 0);
  } else {
    assign(m + 1, kSlots - 1, 0);
    assign(0, first - 1, 0);
  }

  Palette table;
  table.reserve(kSlots);
  for (int slot = 0; slot < kSlots; ++slot) table.push_back(colorOf(entries[std::size_t(slotEntry[std::size_t(slot)])]));
  return table;
}

std::vector<std::uint8_t> ColorGraphicsController::PaletteBytes(const Palette& colors) {
  std::vector<std::uint8_t> bytes(colors.size() * 4, 0);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    AppearanceUtility::getRedByte(colors[i], &bytes[4 * i + 0], &bytes[4 * i + 1], &bytes[4 * i + 2], nullptr);
    bytes[4 * i + 3] = 255;
  }
  return bytes;
}

void ColorGraphicsController::SetPaletteTexture(const Palette& colors, bool interpolate) {
  if (m_colorTexture == nullptr || colors.empty()) return;
  const std::vector<std::uint8_t> bytes = PaletteBytes(colors);
  ReplaceColorTexture(static_cast<int>(colors.size()), 1, bytes.data(),
                      ClampedTemplate(interpolate ? ETextureMinMagFilter::Linear : ETextureMinMagFilter::Nearest));
}

std::vector<std::uint8_t> ColorGraphicsController::LookupTable(const Palette& colors, const MappingBlock& block) {
  const std::vector<std::uint8_t> palette = PaletteBytes(colors);
  const int count = static_cast<int>(colors.size());
  std::uint8_t level[kCubeSide];
  for (int i = 0; i < kCubeSide; ++i) level[i] = static_cast<std::uint8_t>(int(i * 255.0 / 63.0 + 0.5));

  std::vector<std::uint8_t> table(std::size_t(kLookupTableSide) * kLookupTableSide * 4);
  for (int tileRow = 0; tileRow < kTilesPerRow; ++tileRow)
    for (int tileColumn = 0; tileColumn < kTilesPerRow; ++tileColumn)
      for (int g = 0; g < kCubeSide; ++g)
        for (int r = 0; r < kCubeSide; ++r) {
          const int x = kCubeSide * tileColumn + r, y = kCubeSide * tileRow + g;
          std::uint8_t* cell = table.data() + (std::size_t(y) * kLookupTableSide + std::size_t(x)) * 4;
          cell[0] = level[r];
          cell[1] = level[g];
          cell[2] = level[kTilesPerRow * tileRow + tileColumn];
          cell[3] = 255;
          if (block) block(palette.data(), count, cell);
        }
  return table;
}

void ColorGraphicsController::BuildLookupTable(const Palette& colors, const MappingBlock& block) {
  const std::vector<std::uint8_t> table = LookupTable(colors, block);
  if (m_colorTexture == nullptr) return;
  ReplaceColorTexture(kLookupTableSide, kLookupTableSide, table.data(), ClampedTemplate(ETextureMinMagFilter::Nearest));
}

void ColorGraphicsController::NearestPaletteColor(const std::uint8_t* palette, int count, std::uint8_t* cell) {
  if (palette == nullptr || count <= 0 || cell == nullptr) return;
  // The redmean distance in integers; comparing squares picks the same colour as comparing the roots.
  long best = -1;
  int winner = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* p = palette + 4 * i;
    const long rmean = (long(cell[0]) + p[0]) / 2;
    const long dr = long(cell[0]) - p[0], dg = long(cell[1]) - p[1], db = long(cell[2]) - p[2];
    const long d2 = ((512 + rmean) * dr * dr) / 256 + 4 * dg * dg + ((767 - rmean) * db * db) / 256;
    if (best < 0 || d2 < best) {
      best = d2;
      winner = i;
    }
  }
  const std::uint8_t* p = palette + 4 * winner;
  cell[0] = p[0];
  cell[1] = p[1];
  cell[2] = p[2];
}

void ColorGraphicsController::SetLookupTableImage(const CImage& image) {
  if (m_gradientSource != kSourceLookupTable) return;
  // The table is read as 512 rows of 512 texels: a smaller image would be read past its end and a larger
  // one would not be a table of this layout.
  if (image.Width() != std::uint32_t(kLookupTableSide) || image.Height() != std::uint32_t(kLookupTableSide)) {
    CLog::Format("ColorGraphicsController::SetLookupTableImage: a lookup table is %d x %d pixels, not %u x %u; "
                 "the colour texture is kept",
                 kLookupTableSide, kLookupTableSide, image.Width(), image.Height());
    return;
  }
  if (m_colorTexture == nullptr) return;
  std::vector<std::uint8_t> table(std::size_t(kLookupTableSide) * kLookupTableSide * 4);
  const bool grey = image.Format() == CImage::EFormat::Grey8;
  for (std::uint32_t y = 0; y < std::uint32_t(kLookupTableSide); ++y)
    for (std::uint32_t x = 0; x < std::uint32_t(kLookupTableSide); ++x) {
      const std::uint8_t* p = image.Pixel(x, y);
      std::uint8_t* cell = table.data() + (std::size_t(y) * kLookupTableSide + x) * 4;
      cell[0] = p[0];
      cell[1] = grey ? p[0] : p[1];
      cell[2] = grey ? p[0] : p[2];
      cell[3] = 255;
    }
  ReplaceColorTexture(kLookupTableSide, kLookupTableSide, table.data(), ClampedTemplate(ETextureMinMagFilter::Nearest));
}

void ColorGraphicsController::ReplaceColorTexture(int width, int height, const std::uint8_t* bytes,
                                                  const CTextureTemplate& sampling) {
  IDevice* device = CurrentDeviceOrLog("ColorGraphicsController: no current device; the colour texture is kept");
  if (device == nullptr) return;
  device->Set();
  device->Delete(m_colorTexture);
  m_colorTexture = nullptr;
  m_colorTextureTemplate = sampling;
  m_colorTexture = device->Texture()->CreateTexture2D(width, height, EPixelFormat::RGBA8, false, EStorageMode::Shared);
  if (m_colorTexture == nullptr) {
    CLog::Format("ColorGraphicsController: no %d x %d colour texture could be made", width, height);
    return;
  }
  device->Texture()->SetTexture2D(m_colorTexture, 0, 0, width, height, 0, 1, bytes);
}

void ColorGraphicsController::CreateTextures() {
  if (m_colorTexture != nullptr) return;
  IDevice* device = CurrentDeviceOrLog("ColorGraphicsController::CreateTextures: no current device; no colour texture");
  if (device == nullptr) return;
  device->Set();
  m_colorTextureTemplate = ClampedTemplate(ETextureMinMagFilter::Linear);
  m_colorTexture = device->Texture()->CreateTexture2D(1, 1, EPixelFormat::RGBA8, false, EStorageMode::Shared);
  if (m_colorTexture == nullptr) {
    CLog::Line("ColorGraphicsController::CreateTextures: the device made no colour texture");
    return;
  }
  SetPaletteTexture(m_palette, true);
}

// ---- Programs

void ColorGraphicsController::DeleteProgram() {
  if (m_program == nullptr) return;
  if (IDevice* device = IDevice::Instance()) {
    device->Set();
    device->Delete(m_program);
  } else {
    CLog::Line("ColorGraphicsController: no current device; the old program is dropped undeleted");
  }
  m_program = nullptr;
}

void ColorGraphicsController::RebuildProgram() {
  DeleteProgram();
  CreateProgram();
}

void ColorGraphicsController::CreateProgram() {
  if (m_program != nullptr) return;
  if (m_normal)
    CreateNormalProgram();
  else
    CreateRecolorProgram();
}

void ColorGraphicsController::CreateNormalProgram() {
  CShaderPrograms::CreateColorHSVShader(
      m_program, {.colorSpace = m_displayP3 ? EColorSpace::DisplayP3 : EColorSpace::SRGB,
                  .nonlinearInput = true,
                  .illuminant = EIlluminant::D65,
                  .uniformForm = true,
                  .hueMethod = EHSVChangeMethod::Unchanged,
                  .hue = 0.0f,
                  .saturationMethod = EHSVChangeMethod::Power,
                  .saturation = 1.0f,
                  .valueMethod = EHSVChangeMethod::Unchanged,
                  .value = 1.0f,
                  .vibrancyMethod = EVibrancyMethod::None,
                  .vibrancy = 0.0f,
                  .grayType = m_displayP3 ? EGrayType::NonlinearLuminance : EGrayType::Luma,
                  .framebufferFetch = false,
                  .varyingLimit = 1,
                  .samplerPrecision = EShaderPrecision::Lowp,
                  .precision = EShaderPrecision::Highp});
  if (m_program == nullptr) {
    CLog::Line("ColorGraphicsController: the normal-colour program could not be made; nothing will be drawn");
    return;
  }
  UpdateNormalSaturationUniform();
}

void ColorGraphicsController::CreateRecolorProgram() {
  IDevice* device = CurrentDeviceOrLog("ColorGraphicsController: no current device; no recolouring program");
  if (device == nullptr) return;
  CShaderSource vertex, fragment;
  CShaderPrograms::VertexShader1(EShaderPrecision::Highp, true, vertex);

  auto& source = *fragment.m_source;
  PigmoraProgramText::WriteFragmentHeader(fragment, EShaderPrecision::Highp);
  source.Uniforms() << "uniform lowp sampler2D img0;\n";
  if (m_useColorTexture) source.Uniforms() << "uniform lowp sampler2D img3;\n";
  source.Uniforms() << "uniform float uStrength;\n";
  source.In() << CShaderPrograms::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";

  // The colour model of the hue, saturation and blend steps.
  const char* toModel = m_useHSV ? "rgbToHSV" : "rgbToHSL";
  const char* fromModel = m_useHSV ? "hsvToRGB" : "hslToRGB";
  source.PreMain() << "\n"
                   << (m_useHSV ? CShaderPrograms::FragmentShaderFunctionRGBToHSV()
                                : CShaderPrograms::FragmentShaderFunctionRGBToHSL())
                   << "\n"
                   << (m_useHSV ? CShaderPrograms::FragmentShaderFunctionHSVToRGB()
                                : CShaderPrograms::FragmentShaderFunctionHSLToRGB())
                   << "\n"
                   << CShaderPrograms::FragmentShaderFunctionBlendSoftLight(3);

  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    vec4 c = " << PigmoraProgramText::Read(*device, "0", "vTexture0") << ";\n"
       << "    vec4 blendedColor = c;\n";
  if (m_useColorTexture) {
    // Sources without a mapping leave the pixel's own colour to the blend.
    main << "    vec3 gradientColor = c.rgb;\n";
    switch (m_gradientSource) {
      case kSourceLuminance:
        main << "    float luminance = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));\n"
             << "    gradientColor = " << PigmoraProgramText::Read(*device, "3", "vec2(luminance, 0.0)") << ".rgb;\n";
        break;
      case kSourceHue:
      case kSourceSaturation:
        main << "    vec3 hsl = " << toModel << "(c.rgb);\n"
             << "    gradientColor = "
             << PigmoraProgramText::Read(*device, "3", m_gradientSource == kSourceHue ? "vec2(hsl.x, 0.0)" : "vec2(hsl.y, 0.0)")
             << ".rgb;\n";
        break;
      case kSourceLookupTable:
        // Two neighbouring blue tiles of the 8 x 8 grid, each read half a texel inside its edges.
        main << "    float blueColor = c.b * 63.0;\n"
             << "    vec2 tile1;\n"
             << "    tile1.y = floor(floor(blueColor) / 8.0);\n"
             << "    tile1.x = floor(blueColor) - (tile1.y * 8.0);\n"
             << "    vec2 tile2;\n"
             << "    tile2.y = floor(ceil(blueColor) / 8.0);\n"
             << "    tile2.x = ceil(blueColor) - (tile2.y * 8.0);\n"
             << "    vec2 position1 = tile1 * 0.125 + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * c.rg;\n"
             << "    vec2 position2 = tile2 * 0.125 + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * c.rg;\n"
             << "    vec4 tableColor1 = " << PigmoraProgramText::Read(*device, "3", "position1") << ";\n"
             << "    vec4 tableColor2 = " << PigmoraProgramText::Read(*device, "3", "position2") << ";\n"
             << "    gradientColor = mix(tableColor1, tableColor2, fract(blueColor)).rgb;\n";
        break;
      default:
        CLog::Format("ColorGraphicsController: gradient source %d maps no colour", m_gradientSource);
        break;
    }
    if (m_blendMode == 7) {
      main << "    blendedColor = vec4(gradientColor, c.a);\n";
    } else if (m_blendMode == 8) {
      main << "    blendedColor = vec4(blendSoftLight(c.rgb, gradientColor), c.a);\n";
    } else {
      main << "    vec3 cHSL = " << toModel << "(c.rgb);\n"
           << "    vec3 gradientHSL = " << toModel << "(gradientColor);\n";
      if ((m_blendMode & 1) != 0) main << "    cHSL.z = gradientHSL.z;\n";
      if ((m_blendMode & 2) != 0) main << "    cHSL.x = gradientHSL.x;\n";
      if ((m_blendMode & 4) != 0) main << "    cHSL.y = gradientHSL.y;\n";
      main << "    blendedColor = vec4(" << fromModel << "(cHSL), c.a);\n";
    }
  }
  if (m_sepia)
    main << "    blendedColor.rgb = blendedColor.rgb * mat3(0.3588, 0.7044, 0.1368, 0.2990, 0.5870, 0.1140, "
            "0.2392, 0.4696, 0.0912);\n";
  if (m_grayscale) main << "    blendedColor.rgb = vec3(dot(blendedColor.rgb, vec3(0.2126, 0.7152, 0.0722)));\n";
  if (m_simplified) {
    const float k0 = 0.2f;
    const float n = static_cast<float>(m_simplificationLevel);
    // The alpha carries the pixel's luminance; the colour is scaled to the luminance of its band. A pixel
    // of luminance 0 lies in the darkest band, whose level is 0, and stays black instead of dividing by 0.
    main << "    float L = blendedColor.a;\n"
         << "    float offset = " << k0 << " / " << n << ";\n"
         << "    float k1 = 0.5 / " << n << " + offset;\n"
         << "    float qn = floor((L + offset) * " << n << " + 0.5) / " << n << ";\n"
         << "    float qs = clamp(1.0 - (L - (qn - k1)) / (2.0 * offset), 0.0, 1.0);\n"
         << "    float qc = qn - qs / " << n << ";\n"
         << "    float scale = L > 0.0 ? qc / L : 0.0;\n"
         << "    blendedColor = vec4(scale * blendedColor.rgb, 1.0);\n";
  }
  main << "    blendedColor.rgb = (1.0 - uStrength) * c.rgb + uStrength * blendedColor.rgb;\n"
       << "    blendedColor.a = c.a;\n"
       // The passes after this one read the luminance from alpha.
       << "    blendedColor.a = dot(blendedColor.rgb, vec3(0.299, 0.587, 0.114));\n"
       << "    " << CShaderPrograms::FragmentShaderOutput() << " = blendedColor;\n}\n";

  if (!CShaderPrograms::StoreShaderProgram(m_program, vertex, fragment, "ColorGraphicsController recolouring")) return;
  m_program->Uniform1f("uStrength", static_cast<float>(m_strength));
}

// ---- Drawing

bool ColorGraphicsController::Render(IDevice* device, const QV::Math::CVector4<float>& clearColor, ITexture2D* source,
                                     ITexture2D* target) {
  if (!m_enabled) return false;
  if (m_needsRebuild) {
    RebuildProgram();
    m_needsRebuild = false;
  }
  if (m_normal && m_strength == 1.0) return false;
  if (device == nullptr || source == nullptr || target == nullptr || m_vertexArray == nullptr) {
    CLog::Line("ColorGraphicsController::Render: no device, source, target or quad; nothing drawn");
    return false;
  }
  if (m_program == nullptr) {
    CLog::Line("ColorGraphicsController::Render: the program was not made; nothing drawn");
    return false;
  }
  const bool readsColorTexture = !m_normal && m_useColorTexture;
  if (readsColorTexture && m_colorTexture == nullptr) {
    CLog::Line("ColorGraphicsController::Render: the colour texture was not made; nothing drawn");
    return false;
  }
  device->BeginRenderPass(sRenderPassDescriptor::Color(target, true, clearColor));
  device->Bind(0, source, ClampedTemplate(ETextureMinMagFilter::Nearest), ETextureUnitType::Fragment);
  if (readsColorTexture) device->Bind(3, m_colorTexture, m_colorTextureTemplate, ETextureUnitType::Fragment);
  device->Draw(m_program, m_vertexArray, EMode::TriangleStrip);
  return true;
}
