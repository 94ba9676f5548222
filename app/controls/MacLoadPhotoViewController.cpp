#include "app/controls/MacLoadPhotoViewController.h"

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/FlexibleSize.h"
#include "platform/toolkit/values/Image.h"

namespace {
// The label's height and the gap between the button and the label, in points.
constexpr double kLabelHeight = 28.0;
constexpr double kLabelGap = 14.0;
constexpr double kPanelCornerRadius = 14.0;

// The panel stands a step off the editing area's background in either look.
tk::Color PanelColor() {
  return tk::Color::dynamic(tk::Color::white(0.0, 0.04), tk::Color::white(1.0, 0.06));
}
tk::Color PanelBorderColor() {
  return tk::Color::dynamic(tk::Color::white(0.0, 0.10), tk::Color::white(1.0, 0.12));
}
}  // namespace

MacLoadPhotoViewControllerPtr MacLoadPhotoViewController::make() {
  return std::make_shared<MacLoadPhotoViewController>();
}

void MacLoadPhotoViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  tk::View& root = *view();
  root.setAutoresizingMask(kFlexibleSize);
  root.setBackgroundColor(MacAppAppearance::defaultContentViewColor());

  m_importMediaBackgroundView = tk::View::make(tk::Rect(0.0, 0.0, kPanelWidth, kPanelHeight));
  m_importMediaBackgroundView->setBackgroundColor(PanelColor());
  m_importMediaBackgroundView->layer().setCornerRadius(kPanelCornerRadius);
  m_importMediaBackgroundView->layer().setBorderWidth(1.0);
  m_importMediaBackgroundView->layer().setBorderColor(PanelBorderColor());
  root.addSubview(m_importMediaBackgroundView);

  m_importMediaButtonBackground = tk::ImageView::make(tk::Rect(0.0, 0.0, kButtonSide, kButtonSide));
  m_importMediaButtonBackground->setBackgroundColor(MacAppAppearance::defaultSystemTintColor());
  m_importMediaButtonBackground->layer().setCornerRadius(kButtonSide / 2.0);
  m_importMediaBackgroundView->addSubview(m_importMediaButtonBackground);

  m_importMediaButtonArrow = tk::ImageView::make(tk::Rect(0.0, 0.0, kArrowSide, kArrowSide));
  m_importMediaButtonArrow->setContentMode(tk::ContentMode::ScaleAspectFit);
  if (const tk::ImagePtr arrow = tk::Image::named(kArrowImageName))
    m_importMediaButtonArrow->setImage(arrow->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate));
  m_importMediaButtonArrow->setTintColor(tk::Color::whiteColor());
  m_importMediaBackgroundView->addSubview(m_importMediaButtonArrow);

  m_importMediaLabel = tk::Label::make();
  m_importMediaLabel->setText(kImportMediaText);
  m_importMediaLabel->setFont(AppAppearance::defaultFontOfSize(17.0, tk::Font::kWeightMedium));
  m_importMediaLabel->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  m_importMediaLabel->setTextAlignment(tk::TextAlignment::Center);
  m_importMediaBackgroundView->addSubview(m_importMediaLabel);

  m_tapRecognizer = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
    if (recognizer.state() == tk::GestureRecognizerState::Recognized)
      contentViewTapped(recognizer.locationInView(view().get()));
  });
  root.addGestureRecognizer(m_tapRecognizer);
}

void MacLoadPhotoViewController::viewDidLayoutSubviews() {
  if (!m_importMediaBackgroundView) return;
  const tk::Rect bounds = view()->bounds();
  m_importMediaBackgroundView->setFrame(tk::Rect((bounds.size.width - kPanelWidth) / 2.0,
                                                 (bounds.size.height - kPanelHeight) / 2.0, kPanelWidth, kPanelHeight));
  // The button and the label stand together in the middle of the panel.
  const double top = (kPanelHeight - kButtonSide - kLabelGap - kLabelHeight) / 2.0;
  const tk::Rect button((kPanelWidth - kButtonSide) / 2.0, top, kButtonSide, kButtonSide);
  m_importMediaButtonBackground->setFrame(button);
  m_importMediaButtonArrow->setFrame(tk::Rect(button.origin.x + (kButtonSide - kArrowSide) / 2.0,
                                              button.origin.y + (kButtonSide - kArrowSide) / 2.0, kArrowSide,
                                              kArrowSide));
  m_importMediaLabel->setFrame(tk::Rect(0.0, top + kButtonSide + kLabelGap, kPanelWidth, kLabelHeight));
}

bool MacLoadPhotoViewController::contentViewTapped(const tk::Point& locationInView) {
  if (!m_importMediaBackgroundView || view()->isHidden()) return false;
  const tk::Point inPanel = m_importMediaBackgroundView->convertPointFrom(locationInView, view().get());
  if (!m_importMediaBackgroundView->bounds().contains(inPanel)) return false;
  if (m_import) m_import();
  return true;
}
