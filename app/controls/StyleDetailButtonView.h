#pragma once

// The round switch of the detail chooser, in its plain form: a filled disc (its colour) with a small
// mark of three dots that turns into a cross while showing. A tap flips showing (animated) and tells
// block; a drag that starts on the disc is reported through the pan closures, in the disc's coordinates,
// instead of a tap. setRotationAngle turns the disc's content, so that a turned chooser can keep it
// upright. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/views/View.h"

class StyleDetailButtonView;
using StyleDetailButtonViewPtr = std::shared_ptr<StyleDetailButtonView>;

class StyleDetailButtonView : public tk::View {
public:
  using Block = std::function<void(bool showing, bool animated)>;
  using PanBlock = std::function<void()>;
  using PanChangedBlock = std::function<void(const tk::Point& pointInButton)>;

  explicit StyleDetailButtonView(const tk::Rect& frame = tk::Rect());
  static StyleDetailButtonViewPtr make(const tk::Rect& frame = tk::Rect());

  void setColor(const tk::Color& color);
  bool isShowing() const { return m_showing; }
  // Stores the state, redraws the mark and tells block.
  void setShowing(bool showing, bool animated);
  void toggleShowing() { setShowing(!m_showing, true); }
  void setBlock(Block block) { m_block = std::move(block); }

  // The disc.
  const tk::ButtonPtr& button() const { return m_button; }
  double rotationAngle() const { return m_rotationAngle; }
  void setRotationAngle(double radians);

  void setPanDidBeginBlock(PanBlock block) { m_panDidBegin = std::move(block); }
  void setPanChangedBlock(PanChangedBlock block) { m_panChanged = std::move(block); }
  void setPanDidFinishBlock(PanBlock block) { m_panDidFinish = std::move(block); }

private:
  class Disc;
  void handlePan(tk::GestureRecognizer& recognizer);

  tk::ButtonPtr m_button;
  bool m_showing = false;
  double m_rotationAngle = 0.0;
  Block m_block;
  PanBlock m_panDidBegin;
  PanChangedBlock m_panChanged;
  PanBlock m_panDidFinish;
};
