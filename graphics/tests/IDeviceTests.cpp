#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "foundation/CLog.h"
#include "geometry/CUtility.h"
#include "graphics/IDevice.h"
#include "graphics/gl/CDevice.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace {

using QV::Foundation::CLogCapture;

// The test program runs its tests on the main thread (the one that loaded the libraries).
class IDeviceTest : public QV::Testing::GLTest {
protected:
  void TearDown() override {
    ThreadDictionary(nullptr);
    GLTest::TearDown();
  }
};

TEST(sColorMask, SetWritesTheListedChannelsAndTheOppositeElsewhere) {
  struct sCase {
    std::vector<int> channels;
    bool value;
    bool red, green, blue, alpha;
  };
  const sCase cases[] = {
      {{1, 3}, true, false, true, false, true},
      {{0}, false, false, true, true, true},
      {{7}, true, true, false, false, false},  // anything unknown counts as red
      {{}, true, false, false, false, false},
      {{2, 2}, false, true, true, false, true},
  };
  for (const sCase& c : cases) {
    sColorMask mask;
    mask.Set(c.channels, c.value);
    EXPECT_EQ(mask, (sColorMask{c.red, c.green, c.blue, c.alpha}));
  }
}

TEST(IDeviceRecords, DefaultsOfTheRecords) {
  EXPECT_EQ(gDefaultDepthTestDescriptor, (sDepthTestDescriptor{false, true, EDepthFunction::Less}));
  const sRenderPassDescriptor pass;
  EXPECT_FALSE(pass.clearColorAttachment);
  EXPECT_EQ(pass.colorTexture, nullptr);
  EXPECT_EQ(pass.clearDepth, 1.0f);
  EXPECT_FALSE(pass.clearDepthAttachment);
  EXPECT_EQ(pass.depthTexture, nullptr);
  const sBlending blending;
  EXPECT_EQ(blending.colorMask, sColorMask{});
  EXPECT_EQ(blending.sourceRGB, EBlendFunctionSeparateSource::One);
  EXPECT_EQ(blending.destinationRGB, EBlendFunctionSeparateDestination::Zero);
  EXPECT_FALSE(blending.enable);
}

TEST(IDevice, OtherDeviceTypesAreNotAvailableHere) {
  CLogCapture log;
  std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::Metal));
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count("device type 1"), 1);
  std::unique_ptr<IDevice> other(IDevice::Create(IDevice::EDeviceType(42), nullptr, true,
                                                 IDevice::EColorFormat::RGBA8, false, 3));
  EXPECT_EQ(other, nullptr);
}

TEST(IDevice, WithoutAContextThereIsNoDevice) {
  // A fresh thread has no OpenGL context current.
  IDevice* device = reinterpret_cast<IDevice*>(1);
  int lines = 0;
  {
    CLogCapture log;
    std::thread([&] { device = IDevice::Create(IDevice::EDeviceType::OpenGL); }).join();
    lines = log.Count("no OpenGL context");
  }
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(lines, 1);
}

TEST(IDevice, InstanceIsNullWhereNothingWasSet) {
  IDevice* seen = reinterpret_cast<IDevice*>(1);
  std::thread([&] { seen = IDevice::Instance(); }).join();
  EXPECT_EQ(seen, nullptr);
}

TEST_F(IDeviceTest, CreateMakesAnOpenGLDeviceOverTheCurrentContext) {
  std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::OpenGL));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->DeviceType(), IDevice::EDeviceType::OpenGL);
  EXPECT_EQ(device->NumMultibuffers(), 3);
  EXPECT_EQ(device->CurrentMultibuffer(), 2);
  EXPECT_EQ(device->CurrentFrame(), -1);
  EXPECT_EQ(device->DisplayColorSpace(), IDevice::EDisplayColorSpace::Default);
  std::string renderer = m_context->Renderer();
  for (char& c : renderer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(device->Renderer(), renderer);
  GLint maxTextureSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  EXPECT_EQ(device->MaxTextureSize(), maxTextureSize);
  EXPECT_TRUE(device->FragmentShaderHighpSupport());
  // Making the device makes it current.
  EXPECT_EQ(IDevice::Instance(), device.get());
  // It has no surface.
  EXPECT_FALSE(device->BeginPresentationFramebufferRenderPass(true, QV::Math::CVector4<float>(0.0f)));
  EXPECT_FALSE(device->PresentationFramebufferObjectExists());
  EXPECT_TRUE(NoGLError());
}

TEST_F(IDeviceTest, DestroyingTheCurrentDeviceClearsTheSlot) {
  IDevice* device = IDevice::Create(IDevice::EDeviceType::OpenGL);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(IDevice::Instance(), device);
  delete device;
  EXPECT_EQ(IDevice::Instance(), nullptr);
}

TEST_F(IDeviceTest, UnsetClearsOnlyItsOwnSlot) {
  std::unique_ptr<IDevice> first(IDevice::Create(IDevice::EDeviceType::OpenGL));
  std::unique_ptr<IDevice> second(IDevice::Create(IDevice::EDeviceType::OpenGL));
  EXPECT_EQ(IDevice::Instance(), second.get());
  first->Unset();  // not the current one: nothing changes
  EXPECT_EQ(IDevice::Instance(), second.get());
  EXPECT_TRUE(first->Set());
  EXPECT_EQ(IDevice::Instance(), first.get());
  first->Unset();
  EXPECT_EQ(IDevice::Instance(), nullptr);
}

TEST_F(IDeviceTest, CurrentDevicesOfMainAndOtherThreadsAreIndependent) {
  std::unique_ptr<IDevice> mainDevice(IDevice::Create(IDevice::EDeviceType::OpenGL));
  ASSERT_NE(mainDevice, nullptr);

  IDevice* seenBefore = reinterpret_cast<IDevice*>(1);
  IDevice* seenAfterSet = nullptr;
  IDevice* seenAfterUnset = reinterpret_cast<IDevice*>(1);
  IDevice* workerDevice = nullptr;
  std::thread([&] {
    seenBefore = IDevice::Instance();  // the main thread's device is not seen here
    auto context = CEGLHeadlessContext::Create();
    if (!context || !context->MakeCurrent()) return;
    workerDevice = IDevice::Create(IDevice::EDeviceType::OpenGL);
    if (workerDevice == nullptr) return;
    workerDevice->Unset();
    workerDevice->Set();
    seenAfterSet = IDevice::Instance();
    workerDevice->Unset();
    seenAfterUnset = IDevice::Instance();
    delete workerDevice;
    CEGLHeadlessContext::ReleaseCurrent();
  }).join();
  // The main thread's context was not disturbed by the worker's own context.
  ASSERT_TRUE(m_context->MakeCurrent());

  EXPECT_EQ(seenBefore, nullptr);
  ASSERT_NE(workerDevice, nullptr);
  EXPECT_EQ(seenAfterSet, workerDevice);
  EXPECT_EQ(seenAfterUnset, nullptr);
  // The worker's Set and Unset never touched the main thread's slot.
  EXPECT_EQ(IDevice::Instance(), mainDevice.get());
}

TEST_F(IDeviceTest, ThreadDictionaryOnAWorkerDoesNotReachTheMainThread) {
  std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::OpenGL));
  ThreadDictionary(nullptr);
  IDevice* seenOnWorker = nullptr;
  std::thread([&] {
    ThreadDictionary(device.get());
    seenOnWorker = IDevice::Instance();
  }).join();
  EXPECT_EQ(seenOnWorker, device.get());
  EXPECT_EQ(IDevice::Instance(), nullptr);
}

TEST_F(IDeviceTest, ShaderDialectHooksWriteGLSL) {
  std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::OpenGL));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->FragmentShaderTextureCall("0") + "vTexture0)", "texture(img0, vTexture0)");
  EXPECT_EQ(device->FragmentShaderTexelFetchCall("0", "gl_FragCoord.xy") + "0)",
            "texelFetch(img0, ivec2(gl_FragCoord.xy), 0)");
  EXPECT_EQ(device->ShaderTextureSizeFunction("3"), "textureSize(img3, 0)");
  EXPECT_EQ(device->ShaderATan2Function(), "atan");
  EXPECT_EQ(&device->ShaderATan2Function(), &device->ShaderATan2Function());
  EXPECT_EQ(device->ShaderInOutFunctionDefinition("vec4", "fragColor"), "inout vec4 fragColor");
  EXPECT_EQ(device->ShaderOutFunctionDefinition("float", "weight"), "out float weight");
}

TEST_F(IDeviceTest, FullScreenMatricesMapTheUnitSquare) {
  std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::OpenGL));
  ASSERT_NE(device, nullptr);
  const auto& quad = device->FullScreenQuadModelViewProjectionMatrix();
  EXPECT_EQ(quad, device->OrthographicMatrixf(0, 1, 0, 1, -1, 1));
  EXPECT_EQ(quad, QV::ComputationalGeometry::CUtility::OrthographicMatrixf(0, 1, 0, 1, -1, 1));
  EXPECT_EQ(&quad, &device->FullScreenQuadModelViewProjectionMatrix());
  const auto& flipped = device->FullScreenFlipVQuadModelViewProjectionMatrix();
  const QV::Math::CMatrix4<float> expected(2, 0, 0, -1, 0, -2, 0, 1, 0, 0, -1, 0, 0, 0, 0, 1);
  EXPECT_EQ(flipped, expected);
}

TEST_F(IDeviceTest, ErrorReportsOnePendingErrorOnce) {
  std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::OpenGL));
  ASSERT_NE(device, nullptr);
  CLogCapture log;
  EXPECT_FALSE(device->Error());
  glEnable(0x1234);  // not a capability
  EXPECT_TRUE(device->Error());
  EXPECT_FALSE(device->Error());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "glGetError(): 1280, x500");
}

TEST_F(IDeviceTest, FlushIntervalIsNeverNegative) {
  std::unique_ptr<CDevice> device(static_cast<CDevice*>(IDevice::Create(IDevice::EDeviceType::OpenGL)));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->FlushInterval(), 0);
  device->FlushInterval(3);
  EXPECT_EQ(device->FlushInterval(), 3);
  device->FlushInterval(-5);
  EXPECT_EQ(device->FlushInterval(), 0);
  for (int i = 0; i < 4; ++i) device->FlushForDraw();  // nothing to count with interval 0
  EXPECT_TRUE(NoGLError());
}

TEST_F(IDeviceTest, StateSettersRecordForTheNextDraws) {
  std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::OpenGL));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->CullFace(), ECullFace::None);
  EXPECT_EQ(device->DepthTest(), gDefaultDepthTestDescriptor);
  GLint before[4];
  glGetIntegerv(GL_VIEWPORT, before);
  device->Viewport(QV::Math::CIVector4<int>(1, 2, 3, 4));
  device->ScissorRect(QV::Math::CIVector4<int>(5, 6, 7, 8));
  device->CullFace(ECullFace::Front);
  device->DepthTest(sDepthTestDescriptor{true, false, EDepthFunction::Always});
  EXPECT_EQ(device->Viewport(), QV::Math::CIVector4<int>(1, 2, 3, 4));
  EXPECT_EQ(device->ScissorRect(), QV::Math::CIVector4<int>(5, 6, 7, 8));
  EXPECT_EQ(device->CullFace(), ECullFace::Front);
  EXPECT_EQ(device->DepthTest(), (sDepthTestDescriptor{true, false, EDepthFunction::Always}));
  // Recorded only: OpenGL is untouched until a draw.
  GLint after[4];
  glGetIntegerv(GL_VIEWPORT, after);
  EXPECT_EQ(std::vector<GLint>(before, before + 4), std::vector<GLint>(after, after + 4));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
}  // namespace QV::Graphics
