#pragma once

// The recolouring stage of the painting: maps every pixel through a colour source (a palette indexed by
// luminance, hue or saturation, or a 64 x 64 x 64 colour lookup table), combines the mapped colour with the
// pixel by a blend mode, optionally tones the result sepia or grey or posterises it into luminance bands,
// and mixes it with the input by a strength. In normal mode it keeps the colours and only lowers their
// saturation by the strength.
//
// The painting controller owns one; colour presets and colour adjustments reach it through Instance().
// Structural settings only mark the program; the next Render rebuilds it. Painting threads only (the
// render queue, the selection thumbnails' thread): every operation uses the device current on the calling
// thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "math/CVector.h"
#include "platform/toolkit/values/Color.h"

namespace QV::Foundation {
class CImage;
}

class ColorGraphicsController {
public:
  using Palette = std::vector<tk::Color>;
  // Called once per lookup-table cell with the palette as RGBA bytes, the number of palette colours and
  // the cell's four bytes, which it may rewrite.
  using MappingBlock = std::function<void(const std::uint8_t* palette, int count, std::uint8_t* cell)>;

  // Colour sources.
  static constexpr int kSourceLuminance = 0;
  static constexpr int kSourceHue = 1;
  static constexpr int kSourceSaturation = 2;
  static constexpr int kSourceLookupTable = 3;
  // Side of the lookup-table image: 8 x 8 tiles of 64 x 64 cells.
  static constexpr int kLookupTableSide = 512;

  // Registers itself as the current instance.
  explicit ColorGraphicsController(QV::Graphics::IVertexArrayObject* quad);
  // Clears the current instance when it is this one and releases the program and the colour texture
  // through the current device.
  virtual ~ColorGraphicsController();
  ColorGraphicsController(const ColorGraphicsController&) = delete;
  ColorGraphicsController& operator=(const ColorGraphicsController&) = delete;

  // The stage the presets talk to on the calling thread (the last made there), or null.
  static ColorGraphicsController* Instance();

  // ---- Settings that shape the program: each marks it for rebuilding when the value changes.
  void SetUseColorTexture(bool use);
  // Bits of a blend mode other than 7 and 8: 1 takes the third component (lightness or value) of the
  // mapped colour, 2 its hue, 4 its saturation. 7 replaces the colour, 8 soft-lights it.
  void SetBlendMode(int mode);
  void SetSimplified(bool simplified);
  // Number of luminance bands of the simplified mode; below 1 is refused with a log line.
  void SetSimplificationLevel(int level);
  void SetSepia(bool sepia);
  void SetGrayscale(bool grayscale);
  // HSV instead of HSL for the hue, saturation and blend steps.
  void SetUseHSV(bool use);
  // Whether the current image is Display P3 (used by the normal-mode program).
  void SetDisplayP3(bool displayP3);
  // Switching normal mode deletes the program at once.
  void SetNormal(bool normal);
  // Drops the mapping block, then stores the source.
  void SetGradientSource(int source);
  // Keeps a copy of the block (an empty one keeps none), then stores the source.
  void SetGradientSourceWithMappingBlock(int source, MappingBlock block);
  // Presets switch the stage on and off; Render draws only while it is on.
  void SetEnabled(bool enabled) { m_enabled = enabled; }

  // ---- Strength: a unit value u stored as 0.4 + 0.6 u and pushed to the existing program at once.
  void SetStrength(double unitStrength);
  double GetStrength() const;

  // ---- Palettes and lookup tables (the colour texture).
  // Ascending order, interpolated.
  void SetPalette(const Palette& colors);
  // sortOrder 0 ascending, 1 descending, 2 and above as given; interpolated.
  void SetPaletteWithOptions(const Palette& colors, int sortOrder);
  // Ascending order, interpolated or nearest.
  void SetPaletteSorted(const Palette& colors, bool interpolate);
  // Orders the colours for the gradient source (or, for the lookup-table source, computes the table from
  // them) and makes them the colour texture.
  void BuildPalette(const Palette& colors, int sortOrder, bool interpolate);
  // Replaces the colour texture by an N x 1 palette texture; nothing before CreateTextures or for no colours.
  void SetPaletteTexture(const Palette& colors, bool interpolate);
  // Computes the 512 x 512 lookup table, each cell mapped by the block (none: cells keep their grid colour),
  // and makes it the colour texture once one exists.
  void BuildLookupTable(const Palette& colors, const MappingBlock& block);
  // Loads a prepared 512 x 512 lookup-table image (RGBA8 or Grey8; alpha is not used). Only with the
  // lookup-table source; other sizes are refused with a log line and change nothing.
  void SetLookupTableImage(const QV::Foundation::CImage& image);

  // The default mapping: the palette colour nearest to the cell by the integer redmean distance; the first
  // of equally near colours wins. No colours leave the cell unchanged; the cell's alpha is kept.
  static void NearestPaletteColor(const std::uint8_t* palette, int count, std::uint8_t* cell);
  // The 256-slot table of pure or palette-toned hues that a palette becomes for the hue source (one colour
  // when the palette has one distinct hue, none for no colours).
  static Palette HueTable(const Palette& colors, int blendMode);
  // The palette as RGBA bytes: components x 255 truncated, alpha 255.
  static std::vector<std::uint8_t> PaletteBytes(const Palette& colors);
  // The 512 x 512 RGBA lookup table of the palette (see BuildLookupTable).
  static std::vector<std::uint8_t> LookupTable(const Palette& colors, const MappingBlock& block);

  // ---- Textures, programs and drawing.
  // Makes the colour texture (once) and uploads the current palette to it.
  void CreateTextures();
  // Builds the program unless one exists: the saturation program in normal mode, else the recolouring
  // program. A program that does not compile leaves none (logged).
  void CreateProgram();
  // The painting controller's name for CreateProgram.
  void CreateShaderPrograms() { CreateProgram(); }
  // Deletes the program and builds it again.
  void RebuildProgram();
  // Draws source recoloured into target. False, with target untouched, while disabled, in normal mode at
  // full strength, and (logged) without a program, a texture or the quad.
  bool Render(QV::Graphics::IDevice* device, const QV::Math::CVector4<float>& clearColor,
              QV::Graphics::ITexture2D* source, QV::Graphics::ITexture2D* target);

  // ---- Readers.
  bool Enabled() const { return m_enabled; }
  bool NeedsRebuild() const { return m_needsRebuild; }
  // The earlier name of NeedsRebuild.
  bool Dirty() const { return m_needsRebuild; }
  bool DisplayP3() const { return m_displayP3; }
  bool Normal() const { return m_normal; }
  bool UseColorTexture() const { return m_useColorTexture; }
  bool Simplified() const { return m_simplified; }
  int SimplificationLevel() const { return m_simplificationLevel; }
  bool Sepia() const { return m_sepia; }
  bool Grayscale() const { return m_grayscale; }
  bool UseHSV() const { return m_useHSV; }
  int BlendMode() const { return m_blendMode; }
  int GradientSource() const { return m_gradientSource; }
  bool HasMappingBlock() const { return static_cast<bool>(m_mappingBlock); }
  // The stored strength, 0.4 ... 1.0 for unit strengths.
  double Strength() const { return m_strength; }
  const Palette& CurrentPalette() const { return m_palette; }
  QV::Graphics::ITexture2D* ColorTexture() const { return m_colorTexture; }
  const QV::Graphics::CTextureTemplate& ColorTextureTemplate() const { return m_colorTextureTemplate; }
  QV::Graphics::IShaderProgram* Program() const { return m_program; }

private:
  void CreateRecolorProgram();
  void CreateNormalProgram();
  // "uSaturation" = 1 / (0.6 + 0.4 u) for the unit strength u.
  void UpdateNormalSaturationUniform();
  // Replaces the colour texture by a width x height RGBA texture holding bytes, sampled by sampling.
  void ReplaceColorTexture(int width, int height, const std::uint8_t* bytes,
                           const QV::Graphics::CTextureTemplate& sampling);
  void DeleteProgram();

  bool m_needsRebuild = false;
  Palette m_palette;
  int m_blendMode = 6;
  int m_gradientSource = kSourceLuminance;
  MappingBlock m_mappingBlock;
  QV::Graphics::ITexture2D* m_colorTexture = nullptr;
  QV::Graphics::CTextureTemplate m_colorTextureTemplate;
  double m_strength = 0.0;
  bool m_sepia = false;
  bool m_grayscale = false;
  bool m_useHSV = false;
  int m_simplificationLevel = 0;
  bool m_enabled = true;
  bool m_normal = false;
  bool m_useColorTexture = false;
  bool m_simplified = false;
  bool m_displayP3 = false;
  QV::Graphics::IVertexArrayObject* m_vertexArray = nullptr;
  QV::Graphics::IShaderProgram* m_program = nullptr;
};
