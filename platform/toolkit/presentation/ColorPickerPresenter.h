#pragma once

// What lets the user choose a colour: a colour panel that opens on a colour, under a title, with or
// without a control for alpha. It never blocks. A continuous request hears of every colour the user
// settles on while the panel is open (changed); every request hears once when the user closes the panel
// (finished), with the colour chosen, or none when the user cancelled. Both arrive on a later turn of the
// main queue. Without an alpha control the colours reported are opaque.
//
// One panel shows at a time: asking again while it shows keeps it open with the new request's colour,
// title and options, and its reports go to the new closures (the earlier ones hear nothing more).
// dismissPicker takes the panel away without a report.
//
// The process has one shared presenter, the Qt one (QtColorPickerPresenter) unless a test replaced it
// with a recording one (testsupport/RecordingColorPickerPresenter.h). Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit/values/Color.h"

namespace tk {

class ColorPickerPresenter {
public:
  struct Request {
    Color color = Color::whiteColor();
    std::string title;  // empty: the presenter's own
    bool showsAlpha = false;
    bool continuous = false;
  };
  using Changed = std::function<void(const Color& color)>;
  using Finished = std::function<void(const std::optional<Color>& chosen)>;

  virtual ~ColorPickerPresenter();

  virtual void pickColor(const Request& request, Changed changed, Finished finished) = 0;
  virtual bool isShowingPicker() const = 0;
  // Closes the panel that shows; neither closure is called.
  virtual void dismissPicker() = 0;

  static ColorPickerPresenter& shared();
  // Null brings back the Qt presenter. Returns the presenter replaced.
  static std::shared_ptr<ColorPickerPresenter> setShared(std::shared_ptr<ColorPickerPresenter> presenter);
};

}  // namespace tk
