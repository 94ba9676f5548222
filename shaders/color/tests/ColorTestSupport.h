#pragma once

// Test doubles and a device fixture for the colour stage's tests.
//
// CRecordingSets and CRecordingSlot stand for the painting renderer: they record every call the stage makes
// as a line of text ("delete", "changed", "Uniform1f uExposure 1.2"), and the slot forwards uniforms to the
// program it holds, so a setter's effect also reaches a program the test draws with.
//
// ColorDeviceTest is a headless OpenGL context with a real device current (which also keeps the texts of
// the last program it built and counts texture deletions), the unit-square quad, tiny RGBA8 textures, a
// draw of a stage's program the way the renderer draws it, and the generated tone-map looks as the
// process's image loader.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/IShaderSource.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/gl/CDevice.h"
#include "shaders/color/CToneMapLookImages.h"
#include "shaders/color/IImageResourceLoader.h"
#include "shaders/color/QVColorAdjustments.h"
#include "shaders/core/IShaderSets.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders::ColorTests {

using Events = std::vector<std::string>;

inline std::string Number(float value) { return QV::Graphics::CSource::FormatFloat(value); }

class CRecordingSets final : public IShaderSets {
public:
  void ShaderProgramsChanged() override { events.push_back("changed"); }
  void DeleteShaderProgram(IShaderSetsShaderProgram*) override { events.push_back("delete"); }

  Events events;
};

class CRecordingSlot final : public IShaderSetsShaderProgram {
public:
  explicit CRecordingSlot(Events& events) : m_events(events) {}

  QV::Graphics::IShaderProgram*& ShaderProgram() override { return program; }
  void Uniform1f(const std::string& name, float value) override {
    m_events.push_back("Uniform1f " + name + " " + Number(value));
    if (program != nullptr) program->Uniform1f(name, value);
  }
  void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) override {
    m_events.push_back("Uniform2f " + name + " " + Number(value.x) + " " + Number(value.y));
    if (program != nullptr) program->Uniform2f(name, value);
  }
  void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) override {
    m_events.push_back("Uniform4f " + name + " " + Number(value.x) + " " + Number(value.y) + " " + Number(value.z) +
                       " " + Number(value.w));
    if (program != nullptr) program->Uniform4f(name, value);
  }

  QV::Graphics::IShaderProgram* program = nullptr;

private:
  Events& m_events;
};

// A stage that counts its Process() calls.
class CCountingStage final : public CColorAdjustments {
public:
  void Process() override { ++processed; }
  int processed = 0;
};

// A stage attached to a recording owner and slot; the slot and the stage share one event list.
struct sAttachedStage {
  sAttachedStage() : slot(sets.events) { stage.Shader(&sets, &slot); }

  Events& events() { return sets.events; }

  CRecordingSets sets;
  CRecordingSlot slot;
  CCountingStage stage;
};

// The real OpenGL device, keeping the texts of the last program it was asked for and counting texture
// deletions.
class CColorTestDevice final : public QV::Graphics::CDevice {
public:
  CColorTestDevice() : CDevice(nullptr, true, EColorFormat::RGBA8, false, 3) {}

  QV::Graphics::IShaderProgram* CreateShaderProgram(const QV::Graphics::IShaderSource& vertex,
                                                    const QV::Graphics::IShaderSource& fragment) const override {
    ++programsAsked;
    vertexText = vertex.MainStr();
    fragmentText = fragment.MainStr();
    return CDevice::CreateShaderProgram(vertex, fragment);
  }
  void Delete(QV::Graphics::ITexture2D* texture) override {
    ++texturesDeleted;
    CDevice::Delete(texture);
  }
  using CDevice::Delete;

  mutable int programsAsked = 0;
  mutable std::string vertexText;
  mutable std::string fragmentText;
  int texturesDeleted = 0;
};

using Pixel = std::array<int, 4>;

class ColorDeviceTest : public QV::Testing::GLTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A texture whose texel (x, y) is pixel(x, y), kept until the test ends.
  QV::Graphics::ITexture2D* Texture(int width, int height, const std::vector<Pixel>& pixels);
  QV::Graphics::ITexture2D* Solid(int width, int height, Pixel pixel);
  Pixel Read(const QV::Graphics::ITexture2D* texture, int x, int y);

  // Generates the stage's program for an output of the target's size (default arguments of the renderer:
  // no framebuffer fetch, sRGB, D65, lowp samplers, highp floats) and draws it as the renderer does: input
  // on unit 0, original on unit 1 when the stage asks for it, its tone-map texture on unit 2 when it asks.
  void Generate(sAttachedStage& attached, int width = 1, int height = 1);
  void Draw(sAttachedStage& attached, QV::Graphics::ITexture2D* input, QV::Graphics::ITexture2D* original,
            QV::Graphics::ITexture2D* output);
  // Generate and draw, then read the output's texel (x, y).
  Pixel Run(sAttachedStage& attached, QV::Graphics::ITexture2D* input, QV::Graphics::ITexture2D* original,
            QV::Graphics::ITexture2D* output, int x, int y);
  // Deletes the program of the slot through the device and empties the slot, as the owner does.
  void Retire(sAttachedStage& attached);
  // A new attached stage that lives (with its program and tone-map texture) until the test ends.
  sAttachedStage& NewStage();

  std::unique_ptr<CColorTestDevice> m_device;
  QV::Graphics::IVertexBuffer* m_corners = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::vector<QV::Graphics::ITexture2D*> m_textures;
  std::vector<std::unique_ptr<sAttachedStage>> m_stages;
  CToneMapLookImageLoader m_looks;
};

}  // namespace QV::Shaders::ColorTests
