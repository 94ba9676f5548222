#include "app/shell/CompareActivityIndicator.h"

#include <QPainter>

#include "platform/toolkit/layers/Layer.h"

CompareActivityIndicator::CompareActivityIndicator(QWidget* button)
    : QWidget(button), m_window(tk::Window::make(tk::Rect(0, 0, button->width(), button->height()))) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_NoSystemBackground, true);
  setGeometry(button->rect());
  m_window->setHidden(false);
  m_window->setBackgroundColor(tk::Color::clear());
  m_activity = PigmoraHorizontalActivityView::activityView();
  m_activity->setUserInteractionEnabled(false);
  m_window->addSubview(m_activity);
  centreActivityView();
  m_activity->setAlpha(0.0);
  m_activity->setTransform(tk::AffineTransform::makeScale(kHiddenScale, kHiddenScale));
  m_window->setDisplayRequestHandler([this] { update(); });
  // While the discs pulse or grow, every refresh draws a new frame.
  m_ticker = tk::DisplayLink::make([this](tk::DisplayLink&) {
    if (m_window->needsDisplay() ||
        (tk::Layer::runningAnimationCount() > 0 && m_window->layer().treeHasRunningAnimations()))
      update();
  });
  m_ticker->add();
}

CompareActivityIndicator::~CompareActivityIndicator() {
  m_ticker->invalidate();
  m_window->setDisplayRequestHandler(nullptr);
}

void CompareActivityIndicator::setColor(const tk::Color& color, const tk::TraitCollection& traits) {
  m_window->setWindowTraits(traits);
  m_activity->setCustomColor(color);
  update();
}

void CompareActivityIndicator::centreActivityView() {
  const tk::Rect area = m_window->bounds();
  m_activity->setCenter(tk::Point(area.origin.x + area.size.width / 2.0, area.origin.y + area.size.height / 2.0));
}

void CompareActivityIndicator::showActivity() {
  m_showing = true;
  ++m_switches;
  m_activity->startAnimating();
  tk::View::animate(kTransitionDuration, [this] {
    m_activity->setTransform(tk::AffineTransform::makeScale(kShowingScale, kShowingScale));
    m_activity->setAlpha(1.0);
  });
  update();
}

void CompareActivityIndicator::hideActivity(std::function<void()> completion) {
  m_showing = false;
  const unsigned switchNumber = ++m_switches;
  tk::View::animate(
      kTransitionDuration,
      [this] {
        m_activity->setTransform(tk::AffineTransform::makeScale(kHiddenScale, kHiddenScale));
        m_activity->setAlpha(0.0);
      },
      [this, switchNumber, completion = std::move(completion)](bool) {
        // A show that came in the meantime keeps the pulse.
        if (switchNumber != m_switches) return;
        m_activity->stopAnimating();
        if (completion) completion();
      });
  update();
}

void CompareActivityIndicator::paintEvent(QPaintEvent*) {
  m_window->setContentScaleFactor(devicePixelRatioF());
  const QImage frame = m_window->renderToImage();
  if (frame.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QRectF(rect()), frame);
}

void CompareActivityIndicator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_window->setFrame(tk::Rect(0, 0, width(), height()));
  centreActivityView();
}
