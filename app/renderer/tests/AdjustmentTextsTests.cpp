// Every adjustment of the painting controller as documents and presets keep it: the unit value its getter
// gives at the defaults, the text of a row of unit values and the unit value each text reads back as. The
// expected lines were recorded from the registry as it was first written; they must never change.
//
// Set QV_RECORD_ADJUSTMENT_TEXTS to a file path to write the lines the registry gives now.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/AdjustmentTexts.h"
#include "app/renderer/tests/RendererTest.h"

namespace renderer_testing {
namespace AdjustmentTextsTests {

constexpr float kUnitValues[] = {0.0f, 0.1f, 0.25f, 1.0f / 3.0f, 0.5f, 0.615385f, 0.75f, 0.9f, 1.0f};

std::string Number(float value) {
  char buffer[48];
  std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
  return buffer;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using AdjustmentTextsTest = ControllerTest;

TEST_F(AdjustmentTextsTest, EveryAdjustmentKeepsItsTexts) {
  std::ostringstream out;
  for (const QV::Shaders::sAdjustmentListEntry& entry : m_controller->GetAdjustmentList()) {
    const std::string& name = entry.name;
    out << name << " | " << Number(m_controller->GetAdjustment(name));
    for (float u : kUnitValues) {
      const std::string text = m_controller->GetAdjustmentValueDescription(name, u);
      out << " | \"" << text << "\" " << Number(m_controller->GetAdjustmentDescriptionValue(name, text));
    }
    out << "\n";
  }
  const std::string now = out.str();
  if (const char* path = std::getenv("QV_RECORD_ADJUSTMENT_TEXTS")) std::ofstream(path) << now;
  const std::vector<std::string> actual = Lines(now);
  const std::vector<std::string> expected = Lines(std::string(kAdjustmentTexts).substr(1));
  ASSERT_GT(expected.size(), 500u);
  for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(actual.size(), expected.size());
}

}  // namespace AdjustmentTextsTests
}  // namespace renderer_testing
