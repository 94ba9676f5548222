#include "graphics/gl/CShaderProgram.h"

#include <epoxy/gl.h>

#include <charconv>
#include <cstdint>
#include <vector>

#include "foundation/CLog.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

namespace {

constexpr std::string_view kAttributeMarker = "// glBindAttribLocation ";

// The driver's information log as one log line: its lines joined with " | ", trailing blanks dropped.
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\0'))
    text.pop_back();
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n')
      line += " | ";
    else
      line += c;
  }
  return line.empty() ? std::string("(the driver gave no message)") : line;
}

std::string ShaderInfoLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return {};
  std::string log(static_cast<std::size_t>(length), '\0');
  GLsizei written = 0;
  glGetShaderInfoLog(shader, length, &written, log.data());
  log.resize(static_cast<std::size_t>(written > 0 ? written : 0));
  return log;
}

std::string ProgramInfoLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return {};
  std::string log(static_cast<std::size_t>(length), '\0');
  GLsizei written = 0;
  glGetProgramInfoLog(program, length, &written, log.data());
  log.resize(static_cast<std::size_t>(written > 0 ? written : 0));
  return log;
}

const char* StageName(unsigned shaderType) {
  switch (shaderType) {
    case GL_VERTEX_SHADER: return "vertex";
    case GL_FRAGMENT_SHADER: return "fragment";
    default: return "unknown";
  }
}

}  // namespace

CShaderProgram::~CShaderProgram() {
  if (!m_contextOwner.UsableHere("deleted", m_program != 0 ? m_program : m_vertexShader)) return;
  if (m_vertexShader != 0) glDeleteShader(m_vertexShader);
  if (m_fragmentShader != 0) glDeleteShader(m_fragmentShader);
  if (m_program != 0) glDeleteProgram(m_program);
}

template <typename TUniform, typename TValue>
void CShaderProgram::SetUniform(TMap<TUniform>& map, const std::string& name, const TValue& value) {
  if (m_pending != nullptr) {
    // The uniforms are known once the program is loaded: the value is set then (on this program, whose
    // maps stay where they are).
    m_pending->uniforms.emplace_back(
        [&map, name, value](CShaderProgram& program) { program.SetUniform(map, name, value); });
    return;
  }
  // A name the program does not have is common: the compiler drops uniforms the shader never reads.
  const auto found = map.find(name);
  if (found == map.end()) return;
  UniformApplyQueue(found->second.get(), found->second->Value(value));
}

void CShaderProgram::UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>& value) {
  SetUniform(m_matrix2f, name, value);
}

void CShaderProgram::UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value) {
  SetUniform(m_matrix4f, name, value);
}

void CShaderProgram::Uniform1f(const std::string& name, float value) { SetUniform(m_uniform1f, name, value); }

void CShaderProgram::Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) {
  SetUniform(m_uniform2f, name, value);
}

void CShaderProgram::Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) {
  SetUniform(m_uniform4f, name, value);
}

void CShaderProgram::Uniform1i(const std::string& name, int value) { SetUniform(m_uniform1i, name, value); }

void CShaderProgram::Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) {
  SetUniform(m_uniform2i, name, value);
}

void CShaderProgram::Uniform4i(const std::string& name, const QV::Math::CIVector4<int>& value) {
  SetUniform(m_uniform4i, name, value);
}

void CShaderProgram::LoadUniformSampler(const std::string& name, int unit) { SetUniform(m_samplers, name, unit); }

void CShaderProgram::UniformApplyQueue(CUniform* uniform, bool dirty) {
  if (dirty)
    m_applyQueue.emplace(uniform->Location(), uniform);
  else
    m_applyQueue.erase(uniform->Location());
}

void CShaderProgram::Apply() const {
  if (m_applyQueue.empty()) return;
  for (auto& [location, uniform] : m_applyQueue) uniform->Apply();
  m_applyQueue.clear();
}

bool CShaderProgram::Bind() const {
  if (!Load()) return false;
  if (!UsableHere("used")) return false;
  glUseProgram(m_program);
  return true;
}

const CUniform* CShaderProgram::FindUniform(const std::string& name) const {
  Load();
  auto look = [&name](const auto& map) -> const CUniform* {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second.get();
  };
  for (const CUniform* uniform :
       {look(m_matrix2f), look(m_matrix4f), look(m_samplers), look(m_uniform1f), look(m_uniform2f),
        look(m_uniform4f), look(m_uniform1i), look(m_uniform2i), look(m_uniform4i)}) {
    if (uniform != nullptr) return uniform;
  }
  return nullptr;
}

void CShaderProgram::AddUniform(unsigned glType, const std::string& name, int location) {
  // Members of uniform blocks have no location; nothing here could upload them.
  if (location < 0) return;
  auto add = [&](auto& map) {
    using TUniform = typename std::remove_reference_t<decltype(map)>::mapped_type::element_type;
    if (map.find(name) == map.end()) map.emplace(name, std::make_unique<TUniform>(name, location));
  };
  switch (glType) {
    case GL_FLOAT_MAT2: add(m_matrix2f); break;
    case GL_FLOAT_MAT4: add(m_matrix4f); break;
    // Integer samplers too: an isampler2D named img2 must read unit 2 like any other sampler.
    case GL_SAMPLER_2D:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D: add(m_samplers); break;
    case GL_FLOAT: add(m_uniform1f); break;
    case GL_FLOAT_VEC2: add(m_uniform2f); break;
    case GL_FLOAT_VEC4: add(m_uniform4f); break;
    case GL_INT: add(m_uniform1i); break;
    case GL_INT_VEC2: add(m_uniform2i); break;
    case GL_INT_VEC4: add(m_uniform4i); break;
    default: break;
  }
}

std::vector<CVertexAttribute> CShaderProgram::AttributeBindings(const std::string& vertexText) {
  std::vector<CVertexAttribute> bindings;
  std::size_t position = 0;
  while (true) {
    const std::size_t marker = vertexText.find(kAttributeMarker, position);
    if (marker == std::string::npos) break;
    const std::size_t locationStart = marker + kAttributeMarker.size();
    const std::size_t blank = vertexText.find(' ', locationStart);
    if (blank == std::string::npos) break;
    const std::size_t nameStart = blank + 1;
    const std::size_t newline = vertexText.find('\n', nameStart);
    std::string name = vertexText.substr(nameStart, newline == std::string::npos ? std::string::npos
                                                                                  : newline - nameStart);
    // A name never ends in blanks; a stray one (or a carriage return) would make the binding miss.
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\t')) name.pop_back();

    int location = -1;
    const char* first = vertexText.data() + locationStart;
    const char* last = vertexText.data() + blank;
    const auto parsed = std::from_chars(first, last, location);
    if (parsed.ec != std::errc() || parsed.ptr != last || location < 0 || name.empty()) {
      CLog::Format("Shader program: ignoring malformed attribute binding \"%s\"",
                   vertexText.substr(marker, (newline == std::string::npos ? vertexText.size() : newline) - marker)
                       .c_str());
    } else {
      bindings.emplace_back(location, name);
    }
    if (newline == std::string::npos) break;
    position = newline + 1;
  }
  return bindings;
}

bool CShaderProgram::CreateShader(const std::string& text, unsigned shaderType, unsigned& name) {
  if (m_program != 0) return false;
  const GLuint shader = glCreateShader(shaderType);
  if (shader == 0) {
    CLog::Format("Shader program: OpenGL made no %s shader object", StageName(shaderType));
    return false;
  }
  m_contextOwner.Made(shader);
  const GLchar* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_FALSE) {
    CLog::Format("Shader program: the %s shader does not compile: %s", StageName(shaderType),
                 OneLine(ShaderInfoLog(shader)).c_str());
    glDeleteShader(shader);
    return false;
  }
  name = shader;
  return true;
}

bool CShaderProgram::LoadBinary(const sProgramBinary& binary) {
  const GLuint program = glCreateProgram();
  if (program == 0) return false;
  m_contextOwner.Made(program);
  glProgramBinary(program, binary.format, binary.bytes.data(), static_cast<GLsizei>(binary.bytes.size()));
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // A refused binary may leave an error behind; it is answered here, not by the next caller's check.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (linked == GL_FALSE) {
    glDeleteProgram(program);
    return false;
  }
  RegisterUniforms(program);
  m_program = program;
  return true;
}

void CShaderProgram::StoreBinary(const CProgramCache& cache, const sProgramKey& key) const {
  GLint length = 0;
  glGetProgramiv(m_program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(m_program, length, &written, &format, bytes.data());
  if (written <= 0) return;
  bytes.resize(static_cast<std::size_t>(written));
  cache.StoreLater(key, format, std::move(bytes));
}

void CShaderProgram::RegisterUniforms(unsigned program) {
  GLint maxLength = 0, count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  std::string buffer(static_cast<std::size_t>(maxLength > 0 ? maxLength : 1), '\0');
  for (GLint index = 0; index < count; ++index) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(index), static_cast<GLsizei>(buffer.size()), &length, &size,
                       &type, buffer.data());
    const std::string name(buffer.data(), static_cast<std::size_t>(length > 0 ? length : 0));
    AddUniform(type, name, glGetUniformLocation(program, name.c_str()));
  }

  // Samplers are named img0, img1, ...: each reads the texture unit its number names. Unit 0 is what
  // OpenGL holds already, so it queues nothing.
  for (const auto& [name, sampler] : m_samplers) {
    if (name.size() <= 3) continue;
    int unit = 0;
    const auto parsed = std::from_chars(name.data() + 3, name.data() + name.size(), unit);
    if (parsed.ec == std::errc() && unit >= 0) UniformApplyQueue(sampler.get(), sampler->Value(unit));
  }
}

bool CShaderProgram::Link(const std::string& vertexText, const std::string& fragmentText,
                          const CProgramCache* cache) {
  if (m_program != 0 || m_pending != nullptr) return true;

  if (vertexText.empty() || fragmentText.empty()) {
    CLog::Line("Shader program: a stage has no text");
    return false;
  }

  sProgramKey key;
  if (cache != nullptr) {
    key = cache->Key(vertexText, fragmentText);
    sProgramBinary binary;
    if (cache->Load(key, binary)) {
      m_pending = std::make_unique<sPendingBinary>(
          sPendingBinary{std::move(binary), vertexText, fragmentText, *cache, key, {}});
      return true;
    }
  }
  return Compile(vertexText, fragmentText, cache, key);
}

bool CShaderProgram::Load() const {
  if (m_pending == nullptr) return m_program != 0;
  const std::unique_ptr<sPendingBinary> pending = std::move(m_pending);
  auto& self = const_cast<CShaderProgram&>(*this);
  bool loaded = self.LoadBinary(pending->binary);
  if (!loaded) {
    CLog::Format("Shader program: the driver refuses the kept program %s; it is compiled again",
                 pending->cache.Path(pending->key).c_str());
    pending->cache.Remove(pending->key);
    loaded = self.Compile(pending->vertexText, pending->fragmentText, &pending->cache, pending->key);
  }
  if (loaded)
    for (const auto& set : pending->uniforms) set(self);
  return loaded;
}

bool CShaderProgram::Compile(const std::string& vertexText, const std::string& fragmentText,
                             const CProgramCache* cache, const sProgramKey& key) {
  const std::vector<CVertexAttribute> attributes = AttributeBindings(vertexText);
  if (!CreateShader(vertexText, GL_VERTEX_SHADER, m_vertexShader)) return false;
  if (!CreateShader(fragmentText, GL_FRAGMENT_SHADER, m_fragmentShader)) return false;

  const GLuint program = glCreateProgram();
  if (program == 0) {
    CLog::Line("Shader program: OpenGL made no program object");
    return false;
  }
  m_contextOwner.Made(program);
  glAttachShader(program, m_vertexShader);
  glAttachShader(program, m_fragmentShader);
  for (const CVertexAttribute& attribute : attributes)
    glBindAttribLocation(program, static_cast<GLuint>(attribute.Location()), attribute.Name().c_str());
  if (cache != nullptr) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program);
  // The shader objects stay until the program goes; detached they no longer pin the program's binary.
  glDetachShader(program, m_vertexShader);
  glDetachShader(program, m_fragmentShader);

  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_FALSE) {
    CLog::Format("Shader program: the program does not link: %s", OneLine(ProgramInfoLog(program)).c_str());
    glDeleteProgram(program);
    return false;
  }

  RegisterUniforms(program);
  m_program = program;
  if (cache != nullptr) StoreBinary(*cache, key);
  return true;
}

}  // namespace QV::Graphics
