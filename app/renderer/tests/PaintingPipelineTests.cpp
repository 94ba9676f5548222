#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/media/FaceFeature.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraColorPrograms.h"
#include "app/renderer/PigmoraPaintingStages.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CHalf.h"
#include "foundation/CImage.h"
#include "graphics/ITexture.h"

// The settings of the painting's stages, where their owners keep them: the program sets and the stages.
struct PaintingSettings {
  using C = PigmoraGraphicsController;
  template <typename Stage>
  static Stage& StageNamed(C& c, const char* name) {
    return dynamic_cast<Stage&>(*c.FindPaintingStage(name));
  }
  static float& GlobalSaturation(C& c) { return c.ColorProgramSet().Parameters().globalSaturation; }
  // "Features Type"; a type other than 0 and 1 (which the adjustment cannot give) chooses no faces.
  static int& FeaturesType(C& c) { return StageNamed<C::LayersStage>(c, "layers").Parameters().featuresType; }
  static QV::Math::CVector3<float>& SurfaceColor(C& c) {
    return c.SurfaceProgramSet().Parameters().surfaceConstantColor;
  }
  static C::sMaskLevel& MaskLevel(C& c, int level) { return c.MutableMaskLevel(level); }
  static int& MediumNormalMapFlowFieldIndex(C& c) {
    return StageNamed<C::ReliefStage>(c, "relief").Parameters().mediumNormalMapFlowFieldIndex;
  }
  static int& CoarseNormalMapFlowFieldIndex(C& c) {
    return StageNamed<C::ReliefStage>(c, "relief").Parameters().coarseNormalMapFlowFieldIndex;
  }
};

namespace renderer_testing {
namespace PaintingPipelineTests {

using QV::Foundation::CImage;
using QV::Graphics::ITexture2D;
using C = PigmoraGraphicsController;
using A = PaintingSettings;

class PaintingPipelineTest : public ControllerTest {
protected:
  // A painting of the quadrant photo at 32 x 24, off screen; the pass log of the last render.
  CImage Paint(int kind = C::kOutputFull) {
    m_log.clear();
    m_controller->SetPassLog(&m_log);
    m_controller->SetOutputMode(kind);
    CImage image = m_controller->RenderToImage(32, 24);
    m_controller->SetOutputMode(C::kOutputFull);
    m_controller->SetPassLog(nullptr);
    return image;
  }
  void Prepare() {
    m_controller->SetStyleMode(C::kStylePainting);
    m_controller->SetViewport(0, 0, 32, 24);
    SetPhoto(QuadrantPhoto(32, 24));
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const auto& r) { return r.what == name; }));
  }
  bool Ran(const std::string& name) const { return Count(name) > 0; }

  std::vector<C::sPassRecord> m_log;
};

TEST_F(PaintingPipelineTest, StyleModeZeroPaintsAPhotoEndToEnd) {
  Prepare();
  const CImage painting = Paint();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ASSERT_EQ(painting.Width(), 32u);
  ASSERT_EQ(painting.Height(), 24u);
  // The layers, the normal map, the canvas composite and the lighting all ran.
  for (const char* pass : {"pyramid", "GPU4FlowField", "m_layerBlendShaders[2]", "m_layerBlendShaders[1]",
                           "m_layerBlendShaders[0]", "m_normalMapShader", "m_surfaceConstantColorShader"})
    EXPECT_TRUE(Ran(pass)) << pass;
  // A painting of the photo, in place: each quadrant's colour still dominates its centre (a layer brought up
  // from a smaller level at the wrong scale moves the quadrants' borders).
  auto dominant = [&](int x, int y) {
    const std::uint8_t* p = painting.Pixel(std::uint32_t(x), std::uint32_t(y));
    if (p[0] > 150 && p[1] > 150 && p[2] > 150) return 'W';
    return p[0] > p[1] && p[0] > p[2] ? 'R' : p[1] > p[2] ? 'G' : 'B';
  };
  EXPECT_EQ(dominant(8, 6), 'R');
  EXPECT_EQ(dominant(24, 6), 'G');
  EXPECT_EQ(dominant(8, 18), 'B');
  EXPECT_EQ(dominant(24, 18), 'W');
}

TEST_F(PaintingPipelineTest, ACachedRedrawGivesTheSameImageWithLessWork) {
  Prepare();
  const CImage full = Paint(C::kOutputFull);
  const std::size_t fullPasses = m_log.size();
  const CImage cached = Paint(C::kOutputCachedPainting);
  EXPECT_TRUE(cached.SamePixels(full));
  EXPECT_LT(m_log.size(), fullPasses / 2);
  EXPECT_FALSE(Ran("pyramid"));
  EXPECT_FALSE(Ran("m_normalMapShader"));
  // Re-blending the fine layer from its caches skips the coarse and medium layers.
  const CImage reblended = Paint(C::kOutputCachedLayers);
  EXPECT_LT(m_log.size(), fullPasses);
  EXPECT_FALSE(Ran("m_layerBlendShaders[2]"));
  EXPECT_EQ(reblended.Width(), full.Width());
}

// The pass observer is told of every pass the log records, in the same order, and is told of nothing once
// it is taken away (with or without the log).
TEST_F(PaintingPipelineTest, ThePassObserverSeesThePassesTheLogRecords) {
  Prepare();
  std::vector<std::string> observed;
  m_controller->SetPassObserver([&observed](const C::sPassRecord& record) { observed.push_back(record.what); });
  Paint();
  std::vector<std::string> logged;
  for (const C::sPassRecord& record : m_log) logged.push_back(record.what);
  EXPECT_FALSE(logged.empty());
  EXPECT_EQ(observed, logged);
  // The observer alone, without a log.
  observed.clear();
  m_controller->SetOutputMode(C::kOutputFull);
  m_controller->RenderToImage(32, 24);
  EXPECT_EQ(observed, logged);
  m_controller->SetPassObserver({});
  observed.clear();
  Paint();
  EXPECT_TRUE(observed.empty());
  EXPECT_EQ(m_log.size(), logged.size());
}

// Distortion nudges each texel along the flow field by at most a texel or so: the painting keeps its
// colours where they were (an image read through the wrong texture unit would paint noise instead).
TEST_F(PaintingPipelineTest, DistortionMovesThePaintingOnlySlightly) {
  Prepare();
  const CImage plain = Paint();
  for (const char* level : {"Fine", "Medium"}) {
    const std::string name(level);
    m_controller->SetAdjustment(name + " Distort Strength", false, 0.3f);
    m_controller->SetAdjustment(name + " Distort Iterations", false, 0.1f);
    m_controller->SetAdjustment(name + " Distort Dimension Multiplier", false, 0.0f);
  }
  const CImage distorted = Paint();
  EXPECT_TRUE(Ran("m_imagePerturbationShader"));
  ASSERT_EQ(distorted.Width(), plain.Width());
  double difference = 0.0;
  for (std::uint32_t y = 0; y < plain.Height(); ++y)
    for (std::uint32_t x = 0; x < plain.Width(); ++x)
      for (int c = 0; c < 3; ++c) difference += std::abs(int(plain.Pixel(x, y)[c]) - int(distorted.Pixel(x, y)[c]));
  EXPECT_LT(difference / (plain.PixelCount() * 3.0), 12.0);
}

// The painting programs read a flow-field texture as a structure tensor (E, G, F): where the photo's
// quadrants meet, the gradients run both ways at once, so F is clearly away from 0 there, from any level
// and with or without the noise perturbation. A packed direction, whose third channel is always 0, would
// orient every stroke and every paint height alike.
TEST_F(PaintingPipelineTest, FlowFieldTexturesHoldTheStructureTensor) {
  m_controller->SetStyleMode(C::kStylePainting);
  m_controller->SetViewport(0, 0, 128, 96);
  SetPhoto(QuadrantPhoto(128, 96));
  m_controller->RenderToImage(128, 96);
  for (const int source : {0, 1, 2})
    for (const bool perturb : {false, true}) {
      SCOPED_TRACE(std::string(perturb ? "perturbed" : "plain") + " from level " + std::to_string(source));
      m_controller->ComputeFlowField(nullptr, source, 0, false, false, perturb);
      ITexture2D* flow = m_controller->FlowFieldTexture(0);
      ASSERT_NE(flow, nullptr);
      ASSERT_EQ(flow->PixelFormat(), QV::Graphics::EPixelFormat::RGBA16F);
      std::vector<std::uint16_t> halves(std::size_t(flow->Width()) * flow->Height() * 4);
      ASSERT_TRUE(m_device->ReadColorBuffer(flow, 0, 0, int(flow->Width()), int(flow->Height()), halves.data()));
      float largestF = 0.0f;
      for (std::size_t i = 0; i < halves.size(); i += 4)
        largestF = std::max(largestF, std::abs(QV::Foundation::CHalf::ToFloat(halves[i + 2])));
      EXPECT_GT(largestF, 1e-3f);
    }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A photo that is flat grey but for one straight edge near a border: the flat part, much wider than a texel
// of the fifth level, has no tensor of its own and takes the edge's one from the multigrid solve. Every
// texel then holds a finite tensor across the edge (a gradient along x for an upright edge, along y for a
// level one); a zero tensor there has no direction, and the strokes painted from it run in rows.
TEST_F(PaintingPipelineTest, FlatRegionsTakeTheFlowOfTheNearestEdge) {
  struct sCase {
    const char* name;
    bool upright;
  };
  for (const sCase& c : {sCase{"upright edge", true}, sCase{"level edge", false}}) {
    SCOPED_TRACE(c.name);
    const int w = 128, h = 96;
    CImage photo(std::uint32_t(w), std::uint32_t(h), CImage::EFormat::RGBA8);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool bright = c.upright ? x >= w - 12 : y >= h - 12;
        std::uint8_t* p = photo.Pixel(std::uint32_t(x), std::uint32_t(y));
        p[0] = p[1] = p[2] = bright ? 240 : 60;
        p[3] = 255;
      }
    m_controller->SetStyleMode(C::kStylePainting);
    m_controller->SetViewport(0, 0, w, h);
    SetPhoto(photo);
    m_controller->RenderToImage(w, h);
    for (const int source : {0, 1, 2}) {
      SCOPED_TRACE("from level " + std::to_string(source));
      m_controller->ComputeFlowField(nullptr, source, 0, false, false, false);
      ITexture2D* flow = m_controller->FlowFieldTexture(0);
      ASSERT_NE(flow, nullptr);
      const int fw = int(flow->Width()), fh = int(flow->Height());
      std::vector<std::uint16_t> halves(std::size_t(fw) * fh * 4);
      ASSERT_TRUE(m_device->ReadColorBuffer(flow, 0, 0, fw, fh, halves.data()));
      int bad = 0;
      std::string first;
      for (int i = 0; i < fw * fh; ++i) {
        const float e = QV::Foundation::CHalf::ToFloat(halves[std::size_t(i) * 4]);
        const float g = QV::Foundation::CHalf::ToFloat(halves[std::size_t(i) * 4 + 1]);
        const float f = QV::Foundation::CHalf::ToFloat(halves[std::size_t(i) * 4 + 2]);
        const float along = c.upright ? e : g, across = c.upright ? g : e;
        const bool ok = std::isfinite(e) && std::isfinite(g) && std::isfinite(f) && along > 0.0f &&
                        across <= 0.01f * along && std::abs(f) <= 0.01f * along;
        if (!ok && bad++ == 0)
          first = "texel (" + std::to_string(i % fw) + ", " + std::to_string(i / fw) + ") holds E " +
                  std::to_string(e) + ", G " + std::to_string(g) + ", F " + std::to_string(f);
      }
      EXPECT_EQ(bad, 0) << "of " << fw * fh << " texels; the first: " << first;
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PaintingPipelineTest, SettingsThatChangeNothingSkipTheirPasses) {
  Prepare();
  Paint();
  EXPECT_TRUE(Ran("m_globalColorShader"));  // global saturation 1.2 at first
  EXPECT_TRUE(Ran("m_passThruOpaqueShader"));  // neither dispersion nor turbulence: made opaque
  A::GlobalSaturation(*m_controller) = 1.0f;
  Paint();
  EXPECT_FALSE(Ran("m_globalColorShader"));
  m_controller->SetAdjustment("Dispersion Strength", false, 0.5f);
  Paint();
  EXPECT_TRUE(Ran("m_turbulenceShaders[0]"));
}

// The normal map asks for the medium layer's flow field again after the coarse one: when it is the same
// field, it is still in its texture (the coarse field went elsewhere) and is not made a second time. A
// different field is made.
TEST_F(PaintingPipelineTest, TheNormalMapReusesTheMediumLayersFlowField) {
  Prepare();
  m_controller->SetAdjustment("Paint Enable On/Off", false, 1.0f);
  // The fine layer paints with the medium layer's field, which flow-field texture 0 keeps.
  for (int level : {C::kFine, C::kMedium}) {
    A::MaskLevel(*m_controller, level).flowFieldIndex = 1;
    A::MaskLevel(*m_controller, level).relaxPerturbFlowField = false;
    A::MaskLevel(*m_controller, level).perturbFlowField = true;
  }
  A::CoarseNormalMapFlowFieldIndex(*m_controller) = 3;
  A::MediumNormalMapFlowFieldIndex(*m_controller) = 1;
  const CImage reused = Paint();
  const int fields = Count("GPU4FlowField");
  ASSERT_TRUE(Ran("m_normalMapShader"));
  A::MediumNormalMapFlowFieldIndex(*m_controller) = 2;
  Paint();
  EXPECT_EQ(Count("GPU4FlowField"), fields + 1);
  // Back to the same field: the painting is the one made before.
  A::MediumNormalMapFlowFieldIndex(*m_controller) = 1;
  EXPECT_TRUE(Paint().SamePixels(reused));
  EXPECT_EQ(Count("GPU4FlowField"), fields);
}

TEST_F(PaintingPipelineTest, FeaturesTypeTwoNeverPaintsFaces) {
  Prepare();
  sFaceFeature face;
  face.bounds = {4, 4, 10, 10};
  std::vector<sFaceFeature> faces{face};
  m_controller->SetFaceFeatures(&faces);
  Paint();
  EXPECT_TRUE(Ran("m_layerBlendShaders[3]"));
  A::FeaturesType(*m_controller) = 2;
  Paint();
  EXPECT_FALSE(Ran("m_layerBlendShaders[3]"));
  EXPECT_FALSE(Ran("m_maskXDoGShaders[3]"));
}

// A picture's faces may still be searched when it is set: the painting asks for them when its layers need
// them, once, and paints them where they would have been placed when the picture was set.
TEST_F(PaintingPipelineTest, FacesStillBeingSearchedAreAskedForOnceAndPaintAsFacesGivenAtOnce) {
  Prepare();
  sFaceFeature face;
  face.bounds = {4, 4, 10, 10};
  std::vector<sFaceFeature> faces{face};
  m_controller->SetFaceFeatures(&faces);
  const CImage given = Paint();
  ASSERT_TRUE(Ran("m_layerBlendShaders[3]"));

  int asked = 0;
  m_controller->SetFaceFeatureSource([&] {
    ++asked;
    return &faces;
  });
  EXPECT_EQ(asked, 0) << "nothing asks before a painting needs them";
  EXPECT_TRUE(m_controller->NeedsUpdate());
  const CImage pending = Paint();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Ran("m_layerBlendShaders[3]"));
  EXPECT_TRUE(pending.SamePixels(given));
  Paint();
  EXPECT_EQ(asked, 1);

  // Faces set at once replace a promise not yet kept.
  m_controller->SetFaceFeatureSource([&] {
    ++asked;
    return &faces;
  });
  m_controller->SetFaceFeatures(nullptr);
  Paint();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Ran("m_layerBlendShaders[3]"));
}

TEST_F(PaintingPipelineTest, AnUnknownColourSpaceClearsTheColourToWhite) {
  m_controller->SetStyleMode(C::kStylePainting);
  m_controller->SetViewport(0, 0, 32, 24);
  A::SurfaceColor(*m_controller) = QV::Math::CVector3<float>(0.2f, 0.4f, 0.6f);
  SetPhoto(QuadrantPhoto(32, 24), 0, 2);
  Paint();
  const auto clear = std::find_if(m_log.begin(), m_log.end(), [&](const auto& r) {
    return r.target == m_controller->ColorTextureTarget() && r.what.rfind("clear", 0) == 0;
  });
  ASSERT_NE(clear, m_log.end());
  EXPECT_EQ(clear->what, "clear 1.00 1.00 1.00 0.00");
  // In sRGB the canvas colour itself.
  SetPhoto(QuadrantPhoto(32, 24), 0, 0);
  Paint();
  const auto srgb = std::find_if(m_log.begin(), m_log.end(), [&](const auto& r) {
    return r.target == m_controller->ColorTextureTarget() && r.what.rfind("clear", 0) == 0;
  });
  ASSERT_NE(srgb, m_log.end());
  EXPECT_EQ(srgb->what, "clear 0.20 0.40 0.60 0.00");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace PaintingPipelineTests
}  // namespace renderer_testing
