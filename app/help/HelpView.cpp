#include "app/help/HelpView.h"

#include <QCoreApplication>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/ColorAnalysis.h"

namespace {
constexpr double kHelpDotBorderWidth = 1.0;
constexpr double kHelpDescriptionGap = 2.0;
}  // namespace

std::string HelpLocalizedString(const char* english) {
  return QCoreApplication::translate("Help", english).toStdString();
}

HelpView::~HelpView() {
  m_label.reset();
  m_colors.clear();
}

void HelpView::finishLoading() {
  tk::View& root = *view();
  // A card reads light on dark whatever the window's style.
  root.setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  root.setBackgroundColor(AppAppearance::nonAdaptableBackgroundColor());
  root.layer().setCornerRadius(kCornerRadius);
  if (m_label != nullptr) m_label->setFont(AppAppearance::defaultFont());
}

void HelpView::loadView() { setView(tk::View::make(tk::Rect(0.0, 0.0, kCardWidth, kCardHeight))); }

void HelpView::viewDidLoad() {
  // The analysis answers at once when none is pending; the colours are those of the photo shown.
  ColorAnalysisPtr analysis = AppAppearance::currentColorAnalysis();
  if (analysis != nullptr) m_colors = analysis->brightColors();
  m_currentColor = 0;
  duration = 1.4;
  opacityInDuration = 0.2;
  opacityOutDuration = 0.2;
  delayBetweenRepeat = 0.6;
  if (m_title != nullptr) addTitleAndDescription(m_title, m_description);
}

void HelpView::viewDidAppear(bool animated) {
  tk::ViewController::viewDidAppear(animated);
  beginAnimation();
}

void HelpView::setColors(std::vector<tk::Color> colors) {
  m_colors = std::move(colors);
  m_currentColor = 0;
}

std::optional<tk::Color> HelpView::nextColor() {
  if (m_colors.empty()) return std::nullopt;
  if (m_currentColor >= m_colors.size()) m_currentColor = 0;
  const tk::Color color = m_colors[m_currentColor];
  ++m_currentColor;
  if (m_currentColor == m_colors.size()) m_currentColor = 0;
  return color;
}

tk::Color HelpView::defaultBackgroundColor() const {
  return AppAppearance::nonAdaptableBackgroundColor().withAlpha(kBackgroundAlpha);
}

const AnimationUtility::ViewAnimationBlock& HelpView::defaultPresentAnimation() const {
  return AnimationUtility::scaleInWithBounce();
}

const AnimationUtility::ViewAnimationBlock& HelpView::defaultDismissAnimation() const {
  return AnimationUtility::scaleOut();
}

tk::LabelPtr HelpView::addLabel(const tk::Rect& frame, const std::string& text, int lines) {
  tk::LabelPtr label = tk::Label::make(frame);
  label->setText(text);
  label->setFont(AppAppearance::defaultFont());
  label->setTextColor(AppAppearance::defaultForegroundColor());
  label->setTextAlignment(tk::TextAlignment::Center);
  label->setNumberOfLines(lines);
  view()->addSubview(label);
  return label;
}

void HelpView::addTitleAndDescription(const std::string& title, const std::string& description) {
  const double width = kCardWidth - 2.0 * kTextMargin;
  m_titleLabel = addLabel(tk::Rect(kTextMargin, kTitleTop, width, kTitleHeight), HelpLocalizedString(title.c_str()), 1);
  m_titleLabel->setAdjustsFontSizeToFitWidth(true);
  const double top = kTitleTop + kTitleHeight + kHelpDescriptionGap;
  m_descriptionLabel = addLabel(tk::Rect(kTextMargin, top, width, kCardHeight - top - kTextMargin),
                                HelpLocalizedString(description.c_str()), 0);
  m_descriptionLabel->setTextColor(AppAppearance::defaultSecondaryTintColor());
}

tk::ViewPtr HelpView::makeDot(const tk::Rect& frame, const std::optional<tk::Color>& color) {
  tk::ViewPtr dot = tk::View::make(frame);
  tk::Layer& layer = dot->layer();
  layer.setCornerRadius(frame.size.width / 2.0);
  layer.setBorderWidth(kHelpDotBorderWidth);
  layer.setBorderColor(tk::Color::whiteColor());
  if (color) dot->setBackgroundColor(*color);
  return dot;
}

void HelpView::removeAnimatedSubviews() {
  if (!isViewLoaded()) return;
  const std::vector<tk::ViewPtr> subviews = view()->subviews();
  for (const tk::ViewPtr& subview : subviews) {
    subview->layer().removeAllAnimations();
    subview->removeFromSuperview();
  }
}
