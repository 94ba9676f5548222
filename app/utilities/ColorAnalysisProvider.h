#pragma once

// What the appearance needs of the media subsystem's colour analysis: an image in, a ColorAnalysis out,
// later and on another thread. The media subsystem implements it and hands its instance to
// AppAppearance::setColorAnalysisProvider at start-up; tests hand in a fake.
//
// Rules of an implementation: analyzeImage returns at once; the analysis runs elsewhere (the global
// queue); the completion is called exactly once, on any thread, with the analysis, or with null when
// the image could not be analysed. Images may be read from any thread.

#include <functional>

#include "app/utilities/ColorAnalysis.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"

class ColorAnalysisProvider {
public:
  using Completion = std::function<void(ColorAnalysisPtr analysis)>;

  virtual ~ColorAnalysisProvider();

  // customColor is the colour the caller would have the analysis consider; analyses may ignore it.
  virtual void analyzeImage(const tk::ImagePtr& image, const tk::Color& customColor, Completion completion) = 0;
};
