#pragma once

// The capsule of three zoom buttons for a camera of three lenses, showing the normalised levels L0, L1
// and L2 (0.5, 1 and 3 for switch-over factors 2 and 6). Taps on a button reach zoomViewTappedBlock with
// the button's index 0, 1 or 2; drags on any button reach the container's translation blocks. The
// container itself has no label and no recognisers: it hit-tests like a plain view.
//
// A zoom scale z selects a button: 0 below L1, 1 from L1 to below L2, 2 from L2 on (a scale below L0
// selects the first button: the widest lens is nearest, where the largest used to be chosen). The
// selected button shows z, except that a z that rounds (one decimal) to the neighbouring level is shown
// 0.1 away from it, so that two buttons never read the same: button 0 next to L1 shows L1 − 0.1, button 1
// next to L2 shows L2 − 0.1, button 2 next to L1 shows L1 + 0.1. The others show their own levels.
// Main thread.

#include <array>
#include <memory>
#include <vector>

#include "app/controls/CameraZoomView.h"

class CameraZoomContainerView;
using CameraZoomContainerViewPtr = std::shared_ptr<CameraZoomContainerView>;

class CameraZoomContainerView : public CameraZoomView {
public:
  static constexpr double kWidth = 130.0;
  static constexpr double kHeight = 40.0;
  static constexpr double kBackgroundAlpha = 0.25;
  static constexpr double kUnselectedScale = 0.8;
  static constexpr double kSelectionDuration = 0.2;
  static constexpr std::array<double, 3> kButtonCenters{0.17, 0.5, 0.83};

  // A new container with the frame (0, 0, 130, 40) and the camera's levels.
  static CameraZoomContainerViewPtr zoomView();
  // levels: the three normalised levels (CameraUtility's when not given).
  explicit CameraZoomContainerView(const tk::Rect& frame = tk::Rect(), std::vector<float> levels = {});

  static int selectedIndexForZoomScale(const std::array<float, 3>& levels, double scale);
  // What the three buttons show for a scale.
  static std::array<double, 3> shownScales(const std::array<float, 3>& levels, double scale);

  void setZoomScale(double scale) override;
  int selectedZoomViewIndex() const { return m_selectedZoomViewIndex; }
  void setSelectedZoomViewIndex(int index);

  const CameraZoomViewPtr& zoomView1() const { return m_zoomViews[0]; }
  const CameraZoomViewPtr& zoomView2() const { return m_zoomViews[1]; }
  const CameraZoomViewPtr& zoomView3() const { return m_zoomViews[2]; }
  std::vector<CameraZoomViewPtr> cameraZoomViews() const { return {m_zoomViews.begin(), m_zoomViews.end()}; }
  const std::array<float, 3>& levels() const { return m_levels; }

private:
  void initialize();

  std::array<float, 3> m_levels{0.5f, 1.0f, 1.0f};
  std::array<CameraZoomViewPtr, 3> m_zoomViews;
  int m_selectedZoomViewIndex = 1;
};
