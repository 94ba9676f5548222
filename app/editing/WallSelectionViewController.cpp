#include "app/editing/WallSelectionViewController.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <string>

#include "app/editing/HomeSheet.h"
#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/values/Color.h"

namespace {

constexpr double kPadding = 16.0;
constexpr double kImageHeight = 180.0;
constexpr double kLabelHeight = 48.0;
constexpr double kButtonHeight = 44.0;
constexpr double kCornerRadius = 14.0;

tk::ButtonPtr makeChoiceButton(const tk::Rect& frame, const char* title) {
  auto button = tk::Button::make(tk::ButtonType::Custom, frame);
  button->setTitle(home_sheet::localizedText(title), tk::ControlState::Normal);
  button->setBackgroundColor(tk::Color::white(1.0, 0.12));
  button->layer().setCornerRadius(8.0);
  return button;
}

}  // namespace

WallSelectionViewController::WallSelectionViewController() = default;
WallSelectionViewController::~WallSelectionViewController() = default;

tk::ImagePtr WallSelectionViewController::drawnWallImage(double width, double height) {
  QImage pixels(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
  pixels.fill(QColor(214, 205, 190));
  QPainter painter(&pixels);
  const int floor = static_cast<int>(height * 0.8);
  painter.fillRect(0, floor, pixels.width(), pixels.height() - floor, QColor(132, 104, 78));
  painter.fillRect(0, floor - 3, pixels.width(), 3, QColor(245, 242, 236));
  return tk::Image::make(pixels);
}

void WallSelectionViewController::loadView() {
  setView(tk::View::make(tk::Rect(0.0, 0.0, kWidth, kHeight)));
  const double inner = kWidth - 2.0 * kPadding;

  m_backgroundView = tk::View::make(tk::Rect(0.0, 0.0, kWidth, kHeight));
  m_backgroundView->setBackgroundColor(tk::Color::white(0.1, 0.9));
  m_backgroundView->layer().setCornerRadius(kCornerRadius);
  view()->addSubview(m_backgroundView);

  m_wallImageView = tk::ImageView::make(tk::Rect(kPadding, kPadding, inner, kImageHeight));
  m_wallImageView->setImage(drawnWallImage(inner, kImageHeight));
  m_wallImageView->setClipsToBounds(true);
  m_wallImageView->layer().setCornerRadius(6.0);
  view()->addSubview(m_wallImageView);

  double y = kPadding + kImageHeight + 8.0;
  m_wallLabel = tk::Label::make(tk::Rect(kPadding, y, inner, kLabelHeight));
  m_wallLabel->setText(home_sheet::localizedText("Choose a wall for the painting"));
  m_wallLabel->setNumberOfLines(2);
  m_wallLabel->setTextColor(AppAppearance::defaultForegroundColor());
  m_wallLabel->setTextAlignment(tk::TextAlignment::Center);
  view()->addSubview(m_wallLabel);

  y += kLabelHeight + 8.0;
  const double half = (inner - kPadding) / 2.0;
  m_emptyWallButton = makeChoiceButton(tk::Rect(kPadding, y, half, kButtonHeight), "Empty Wall");
  m_emptyWallButton->addAction(tk::ControlEvents::TouchUpInside,
                               [this](tk::Control&, const tk::Event*) { emptyWallButtonTouched(); });
  view()->addSubview(m_emptyWallButton);
  m_wallWithItemsButton = makeChoiceButton(tk::Rect(2.0 * kPadding + half, y, half, kButtonHeight), "Wall with Items");
  m_wallWithItemsButton->addAction(tk::ControlEvents::TouchUpInside,
                                   [this](tk::Control&, const tk::Event*) { wallWithItemsButtonTouched(); });
  view()->addSubview(m_wallWithItemsButton);
}

void WallSelectionViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  const tk::Font font = AppAppearance::defaultTitleFont();
  const tk::Color highlight = AppAppearance::defaultHighlightColor();
  if (m_wallLabel) m_wallLabel->setFont(font);
  for (const auto& button : {m_emptyWallButton, m_wallWithItemsButton}) {
    if (!button) continue;
    button->titleLabel()->setFont(font);
    button->setTitleColor(highlight, tk::ControlState::Normal);
  }
}

void WallSelectionViewController::emptyWallButtonTouched() {
  if (m_wallSelectionBlock) m_wallSelectionBlock(true);
}

void WallSelectionViewController::wallWithItemsButtonTouched() {
  if (m_wallSelectionBlock) m_wallSelectionBlock(false);
}
