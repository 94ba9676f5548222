#include "platform/toolkit/controls/PageControl.h"

#include <QPainter>

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

using QV::Foundation::CLog;

namespace {
Color plainPageColor() { return Color::dynamic(Color::white(0.0, 0.22), Color::white(1.0, 0.3)); }
Color plainCurrentPageColor() { return Color::dynamic(Color::white(0.2), Color::white(0.95)); }
}  // namespace

PageControl::PageControl(const Rect& frame) : Control(frame) { layer().setNeedsDisplayOnBoundsChange(true); }

PageControl::~PageControl() = default;

PageControlPtr PageControl::make(const Rect& frame) { return std::make_shared<PageControl>(frame); }

void PageControl::setNumberOfPages(int pages) {
  if (pages < 0) {
    CLog::Format("Page control: %d pages taken as none", pages);
    pages = 0;
  }
  if (pages == m_pages) return;
  m_pages = pages;
  m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
  setNeedsDisplay();
  if (superview()) superview()->setNeedsLayout();
}

void PageControl::setCurrentPage(int page) {
  page = std::clamp(page, 0, std::max(0, m_pages - 1));
  if (assignChanged(m_current, page)) setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
  if (assignChanged(m_hidesForSinglePage, hides)) setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_pageTint, color)) setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_currentTint, color)) setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
  if (pages <= 0) return Size(0.0, kPreferredHeight);
  return Size(kDotDiameter + kDotPitch * (pages - 1) + 2.0 * (kDotPitch - kDotDiameter), kPreferredHeight);
}

Size PageControl::sizeThatFits(const Size&) const { return sizeForNumberOfPages(m_pages); }

Point PageControl::dotCenter(int page) const {
  const Rect b = bounds();
  const double first = b.midX() - kDotPitch * (m_pages - 1) / 2.0;
  return Point(first + kDotPitch * page, b.midY());
}

View* PageControl::hitTest(const Point& point, const Event* event) {
  if (showsNothing()) return nullptr;
  return Control::hitTest(point, event);
}

void PageControl::draw(QPainter& painter, const Rect&) {
  if (showsNothing() || m_pages <= 0) return;
  const TraitCollection traits = traitCollection();
  const QColor other = m_pageTint.value_or(plainPageColor()).toQt(traits);
  const QColor current = m_currentTint.value_or(plainCurrentPageColor()).toQt(traits);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  for (int page = 0; page < m_pages; ++page) {
    painter.setBrush(page == m_current ? current : other);
    painter.drawEllipse(dotCenter(page).toQt(), kDotDiameter / 2.0, kDotDiameter / 2.0);
  }
  painter.restore();
}

void PageControl::endTracking(const Touch* touch, const Event* event) {
  if (touch == nullptr || m_pages <= 1) return;
  const Point point = touch->locationIn(this);
  if (!bounds().contains(point)) return;
  const double dot = dotCenter(m_current).x;
  const int page = std::clamp(point.x < dot ? m_current - 1 : point.x > dot ? m_current + 1 : m_current, 0, m_pages - 1);
  if (page == m_current) return;
  m_current = page;
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::ValueChanged, event);
}

}  // namespace tk
