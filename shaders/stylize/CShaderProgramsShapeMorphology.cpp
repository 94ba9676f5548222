#include "shaders/stylize/CShaderProgramsShapeMorphology.h"

#include <algorithm>

#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

namespace {

// No call of min or max nests deeper than this in one expression.
constexpr int kChunk = 64;

bool FitsMask(int width, int height, const std::vector<bool>& mask) {
  return width >= 0 && height >= 0 &&
         static_cast<long long>(width) * static_cast<long long>(height) == static_cast<long long>(mask.size());
}

// "0.0", "-k.x", "k.x" or "<d> * k.x" for an offset of d texels along the component.
std::string Offset(int d, char component) {
  const std::string k = std::string("k.") + component;
  if (d == 0) return "0.0";
  if (d == -1) return "-" + k;
  if (d == 1) return k;
  return CSource::FormatFloat(static_cast<float>(d)) + " * " + k;
}

// Declares the row and column offsets of a cell the first time a tap needs them, so each is computed once
// per stage.
class COffsetDeclarations {
 public:
  COffsetDeclarations(int width, int height)
      : m_width(width),
        m_height(height),
        m_rows(static_cast<std::size_t>(height), false),
        m_columns(static_cast<std::size_t>(width), false) {}

  // "vec2(col<c>, row<r>)", after writing any declaration it needs.
  std::string Use(CSource& text, int row, int column) {
    if (!m_rows[static_cast<std::size_t>(row)]) {
      text << "    float row" << row << " = " << Offset(row - m_height / 2, 'y') << ";\n";
      m_rows[static_cast<std::size_t>(row)] = true;
    }
    if (!m_columns[static_cast<std::size_t>(column)]) {
      text << "    float col" << column << " = " << Offset(column - m_width / 2, 'x') << ";\n";
      m_columns[static_cast<std::size_t>(column)] = true;
    }
    return "vec2(col" + std::to_string(column) + ", row" + std::to_string(row) + ")";
  }

 private:
  int m_width;
  int m_height;
  std::vector<bool> m_rows;
  std::vector<bool> m_columns;
};

}  // namespace

void CShaderProgramsShapeMorphology::StructureElementShape(EStructureElementShape shape, int size,
                                                           std::vector<bool>& mask, int& count, int& centre) {
  count = 0;
  centre = -1;
  const bool knownShape = shape == EStructureElementShape::Square || shape == EStructureElementShape::Disc;
  // Offsets run from -size/2 to size/2: only an odd size has a centre cell, and a disc of even size would
  // cover (size + 1)^2 cells of a size^2 mask.
  if (!knownShape || size < 1 || size % 2 == 0 || size > kMaxStructureElementSize) {
    CLog::Format("StructureElementShape: needs a square or disc of odd size 1 to %d, not shape %d size %d",
                 kMaxStructureElementSize, static_cast<int>(shape), size);
    mask.clear();
    return;
  }
  const std::size_t cells = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  const int r = size / 2;
  if (shape == EStructureElementShape::Square) {
    mask.assign(cells, true);
    count = size * size;
    centre = count / 2;
    return;
  }
  mask.assign(cells, false);
  std::size_t index = 0;
  for (int i = -r; i <= r; ++i) {
    for (int j = -r; j <= r; ++j, ++index) {
      if (i * i + j * j > r * r) continue;
      mask[index] = true;
      if (i == 0 && j == 0) centre = count;
      ++count;
    }
  }
}

CSource CShaderProgramsShapeMorphology::VertexShaderShapeVaryingTextureSet(int width, int height,
                                                                           const std::vector<bool>& mask,
                                                                           const std::string& centreName, int limit,
                                                                           const std::string& varyingName) {
  CSource text;
  if (!FitsMask(width, height, mask)) return text;
  text << "    vec2 k = uInvTextureDimensions;\n";
  COffsetDeclarations offsets(width, height);
  int t = 0;
  for (int row = 0; row < height && t < limit; ++row) {
    for (int column = 0; column < width && t < limit; ++column) {
      if (!mask[static_cast<std::size_t>(row * width + column)]) continue;
      if (row == height / 2 && column == width / 2) {
        text << "    " << varyingName << t << " = " << centreName << ";\n";
      } else {
        const std::string offset = offsets.Use(text, row, column);
        text << "    " << varyingName << t << " = " << centreName << " + " << offset << ";\n";
      }
      ++t;
    }
  }
  return text;
}

CSource CShaderProgramsShapeMorphology::FragmentShaderShapeTextureReading(
    int width, int height, const std::vector<bool>& mask, int /*unused*/, int sampler, const std::string& prefix,
    const std::string& type, const std::string& swizzle, const std::string& centreVarying, int limit,
    const std::string& varyingName) {
  CSource text;
  if (!FitsMask(width, height, mask)) return text;
  const std::string declaration = type + " " + prefix;
  const std::string read = R::TextureCall(sampler);
  COffsetDeclarations offsets(width, height);
  bool computing = false;
  int t = 0;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      if (!mask[static_cast<std::size_t>(row * width + column)]) continue;
      if (t < limit) {
        text << "    " << declaration << t << " = " << read << varyingName << t << ")" << swizzle << ";\n";
      } else {
        if (!computing) {
          text << "    vec2 k = uInvTextureDimensions;\n";
          computing = true;
        }
        if (row == height / 2 && column == width / 2) {
          text << "    " << declaration << t << " = " << read << centreVarying << ")" << swizzle << ";\n";
        } else {
          const std::string offset = offsets.Use(text, row, column);
          text << "    " << declaration << t << " = " << read << centreVarying << " + " << offset << ")" << swizzle
               << ";\n";
        }
      }
      ++t;
    }
  }
  return text;
}

void CShaderProgramsShapeMorphology::CreateShapeDilationErosionShader(
    IShaderProgram*& program, EStructureElementShape shape, int size, bool brightForeground, bool dilate, bool useMask,
    bool gradient, const std::vector<int>& components, const std::string& output, int maxVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateShapeDilationErosionShader";
  std::vector<bool> mask;
  int count = 0;
  int centre = -1;
  StructureElementShape(shape, size, mask, count, centre);
  if (count == 0 || centre < 0) {
    CLog::Format("%s: no structuring element; no program", kName);
    return;
  }
  std::string type;
  std::string readSwizzle;
  if (!StylizeText::MorphologyChannels(kName, components, type, readSwizzle)) return;

  // Every device carries vTexture0, whatever the caller's limit says.
  const int varyings = std::max(maxVaryings, 1);
  // The centre must reach the fragment stage in a varying: when it is not among the taps that fit, the last
  // varying carries it instead of a tap.
  int limit = varyings;
  int centreIndex = centre;
  const bool reserve = centre >= varyings && count >= varyings;
  if (reserve) {
    limit = varyings - 1;
    centreIndex = limit;
  }
  const std::string centreVarying = "vTexture" + std::to_string(centreIndex);

  CShaderSource vertex;
  auto& vsource = OpenQuadVertexStage(precision, "uniform vec2 uInvTextureDimensions;\n", vertex);
  vsource.Out() << S::ShaderVaryingTextureDefinition(count, true, false, varyings);
  CSource& vmain = vsource.Main();
  vmain << kMainStart
        << "    vec2 textureCenter = (0.5 * gl_Position.xy) + 0.5;\n"
        << VertexShaderShapeVaryingTextureSet(size, size, mask, "textureCenter", limit, "vTexture");
  if (reserve) vmain << "    vTexture" << limit << " = textureCenter;\n";
  vmain << "}\n";

  CShaderSource fragment;
  auto& source = S::OpenFloatFragmentStage(kName, precision, false,
                                           StylizeText::MorphologySamplers(samplerPrecision, useMask, gradient), count,
                                           true, true, varyings, fragment);

  const std::string op = StylizeText::MorphologyOperation(brightForeground, dilate);
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << FragmentShaderShapeTextureReading(size, size, mask, 0, 0, "c", type, readSwizzle, centreVarying, limit,
                                            "vTexture")
       << StylizeText::MorphologyMaskAndSourceReads(type, readSwizzle, centreVarying, useMask, gradient);

  // In chunks, so that no expression nests more calls than compilers take.
  const int first = std::min(count, kChunk);
  main << "    " << type << " v = ";
  for (int i = 1; i < first; ++i) main << op;
  main << "c0";
  for (int i = 1; i < first; ++i) main << ", c" << i << ")";
  main << ";\n";
  for (int start = first; start < count; start += kChunk) {
    const int k = std::min(count - start, kChunk);
    main << "    v = ";
    for (int i = 0; i < k; ++i) main << op;
    main << "v";
    for (int i = start; i < start + k; ++i) main << ", c" << i << ")";
    main << ";\n";
  }
  main << StylizeText::MorphologyMaskAndGradient(op, useMask, gradient, brightForeground) << "    "
       << CShaderProgramsTables::FragmentShaderOutput() << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

}  // namespace QV::Shaders
