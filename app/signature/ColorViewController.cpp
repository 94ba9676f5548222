#include "app/signature/ColorViewController.h"

#include <QImage>
#include <QPainter>

#include <any>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Image.h"

namespace {

constexpr double kLightGray = 2.0 / 3.0;

// Three white dots on a clear ground, drawn as a template so the swatch's tint colours them.
tk::ImagePtr EllipsisImage() {
  constexpr int kSide = 24;
  constexpr double kScale = 2.0;
  QImage pixels(int(kSide * kScale), int(kSide * kScale), QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  QPainter painter(&pixels);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  const double radius = 2.5 * kScale;
  for (int i = -1; i <= 1; ++i) painter.drawEllipse(QPointF((kSide / 2.0 + i * 7.0) * kScale, kSide / 2.0 * kScale), radius, radius);
  painter.end();
  return tk::Image::make(pixels, kScale)->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate);
}

void MakeRound(tk::Button& button, double radius) {
  button.layer().setCornerRadius(radius);
  button.setOpaque(true);
  button.setClipsToBounds(true);
}

}  // namespace

tk::Size ColorViewController::panelSize() {
  return {2.0 * kPanelInset + 3.0 * kSwatchSide + 2.0 * kSwatchGap, 2.0 * kPanelInset + 2.0 * kSwatchSide + kSwatchGap};
}

ColorViewController::ColorViewController() = default;

ColorViewController::~ColorViewController() { tk::NotificationCenter::defaultCenter().removeObserver(m_observer); }

std::shared_ptr<ColorViewController> ColorViewController::make() { return std::make_shared<ColorViewController>(); }

void ColorViewController::loadView() {
  // The five fixed swatches as the panel is drawn before it arranges them: side by side, the last two
  // already on the second row.
  const tk::Size size = panelSize();
  auto root = tk::View::make(tk::Rect(0, 0, size.width, size.height));
  const double secondRow = kPanelInset + kSwatchSide + kSwatchGap;
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    const double y = i < 3 ? kPanelInset : secondRow;
    m_buttons[i] = tk::Button::make(tk::ButtonType::Custom,
                                    tk::Rect(kPanelInset + double(i) * kSwatchSide, y, kSwatchSide, kSwatchSide));
    tk::Button* button = m_buttons[i].get();
    button->addAction(tk::ControlEvents::TouchUpInside, [this, button](tk::Control&, const tk::Event*) {
      colorButtonTouched(button);
    });
    // The analysis swatches stay grey until an analysis reaches them.
    button->setBackgroundColor(tk::Color::gray());
    root->addSubview(m_buttons[i]);
  }
  setView(root);
}

void ColorViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  root.layer().setCornerRadius(kPanelCornerRadius);

  m_buttons[0]->setBackgroundColor(tk::Color::whiteColor());
  m_buttons[1]->setBackgroundColor(tk::Color::black());
  for (const tk::ButtonPtr& button : m_buttons) {
    MakeRound(*button, button->bounds().size.width / 2.0);
    setDefaultButtonStyle(button.get());
  }

  const tk::Rect first = m_buttons[0]->bounds();
  m_custom = tk::Button::make(tk::ButtonType::Custom, tk::Rect(m_buttons[2]->frame().origin.x, m_buttons[3]->frame().origin.y,
                                                               first.size.width, first.size.height));
  tk::Button* custom = m_custom.get();
  m_custom->addAction(tk::ControlEvents::TouchUpInside, [this, custom](tk::Control&, const tk::Event*) {
    colorButtonTouched(custom);
  });
  m_custom->setBackgroundColor(tk::Color::red());
  MakeRound(*m_custom, m_buttons[4]->bounds().size.width / 2.0);
  setDefaultButtonStyle(custom);
  m_custom->setImage(EllipsisImage(), tk::ControlState::Normal);
  m_custom->setTintColor(tk::Color::whiteColor());
  root.addSubview(m_custom);

  // Two rows of three: first/fourth, second/fifth, third/custom, kSwatchGap apart.
  auto moveX = [](tk::Button& button, double x) {
    tk::Rect frame = button.frame();
    frame.origin.x = x;
    button.setFrame(frame);
  };
  moveX(*m_buttons[3], m_buttons[0]->frame().origin.x);
  moveX(*m_buttons[4], m_buttons[1]->frame().origin.x);
  for (tk::Button* button : {m_buttons[1].get(), m_buttons[4].get()}) moveX(*button, button->frame().origin.x + kSwatchGap);
  for (tk::Button* button : {m_buttons[2].get(), m_custom.get()}) moveX(*button, button->frame().origin.x + 2.0 * kSwatchGap);
  for (std::size_t i = 1; i < m_buttons.size(); ++i) setDefaultButtonStyle(m_buttons[i].get());

  m_observer = tk::NotificationCenter::defaultCenter().addObserver(
      AppAppearance::kColorAnalysisChangedNotification, nullptr,
      [this](const tk::Notification& notification) { colorAnalysisChanged(notification); });
  colorAnalysisChanged(AppAppearance::currentColorAnalysis());
}

void ColorViewController::colorButtonTouched(tk::Button* button) { setButtonSelected(button); }

void ColorViewController::setButtonSelected(tk::Button* button, bool raiseBlock) {
  if (button == nullptr) {
    QV::Foundation::CLog::Line("ColorViewController: no swatch to select");
    return;
  }
  setSelectedColor(button->backgroundColor().value_or(tk::Color::clear()));
  setDefaultButtonStyle(m_lastSelected);
  m_lastSelected = button;
  setSelectedButtonStyle(button);
  if (raiseBlock && m_customColorBlock) {
    std::weak_ptr<ColorViewController> weak = std::static_pointer_cast<ColorViewController>(shared_from_this());
    ReselectBlock reselect = [weak, button] {
      if (auto self = weak.lock()) self->setButtonSelected(button, false);
    };
    m_customColorBlock(button == m_custom.get(), button, reselect);
  }
}

void ColorViewController::clearSelectedButton() {
  setDefaultButtonStyle(m_lastSelected);
  m_lastSelected = nullptr;
}

bool ColorViewController::selectedButtonIsColorAnalysisColor() const { return isAnalysisButton(m_lastSelected); }

bool ColorViewController::isAnalysisButton(const tk::Button* button) const {
  return button != nullptr && (button == m_buttons[2].get() || button == m_buttons[3].get() ||
                               button == m_buttons[4].get() || button == m_custom.get());
}

void ColorViewController::setSelectedColor(const tk::Color& color) {
  m_selectedColor = color;
  if (m_colorBlock) m_colorBlock(color);
}

void ColorViewController::setSelectedButtonStyle(tk::Button* button) {
  if (button == nullptr) return;
  button->layer().setBorderColor(tk::Color::white(kLightGray));
  button->layer().setBorderWidth(kSelectedBorderWidth);
}

void ColorViewController::setDefaultButtonStyle(tk::Button* button) {
  if (button != nullptr) button->layer().setBorderWidth(0.0);
}

void ColorViewController::colorAnalysisChanged(const tk::Notification& notification) {
  const auto found = notification.userInfo.find(AppAppearance::kAnalysisKey);
  if (found == notification.userInfo.end()) return;
  if (const ColorAnalysisPtr* analysis = std::any_cast<ColorAnalysisPtr>(&found->second)) colorAnalysisChanged(*analysis);
}

void ColorViewController::colorAnalysisChanged(const ColorAnalysisPtr& analysis) {
  if (analysis == nullptr || !isViewLoaded()) return;
  const tk::Color first = m_buttons[0]->backgroundColor().value_or(tk::Color::clear());
  const tk::Color second = m_buttons[1]->backgroundColor().value_or(tk::Color::clear());
  AppearanceUtility::Colors usable;
  for (const tk::Color& color : analysis->allColors()) {
    if (AppearanceUtility::isEqualToColor(color, first) || AppearanceUtility::isEqualToColor(color, second) ||
        AppearanceUtility::isBlackOrWhite(color)) {
      continue;
    }
    usable.push_back(color);
  }
  const AppearanceUtility::Colors palette = AppearanceUtility::colorPalette(usable, 4);
  if (palette.size() < 4) return;
  m_buttons[2]->setBackgroundColor(palette[0]);
  m_buttons[3]->setBackgroundColor(palette[1]);
  m_buttons[4]->setBackgroundColor(palette[2]);
  m_custom->setBackgroundColor(palette[3]);
}
