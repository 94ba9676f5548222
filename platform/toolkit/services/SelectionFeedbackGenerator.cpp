#include "platform/toolkit/services/SelectionFeedbackGenerator.h"

#include "platform/toolkit/services/DesktopFacts.h"

namespace tk {

namespace {
int gSelectionChanges = 0;
int gPreparations = 0;
}  // namespace

SelectionFeedbackGeneratorPtr SelectionFeedbackGenerator::make() {
  return std::make_shared<SelectionFeedbackGenerator>();
}

void SelectionFeedbackGenerator::prepare() {
  static_assert(!DesktopFacts::kHapticFeedbackAvailable, "feedback would go to the hardware here");
  ++gPreparations;
}

void SelectionFeedbackGenerator::selectionChanged() { ++gSelectionChanges; }

int SelectionFeedbackGenerator::selectionChangedCount() { return gSelectionChanges; }

int SelectionFeedbackGenerator::prepareCount() { return gPreparations; }

void SelectionFeedbackGenerator::resetCounts() {
  gSelectionChanges = 0;
  gPreparations = 0;
}

}  // namespace tk
