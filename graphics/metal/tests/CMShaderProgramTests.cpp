#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMShader.h"
#include "graphics/metal/CMShaderProgram.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMShaderProgramTests {

using QV::Math::CMatrix2;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector4;

// ---- A counting GPU device: it compiles nothing, but answers the functions a text defines ----

class CFakeFunction final : public MTL::Function {
public:
  CFakeFunction(std::string name, MTL::FunctionType type) : m_name(std::move(name)), m_type(type) {}
  const std::string& name() const override { return m_name; }
  MTL::FunctionType functionType() const override { return m_type; }

private:
  std::string m_name;
  MTL::FunctionType m_type;
};

class CFakeLibrary final : public MTL::Library {
public:
  explicit CFakeLibrary(std::set<std::string> names) : m_names(std::move(names)) {}
  std::shared_ptr<MTL::Function> newFunctionWithName(const std::string& name) override {
    if (!m_names.count(name)) return nullptr;
    const bool vertex = name.size() >= 6 && name.compare(name.size() - 6, 6, "vsMain") == 0;
    return std::make_shared<CFakeFunction>(name, vertex ? MTL::FunctionType::Vertex : MTL::FunctionType::Fragment);
  }
  std::vector<std::string> functionNames() const override { return {m_names.begin(), m_names.end()}; }

private:
  std::set<std::string> m_names;
};

// The marker that makes the fake compiler fail, as a real one does on this line.
const char kSyntaxError[] = "    this is no statement;\n";

class CCountingDevice final : public MTL::Device {
public:
  int compiles = 0;
  std::string lastSource;
  std::shared_ptr<MTL::Library> defaultLibrary;

  // A library with vsMain and fsMain of every namespace nsShaderProgramK in the text (or unqualified ones
  // for a text without namespaces); null with a message when the text holds the syntax-error marker.
  std::shared_ptr<MTL::Library> newLibraryWithSource(const std::string& source, std::string* error) override {
    ++compiles;
    lastSource = source;
    if (source.find(kSyntaxError) != std::string::npos) {
      if (error) *error = "no statement";
      return nullptr;
    }
    std::set<std::string> names;
    const std::string marker = "namespace nsShaderProgram";
    for (std::size_t at = source.find(marker); at != std::string::npos; at = source.find(marker, at + 1)) {
      const std::size_t digits = at + marker.size();
      const std::string space = "nsShaderProgram" + source.substr(digits, source.find('\n', digits) - digits);
      names.insert(space + "::vsMain");
      names.insert(space + "::fsMain");
    }
    if (names.empty()) names = {"vsMain", "fsMain"};
    return std::make_shared<CFakeLibrary>(names);
  }
  std::shared_ptr<MTL::Library> newDefaultLibrary() override { return defaultLibrary; }

  const std::string& name() const override { return m_name; }
  std::uint64_t maxTexture2DSize() const override { return 0; }
  std::shared_ptr<MTL::CommandQueue> newCommandQueue() override { return nullptr; }
  std::shared_ptr<MTL::Buffer> newBuffer(std::uint64_t) override { return nullptr; }
  std::shared_ptr<MTL::Buffer> newBuffer(const void*, std::uint64_t) override { return nullptr; }
  std::shared_ptr<MTL::Texture> newTexture(const MTL::TextureDescriptor&) override { return nullptr; }
  std::shared_ptr<MTL::SamplerState> newSamplerState(const MTL::SamplerDescriptor&) override { return nullptr; }
  std::shared_ptr<MTL::SharedEvent> newSharedEvent() override { return nullptr; }
  std::shared_ptr<MTL::TextureCache> newTextureCache() override { return nullptr; }
  std::shared_ptr<MTL::ComputePipelineState> newComputePipelineState(const std::shared_ptr<MTL::Function>&,
                                                                     MTL::ComputePipelineReflection*,
                                                                     std::string*) override {
    return nullptr;
  }
  std::shared_ptr<MTL::RenderPipelineState> newRenderPipelineState(const MTL::RenderPipelineDescriptor&,
                                                                   std::string*) override {
    return nullptr;
  }
  std::shared_ptr<MTL::DepthStencilState> newDepthStencilState(const MTL::DepthStencilDescriptor&) override {
    return nullptr;
  }
  MTL::DeviceObjectCounts ObjectCounts() const override { return {}; }
  bool Validating() const override { return false; }
  std::vector<std::string> ValidationMessages() const override { return {}; }

private:
  std::string m_name = "counting device";
};

// Records the inline bytes it is given.
class CRecordingEncoder final : public MTL::RenderCommandEncoder {
public:
  struct sBytes {
    bool vertex;
    std::vector<std::uint8_t> bytes;
    std::uint64_t index;
  };
  std::vector<sBytes> sent;

  void setVertexBytes(const void* bytes, std::uint64_t length, std::uint64_t index) override {
    Record(true, bytes, length, index);
  }
  void setFragmentBytes(const void* bytes, std::uint64_t length, std::uint64_t index) override {
    Record(false, bytes, length, index);
  }
  void setVertexBuffer(const std::shared_ptr<MTL::Buffer>&, std::uint64_t, std::uint64_t) override {}
  void setVertexTexture(const std::shared_ptr<MTL::Texture>&, std::uint64_t) override {}
  void setFragmentTexture(const std::shared_ptr<MTL::Texture>&, std::uint64_t) override {}
  void setVertexSamplerState(const std::shared_ptr<MTL::SamplerState>&, std::uint64_t) override {}
  void setFragmentSamplerState(const std::shared_ptr<MTL::SamplerState>&, std::uint64_t) override {}
  void setRenderPipelineState(const std::shared_ptr<MTL::RenderPipelineState>&) override {}
  void setDepthStencilState(const std::shared_ptr<MTL::DepthStencilState>&) override {}
  void setViewport(const MTL::Viewport&) override {}
  void setScissorRect(const MTL::ScissorRect&) override {}
  void setCullMode(MTL::CullMode) override {}
  void drawPrimitives(MTL::PrimitiveType, std::uint64_t, std::uint64_t, std::uint64_t) override {}
  void drawIndexedPrimitives(MTL::PrimitiveType, std::uint64_t, MTL::IndexType, const std::shared_ptr<MTL::Buffer>&,
                             std::uint64_t, std::uint64_t) override {}
  void endEncoding() override {}

  template <typename V>
  V Read(std::size_t call, std::size_t offset) const {
    V value;
    std::memcpy(&value, sent[call].bytes.data() + offset, sizeof(V));
    return value;
  }

private:
  void Record(bool vertex, const void* bytes, std::uint64_t length, std::uint64_t index) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    sent.push_back({vertex, std::vector<std::uint8_t>(first, first + length), index});
  }
};

// ---- Sources ----

std::unique_ptr<IShaderSource> QuadVertexSource(const std::string& extraUniforms = {}) {
  auto source = std::make_unique<CMShaderSource>();
  source->Header() << "#version 150\nprecision highp float;\n";
  source->Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\n" << extraUniforms;
  source->In() << "// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n";
  source->Out() << "out vec2 vTexture0;\n";
  source->Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
                    "    vTexture0 = vaPosition;\n}\n";
  return source;
}

std::unique_ptr<IShaderSource> GrayFragmentSource(const std::string& extraUniforms = {},
                                                  const std::string& extraBody = {}) {
  auto source = std::make_unique<CMShaderSource>();
  source->Header() << "#version 150\nprecision mediump float;\nout vec4 fragColor;\n";
  source->Uniforms() << "uniform lowp sampler2D img0;\nuniform float uGray;\nuniform vec2 uSize;\n" << extraUniforms;
  source->In() << "in vec2 vTexture0;\n";
  source->Main() << "\nvoid main()\n{\n    fragColor = img0.sample(sampler0, vTexture0 * uSize) * uGray;\n"
                 << extraBody << "}\n";
  return source;
}

class CMShaderProgramTest : public ::testing::Test {
protected:
  CMShaderProgram* Make(const IShaderSource& vertex, const IShaderSource& fragment) {
    programs.emplace_back(static_cast<CMShaderProgram*>(shader.CreateShaderProgram(&device, vertex, fragment)));
    return programs.back().get();
  }
  CMShaderProgram* MakeGray() { return Make(*QuadVertexSource(), *GrayFragmentSource()); }

  CCountingDevice device;
  CMShader shader;
  CRecordingEncoder encoder;
  std::vector<std::unique_ptr<CMShaderProgram>> programs;
};

// Offsets in the gray program's fragment block: uSize (vec2) at 0, uGray (float) at 8.
constexpr std::size_t kGrayOffset = 8;

TEST_F(CMShaderProgramTest, AProgramMadeAloneIsCompiledAtOnce) {
  CMShaderProgram* program = MakeGray();
  EXPECT_EQ(device.compiles, 1);
  ASSERT_NE(program->VertexFunction(), nullptr);
  ASSERT_NE(program->FragmentFunction(), nullptr);
  EXPECT_EQ(program->VertexFunction()->name(), "vsMain");
  EXPECT_EQ(program->FragmentFunction()->name(), "fsMain");
  EXPECT_EQ(device.lastSource.rfind("\n#include <simd/simd.h>", 0), 0u);
}

TEST_F(CMShaderProgramTest, AChangedValueIsSentOnceWithTheWholeBlock) {
  CMShaderProgram* program = MakeGray();
  program->Uniform1f("uGray", 0.5f);
  EXPECT_EQ(program->QueuedUniforms(), 1u);
  program->Apply(&encoder, false);
  ASSERT_EQ(encoder.sent.size(), 1u);
  EXPECT_FALSE(encoder.sent[0].vertex);
  EXPECT_EQ(encoder.sent[0].index, 0u);
  EXPECT_EQ(encoder.sent[0].bytes.size(), 16u);
  EXPECT_EQ(encoder.Read<float>(0, kGrayOffset), 0.5f);
  EXPECT_EQ(program->QueuedUniforms(), 0u);

  program->Apply(&encoder, false);
  EXPECT_EQ(encoder.sent.size(), 1u);

  // Setting the value the block holds sends nothing.
  program->Uniform1f("uGray", 0.5f);
  program->Apply(&encoder, false);
  EXPECT_EQ(encoder.sent.size(), 1u);
}

TEST_F(CMShaderProgramTest, GoingBackToTheSentValueSendsNothing) {
  CMShaderProgram* program = MakeGray();
  program->Uniform1f("uGray", 0.5f);
  program->Apply(&encoder, false);
  program->Uniform1f("uGray", 0.7f);
  EXPECT_EQ(program->QueuedUniforms(), 1u);
  program->Uniform1f("uGray", 0.5f);
  EXPECT_EQ(program->QueuedUniforms(), 0u);
  program->Apply(&encoder, false);
  EXPECT_EQ(encoder.sent.size(), 1u);
}

TEST_F(CMShaderProgramTest, ANewPipelineStateResendsEveryBlock) {
  CMShaderProgram* program = MakeGray();
  program->Apply(&encoder, true);
  ASSERT_EQ(encoder.sent.size(), 2u);
  EXPECT_TRUE(encoder.sent[0].vertex);
  EXPECT_EQ(encoder.sent[0].index, 1u);  // after the one vertex input
  EXPECT_EQ(encoder.sent[0].bytes.size(), 64u);
  EXPECT_FALSE(encoder.sent[1].vertex);
  EXPECT_EQ(encoder.sent[1].index, 0u);
  program->Apply(&encoder, false);
  EXPECT_EQ(encoder.sent.size(), 2u);
}

TEST_F(CMShaderProgramTest, AUniformOfBothStagesReachesBothBlocks) {
  CMShaderProgram* program =
      Make(*QuadVertexSource(), *GrayFragmentSource("uniform mat4 uModelViewProjectionMatrix;\n"));
  const CMatrix4<float> m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  program->UniformMatrix4f("uModelViewProjectionMatrix", m);
  EXPECT_EQ(program->QueuedUniforms(), 2u);
  program->Apply(&encoder, false);
  ASSERT_EQ(encoder.sent.size(), 2u);
  for (const auto& call : encoder.sent) EXPECT_EQ(std::memcmp(call.bytes.data(), m.m, 64), 0);
}

TEST_F(CMShaderProgramTest, TheBytesSentAreNeverShorterThanTheStruct) {
  auto fragment = std::make_unique<CMShaderSource>();
  fragment->Header() << "out vec4 fragColor;\n";
  fragment->Uniforms() << "uniform mat2 uR;\nuniform vec4 uV;\nuniform float uF;\n";
  fragment->Main() << "\nvoid main()\n{\n    fragColor = uV * uF * uR[0][0];\n}\n";
  CMShaderProgram* program = Make(*QuadVertexSource(), *fragment);
  program->Uniform1f("uF", 2.0f);
  program->Apply(&encoder, false);
  ASSERT_EQ(encoder.sent.size(), 1u);
  EXPECT_EQ(encoder.sent[0].bytes.size(), 48u);
  EXPECT_EQ(encoder.Read<float>(0, 32), 2.0f);
}

TEST_F(CMShaderProgramTest, AllEightSettersWriteTheirValues) {
  auto vertex = QuadVertexSource("uniform mat2 uA;\nuniform vec4 uB;\nuniform int uC;\nuniform ivec2 uD;\n"
                                 "uniform ivec4 uE;\n");
  CMShaderProgram* program = Make(*vertex, *GrayFragmentSource());
  CMatrix2<float> r;
  r.Zero();
  r.m[1] = 3.0f;
  program->UniformMatrix2f("uA", r);
  program->Uniform4f("uB", CVector4<float>(1, 2, 3, 4));
  program->Uniform1i("uC", 6);
  program->Uniform2i("uD", QV::Math::CIVector2<int>(7, 8));
  program->Uniform4i("uE", QV::Math::CIVector4<int>(9, 10, 11, 12));
  program->Uniform2f("uSize", CVector2<float>(0.25f, 0.75f));
  program->Apply(&encoder, false);
  ASSERT_EQ(encoder.sent.size(), 2u);
  // Vertex block: mat4 0, mat2 64, vec4 80, ivec4 96, ivec2 112, int 120; 128 bytes.
  EXPECT_EQ(encoder.sent[0].bytes.size(), 128u);
  EXPECT_EQ(encoder.Read<float>(0, 68), 3.0f);
  EXPECT_EQ(encoder.Read<float>(0, 92), 4.0f);
  EXPECT_EQ(encoder.Read<int>(0, 108), 12);
  EXPECT_EQ(encoder.Read<int>(0, 116), 8);
  EXPECT_EQ(encoder.Read<int>(0, 120), 6);
  EXPECT_EQ(encoder.Read<float>(1, 4), 0.75f);
}

TEST_F(CMShaderProgramTest, NamesAndTypesTheProgramDoesNotHaveChangeNothing) {
  CMShaderProgram* program = MakeGray();
  program->Uniform1f("uMissing", 1.0f);
  program->Uniform1i("uGray", 1);  // uGray is a float
  EXPECT_EQ(program->QueuedUniforms(), 0u);
  EXPECT_EQ(program->DeferredValueCount(), 0u);
  program->Apply(&encoder, false);
  EXPECT_TRUE(encoder.sent.empty());
}

TEST_F(CMShaderProgramTest, ThreeProgramsOfABatchCompileOnceInTheirOwnNamespaces) {
  shader.BeginShaderBatch();
  CMShaderProgram* a = MakeGray();
  CMShaderProgram* b = MakeGray();
  CMShaderProgram* c = MakeGray();
  EXPECT_EQ(device.compiles, 0);
  EXPECT_EQ(a->VertexFunction(), nullptr);
  EXPECT_EQ(c->FragmentFunction(), nullptr);
  shader.EndShaderBatch(&device);
  EXPECT_EQ(device.compiles, 1);
  const std::string& text = device.lastSource;
  for (int k = 0; k < 3; ++k)
    EXPECT_NE(text.find("namespace nsShaderProgram" + std::to_string(k) + "\n{\n"), std::string::npos);
  EXPECT_EQ(text.find("#include <metal_stdlib>"), text.rfind("#include <metal_stdlib>"));  // one prelude
  CMShaderProgram* made[] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(made[k]->VertexFunction(), nullptr);
    EXPECT_EQ(made[k]->VertexFunction()->name(), "nsShaderProgram" + std::to_string(k) + "::vsMain");
    EXPECT_EQ(made[k]->FragmentFunction()->name(), "nsShaderProgram" + std::to_string(k) + "::fsMain");
  }
  EXPECT_FALSE(shader.Batch().Active());
  EXPECT_TRUE(shader.Batch().Source().empty());
}

TEST_F(CMShaderProgramTest, ASyntaxErrorInOneProgramFailsTheWholeBatch) {
  shader.BeginShaderBatch();
  CMShaderProgram* good = MakeGray();
  CMShaderProgram* bad = Make(*QuadVertexSource(), *GrayFragmentSource({}, kSyntaxError));
  shader.EndShaderBatch(&device);
  EXPECT_EQ(device.compiles, 1);
  for (CMShaderProgram* program : {good, bad}) {
    EXPECT_EQ(program->VertexFunction(), nullptr);
    EXPECT_EQ(program->FragmentFunction(), nullptr);
    program->Uniform1f("uGray", 0.5f);
    EXPECT_EQ(program->DeferredValueCount(), 1u);
    EXPECT_EQ(program->QueuedUniforms(), 0u);
  }
}

TEST_F(CMShaderProgramTest, ValuesSetWhileWaitingAreSetWhenTheBatchEnds) {
  shader.BeginShaderBatch();
  CMShaderProgram* program = MakeGray();
  program->Uniform2f("uSize", CVector2<float>(0.25f, 0.5f));
  program->Uniform2f("uSize", CVector2<float>(2.0f, 4.0f));  // the later value replaces the earlier
  program->Uniform1f("uGray", 0.5f);
  EXPECT_EQ(program->DeferredValueCount(), 2u);
  EXPECT_EQ(program->QueuedUniforms(), 0u);
  shader.EndShaderBatch(&device);
  EXPECT_EQ(program->DeferredValueCount(), 0u);
  EXPECT_EQ(program->QueuedUniforms(), 2u);
  program->Apply(&encoder, false);
  ASSERT_EQ(encoder.sent.size(), 1u);
  EXPECT_EQ(encoder.Read<float>(0, 0), 2.0f);
  EXPECT_EQ(encoder.Read<float>(0, 4), 4.0f);
  EXPECT_EQ(encoder.Read<float>(0, kGrayOffset), 0.5f);
}

TEST_F(CMShaderProgramTest, AnEmptyBatchCompilesNothing) {
  shader.BeginShaderBatch();
  EXPECT_TRUE(shader.Batch().Active());
  shader.EndShaderBatch(&device);
  EXPECT_EQ(device.compiles, 0);
  EXPECT_TRUE(shader.Batch().Source().empty());
  shader.EndShaderBatch(&device);  // while inactive: only clears
  EXPECT_EQ(device.compiles, 0);
}

// A builder that batches its own programs inside the painting's batch: its programs join the open batch and
// every program gets its functions from the one compile at the outermost end.
TEST_F(CMShaderProgramTest, ABatchBegunInsideABatchJoinsIt) {
  shader.BeginShaderBatch();
  CMShaderProgram* outer = MakeGray();
  shader.BeginShaderBatch();
  CMShaderProgram* inner = MakeGray();
  shader.EndShaderBatch(&device);
  EXPECT_EQ(device.compiles, 0);
  EXPECT_TRUE(shader.Batch().Active());
  EXPECT_EQ(inner->VertexFunction(), nullptr);
  CMShaderProgram* after = MakeGray();
  shader.EndShaderBatch(&device);
  EXPECT_EQ(device.compiles, 1);
  EXPECT_FALSE(shader.Batch().Active());
  CMShaderProgram* made[] = {outer, inner, after};
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(made[k]->VertexFunction(), nullptr) << k;
    EXPECT_EQ(made[k]->VertexFunction()->name(), "nsShaderProgram" + std::to_string(k) + "::vsMain");
  }
  // An end without a batch closes nothing further: the next batch opens and ends afresh.
  shader.EndShaderBatch(&device);
  shader.BeginShaderBatch();
  CMShaderProgram* next = MakeGray();
  shader.EndShaderBatch(&device);
  EXPECT_EQ(device.compiles, 2);
  ASSERT_NE(next->VertexFunction(), nullptr);
  EXPECT_EQ(next->VertexFunction()->name(), "nsShaderProgram0::vsMain");
}

TEST_F(CMShaderProgramTest, AProgramDeletedInsideABatchLeavesTheOthersTheirNamespaces) {
  shader.BeginShaderBatch();
  IShaderProgram* first = shader.CreateShaderProgram(&device, *QuadVertexSource(), *GrayFragmentSource());
  CMShaderProgram* second = MakeGray();
  shader.Delete(first);
  shader.Delete(nullptr);
  shader.EndShaderBatch(&device);
  ASSERT_NE(second->VertexFunction(), nullptr);
  EXPECT_EQ(second->VertexFunction()->name(), "nsShaderProgram1::vsMain");
}

TEST_F(CMShaderProgramTest, FunctionNameMarkersTakeThePrecompiledLibrary) {
  device.defaultLibrary = std::make_shared<CFakeLibrary>(std::set<std::string>{"quadVertex", "grayFragment"});
  auto vertex = QuadVertexSource();
  vertex->Header() << "// MetalVertexFunctionName(quadVertex)\n";
  auto fragment = GrayFragmentSource();
  fragment->Header() << "// MetalFragmentFunctionName(grayFragment)\n";
  CMShaderProgram* program = Make(*vertex, *fragment);
  EXPECT_EQ(device.compiles, 0);
  ASSERT_NE(program->VertexFunction(), nullptr);
  EXPECT_EQ(program->VertexFunction()->name(), "quadVertex");
  EXPECT_EQ(program->FragmentFunction()->name(), "grayFragment");
  program->Uniform1f("uGray", 0.5f);
  program->Apply(&encoder, true);
  EXPECT_TRUE(program->UniformBlocks().empty());
  EXPECT_TRUE(encoder.sent.empty());
}

TEST(CMShaderProgramNames, TheMarkersAndTheirEdgeCases) {
  struct sCase {
    const char* vertexHeader;
    const char* fragmentHeader;
    const char* vertexName;
    const char* fragmentName;
  };
  const sCase cases[] = {
      {"MetalVertexFunctionName(v)", "MetalFragmentFunctionName(f)", "v", "f"},
      {"", "MetalFragmentFunctionName(f)", "", ""},
      {"MetalVertexFunctionName()", "MetalFragmentFunctionName(f)", "", ""},
      {"MetalVertexFunctionName(v", "MetalFragmentFunctionName(f)", "", ""},
      {"MetalVertexFunctionName(v)", "MetalFragmentFunctionName(", "v", ""},
  };
  for (const auto& c : cases) {
    CMShaderSource vertex, fragment;
    vertex.Header() << c.vertexHeader;
    fragment.Header() << c.fragmentHeader;
    std::string v = "stale", f = "stale";
    CMShaderProgram::FunctionNames(vertex, fragment, v, f);
    EXPECT_EQ(v, c.vertexName) << c.vertexHeader;
    EXPECT_EQ(f, c.fragmentName) << c.fragmentHeader;
  }
}

TEST(CMShaderProgramState, BlendingAndColourMask) {
  CMShaderProgram program;
  sColorMask red{true, false, false, false};
  sBlending blending;
  blending.enable = true;
  blending.sourceRGB = EBlendFunctionSeparateSource::SrcAlpha;
  program.ColorMask(red);
  program.Blending(blending);
  EXPECT_EQ(program.Blending(), blending);
  program.ColorMask(red);
  EXPECT_EQ(program.Blending().colorMask, red);
  EXPECT_TRUE(program.Blending().enable);
  EXPECT_EQ(program.Blending().sourceRGB, EBlendFunctionSeparateSource::SrcAlpha);
}

TEST(CMShaderSourceSections, SixSectionsAndBraceArrays) {
  CMShaderSource source;
  source.Header() << "h";
  source.Uniforms() << "u";
  source.In() << "i";
  source.Out() << "o";
  source.PreMain() << "p";
  source.Main() << "m";
  EXPECT_EQ(source.ArrayStart("float", 9).Text(), "{");
  EXPECT_EQ(source.ArrayEnd().Text(), "}");
  EXPECT_EQ(source.HeaderStr() + source.UniformsStr() + source.InStr() + source.OutStr() + source.PreMainStr() +
                source.MainStr(),
            "huiopm");
  EXPECT_TRUE(source.IsValid());
  source.PreMain() << std::numeric_limits<float>::infinity();
  EXPECT_FALSE(source.IsValid());
}

// ---- On the device ----

class CMShaderDeviceTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(&layer, true, IDevice::EColorFormat::RGBA8, 2,
                                        MetalTestSupport::ValidatingOptions());
    ASSERT_TRUE(device->Usable());
    device->Set();
  }
  void TearDown() override { device.reset(); }

  MetalTestSupport::CValidationWatch watch;
  MTL::Layer layer;
  std::unique_ptr<CMDevice> device;
};

TEST_F(CMShaderDeviceTest, TheDeviceMakesSourcesAndProgramsAndDeletesThemLater) {
  std::unique_ptr<IShaderSource> vertex(device->CreateShaderSource());
  std::unique_ptr<IShaderSource> fragment(device->CreateShaderSource());
  ASSERT_NE(vertex, nullptr);
  vertex->Header() << "#version 150\nprecision highp float;\n";
  fragment->Header() << "out vec4 fragColor;\n";
  device->BeginShaderBatch();
  EXPECT_TRUE(device->ShaderFactory().Batch().Active());
  IShaderProgram* program = device->CreateShaderProgram(*vertex, *fragment);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(device->ShaderFactory().Batch().ProgramCount(), 1u);
  device->EndShaderBatch();
  EXPECT_FALSE(device->ShaderFactory().Batch().Active());

  const int slot = device->MultibufferingStart();
  device->Delete(program);
  EXPECT_TRUE(device->ShaderProgramsToDelete().Waiting(program));
  EXPECT_EQ(device->ShaderProgramsToDelete().Count(slot), 1u);
  device->MultibufferingEnd();
  device->MultibufferingStart();
  device->MultibufferingEnd();
  device->MultibufferingStart();  // the slot comes up again
  EXPECT_EQ(device->ShaderProgramsToDelete().Count(slot), 0u);
  device->MultibufferingEnd();
}

TEST_F(CMShaderDeviceTest, TheShaderTextHooks) {
  EXPECT_EQ(device->FragmentShaderTextureCall("0"), "img0.sample(sampler0, ");
  EXPECT_EQ(device->FragmentShaderTexelFetchCall("1", "p"), "img1.read(uvec2(p), ");
  EXPECT_EQ(device->ShaderTextureSizeFunction("2"), "ivec2(img2.get_width(0), img2.get_height(0));\n");
  EXPECT_EQ(device->ShaderATan2Function(), "atan2");
  EXPECT_EQ(&device->ShaderATan2Function(), &device->ShaderATan2Function());  // built once
  EXPECT_EQ(device->ShaderInOutFunctionDefinition("vec4", "c"), "thread vec4& c");
  EXPECT_EQ(device->ShaderOutFunctionDefinition("vec4", "c"), "thread vec4& c");
}

}  // namespace CMShaderProgramTests
}  // namespace QV::Graphics
