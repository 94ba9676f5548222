#include "app/controls/CameraZoomContainerView.h"

#include <cmath>

#include "app/media/CameraUtility.h"
#include "app/utilities/AppAppearance.h"

CameraZoomContainerViewPtr CameraZoomContainerView::zoomView() {
  return std::make_shared<CameraZoomContainerView>(tk::Rect(0.0, 0.0, kWidth, kHeight));
}

CameraZoomContainerView::CameraZoomContainerView(const tk::Rect& frame, std::vector<float> levels)
    : CameraZoomView(frame, ContainerTag{}) {
  if (levels.empty()) levels = CameraUtility::multiCameraNormalizedZoomLevels();
  for (std::size_t i = 0; i < m_levels.size() && i < levels.size(); ++i) m_levels[i] = levels[i];
  initialize();
}

void CameraZoomContainerView::initialize() {
  setBackgroundColor(AppAppearance::defaultCameraBackgroundColor().withAlpha(kBackgroundAlpha));
  layer().setCornerRadius(bounds().size.height / 2.0);
  for (std::size_t i = 0; i < m_zoomViews.size(); ++i) {
    CameraZoomViewPtr button = CameraZoomView::zoomView();
    button->setCenter(tk::Point(bounds().size.width * kButtonCenters[i], bounds().size.height / 2.0));
    button->setZoomScale(m_levels[i]);
    const int index = static_cast<int>(i);
    button->setZoomViewTappedBlock([this, index](int) {
      if (zoomViewTappedBlock()) zoomViewTappedBlock()(index);
    });
    button->setZoomTranslationWillBegin([this](double value) {
      if (zoomTranslationWillBegin()) zoomTranslationWillBegin()(value);
    });
    button->setZoomTranslation([this](double value) {
      if (zoomTranslation()) zoomTranslation()(value);
    });
    addSubview(button);
    m_zoomViews[i] = button;
  }
  setSelectedZoomViewIndex(1);
  setZoomScale(1.0);
}

int CameraZoomContainerView::selectedIndexForZoomScale(const std::array<float, 3>& levels, double scale) {
  if (scale < levels[1]) return 0;
  if (scale < levels[2]) return 1;
  return 2;
}

std::array<double, 3> CameraZoomContainerView::shownScales(const std::array<float, 3>& levels, double scale) {
  std::array<double, 3> shown{levels[0], levels[1], levels[2]};
  const int selected = selectedIndexForZoomScale(levels, scale);
  const float rounded = static_cast<float>(std::round(scale * 10.0) / 10.0);
  shown[selected] = scale;
  if (selected == 0 && rounded == levels[1]) shown[0] = levels[1] - 0.1;
  if (selected == 1 && rounded == levels[2]) shown[1] = levels[2] - 0.1;
  if (selected == 2 && rounded == levels[1]) shown[2] = levels[1] + 0.1;
  return shown;
}

void CameraZoomContainerView::setZoomScale(double scale) {
  setSelectedZoomViewIndex(selectedIndexForZoomScale(m_levels, scale));
  const std::array<double, 3> shown = shownScales(m_levels, scale);
  for (std::size_t i = 0; i < m_zoomViews.size(); ++i) m_zoomViews[i]->setZoomScale(shown[i]);
}

void CameraZoomContainerView::setSelectedZoomViewIndex(int index) {
  m_selectedZoomViewIndex = index;
  tk::View::animate(kSelectionDuration, [this] {
    for (std::size_t i = 0; i < m_zoomViews.size(); ++i) {
      const double scale = static_cast<int>(i) == m_selectedZoomViewIndex ? 1.0 : kUnselectedScale;
      m_zoomViews[i]->setTransform(tk::AffineTransform::makeScale(scale, scale));
      m_zoomViews[i]->label()->setTextColor(AppAppearance::defaultLightColor());
    }
  });
}
