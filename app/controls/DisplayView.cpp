#include "app/controls/DisplayView.h"

DisplayView::DisplayView(const tk::Rect& frame) : tk::View(frame) { initialize(); }

DisplayView::~DisplayView() = default;

DisplayViewPtr DisplayView::make(const tk::Rect& frame) { return std::make_shared<DisplayView>(frame); }

void DisplayView::initialize() {
  setBackgroundColor(tk::Color::black());
  layer().setCornerRadius(kCornerRadius);
  const tk::Rect bounds = this->bounds();
  m_label = tk::Label::make(tk::Rect(0, bounds.height(), bounds.width(), 30));
  m_label->setTextAlignment(tk::TextAlignment::Center);
  m_label->setBackgroundColor(tk::Color::clear());
  m_label->setFont(tk::Font::systemFont(kFontSize));
  m_label->setTextColor(tk::Color::whiteColor());
  m_label->setNumberOfLines(kMaximumLines);
  addSubview(m_label);
  setAlpha(0.0);
  m_defaultFrame = frame();
  m_autoHideDuration = kDefaultAutoHideDuration;
}

tk::Size DisplayView::panelSizeForLabelSize(const tk::Size& labelSize) {
  return tk::Size(labelSize.width + 2 * kMargin, labelSize.height + 2 * kMargin);
}

void DisplayView::setText(const std::optional<std::string>& text) {
  if (!text) {
    m_pendingHide.cancel();
    hideDisplayView();
    return;
  }
  if (m_positioningBlock) {
    const std::function<void()> block = m_positioningBlock;
    block();
  }
  m_label->setText(*text);
  setFrame(m_defaultFrame);
  m_label->setFrame(bounds());
  m_label->sizeToFit();
  const double homeCenterY = center().y;

  const tk::Size panelSize = panelSizeForLabelSize(m_label->frame().size);
  setBounds(tk::Rect(0, 0, panelSize.width, panelSize.height));
  const tk::Rect panel = bounds();
  m_label->setCenter(tk::Point(panel.midX(), panel.midY()));

  if (!m_positioningBlock) {
    const double superWidth = superview() != nullptr ? superview()->bounds().width() : 0.0;
    setCenter(tk::Point(superWidth / 2.0, homeCenterY));
  } else {
    setCenter(tk::Point(m_defaultFrame.midX(), m_defaultFrame.midY()));
  }
  showDisplayView();

  if (m_autoHide) {
    std::weak_ptr<bool> alive = m_alive;
    m_pendingHide.schedule(tk::Clock::shared().now() + m_autoHideDuration, [this, alive] {
      if (alive.expired()) return;
      m_pendingHide.fired();
      hideDisplayView();
    });
  }
}

void DisplayView::fadeTo(double alpha) {
  tk::View::animate(kFadeDuration, [this, alpha] { setAlpha(alpha); });
}

void DisplayView::showDisplayView() { fadeTo(1.0); }

void DisplayView::hideDisplayView() { fadeTo(0.0); }

void DisplayView::setAutoHide(bool autoHide) {
  m_autoHide = autoHide;
  m_pendingHide.cancel();
}

void DisplayView::setFont(const tk::Font& font) { m_label->setFont(font); }

void DisplayView::setTextColor(const tk::Color& color) { m_label->setTextColor(color); }

void DisplayView::setColor(const tk::Color& color) { setBackgroundColor(color); }
