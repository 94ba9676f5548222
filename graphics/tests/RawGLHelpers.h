#pragma once

// Raw OpenGL helpers for the tests of the texture and vertex-data objects: a tiny program, a framebuffer
// over a texture, and texture read-back, so that those objects are checked against OpenGL itself and not
// against the device that is built from them.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/PixelBuffer.h"

namespace QV::Graphics::TestSupport {

// A linked program; 0 (with a test failure naming the log) when it does not build. Attributes are bound to
// the locations given, in order of the names.
inline GLuint BuildProgram(const std::string& vertexText, const std::string& fragmentText,
                           const std::vector<std::string>& attributes) {
  auto compile = [](GLenum stage, const std::string& text) -> GLuint {
    GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
      ADD_FAILURE() << "shader does not compile: " << log;
      glDeleteShader(shader);
      return 0;
    }
    return shader;
  };
  GLuint vertex = compile(GL_VERTEX_SHADER, vertexText);
  GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentText);
  if (!vertex || !fragment) return 0;
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  for (std::size_t i = 0; i < attributes.size(); ++i)
    glBindAttribLocation(program, static_cast<GLuint>(i), attributes[i].c_str());
  glBindFragDataLocation(program, 0, "fragColor");
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    ADD_FAILURE() << "program does not link: " << log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// A framebuffer whose colour attachment is a texture (by name), bound while it lives, with the viewport
// covering it.
class ScopedFramebuffer {
public:
  ScopedFramebuffer(GLuint texture, int width, int height) {
    glGenFramebuffers(1, &m_name);
    glBindFramebuffer(GL_FRAMEBUFFER, m_name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, width, height);
  }
  ~ScopedFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_name);
  }
  ScopedFramebuffer(const ScopedFramebuffer&) = delete;
  ScopedFramebuffer& operator=(const ScopedFramebuffer&) = delete;

  bool Complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

private:
  GLuint m_name = 0;
};

// A plain RGBA8 texture made with raw OpenGL, to render into.
class ScopedTargetTexture {
public:
  ScopedTargetTexture(int width, int height) {
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  ~ScopedTargetTexture() { glDeleteTextures(1, &m_name); }
  ScopedTargetTexture(const ScopedTargetTexture&) = delete;
  ScopedTargetTexture& operator=(const ScopedTargetTexture&) = delete;

  GLuint Name() const { return m_name; }

private:
  GLuint m_name = 0;
};

// Reads a whole level of a texture (by name) in the given transfer format and type, tightly packed. The
// GL_TEXTURE_2D binding of the active unit is restored.
template <typename T>
std::vector<T> ReadTexture(GLuint texture, GLenum format, GLenum type, int componentsPerTexel, int width,
                           int height, int level = 0) {
  std::vector<T> texels(std::size_t(width) * std::size_t(height) * std::size_t(componentsPerTexel));
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, level, format, type, texels.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  return texels;
}

// An RGBA8 texture's level 0 as a pixel buffer, row 0 first.
inline QV::Testing::PixelBuffer ReadRGBA8(GLuint texture, int width, int height) {
  auto bytes = ReadTexture<std::uint8_t>(texture, GL_RGBA, GL_UNSIGNED_BYTE, 4, width, height);
  return QV::Testing::PixelBuffer::FromBytes(width, height, bytes.data());
}

}  // namespace QV::Graphics::TestSupport
