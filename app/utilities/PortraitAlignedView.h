#pragma once

// A container that turns its one view so that it stays aligned with the status bar's orientation:
// upside-down portrait turns it by π, landscape left by −π/2, landscape right by π/2, anything else not
// at all; the view stays centred in the container. Main thread.
//
// Rules:
// - Adopting a view (setAlignedView) keeps its frame, gives the container that frame, places the view
//   at its own bounds inside and aligns it. The container holds the view as its subview.
// - The container aligns again after every layout and when kOrientationDidChangeNotification is posted.
//   The desktop's orientation never changes (DeviceUtility answers portrait), so nothing posts it there.
// - When the container goes, the view is taken out, turned back to the identity and given back its frame.

#include <memory>

#include "platform/toolkit/views/View.h"

class PortraitAlignedView;
using PortraitAlignedViewPtr = std::shared_ptr<PortraitAlignedView>;

class PortraitAlignedView : public tk::View {
public:
  static constexpr const char* kOrientationDidChangeNotification = "DeviceOrientationDidChangeNotification";

  explicit PortraitAlignedView(const tk::Rect& frame = tk::Rect());
  ~PortraitAlignedView() override;
  static PortraitAlignedViewPtr make(const tk::Rect& frame = tk::Rect());
  // A container with the view's frame, holding the view.
  static PortraitAlignedViewPtr viewWithView(const tk::ViewPtr& view);

  tk::View* alignedView() const { return m_alignedView.get(); }
  const tk::Rect& alignedViewFrame() const { return m_alignedViewFrame; }
  // A null view is refused with a log line.
  void setAlignedView(const tk::ViewPtr& view);

  void applyTransform();
  void orientationChanged();
  void layoutSubviews() override;

private:
  tk::ViewPtr m_alignedView;
  tk::Rect m_alignedViewFrame;
};
