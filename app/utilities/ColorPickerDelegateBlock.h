#pragma once

// A closure standing in for a colour picker's delegate: it hears of each colour the user selects and
// of the picker closing, and is called with itself (the picker's side: the colour selected so far and
// whether the picker has finished). It owns one copy of the closure; an empty closure ignores the calls.
//
// pickColor opens the shared colour picker (tk::ColorPickerPresenter) continuously for the wrapper,
// which the open picker keeps alive until it closes. A picker closed without a colour (cancelled) keeps
// the last colour selected. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/presentation/ColorPickerPresenter.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Object.h"

class ColorPickerDelegateBlock;
using ColorPickerDelegateBlockPtr = std::shared_ptr<ColorPickerDelegateBlock>;

class ColorPickerDelegateBlock : public tk::Object {
public:
  using Block = std::function<void(ColorPickerDelegateBlock& picker)>;

  explicit ColorPickerDelegateBlock(Block block);
  ~ColorPickerDelegateBlock() override;
  static ColorPickerDelegateBlockPtr colorPickerDelegateBlock(Block block);

  const tk::Color& selectedColor() const { return m_selectedColor; }
  bool isFinished() const { return m_finished; }

  // The delegate's calls.
  void didSelectColor(const tk::Color& color);
  void didFinish();

  // Opens the shared picker on request's colour (reported continuously) with wrapper as its delegate.
  static void pickColor(const ColorPickerDelegateBlockPtr& wrapper, tk::ColorPickerPresenter::Request request);

private:
  void call();

  Block m_block;
  tk::Color m_selectedColor = tk::Color::whiteColor();
  bool m_finished = false;
};
