#include "app/editing/CropPresentationTransition.h"

#include "foundation/CLog.h"

namespace {

// The view's frame in the container's coordinates; zero without the view or its superview.
tk::Rect frameInContainer(const tk::View* view, const tk::View* container) {
  if (view == nullptr || view->superview() == nullptr) return tk::Rect();
  return view->superview()->convertRect(view->frame(), container);
}

std::weak_ptr<tk::View> weakView(tk::View* view) {
  if (view == nullptr) return {};
  return std::static_pointer_cast<tk::View>(view->shared_from_this());
}

void setAlpha(const std::weak_ptr<tk::View>& view, double alpha) {
  if (auto shown = view.lock()) shown->setAlpha(alpha);
}

}  // namespace

std::shared_ptr<CropPresentationTransition> CropPresentationTransition::start(Setup setup) {
  if (setup.container == nullptr) {
    QV::Foundation::CLog::Line("CropPresentationTransition: no container to fly in");
    if (setup.completion) setup.completion();
    return nullptr;
  }
  std::shared_ptr<CropPresentationTransition> transition(new CropPresentationTransition(std::move(setup)));
  transition->run();
  return transition;
}

void CropPresentationTransition::run() {
  m_running = true;
  tk::View* container = m_setup.container;
  const double duration = m_setup.duration;
  std::weak_ptr<CropPresentationTransition> weak = weak_from_this();

  if (m_setup.toView) {
    container->addSubview(m_setup.toView);
    container->sendSubviewToBack(m_setup.toView.get());
    m_setup.toView->setFrame(container->frame());
    m_setup.toView->layoutIfNeeded();
  }
  if (m_setup.animateToView) {
    if (tk::ViewPtr to = m_setup.toView) {
      to->setAlpha(0.0);
      tk::View::animate(duration / 2.0, [to] { to->setAlpha(1.0); });
    }
  } else if (tk::ViewPtr from = m_setup.fromView) {
    tk::View::animate(
        duration / 2.0, [from] { from->setAlpha(0.0); },
        [weak](bool) {
          if (auto transition = weak.lock()) transition->fromViewFaded();
        });
  }

  if (m_setup.prepare) m_setup.prepare();
  tk::View* source = m_setup.source ? m_setup.source() : nullptr;
  tk::View* destination = m_setup.destination ? m_setup.destination() : nullptr;
  m_source = weakView(source);
  m_destination = weakView(destination);
  m_sourceFrame = frameInContainer(source, container);
  m_destinationFrame = frameInContainer(destination, container);

  m_imageView = tk::ImageView::make(m_sourceFrame);
  m_imageView->setImage(m_setup.image);
  m_imageView->setContentMode(m_setup.reverse && destination ? destination->contentMode()
                                                              : tk::ContentMode::ScaleAspectFill);
  m_imageView->setClipsToBounds(true);
  container->addSubview(m_imageView);
  if (source) source->setAlpha(0.0);
  if (destination) destination->setAlpha(0.0);

  tk::ImageViewPtr flying = m_imageView;
  const tk::Rect target = m_destinationFrame;
  tk::View::animateSpring(
      duration, 0.0, 1.0, 1.0, tk::AnimationOptions::LayoutSubviews, [flying, target] { flying->setFrame(target); },
      [weak](bool) {
        if (auto transition = weak.lock()) transition->landed();
      });
}

void CropPresentationTransition::landed() {
  if (!m_running) return;
  setAlpha(m_destination, 1.0);
  tk::ImageViewPtr flying = m_imageView;
  std::weak_ptr<CropPresentationTransition> weak = weak_from_this();
  tk::View::animateSpring(
      m_setup.duration, 0.0, 1.0, 1.0, tk::AnimationOptions::LayoutSubviews, [flying] { flying->setAlpha(0.0); },
      [weak](bool) {
        if (auto transition = weak.lock()) transition->done();
      });
}

void CropPresentationTransition::fromViewFaded() {
  if (m_fromViewHandled || !m_setup.fromView) return;
  m_fromViewHandled = true;
  m_setup.fromView->setAlpha(1.0);
  if (!(m_setup.wasCancelled && m_setup.wasCancelled())) m_setup.fromView->removeFromSuperview();
}

void CropPresentationTransition::done() {
  if (!m_running) return;
  m_running = false;
  setAlpha(m_source, 1.0);
  setAlpha(m_destination, 1.0);
  if (m_imageView) m_imageView->removeFromSuperview();
  m_imageView.reset();
  std::function<void()> completion = std::move(m_setup.completion);
  m_setup.completion = nullptr;
  // Nothing of the views is kept once the transition is over.
  m_setup.fromView.reset();
  m_setup.toView.reset();
  m_setup.prepare = nullptr;
  m_setup.source = nullptr;
  m_setup.destination = nullptr;
  if (completion) completion();
}

void CropPresentationTransition::finish() {
  if (!m_running) return;
  if (m_setup.toView) m_setup.toView->setAlpha(1.0);
  if (!m_setup.animateToView) fromViewFaded();
  done();
}
