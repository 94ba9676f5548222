#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "graphics/metal/CMUniform.h"

namespace QV::Graphics {
namespace CMUniformTests {

using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CMatrix2;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector4;

// A program as far as uniforms see one: its blocks and its apply queue, which keeps one uniform per ID.
class CUniformTestProgram {
public:
  explicit CUniformTestProgram(std::vector<int> blockSizes) {
    for (int size : blockSizes) m_blocks.push_back({std::vector<std::uint8_t>(std::size_t(size), 0)});
  }
  std::vector<sUniformBlock>& UniformBlocks() { return m_blocks; }
  void UniformApplyQueue(CMUniform<CUniformTestProgram>* uniform, bool changed) {
    if (changed)
      m_queue.emplace(uniform->ID(), uniform);
    else
      m_queue.erase(uniform->ID());
  }
  void Apply() {
    for (auto& [id, uniform] : m_queue) uniform->Apply(this);
    m_queue.clear();
  }
  std::size_t Queued() const { return m_queue.size(); }
  template <typename V>
  V Read(int block, int offset) const {
    V value;
    std::memcpy(&value, m_blocks[std::size_t(block)].data.data() + offset, sizeof(V));
    return value;
  }

private:
  std::vector<sUniformBlock> m_blocks;
  std::map<int, CMUniform<CUniformTestProgram>*> m_queue;
};

template <typename U, typename V>
bool SetUniform(CUniformTestProgram& program, U& uniform, const V& value) {
  const bool changed = uniform.Value(value);
  program.UniformApplyQueue(&uniform, changed);
  return changed;
}

constexpr float kLargest = std::numeric_limits<float>::max();

TEST(CMUniform, AFloatIsComparedWithTheAppliedValue) {
  CUniformTestProgram program({32});
  CMUniform1f<CUniformTestProgram> uniform("strength", false, 0, 4);
  EXPECT_TRUE(SetUniform(program, uniform, 0.5f));
  EXPECT_TRUE(SetUniform(program, uniform, 0.5f));  // still the start value applied
  EXPECT_EQ(program.Queued(), 1u);
  program.Apply();
  EXPECT_EQ(program.Read<float>(0, 4), 0.5f);
  EXPECT_EQ(uniform.Value(), 0.5f);
  EXPECT_FALSE(SetUniform(program, uniform, 0.5f));
  EXPECT_EQ(program.Queued(), 0u);
  EXPECT_EQ(program.UniformBlocks()[0].dirtyRange, (CIVector2<int>(4, 7)));
}

TEST(CMUniform, GoingBackToTheAppliedValueTakesAUniformOutOfTheQueue) {
  CUniformTestProgram program({16});
  CMUniform1f<CUniformTestProgram> uniform("a", false, 0, 0);
  EXPECT_TRUE(SetUniform(program, uniform, 0.5f));
  EXPECT_FALSE(SetUniform(program, uniform, kLargest));
  EXPECT_EQ(program.Queued(), 0u);
  program.Apply();
  EXPECT_EQ(program.Read<float>(0, 0), 0.0f);
  EXPECT_FALSE(program.UniformBlocks()[0].Dirty());
}

TEST(CMUniform, ANaNIsAlwaysAChange) {
  CUniformTestProgram program({16});
  CMUniform1f<CUniformTestProgram> uniform("a", false, 0, 8);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(SetUniform(program, uniform, nan));
  program.Apply();
  EXPECT_TRUE(std::isnan(program.Read<float>(0, 8)));
  EXPECT_TRUE(SetUniform(program, uniform, nan));
}

TEST(CMUniform, StartValuesThatTheBlockAlreadyHoldsWriteNothing) {
  CUniformTestProgram program({64});
  CMUniformMatrix2f<CUniformTestProgram> matrix("m", false, 0, 0);
  CMatrix2<float> zero;
  zero.Zero();
  EXPECT_FALSE(SetUniform(program, matrix, zero));
  CMUniform1i<CUniformTestProgram> integer("i", false, 0, 16);
  EXPECT_FALSE(SetUniform(program, integer, 2147483647));
  program.Apply();
  matrix.Apply(&program);  // a uniform without a change writes nothing
  EXPECT_FALSE(program.UniformBlocks()[0].Dirty());
  EXPECT_EQ(program.UniformBlocks()[0].data, std::vector<std::uint8_t>(64, 0));
}

TEST(CMUniform, MatricesAreWrittenColumnByColumnAndWidenTheDirtyRange) {
  CUniformTestProgram program({128});
  CMUniformMatrix4f<CUniformTestProgram> matrix("mvp", true, 0, 64);
  CMUniform1f<CUniformTestProgram> scalar("s", true, 0, 16);
  // Rows 1 2 3 4 / 5 6 7 8 / ...: column 0 is 1 5 9 13.
  const CMatrix4<float> value(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_TRUE(SetUniform(program, matrix, value));
  EXPECT_TRUE(SetUniform(program, scalar, 3.0f));
  program.Apply();
  EXPECT_EQ(program.UniformBlocks()[0].dirtyRange, (CIVector2<int>(16, 127)));
  const float expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(program.Read<float>(0, 64 + 4 * i), expected[i]) << i;
  EXPECT_EQ(program.Read<float>(0, 16), 3.0f);
  EXPECT_FALSE(SetUniform(program, matrix, value));
}

TEST(CMUniform, VectorsAndIntegersWriteTheirComponentsInOrder) {
  CUniformTestProgram program({16, 48});
  CMUniform2f<CUniformTestProgram> v2("v2", false, 1, 0);
  CMUniform4f<CUniformTestProgram> v4("v4", false, 1, 16);
  CMUniform2i<CUniformTestProgram> i2("i2", false, 1, 8);
  CMUniform4i<CUniformTestProgram> i4("i4", false, 1, 32);
  EXPECT_TRUE(SetUniform(program, v2, CVector2<float>(1.5f, -2.0f)));
  EXPECT_TRUE(SetUniform(program, v4, CVector4<float>(1, 2, 3, 4)));
  EXPECT_TRUE(SetUniform(program, i2, CIVector2<int>(-7, 9)));
  EXPECT_TRUE(SetUniform(program, i4, CIVector4<int>(10, 20, 30, 40)));
  program.Apply();
  EXPECT_EQ(program.Read<float>(1, 0), 1.5f);
  EXPECT_EQ(program.Read<float>(1, 4), -2.0f);
  EXPECT_EQ(program.Read<int>(1, 8), -7);
  EXPECT_EQ(program.Read<int>(1, 12), 9);
  EXPECT_EQ(program.Read<float>(1, 28), 4.0f);
  EXPECT_EQ(program.Read<int>(1, 44), 40);
  EXPECT_EQ(program.UniformBlocks()[1].dirtyRange, (CIVector2<int>(0, 47)));
  EXPECT_FALSE(program.UniformBlocks()[0].Dirty());
  EXPECT_FALSE(SetUniform(program, i4, CIVector4<int>(10, 20, 30, 40)));
  EXPECT_TRUE(SetUniform(program, i4, CIVector4<int>(10, 20, 30, 41)));
}

TEST(CMUniform, IDsSeparateBlocksLocationsAndStages) {
  CMUniform1f<CUniformTestProgram> vertex("u", true, 2, 48);
  CMUniform1f<CUniformTestProgram> fragment("u", false, 2, 48);
  EXPECT_EQ(vertex.ID(), 2 * 1000 + 1000000 + 48);
  EXPECT_TRUE(vertex.VertexFunction());
  EXPECT_EQ(fragment.ID(), 2 * 1000 + 48);
  EXPECT_FALSE(fragment.VertexFunction());
  EXPECT_EQ(fragment.Name(), "u");
  EXPECT_EQ(fragment.BlockIndex(), 2);
  EXPECT_EQ(fragment.Location(), 48);
}

TEST(CMUniform, AMemberOutsideItsBlockWritesNothing) {
  // A location past the block's end, or a block the program does not have, would write beyond the copy.
  CUniformTestProgram program({16});
  CMUniform4f<CUniformTestProgram> tooFar("v", false, 0, 8);
  CMUniform1f<CUniformTestProgram> noBlock("f", false, 3, 0);
  EXPECT_TRUE(SetUniform(program, tooFar, CVector4<float>(1, 2, 3, 4)));
  EXPECT_TRUE(SetUniform(program, noBlock, 1.0f));
  program.Apply();
  EXPECT_FALSE(program.UniformBlocks()[0].Dirty());
  EXPECT_EQ(program.UniformBlocks()[0].data, std::vector<std::uint8_t>(16, 0));
}

}  // namespace CMUniformTests
}  // namespace QV::Graphics
