#pragma once

// The colour chooser of the signature: a small dark panel of six round swatches in two rows of three.
// White and black first, then three colours of the current picture's colour analysis and the custom
// swatch (marked with three dots), whose colour a holder may replace (the desktop shell puts a colour
// panel behind it). The signature editor makes one and hears every chosen colour through colorBlock; the
// desktop side bar shows the same panel and hears touches through customColorBlock. Main thread.
//
// Rules:
// - A swatch's colour is its background colour; the panel keeps no other list of colours.
// - Selecting a swatch publishes its colour through colorBlock first, then moves the selected look (a
//   4-point light grey border) to it, then, when the selection came from a touch (raise), tells
//   customColorBlock whether it is the custom swatch, with a re-select closure that selects the same
//   swatch again without raising.
// - The analysis swatches are refilled from each "ColorAnalysisChanged" notification, with the analysis
//   that the notification carries (and, once when the view loads, with the analysis already current): the
//   colours that are neither the first two swatches' colours nor nearly black or white, padded to four.
//   Nothing waits for an analysis still running. A refill changes backgrounds only: the selection and the
//   published colour stay until the holder selects again.

#include <array>
#include <functional>
#include <memory>

#include "app/utilities/ColorAnalysis.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/values/Color.h"

class ColorViewController : public tk::ViewController {
public:
  using ColorBlock = std::function<void(const tk::Color& color)>;
  using ReselectBlock = std::function<void()>;
  using CustomColorBlock = std::function<void(bool isCustom, tk::Button* button, const ReselectBlock& reselect)>;

  // The panel's layout: swatches of kSwatchSide points, kSwatchGap apart, kPanelInset from the edges.
  static constexpr double kSwatchSide = 44.0;
  static constexpr double kSwatchGap = 7.0;
  static constexpr double kPanelInset = 10.0;
  static constexpr double kPanelCornerRadius = 8.0;
  static constexpr double kSelectedBorderWidth = 4.0;
  // Width and height of the panel.
  static tk::Size panelSize();

  ColorViewController();
  ~ColorViewController() override;
  static std::shared_ptr<ColorViewController> make();

  void loadView() override;
  void viewDidLoad() override;

  // --- Swatches (null before the view loads) ---
  tk::Button* firstColorButton() const { return m_buttons[0].get(); }
  tk::Button* secondColorButton() const { return m_buttons[1].get(); }
  tk::Button* thirdColorButton() const { return m_buttons[2].get(); }
  tk::Button* fourthColorButton() const { return m_buttons[3].get(); }
  tk::Button* fifthColorButton() const { return m_buttons[4].get(); }
  tk::Button* customColorButton() const { return m_custom.get(); }
  tk::Button* lastSelectedButton() const { return m_lastSelected; }
  void setLastSelectedButton(tk::Button* button) { m_lastSelected = button; }

  // --- Selection ---
  // The touch action of every swatch: setButtonSelected.
  void colorButtonTouched(tk::Button* button);
  void setButtonSelected(tk::Button* button) { setButtonSelected(button, true); }
  // Null is refused with a log line.
  void setButtonSelected(tk::Button* button, bool raiseBlock);
  // The selected swatch back to the default look, and no swatch selected; no closure runs.
  void clearSelectedButton();
  // True when the selected swatch is the third, fourth, fifth or custom one.
  bool selectedButtonIsColorAnalysisColor() const;

  const tk::Color& selectedColor() const { return m_selectedColor; }
  // Keeps the colour and tells colorBlock.
  void setSelectedColor(const tk::Color& color);

  const ColorBlock& colorBlock() const { return m_colorBlock; }
  void setColorBlock(ColorBlock block) { m_colorBlock = std::move(block); }
  const CustomColorBlock& customColorBlock() const { return m_customColorBlock; }
  void setCustomColorBlock(CustomColorBlock block) { m_customColorBlock = std::move(block); }

  static void setSelectedButtonStyle(tk::Button* button);
  static void setDefaultButtonStyle(tk::Button* button);

  // --- The analysis swatches ---
  // Refills them from the analysis (nothing when it is null or leaves no usable colour).
  void colorAnalysisChanged(const ColorAnalysisPtr& analysis);
  // The notification's analysis.
  void colorAnalysisChanged(const tk::Notification& notification);

private:
  bool isAnalysisButton(const tk::Button* button) const;

  std::array<tk::ButtonPtr, 5> m_buttons;
  tk::ButtonPtr m_custom;
  tk::Button* m_lastSelected = nullptr;
  tk::Color m_selectedColor = tk::Color::whiteColor();
  ColorBlock m_colorBlock;
  CustomColorBlock m_customColorBlock;
  tk::NotificationCenter::Token m_observer = 0;
};
