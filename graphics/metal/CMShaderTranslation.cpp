// The translation of a program's GLSL-style sections into the shading language of the GPU interface: the
// uniform blocks and their layout, the sampler parameters, the stage functions and the rewriting of
// sampler parameters and arguments. See CMShaderProgram.h.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

#include "graphics/metal/CMShader.h"
#include "graphics/metal/CMShaderProgram.h"

namespace QV::Graphics {

namespace {

// Tokens of text between any of the delimiters (runs of delimiters give no empty token).
std::vector<std::string> TranslationTokens(const std::string& text, const char* delimiters) {
  std::vector<std::string> tokens;
  std::size_t start = text.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const std::size_t end = text.find_first_of(delimiters, start);
    tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
  }
  return tokens;
}

// The pieces of a Header between ";" and line ends, empty ones included.
std::vector<std::string> TranslationHeaderPieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of(";\n", start);
    if (end == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

bool TranslationBeginsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

constexpr const char* kTranslationBlanks = " \t\r\n;";
constexpr const char* kTranslationLayoutDelimiters = " \t\r\n(=);";
// The length of "\nvoid main()\n{\n", which every generated Main begins with.
constexpr std::size_t kTranslationMainOpeningLength = 15;

// The body of a Main section after its opening; nothing for a section too short to have one.
std::string TranslationMainBody(const std::string& main) {
  return main.size() >= kTranslationMainOpeningLength ? main.substr(kTranslationMainOpeningLength) : std::string();
}

// Removes the closing brace of GLSL's main: one trailing line end, then one trailing "}".
void TranslationDropClosingBrace(std::string& text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '}') text.pop_back();
}

struct sTranslationUniformType {
  const char* word;
  MTL::DataType type;
  int blockOrder;  // mat4, mat2, vec4, ivec4, vec2, ivec2, float, int: every offset stays aligned
};

// Matched by prefix, in this order.
constexpr sTranslationUniformType kTranslationUniformTypes[] = {
    {"mat4", MTL::DataType::Float4x4, 0}, {"float", MTL::DataType::Float, 6}, {"vec2", MTL::DataType::Float2, 4},
    {"vec4", MTL::DataType::Float4, 2},   {"mat2", MTL::DataType::Float2x2, 1}, {"ivec4", MTL::DataType::Int4, 3},
    {"ivec2", MTL::DataType::Int2, 5},    {"int", MTL::DataType::Int, 7},
};
constexpr int kTranslationBlockOrderCount = 8;

// The element count of a uniform array declared as name[N]; 1 for a plain name or an unreadable count.
int TranslationArrayElements(const std::string& name) {
  const std::size_t open = name.find('[');
  if (open == std::string::npos || name.back() != ']') return 1;
  int count = 0;
  const char* first = name.data() + open + 1;
  const char* last = name.data() + name.size() - 1;
  const auto [end, error] = std::from_chars(first, last, count);
  return error == std::errc() && end == last && count > 0 ? count : 1;
}

// The first occurrence of name in line that is not the start of a longer word (img1 in img10), or npos.
std::size_t TranslationFindSamplerName(const std::string& line, const std::string& name) {
  std::size_t at = line.find(name);
  while (at != std::string::npos) {
    const std::size_t after = at + name.size();
    const bool longer = after < line.size() && (std::isalnum(static_cast<unsigned char>(line[after])) ||
                                                line[after] == '_');
    if (!longer) return at;
    at = line.find(name, at + 1);
  }
  return at;
}

}  // namespace

// ---- The prelude ----

void CMShaderProgram::Header(bool fullFloat, std::string& out) {
  out +=
      "\n#include <simd/simd.h>\n#include <metal_stdlib>\n\nusing namespace simd;\nusing namespace metal;\n\n"
      "#define inversesqrt rsqrt\n#define dFdx dfdx\n#define dFdy dfdy\n\n"
      "typedef matrix_float2x2 mat2;\ntypedef matrix_float3x3 mat3;\ntypedef matrix_float4x4 mat4;\n";
  out += fullFloat ? "typedef float2 vec2;\ntypedef float3 vec3;\ntypedef float4 vec4;\n"
                   : "typedef half2 vec2;\ntypedef half3 vec3;\ntypedef half4 vec4;\n";
  out +=
      "typedef half lowp;\ntypedef half mediump;\ntypedef float highp;\ntypedef uint2 uvec2;\ntypedef uint3 uvec3;\n"
      "typedef uint4 uvec4;\ntypedef int2 ivec2;\ntypedef int3 ivec3;\ntypedef int4 ivec4;\n";
}

// ---- Uniforms and samplers ----

void CMShaderProgram::ParseUniforms(const IShaderSource& source, std::vector<sNonSamplerUniform>& plain,
                                    std::vector<sSamplerUniform>& samplers) const {
  const std::string& text = source.UniformsStr();
  if (text.empty()) return;
  const std::vector<std::string> tokens = TranslationTokens(text, kTranslationBlanks);
  std::vector<sNonSamplerUniform> groups[kTranslationBlockOrderCount];
  std::vector<sSamplerUniform> found;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!TranslationBeginsWith(tokens[i], "uniform")) continue;
    if (i + 2 >= tokens.size()) break;
    const std::string& a = tokens[i + 1];
    const std::string& b = tokens[i + 2];
    i += 2;
    const std::string precision = a.substr(0, 4);
    if (precision == "lowp" || precision == "medi" || precision == "high") {
      // Samplers always carry a precision word: every uniform that has one is taken as a sampler.
      if (i + 1 >= tokens.size()) break;
      const std::string& name = tokens[++i];
      sSamplerUniform sampler;
      sampler.name = name;
      sampler.number = name.size() > 3 ? name.substr(3) : std::string();
      const char* component = b == "isampler2D" ? "int" : b == "usampler2D" ? "uint" : "float";
      sampler.textureType = std::string("const texture2d<") + component + ">";
      sampler.argument = "img" + sampler.number + ", sampler" + sampler.number;
      found.push_back(std::move(sampler));
      continue;
    }
    for (const auto& row : kTranslationUniformTypes) {
      if (!TranslationBeginsWith(a, row.word)) continue;
      groups[row.blockOrder].push_back({a, b, row.type});
      break;
    }
  }
  for (auto& group : groups) plain.insert(plain.end(), group.begin(), group.end());
  samplers.insert(samplers.end(), found.begin(), found.end());
}

int CMShaderProgram::TypeByteSize(MTL::DataType type) {
  switch (type) {
    case MTL::DataType::Float4x4: return 64;
    case MTL::DataType::Float: return 4;
    case MTL::DataType::Float2: return 8;
    case MTL::DataType::Float4: return 16;
    case MTL::DataType::Float2x2: return 16;
    case MTL::DataType::Int4: return 16;
    case MTL::DataType::Int2: return 8;
    case MTL::DataType::Int: return 4;
    default: return 0;
  }
}

int CMShaderProgram::Multiple(MTL::DataType type) {
  switch (type) {
    case MTL::DataType::Float4x4: return 16;
    case MTL::DataType::Float2: return 8;
    case MTL::DataType::Float4: return 16;
    case MTL::DataType::Float2x2: return 8;
    case MTL::DataType::Int4: return 16;
    case MTL::DataType::Int2: return 8;
    default: return 4;
  }
}

void CMShaderProgram::AddUniformBlock(const std::string& name, std::uint64_t bufferIndex, bool vertex,
                                      const std::vector<sNonSamplerUniform>& plain) {
  if (plain.empty()) return;
  sUniformBlock block;
  block.name = name;
  block.bufferIndex = static_cast<int>(bufferIndex);
  block.vertex = vertex;
  m_blocks.push_back(std::move(block));
  const int blockIndex = static_cast<int>(m_blocks.size()) - 1;
  if (vertex) m_vertexBufferMask |= std::uint32_t{1} << (bufferIndex % 32);

  // The struct the shading language lays out from the same list: members one after the other (the block
  // order keeps each at a multiple of its alignment), its size a multiple of its largest member's
  // alignment. The bytes sent for the block are never fewer than the struct holds, so the size is rounded
  // to the largest alignment, not the first member's (a mat2, a vec4 and a float take 48 bytes, not 40).
  // An array declared as name[N] takes N elements.
  int size = 0;
  int alignment = 1;
  for (const auto& uniform : plain) {
    size += TypeByteSize(uniform.dataType) * TranslationArrayElements(uniform.name);
    alignment = std::max(alignment, Multiple(uniform.dataType));
  }
  if (size % alignment != 0) size += alignment - size % alignment;
  m_blocks.back().data.assign(static_cast<std::size_t>(size), 0);

  int offset = 0;
  for (const auto& uniform : plain) {
    AddUniform(uniform.dataType, uniform.name, vertex, blockIndex, offset);
    offset += TypeByteSize(uniform.dataType) * TranslationArrayElements(uniform.name);
  }
}

void CMShaderProgram::NonSamplerUniformsStr(const std::vector<sNonSamplerUniform>& plain,
                                            const std::string& structName, std::string& out) const {
  if (plain.empty()) return;
  out += "\nstruct " + structName + "\n{\n";
  for (const auto& uniform : plain) out += "    " + uniform.type + " " + uniform.name + ";\n";
  out += "};\n";
}

void CMShaderProgram::NonSamplerUniformsReferenceStr(const std::vector<sNonSamplerUniform>& plain,
                                                     const std::string& blockName, std::string& out) const {
  for (const auto& uniform : plain)
    out += "    constant " + uniform.type + "& " + uniform.name + " = " + blockName + "." + uniform.name + ";\n";
}

void CMShaderProgram::SamplerUniformsStr(const std::vector<sSamplerUniform>& samplers, std::string& out) const {
  for (const auto& sampler : samplers) {
    out += ",\n    " + sampler.textureType + " img" + sampler.number + " [[texture(" + sampler.number +
           ")]],\n    const sampler sampler" + sampler.number + " [[sampler(" + sampler.number + ")]]";
  }
}

int CMShaderProgram::GetSamplerUniform(const std::string& number, const std::vector<sSamplerUniform>& samplers) {
  for (std::size_t i = 0; i < samplers.size(); ++i)
    if (samplers[i].number == number) return static_cast<int>(i);
  return -1;
}

// ---- Stage inputs and outputs ----

std::vector<CMShaderProgram::sVertexInput> CMShaderProgram::VertexInputs(const IShaderSource& vertex) const {
  // Two forms are read. The declaration with an explicit location, layout(location = N) in TYPE NAME;
  // (six tokens), and the form the generators write for both devices: the comment
  // "// glBindAttribLocation N NAME" followed by in TYPE NAME; (seven tokens), whose location is the
  // comment's. An input whose location is not a number from 0 to 30 (the attribute slots) is left out, so
  // that a body using it fails to compile instead of reading a wrong attribute.
  const std::vector<std::string> tokens = TranslationTokens(vertex.InStr(), kTranslationLayoutDelimiters);
  std::vector<sVertexInput> inputs;
  std::size_t i = 0;
  while (i < tokens.size()) {
    sVertexInput input;
    if (tokens[i] == "//" && i + 1 < tokens.size() && tokens[i + 1] == "glBindAttribLocation") {
      if (i + 6 >= tokens.size()) break;
      input = {tokens[i + 2], 0, tokens[i + 5], tokens[i + 6]};
      i += 7;
    } else {
      if (i + 5 >= tokens.size()) break;
      input = {tokens[i + 2], 0, tokens[i + 4], tokens[i + 5]};
      i += 6;
    }
    const char* first = input.location.data();
    const char* last = first + input.location.size();
    const auto [end, error] = std::from_chars(first, last, input.locationNumber);
    if (error != std::errc() || end != last || input.locationNumber < 0 || input.locationNumber > 30) continue;
    inputs.push_back(std::move(input));
  }
  return inputs;
}

std::string CMShaderProgram::VertexShaderInStr(const IShaderSource& vertex, int& highest) const {
  std::string text = "\nstruct sVertexIn\n{\n";
  highest = -1;
  for (const auto& input : VertexInputs(vertex)) {
    text += "    " + input.type + " " + input.name + " [[attribute(" + input.location + ")]];\n";
    highest = std::max(highest, input.locationNumber);
  }
  text += "};\n";
  return text;
}

void CMShaderProgram::VertexShaderInReferenceStr(const IShaderSource& vertex, std::string& out) const {
  for (const auto& input : VertexInputs(vertex))
    out += "    const thread " + input.type + "& " + input.name + " = vertexIn." + input.name + ";\n";
}

void CMShaderProgram::VertexShaderOutStr(const IShaderSource& vertex, bool pointSize, std::string& out) const {
  out += "\nstruct sVertexOut\n{\n    vec4 gl_Position [[position]];\n";
  if (pointSize) out += "    float gl_PointSize [[point_size]];\n";
  const std::vector<std::string> tokens = TranslationTokens(vertex.OutStr(), kTranslationBlanks);
  for (std::size_t i = 0; i + 2 < tokens.size(); i += 3) out += "    " + tokens[i + 1] + " " + tokens[i + 2] + ";\n";
  out += "};\n";
}

void CMShaderProgram::VertexShaderOutReferenceStr(const IShaderSource& vertex, bool pointSize,
                                                  std::string& out) const {
  out += "    sVertexOut vertexOut;\n    thread vec4& gl_Position = vertexOut.gl_Position;\n";
  if (pointSize) out += "    thread float& gl_PointSize = vertexOut.gl_PointSize;\n";
  const std::vector<std::string> tokens = TranslationTokens(vertex.OutStr(), kTranslationBlanks);
  for (std::size_t i = 0; i + 2 < tokens.size(); i += 3)
    out += "    thread " + tokens[i + 1] + "& " + tokens[i + 2] + " = vertexOut." + tokens[i + 2] + ";\n";
}

void CMShaderProgram::FragmentShaderInReferenceStr(const IShaderSource& fragment, std::string& out) const {
  const std::vector<std::string> tokens = TranslationTokens(fragment.InStr(), kTranslationBlanks);
  for (std::size_t i = 0; i + 2 < tokens.size(); i += 3)
    out += "    thread const " + tokens[i + 1] + "& " + tokens[i + 2] + " = vertexIn." + tokens[i + 2] + ";\n";
}

void CMShaderProgram::ShaderMod(const IShaderSource& vertex, const IShaderSource& fragment, std::string& out) const {
  for (const std::string* text : {&vertex.MainStr(), &vertex.PreMainStr(), &fragment.MainStr(), &fragment.PreMainStr()}) {
    if (text->find("mod(") == std::string::npos) continue;
    out +=
        "\nfloat mod(float x, float y)\n{\n    return x - (y * floor(x / y));\n}\n\n"
        "vec3 mod(vec3 x, float y)\n{\n    return x - (vec3(y) * floor(x / vec3(y)));\n}\n";
    return;
  }
}

// ---- The stage functions ----

void CMShaderProgram::VertexShaderSourceStr(const CMShaderBatch& batch, const IShaderSource& vertex,
                                            const IShaderSource& fragment, std::string& out) {
  bool fullFloat = false;
  bool flip = false;
  for (const std::string& piece : TranslationHeaderPieces(vertex.HeaderStr())) {
    if (TranslationBeginsWith(piece, "// function")) {
      out += piece + "\n";
    } else if (TranslationBeginsWith(piece, "// renderToTexture")) {
      out += piece + "\n";
      flip = true;
    } else if (TranslationBeginsWith(piece, "precision highp float")) {
      fullFloat = true;
    }
  }
  if (!batch.Active()) {
    // The uniform blocks hold 32-bit vectors. Under the 16-bit prelude a vec2 or vec4 member would be a
    // half vector in the struct and every value after it would be read from the wrong bytes, so a program
    // with such a uniform in either stage takes the 32-bit prelude whatever its precision statement says.
    if (!fullFloat) {
      for (const IShaderSource* stage : {&vertex, &fragment}) {
        std::vector<sNonSamplerUniform> stagePlain;
        std::vector<sSamplerUniform> stageSamplers;
        ParseUniforms(*stage, stagePlain, stageSamplers);
        for (const auto& uniform : stagePlain)
          fullFloat = fullFloat || uniform.dataType == MTL::DataType::Float2 || uniform.dataType == MTL::DataType::Float4;
      }
    }
    Header(fullFloat, out);
  }

  int highest = -1;
  const std::string inputs = VertexShaderInStr(vertex, highest);
  std::vector<sNonSamplerUniform> plain;
  std::vector<sSamplerUniform> samplers;
  ParseUniforms(vertex, plain, samplers);
  const std::string n = std::to_string(highest + 1);
  const std::string structName = "svUniforms" + n;
  const std::string blockName = "vUniforms" + n;
  NonSamplerUniformsStr(plain, structName, out);
  AddUniformBlock(blockName, static_cast<std::uint64_t>(highest + 1), true, plain);
  out += inputs;

  const std::string& main = vertex.MainStr();
  const bool pointSize = main.find("gl_PointSize") != std::string::npos;
  VertexShaderOutStr(vertex, pointSize, out);
  ShaderMod(vertex, fragment, out);
  out += ReplaceStr(samplers, true, vertex.PreMainStr());

  out += "\nvertex sVertexOut vsMain(\n    sVertexIn vertexIn [[stage_in]]";
  if (!plain.empty()) out += ",\n    constant " + structName + "& " + blockName + " [[buffer(" + n + ")]]";
  SamplerUniformsStr(samplers, out);
  if (main.find("gl_InstanceID") != std::string::npos) out += ",\n    uint gl_InstanceID [[instance_id]]";
  out += ")\n{\n";
  NonSamplerUniformsReferenceStr(plain, blockName, out);
  VertexShaderInReferenceStr(vertex, out);
  VertexShaderOutReferenceStr(vertex, pointSize, out);
  out += ReplaceStr(samplers, false, TranslationMainBody(main));
  TranslationDropClosingBrace(out);
  if (flip) out += "    gl_Position.y = -gl_Position.y;\n";
  out += "    return vertexOut;\n}\n";
}

void CMShaderProgram::FragmentShaderSourceStr(const IShaderSource& fragment, std::string& out) {
  bool framebufferFetch = false;
  std::string outputType;
  std::vector<std::string> words;
  for (const std::string& piece : TranslationHeaderPieces(fragment.HeaderStr())) {
    if (TranslationBeginsWith(piece, "// function")) {
      out += piece + "\n";
    } else if (TranslationBeginsWith(piece, "#extension GL_EXT_shader_framebuffer_fetch : require")) {
      framebufferFetch = true;
    } else {
      WordsFromSourceLine(piece, words, false);
      if (!words.empty() && (TranslationBeginsWith(words[0], "out") || TranslationBeginsWith(words[0], "inout")))
        outputType = words.size() > 1 ? words[1] : std::string();
    }
  }

  std::vector<sNonSamplerUniform> plain;
  std::vector<sSamplerUniform> samplers;
  ParseUniforms(fragment, plain, samplers);
  NonSamplerUniformsStr(plain, "sfUniforms0", out);
  AddUniformBlock("fUniforms0", 0, false, plain);
  out += ReplaceStr(samplers, true, fragment.PreMainStr());

  const std::string& main = fragment.MainStr();
  out += "\nfragment " + outputType + " fsMain(\n    const sVertexOut vertexIn [[stage_in]]";
  if (!plain.empty()) out += ",\n    constant sfUniforms0& fUniforms0 [[buffer(0)]]";
  SamplerUniformsStr(samplers, out);
  if (main.find("gl_PointCoord") != std::string::npos) out += ",\n    const vec2 gl_PointCoord [[point_coord]]";
  if (framebufferFetch) out += ",\n    " + outputType + " fragColor [[color(0)]]";
  out += ")\n{\n";
  if (!framebufferFetch) out += "    " + outputType + " fragColor;\n";
  NonSamplerUniformsReferenceStr(plain, "fUniforms0", out);
  FragmentShaderInReferenceStr(fragment, out);
  out += ReplaceStr(samplers, false, TranslationMainBody(main));
  TranslationDropClosingBrace(out);
  out += "    return fragColor;\n}\n";
}

// ---- Rewriting samplers ----

std::string CMShaderProgram::ReplaceStr(const std::vector<sSamplerUniform>& samplers, bool definitions,
                                        const std::string& text) {
  if (samplers.empty()) return text;
  if (!definitions) return ReplaceFunctionCallSamplerParameterStr(samplers, text);
  return ReplaceFunctionCallSamplerParameterStr(samplers, ReplaceFunctionDefinitionSamplerParameterStr(samplers, text));
}

std::string CMShaderProgram::ReplaceFunctionDefinitionSamplerParameterStr(const std::vector<sSamplerUniform>& samplers,
                                                                          const std::string& text) {
  static const std::string kForms[] = {"isampler2D img", "usampler2D img", "sampler2D img"};
  std::string result;
  std::size_t copied = 0;
  std::size_t search = 0;
  for (;;) {
    // The leftmost form: isampler2D img1 is found whole before the sampler2D img1 inside it.
    std::size_t at = std::string::npos;
    const std::string* form = nullptr;
    for (const auto& candidate : kForms) {
      const std::size_t found = text.find(candidate, search);
      if (found < at) {
        at = found;
        form = &candidate;
      }
    }
    if (!form) break;
    const std::size_t digit = at + form->size();
    if (digit + 1 < text.size()) {
      const int index = GetSamplerUniform(std::string(1, text[digit]), samplers);
      if (index >= 0) {
        const sSamplerUniform& sampler = samplers[static_cast<std::size_t>(index)];
        result.append(text, copied, at - copied);
        result += "thread " + sampler.textureType + "& img" + sampler.number + ", thread const sampler& sampler";
        copied = digit;
      }
    }
    search = at + form->size();
  }
  result.append(text, copied, std::string::npos);
  return result;
}

std::string CMShaderProgram::ReplaceFunctionCallSamplerParameterStr(const std::vector<sSamplerUniform>& samplers,
                                                                    const std::string& text) {
  std::vector<std::string> lines;
  LinesFromSource(text, lines);
  // A last piece without a line end is rewritten too and stays without one.
  const std::size_t lastEnd = text.rfind('\n');
  const bool unterminated = lastEnd != text.size() - 1 && !text.empty();
  if (unterminated) lines.push_back(text.substr(lastEnd == std::string::npos ? 0 : lastEnd + 1));

  std::string result;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    std::string line = lines[l];
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      for (const auto& sampler : samplers) {
        // A name inside a longer one (img1 in img10) is not this sampler.
        const std::size_t at = TranslationFindSamplerName(line, sampler.name);
        if (at == std::string::npos) continue;
        const std::size_t after = at + sampler.name.size();
        if (after < line.size() && line[after] == '.') continue;  // a member call such as img0.sample(...)
        line.replace(at, sampler.name.size(), sampler.argument);
      }
    }
    result += line;
    if (!(unterminated && l + 1 == lines.size())) result += "\n";
  }
  return result;
}

// ---- Splitting ----

void CMShaderProgram::LinesFromSource(const std::string& text, std::vector<std::string>& lines) {
  lines.clear();
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void CMShaderProgram::WordsFromSourceLine(const std::string& line, std::vector<std::string>& words,
                                          bool wordCharactersOnly) {
  static const std::regex kWordCharacters("\\w+", std::regex::ECMAScript);
  static const std::regex kNonBlanks("[^\\s]+", std::regex::ECMAScript);
  words.clear();
  const std::regex& pattern = wordCharactersOnly ? kWordCharacters : kNonBlanks;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), pattern); it != std::sregex_iterator(); ++it)
    words.push_back(it->str());
}

void CMShaderProgram::LocalVertexAttribute(MTL::DataType type, MTL::VertexFormat& format, unsigned long& size) {
  switch (type) {
    case MTL::DataType::Float: format = MTL::VertexFormat::Float; size = 4; break;
    case MTL::DataType::Float2: format = MTL::VertexFormat::Float2; size = 8; break;
    case MTL::DataType::Float4: format = MTL::VertexFormat::Float4; size = 16; break;
    default: format = MTL::VertexFormat::Invalid; size = 0; break;
  }
}

}  // namespace QV::Graphics
