#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/gl/CVertexArray.h"
#include "graphics/gl/CVertexArrayObject.h"
#include "graphics/gl/CVertexBuffer.h"
#include "graphics/tests/RawGLHelpers.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace CVertexArrayTests {

using QV::Foundation::CLogCapture;
using QV::Testing::GLTest;
using QV::Testing::PixelBuffer;
using QV::Testing::RGBA8;
using namespace QV::Graphics::TestSupport;

class CVertexArrayTest : public GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_factory = std::make_unique<CVertexArray>();
  }

  void TearDown() override {
    for (IVertexArrayObject* layout : m_layouts) m_factory->Delete(layout);
    for (IIndexBuffer* buffer : m_indexBuffers) m_factory->Delete(buffer);
    for (IVertexBuffer* buffer : m_vertexBuffers) m_factory->Delete(buffer);
    m_factory.reset();
    GLTest::TearDown();
  }

  CVertexBuffer* MakeVertices(bool isStatic, unsigned count, unsigned stride, const void* data) {
    m_vertexBuffers.push_back(m_factory->CreateVertexBuffer(isStatic, count, stride, data));
    return static_cast<CVertexBuffer*>(m_vertexBuffers.back());
  }
  CIndexBuffer* MakeIndices(std::vector<unsigned short> indices) {
    const unsigned short* data = indices.empty() ? nullptr : indices.data();
    m_indexBuffers.push_back(m_factory->CreateIndexBuffer(static_cast<unsigned>(indices.size()), data));
    return static_cast<CIndexBuffer*>(m_indexBuffers.back());
  }
  CVertexArrayObject* MakeLayout() {
    m_layouts.push_back(m_factory->CreateVertexArrayObject());
    return static_cast<CVertexArrayObject*>(m_layouts.back());
  }

  // The bytes OpenGL holds for a buffer; the factory's record of GL_ARRAY_BUFFER stays true.
  std::vector<std::uint8_t> Contents(const CVertexBuffer* buffer) {
    buffer->Bind();
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, bytes.data());
    return bytes;
  }
  bool Mapped(const CVertexBuffer* buffer) {
    buffer->Bind();
    GLint mapped = GL_FALSE;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED, &mapped);
    return mapped == GL_TRUE;
  }
  static bool ArrayEnabled(unsigned index) {
    GLint enabled = GL_FALSE;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled == GL_TRUE;
  }
  static GLint ElementBinding() {
    GLint name = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &name);
    return name;
  }

  std::unique_ptr<CVertexArray> m_factory;
  std::vector<IVertexBuffer*> m_vertexBuffers;
  std::vector<IIndexBuffer*> m_indexBuffers;
  std::vector<IVertexArrayObject*> m_layouts;
};

template <typename T>
std::vector<std::uint8_t> Bytes(const std::vector<T>& values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// Vertex buffers ----------------------------------------------------------------------------------------

TEST_F(CVertexArrayTest, ABufferHoldsTheDataItWasMadeWith) {
  const std::vector<float> quad = {0, 0, 1, 0, 0, 1, 1, 1};
  CVertexBuffer* buffer = MakeVertices(true, 4, 8, quad.data());
  EXPECT_EQ(buffer->NumberOfVertices(), 4u);
  EXPECT_EQ(buffer->Stride(), 8u);
  EXPECT_TRUE(buffer->Static());
  EXPECT_NE(buffer->Name(), 0u);
  EXPECT_EQ(Contents(buffer), Bytes(quad));

  CVertexBuffer* empty = MakeVertices(false, 3, 4, nullptr);
  EXPECT_EQ(Contents(empty).size(), 12u);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, AStaticBufferRefusesEveryUpdate) {
  const float one[] = {1.0f};
  CVertexBuffer* buffer = MakeVertices(true, 1, 4, one);
  EXPECT_EQ(buffer->StartUpdate(1), nullptr);
  EXPECT_FALSE(buffer->Update(0, 1, one));
  EXPECT_FALSE(buffer->EndUpdate());
  EXPECT_FALSE(buffer->Replace(1, one));
  EXPECT_EQ(buffer->NumberOfVertices(), 1u);
  EXPECT_EQ(Contents(buffer), Bytes(std::vector<float>{1.0f}));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, UpdatesWriteIntoTheMappedRange) {
  CVertexBuffer* buffer = MakeVertices(false, 2, 8, nullptr);
  void* memory = buffer->StartUpdate(6);
  ASSERT_NE(memory, nullptr);
  EXPECT_TRUE(buffer->Mapped());
  EXPECT_EQ(buffer->NumberOfVertices(), 6u);
  std::memset(memory, 0, 48);

  const std::vector<std::uint8_t> three(24, 0xAB);
  EXPECT_FALSE(buffer->Update(4, 3, three.data()));  // would end at vertex 7
  EXPECT_TRUE(buffer->Update(3, 3, three.data()));
  EXPECT_TRUE(buffer->EndUpdate());
  EXPECT_FALSE(buffer->Mapped());

  std::vector<std::uint8_t> expected(48, 0);
  std::fill(expected.begin() + 24, expected.end(), 0xAB);
  EXPECT_EQ(Contents(buffer), expected);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, RefusalsOfADynamicBuffer) {
  const std::vector<std::uint8_t> data(64, 1);
  CVertexBuffer* buffer = MakeVertices(false, 4, 4, data.data());
  EXPECT_FALSE(buffer->EndUpdate());                  // nothing mapped
  EXPECT_FALSE(buffer->Update(0, 1, data.data()));    // nothing mapped
  EXPECT_EQ(buffer->StartUpdate(0), nullptr);         // no vertices
  EXPECT_FALSE(buffer->Replace(0, data.data()));      // no vertices
  EXPECT_FALSE(buffer->Replace(2, nullptr));          // no data
  ASSERT_NE(buffer->StartUpdate(2), nullptr);
  EXPECT_EQ(buffer->StartUpdate(2), nullptr);         // mapped already
  EXPECT_FALSE(buffer->Replace(2, data.data()));      // mapped
  EXPECT_FALSE(buffer->Update(0, 1, nullptr));        // no data
  EXPECT_TRUE(buffer->EndUpdate());
  EXPECT_FALSE(buffer->EndUpdate());
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, ReplaceResizesAndUploads) {
  CVertexBuffer* buffer = MakeVertices(false, 1, 8, nullptr);
  const std::vector<float> values = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(buffer->Replace(3, values.data()));
  EXPECT_EQ(buffer->NumberOfVertices(), 3u);
  EXPECT_EQ(Contents(buffer), Bytes(values));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, EndUpdateUnmapsItsOwnBufferWhateverIsBound) {
  CVertexBuffer* a = MakeVertices(false, 2, 4, nullptr);
  CVertexBuffer* b = MakeVertices(false, 2, 4, nullptr);
  ASSERT_NE(a->StartUpdate(2), nullptr);
  b->Bind();
  EXPECT_TRUE(a->EndUpdate());
  EXPECT_FALSE(Mapped(a));
  EXPECT_FALSE(Mapped(b));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, BindingGoesThroughTheShadow) {
  CVertexBuffer* a = MakeVertices(true, 1, 4, nullptr);
  EXPECT_FALSE(a->Bind());  // making it bound it
  EXPECT_EQ(m_factory->BoundVertexBuffer(), a);
  CVertexBuffer* b = MakeVertices(true, 1, 4, nullptr);
  EXPECT_EQ(m_factory->BoundVertexBuffer(), b);
  EXPECT_TRUE(a->Bind());
  EXPECT_FALSE(a->Bind());
  GLint bound = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), a->Name());

  // Deleting the bound buffer leaves nothing bound, in OpenGL and in the record.
  std::erase(m_vertexBuffers, a);
  m_factory->Delete(static_cast<IVertexBuffer*>(a));
  EXPECT_EQ(m_factory->BoundVertexBuffer(), nullptr);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  m_factory->Delete(static_cast<IVertexBuffer*>(nullptr));
  EXPECT_TRUE(NoGLError());
}

// Index buffers -----------------------------------------------------------------------------------------

TEST_F(CVertexArrayTest, IndexBuffersAreSixteenBit) {
  CIndexBuffer* indices = MakeIndices({0, 1, 2, 2, 1, 3});
  EXPECT_EQ(indices->NumberOfIndices(), 6u);
  EXPECT_EQ(CIndexBuffer::IndexByteSize(), 2u);
  EXPECT_EQ(CIndexBuffer::GLDataType(), static_cast<unsigned>(GL_UNSIGNED_SHORT));
  // Without indices there is nothing to draw.
  m_indexBuffers.push_back(m_factory->CreateIndexBuffer(5, nullptr));
  EXPECT_EQ(m_indexBuffers.back()->NumberOfIndices(), 0u);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, MakingAnIndexBufferLeavesTheBoundLayoutsIndices) {
  CVertexBuffer* vertices = MakeVertices(true, 4, 8, nullptr);
  CIndexBuffer* indices = MakeIndices({0, 1, 2});
  CVertexArrayObject* layout = MakeLayout();
  ASSERT_TRUE(layout->AddAttribute(vertices, 0, 2, EDataType::Float, false, 8, nullptr, 0));
  layout->AddIndexBuffer(indices);
  layout->EnableDisable();
  ASSERT_EQ(static_cast<GLuint>(ElementBinding()), indices->Name());

  CIndexBuffer* other = MakeIndices({3, 2, 1});
  EXPECT_EQ(static_cast<GLuint>(ElementBinding()), indices->Name());
  EXPECT_NE(other->Name(), indices->Name());
  EXPECT_EQ(m_factory->BoundIndexBuffer(), indices);
  EXPECT_TRUE(NoGLError());
}

// Layouts -----------------------------------------------------------------------------------------------

TEST_F(CVertexArrayTest, ALayoutHasAnEntryPerVertexAttribute) {
  GLint attributes = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
  CVertexArrayObject* layout = MakeLayout();
  EXPECT_EQ(layout->NumberOfAttributes(), static_cast<unsigned>(std::min(attributes, 32)));
  EXPECT_EQ(layout->NumberOfVertices(), 0u);
  EXPECT_EQ(layout->EnabledMask(), 0u);
  EXPECT_NE(layout->Name(), 0u);
}

TEST_F(CVertexArrayTest, TheFirstBufferFixesTheVertexCount) {
  CVertexBuffer* six = MakeVertices(true, 6, 8, nullptr);
  CVertexBuffer* four = MakeVertices(true, 4, 8, nullptr);
  CVertexArrayObject* layout = MakeLayout();
  ASSERT_TRUE(layout->AddAttribute(six, 0, 2, EDataType::Float, false, 8, nullptr, 0));
  EXPECT_EQ(layout->NumberOfVertices(), 6u);
  EXPECT_FALSE(layout->AddAttribute(four, 1, 2, EDataType::Float, false, 8, nullptr, 0));
  EXPECT_EQ(layout->EnabledMask(), 1u);
  EXPECT_EQ(layout->Attribute(1).vertexBuffer, nullptr);
  EXPECT_EQ(layout->NumberOfVertices(), 6u);

  ASSERT_TRUE(layout->AddAttribute(six, 2, 3, EDataType::UnsignedByte, true, 8, reinterpret_cast<void*>(4), 1));
  const auto& entry = layout->Attribute(2);
  EXPECT_EQ(entry.vertexBuffer, six);
  EXPECT_EQ(entry.size, 3);
  EXPECT_EQ(entry.type, static_cast<std::uint32_t>(GL_UNSIGNED_BYTE));
  EXPECT_TRUE(entry.normalized);
  EXPECT_EQ(entry.stride, 8);
  EXPECT_EQ(entry.offset, reinterpret_cast<void*>(4));
  EXPECT_EQ(entry.divisor, 1u);
  EXPECT_EQ(layout->EnabledMask(), 5u);
}

TEST_F(CVertexArrayTest, BadAttributesAreRefusedWithALogLine) {
  CVertexBuffer* buffer = MakeVertices(true, 4, 8, nullptr);
  CVertexArrayObject* layout = MakeLayout();
  CLogCapture log;
  EXPECT_FALSE(layout->AddAttribute(nullptr, 0, 2, EDataType::Float, false, 8, nullptr, 0));
  EXPECT_FALSE(layout->AddAttribute(buffer, layout->NumberOfAttributes(), 2, EDataType::Float, false, 8, nullptr, 0));
  EXPECT_FALSE(layout->AddAttribute(buffer, 0, 5, EDataType::Float, false, 8, nullptr, 0));
  EXPECT_FALSE(layout->AddAttribute(buffer, 0, 2, EDataType::Float, false, -8, nullptr, 0));
  layout->RemoveAttribute(40);
  EXPECT_EQ(log.Count("CVertexArrayObject::"), 5);
  EXPECT_EQ(layout->EnabledMask(), 0u);
  EXPECT_EQ(layout->NumberOfVertices(), 0u);
}

TEST_F(CVertexArrayTest, ARemovedAttributeIsSwitchedOffOnce) {
  CVertexBuffer* buffer = MakeVertices(true, 4, 16, nullptr);
  CVertexArrayObject* layout = MakeLayout();
  layout->AddAttribute(buffer, 0, 2, EDataType::Float, false, 16, nullptr, 0);
  layout->AddAttribute(buffer, 1, 2, EDataType::Float, false, 16, reinterpret_cast<void*>(8), 0);
  layout->EnableDisable();
  EXPECT_EQ(m_factory->BoundVertexArrayObject(), layout);
  EXPECT_TRUE(ArrayEnabled(0));
  EXPECT_TRUE(ArrayEnabled(1));

  layout->RemoveAttribute(1);
  layout->EnableDisable();
  EXPECT_TRUE(ArrayEnabled(0));
  EXPECT_FALSE(ArrayEnabled(1));

  // Switched on behind the layout's back: the next draw has nothing pending and must not touch it.
  glEnableVertexAttribArray(1);
  layout->EnableDisable();
  EXPECT_TRUE(ArrayEnabled(1));
  glDisableVertexAttribArray(1);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, AnAttributeRemovedAndAddedAgainStaysOn) {
  CVertexBuffer* buffer = MakeVertices(true, 4, 8, nullptr);
  CVertexArrayObject* layout = MakeLayout();
  layout->AddAttribute(buffer, 3, 2, EDataType::Float, false, 8, nullptr, 0);
  layout->EnableDisable();
  layout->RemoveAttribute(3);
  layout->AddAttribute(buffer, 3, 2, EDataType::Float, false, 8, nullptr, 0);
  layout->EnableDisable();
  EXPECT_TRUE(ArrayEnabled(3));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, SwitchingLayoutsSpecifiesTheAttributesAgain) {
  CVertexBuffer* buffer = MakeVertices(true, 4, 16, nullptr);
  CVertexArrayObject* first = MakeLayout();
  CVertexArrayObject* second = MakeLayout();
  first->AddAttribute(buffer, 0, 2, EDataType::Float, false, 16, nullptr, 0);
  second->AddAttribute(buffer, 0, 4, EDataType::Float, false, 16, nullptr, 0);

  auto size = [] {
    GLint components = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
    return components;
  };
  first->EnableDisable();
  EXPECT_EQ(size(), 2);
  // Changed behind the layout's back: an unchanged, bound layout does not notice...
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, nullptr);
  first->EnableDisable();
  EXPECT_EQ(size(), 3);
  // ...but a switch away and back specifies its attributes afresh.
  second->EnableDisable();
  EXPECT_EQ(m_factory->BoundVertexArrayObject(), second);
  EXPECT_EQ(size(), 4);
  first->EnableDisable();
  EXPECT_EQ(size(), 2);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, DeletingTheBoundLayoutForgetsIt) {
  CVertexArrayObject* layout = MakeLayout();
  layout->Bind();
  EXPECT_EQ(m_factory->BoundVertexArrayObject(), layout);
  const GLuint name = layout->Name();
  std::erase(m_layouts, layout);
  m_factory->Delete(static_cast<IVertexArrayObject*>(layout));
  EXPECT_EQ(m_factory->BoundVertexArrayObject(), nullptr);
  EXPECT_FALSE(glIsVertexArray(name));
  m_factory->Delete(static_cast<IVertexArrayObject*>(nullptr));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayTest, LineWidth) {
  EXPECT_EQ(m_factory->LineWidth(), 1.0f);
  m_factory->LineWidth(0.0f);
  m_factory->LineWidth(-1.0f);
  m_factory->LineWidth(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(m_factory->LineWidth(), 1.0f);

  m_factory->LineWidth(2.0f);
  EXPECT_EQ(m_factory->LineWidth(), 2.0f);
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 2.0f);
  // Changed behind the factory's back: the same width again makes no call.
  glLineWidth(3.0f);
  m_factory->LineWidth(2.0f);
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 3.0f);
  glLineWidth(1.0f);
  EXPECT_TRUE(NoGLError());
}

// Drawing ------------------------------------------------------------------------------------------------

// Draws into a 4 × 4 target with a program that places each vertex at its position plus an offset and
// paints it white.
class CVertexArrayDrawTest : public CVertexArrayTest {
protected:
  void SetUp() override {
    CVertexArrayTest::SetUp();
    if (HasFatalFailure()) return;
    m_program = BuildProgram(
        "#version 150\nin vec2 aPosition;\nin vec2 aOffset;\n"
        "void main() { gl_Position = vec4(aPosition + aOffset, 0.0, 1.0); }\n",
        "#version 150\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n", {"aPosition", "aOffset"});
    ASSERT_NE(m_program, 0u);
    m_target = std::make_unique<ScopedTargetTexture>(4, 4);
    m_framebuffer = std::make_unique<ScopedFramebuffer>(m_target->Name(), 4, 4);
    ASSERT_TRUE(m_framebuffer->Complete());
    glUseProgram(m_program);
  }
  void TearDown() override {
    glUseProgram(0);
    if (m_program) glDeleteProgram(m_program);
    m_framebuffer.reset();
    m_target.reset();
    CVertexArrayTest::TearDown();
  }

  // Clears, lets the draw run, and answers which of the 4 × 4 pixels it painted ('#'), row 0 first.
  template <typename DrawCall>
  std::vector<std::string> Painted(CVertexArrayObject* layout, DrawCall draw) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    layout->EnableDisable();
    draw(layout);
    const PixelBuffer pixels = ReadPixels(0, 0, 4, 4);
    std::vector<std::string> rows;
    for (int y = 0; y < 4; ++y) {
      std::string row;
      for (int x = 0; x < 4; ++x) row += pixels.At(x, y).r > 128 ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  // The whole target as a strip: lower left, lower right, upper left, upper right.
  CVertexArrayObject* Quad(float left = -1.0f, float right = 1.0f) {
    const float corners[] = {left, -1, right, -1, left, 1, right, 1};
    CVertexBuffer* buffer = MakeVertices(true, 4, 8, corners);
    CVertexArrayObject* layout = MakeLayout();
    layout->AddAttribute(buffer, 0, 2, EDataType::Float, false, 8, nullptr, 0);
    return layout;
  }

  GLuint m_program = 0;
  std::unique_ptr<ScopedTargetTexture> m_target;
  std::unique_ptr<ScopedFramebuffer> m_framebuffer;
};

const std::vector<std::string> kAll = {"####", "####", "####", "####"};
const std::vector<std::string> kNone = {"....", "....", "....", "...."};
const std::vector<std::string> kLeftHalf = {"##..", "##..", "##..", "##.."};

TEST_F(CVertexArrayDrawTest, DrawsAllVertices) {
  CVertexArrayObject* layout = Quad();
  EXPECT_EQ(Painted(layout, [](auto* l) { l->Draw(EMode::TriangleStrip); }), kAll);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayDrawTest, DrawsARangeOfVertices) {
  CVertexArrayObject* layout = Quad();
  // Vertices 1, 2, 3: the upper right triangle (the diagonal pixels are split by the fill rule).
  const auto rows = Painted(layout, [](auto* l) { l->Draw(EMode::TriangleStrip, 1, 3); });
  EXPECT_EQ(rows[0][0], '.');
  EXPECT_EQ(rows[3][3], '#');
  EXPECT_EQ(rows[1][3], '#');
  EXPECT_EQ(rows[0][1], '.');
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayDrawTest, RangesThatAreNotThereDrawNothing) {
  CVertexArrayObject* layout = Quad();
  EXPECT_EQ(Painted(layout, [](auto* l) { l->Draw(EMode::TriangleStrip, -1, 3); }), kNone);
  EXPECT_EQ(Painted(layout, [](auto* l) { l->Draw(EMode::TriangleStrip, 0, 0); }), kNone);
  EXPECT_EQ(Painted(layout, [](auto* l) { l->DrawInstanced(EMode::TriangleStrip, -1, 4, 1); }), kNone);
  EXPECT_EQ(Painted(layout, [](auto* l) { l->DrawInstanced(EMode::TriangleStrip, 0); }), kNone);
  CVertexArrayObject* empty = MakeLayout();
  EXPECT_EQ(Painted(empty, [](auto* l) { l->Draw(EMode::TriangleStrip); }), kNone);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayDrawTest, DrawsThroughAnIndexBuffer) {
  CVertexArrayObject* layout = Quad();
  layout->AddIndexBuffer(MakeIndices({0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(Painted(layout, [](auto* l) { l->Draw(EMode::Triangles); }), kAll);
  // Indices 3 to 5: the upper right triangle.
  const auto rows = Painted(layout, [](auto* l) { l->Draw(EMode::Triangles, 3, 3); });
  EXPECT_EQ(rows[0][0], '.');
  EXPECT_EQ(rows[3][3], '#');
  EXPECT_EQ(Painted(layout, [](auto* l) { l->Draw(EMode::Triangles, -3, 3); }), kNone);

  // Without the index buffer the layout draws its vertices again.
  layout->AddIndexBuffer(nullptr);
  EXPECT_EQ(Painted(layout, [](auto* l) { l->Draw(EMode::TriangleStrip); }), kAll);
  EXPECT_EQ(m_factory->BoundIndexBuffer(), nullptr);
  EXPECT_EQ(ElementBinding(), 0);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayDrawTest, DrawsInstancesWithPerInstanceAttributes) {
  CVertexArrayObject* layout = Quad(-1.0f, 0.0f);
  const float offsets[] = {0, 0, 1, 0, 0, 0, 0, 0};  // the second instance moves right by half the target
  CVertexBuffer* perInstance = MakeVertices(true, 4, 8, offsets);
  ASSERT_TRUE(layout->AddAttribute(perInstance, 1, 2, EDataType::Float, false, 8, nullptr, 1));

  EXPECT_EQ(Painted(layout, [](auto* l) { l->DrawInstanced(EMode::TriangleStrip, 1); }), kLeftHalf);
  EXPECT_EQ(Painted(layout, [](auto* l) { l->DrawInstanced(EMode::TriangleStrip, 2); }), kAll);
  EXPECT_EQ(Painted(layout, [](auto* l) { l->DrawInstanced(EMode::TriangleStrip, 0, 4, 2); }), kAll);

  layout->AddIndexBuffer(MakeIndices({0, 1, 2, 3}));
  EXPECT_EQ(Painted(layout, [](auto* l) { l->DrawInstanced(EMode::TriangleStrip, 2); }), kAll);
  EXPECT_EQ(Painted(layout, [](auto* l) { l->DrawInstanced(EMode::TriangleStrip, 0, 4, 1); }), kLeftHalf);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayDrawTest, AlternatingLayoutsDrawTheirOwnVertices) {
  CVertexArrayObject* left = Quad(-1.0f, 0.0f);
  CVertexArrayObject* whole = Quad();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Painted(left, [](auto* l) { l->Draw(EMode::TriangleStrip); }), kLeftHalf);
    EXPECT_EQ(Painted(whole, [](auto* l) { l->Draw(EMode::TriangleStrip); }), kAll);
  }
  EXPECT_TRUE(NoGLError());
}

TEST_F(CVertexArrayDrawTest, ADynamicBufferDrawsWhatWasWritten) {
  CVertexBuffer* buffer = MakeVertices(false, 4, 8, nullptr);
  CVertexArrayObject* layout = MakeLayout();
  layout->AddAttribute(buffer, 0, 2, EDataType::Float, false, 8, nullptr, 0);
  auto* memory = static_cast<float*>(buffer->StartUpdate(4));
  ASSERT_NE(memory, nullptr);
  const float leftHalf[] = {-1, -1, 0, -1, -1, 1, 0, 1};
  std::memcpy(memory, leftHalf, sizeof(leftHalf));
  ASSERT_TRUE(buffer->EndUpdate());
  EXPECT_EQ(Painted(layout, [](auto* l) { l->Draw(EMode::TriangleStrip); }), kLeftHalf);

  const float whole[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  ASSERT_TRUE(buffer->Replace(4, whole));
  EXPECT_EQ(Painted(layout, [](auto* l) { l->Draw(EMode::TriangleStrip); }), kAll);
  EXPECT_TRUE(NoGLError());
}

}  // namespace CVertexArrayTests
}  // namespace QV::Graphics
