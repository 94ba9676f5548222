#pragma once

// The help cards, one class for each (HelpView is their base; HelpViewController makes the card of a help
// type). Each card loops its animation from viewDidAppear until it goes:
// - HelpSwipeView (swiping to adjust): a dot travels along a wave while a line draws the wave behind it;
//   every pass the dot takes the next colour and runs the wave the other way.
// - HelpSignView (moving the signature): the signature is dragged, pinched larger and dragged again.
// - HelpPanView (zooming and panning): two dots spread apart and move together.
// - HelpUndoView (undo): on the tablet idiom a dot holds the undo button, which dims and spins a full turn
//   (resetting); elsewhere the undo button shakes.
// - HelpVideoView (movie previews): the painting wobbles inside its movie frame.
// - HelpIntroView (the painting screen): a painting turns and flies away.
// - HelpShipView (ordering prints): a ship with a canvas sails across; without a print store the card
//   says how to name one.
// - HelpNewView (welcome): texts only, with "Click to Continue" in the highlight colour of the photo shown, on
//   the cards' dark background like every card (the desktop's light window would not carry light texts
//   standing on the dimming alone).
// Keyframe cards use one repeating view keyframe animation; the swipe card builds its loop from layers.
// The texts speak of the desktop's gestures: a click where a touch screen taps, a drag where it swipes,
// the scroll wheel or touchpad where it pinches.
// Main thread.

#include <QPainterPath>
#include <QString>

#include <memory>

#include "app/help/HelpView.h"
#include "platform/toolkit/animation/Animation.h"
#include "platform/toolkit/animation/KeyframeAnimation.h"
#include "platform/toolkit/layers/ShapeLayer.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/ImageView.h"

class HelpSwipeView : public HelpView {
public:
  static constexpr const char* kTitle = "Drag Painting to Adjust";
  static constexpr const char* kDescription = "Drag left or right at any time to adjust the current selection";
  static constexpr double kWaveInset = 26.0;
  static constexpr double kWaveY = 80.0;
  static constexpr double kWaveRise = 25.0;
  static constexpr double kDotSide = 32.0;
  static constexpr const char* kCircleAnimationKey = "circleAnimation";
  static constexpr const char* kPathAnimationKey = "pathAnimation";

  HelpSwipeView() : HelpView(kTitle, kDescription) {}
  ~HelpSwipeView() override;

  // The wave across a card of the width: from (26, 80) through the middle to (width - 26, 80), up in
  // its first half and down in its second, as two quadratic curves.
  struct Wave {
    tk::Point start;
    tk::Point firstControl;
    tk::Point middle;
    tk::Point secondControl;
    tk::Point end;
  };
  static Wave wave(double width);
  static QPainterPath wavePath(double width);

  // The loop's layers (null before it starts).
  const tk::ShapeLayerPtr& lineLayer() const { return m_line; }
  const tk::LayerPtr& dotLayer() const { return m_dot; }

  void beginAnimation() override;

private:
  // A pass of the dot has ended: the next colour, and the wave the other way.
  void dotPassEnded(bool finished);

  tk::ShapeLayerPtr m_line;
  tk::LayerPtr m_dot;
  std::shared_ptr<tk::AnimationGroup> m_dotGroup;
  std::shared_ptr<tk::KeyframeAnimation> m_position;
};

class HelpSignView : public HelpView {
public:
  static constexpr const char* kTitle = "Move & Scale Signature";
  static constexpr const char* kDescription = "Scroll and drag after signing to move it within the painting";
  static constexpr const char* kSignaturePicture = "helpSignature.png";

  HelpSignView() : HelpView(kTitle, kDescription) {}
  ~HelpSignView() override;
  // The signature the loop moves (null before it starts).
  const tk::ImageViewPtr& signatureImageView() const { return m_signature; }

  void beginAnimation() override;

private:
  tk::ImageViewPtr m_signature;
};

class HelpPanView : public HelpView {
public:
  static constexpr const char* kTitle = "Scroll to Zoom and Pan";
  static constexpr const char* kDescription = "Scroll and drag on the painting to zoom and pan";

  HelpPanView() : HelpView(kTitle, kDescription) {}
  ~HelpPanView() override;
  const tk::ViewPtr& firstDot() const { return m_first; }
  const tk::ViewPtr& secondDot() const { return m_second; }

  void beginAnimation() override;

private:
  tk::ViewPtr m_first;
  tk::ViewPtr m_second;
};

class HelpUndoView : public HelpView {
public:
  static constexpr const char* kResetTitle = "Hold Undo to Reset";
  static constexpr const char* kResetDescription = "Click and hold on the undo button to reset the painting";
  static constexpr const char* kShakeTitle = "Shake to Undo and Reset";
  static constexpr const char* kShakeDescription = "Shake to undo, redo, or reset to the original adjustments";

  ~HelpUndoView() override;
  const tk::ImageViewPtr& undoImageView() const { return m_undoImageView; }
  // The dot that holds the button (tablet idiom; null before the loop starts).
  const tk::ViewPtr& dot() const { return m_dot; }

  void viewDidLoad() override;
  // Press, hold and spin on a tablet, the shake elsewhere.
  void beginAnimation() override;
  // Press, hold and spin.
  void beginResetAnimation();
  // The shake.
  void beginShakeAnimation();

private:
  tk::ImageViewPtr m_undoImageView;
  tk::ViewPtr m_dot;
};

class HelpVideoView : public HelpView {
public:
  static constexpr const char* kTitle = "Video Previews";
  static constexpr const char* kDescription = "Previews may not play at the full speed of saved videos";

  HelpVideoView() : HelpView(kTitle, kDescription) {}
  ~HelpVideoView() override;
  const tk::ImageViewPtr& videoImageView() const { return m_videoImageView; }
  const tk::ImageViewPtr& videoInnerImageView() const { return m_videoInnerImageView; }

  void viewDidLoad() override;
  void beginAnimation() override;

private:
  tk::ImageViewPtr m_videoImageView;
  tk::ImageViewPtr m_videoInnerImageView;
};

class HelpIntroView : public HelpView {
public:
  static constexpr const char* kTitle = "Photos into Paintings";
  static constexpr const char* kDescription = "Open a photo, then choose a style, a color and a canvas to paint it";

  HelpIntroView() : HelpView(kTitle, kDescription) {}
  ~HelpIntroView() override;
  const tk::ImageViewPtr& introImageView() const { return m_introImageView; }

  void viewDidLoad() override;
  void beginAnimation() override;

private:
  tk::ImageViewPtr m_introImageView;
};

class HelpShipView : public HelpView {
public:
  static constexpr const char* kText =
      "We've teamed up with Teloprint to ship the highest quality canvas and other prints right to your "
      "doorstep. Pick a frame and size, and you'll have your artwork hanging on the wall in no time.";
  // While no print store is named nothing can be ordered: the card says how to name one, in the settings
  // file named by %1 ("~/.config/Dabwork/Dabwork.ini").
  static constexpr const char* kNoStoreText =
      "No print store is named yet, so prints cannot be ordered. To name one, add its address to %1:\n"
      "[PrintStore]\naddress=https://store.example\nkey=what the store gave you";
  static constexpr double kShipCardWidth = 300.0;
  static constexpr double kShipCardHeight = 300.0;

  // The card's text: kText with a print store named, else kNoStoreText with the settings file's path
  // (the home folder written "~").
  static QString text(bool storeNamed, const QString& settingsPath);

  ~HelpShipView() override;
  const tk::ImageViewPtr& shipImageView() const { return m_shipImageView; }

  void viewDidLoad() override;
  void beginAnimation() override;

protected:
  void loadView() override;

private:
  // The ship waits off the card's left edge, unseen.
  void placeShipOffCard();

  tk::ImageViewPtr m_shipImageView;
};

class HelpNewView : public HelpView {
public:
  static constexpr const char* kTitle = "Welcome to Dabwork";
  static constexpr const char* kDescription =
      "Drop a photo or a movie on the window, or open one from the File menu, and Dabwork paints it. Choose "
      "styles, colors and canvases on the left and fine-tune them on the right.";
  static constexpr const char* kContinueText = "Click to Continue";
  static constexpr double kNewCardWidth = 320.0;
  static constexpr double kNewCardHeight = 250.0;
  // A small screen has the smaller card (its own layout).
  static constexpr double kNewSmallCardWidth = 280.0;
  static constexpr double kNewSmallCardHeight = 290.0;

  explicit HelpNewView(bool small = false) : m_small(small) {}
  ~HelpNewView() override;
  bool isSmall() const { return m_small; }
  const tk::LabelPtr& continueView() const { return m_continueView; }

  void viewDidLoad() override;
  // "Continue" takes the highlight colour of the photo shown, in a short cross-dissolve.
  void colorAnalysisChanged();

protected:
  void loadView() override;

private:
  bool m_small = false;
  tk::LabelPtr m_continueView;
  tk::NotificationCenter::Token m_observer = 0;
};
