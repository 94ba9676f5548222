#include "app/controls/TextDisplayView.h"

#include <algorithm>
#include <cmath>

#include "app/controls/BoldLabel.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/values/Assign.h"

using QV::Foundation::CLog;

TextDisplayView::TextDisplayView(const tk::Rect& frame) : tk::View(frame) {
  setOpaque(false);
  setBackgroundColor(tk::Color::clear());
  m_textSpacing = kDefaultTextSpacing;
  m_groupView = tk::View::make(bounds());
  m_groupView->setBackgroundColor(tk::Color::clear());
  addSubview(m_groupView);
  m_headerLabel = makeLineLabel();
  m_groupView->addSubview(m_headerLabel);
  setUseVisualEffect(true);
}

TextDisplayViewPtr TextDisplayView::make(const tk::Rect& frame) { return std::make_shared<TextDisplayView>(frame); }

TextDisplayViewPtr TextDisplayView::textDisplayViewWithHeaderOfSize(double size, const tk::Rect& frame) {
  auto view = make(frame);
  view->headerLabel()->setFont(AppAppearance::defaultFontOfSize(size));
  return view;
}

TextDisplayViewPtr TextDisplayView::textDisplayViewWithHeaderOfSize(double headerSize, double detailSize,
                                                                     const tk::Rect& frame) {
  auto view = make(frame);
  view->setShowsDetailText(true);
  view->headerLabel()->setFont(AppAppearance::defaultFontOfSize(headerSize));
  view->detailLabel()->setFont(AppAppearance::defaultFontOfSize(detailSize));
  return view;
}

tk::LabelPtr TextDisplayView::makeLineLabel() const {
  auto label = tk::Label::make(tk::Rect(0, 0, bounds().width(), 100));
  label->setTextColor(AppAppearance::defaultLightColor());
  label->setTextAlignment(tk::TextAlignment::Center);
  return label;
}

// --- Texts and colours ---

std::string TextDisplayView::headerText() const { return m_headerLabel->text(); }

void TextDisplayView::setHeaderText(const std::string& text) {
  m_headerLabel->setText(text);
  sizeLabelToFit(m_headerLabel.get());
}

std::string TextDisplayView::detailText() const { return m_detailLabel ? m_detailLabel->text() : std::string(); }

void TextDisplayView::setDetailText(const std::string& text) {
  if (!m_showsDetailText || !m_detailLabel) return;
  m_detailLabel->setText(text);
  sizeLabelToFit(m_detailLabel.get());
}

tk::Color TextDisplayView::headerColor() const { return m_headerLabel->textColor(); }

void TextDisplayView::setHeaderColor(const tk::Color& color) { m_headerLabel->setTextColor(color); }

tk::Color TextDisplayView::detailColor() const { return m_detailLabel ? m_detailLabel->textColor() : tk::Color::clear(); }

void TextDisplayView::setDetailColor(const tk::Color& color) {
  if (m_detailLabel) m_detailLabel->setTextColor(color);
}

// --- Settings ---

void TextDisplayView::setUseVisualEffect(bool use) {
  if (use == m_useVisualEffect) return;
  m_useVisualEffect = use;
  if (use) {
    m_visualEffectView = tk::VisualEffectView::make(tk::VisualEffect::blur(tk::BlurEffectStyle::ExtraLight),
                                                    tk::Rect(tk::Point(0, 0), bounds().size));
    m_visualEffectView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
    insertSubview(m_visualEffectView, 0);
    m_groupView->removeFromSuperview();
    m_visualEffectView->layer().setMask(m_groupView->layerPtr());
  } else {
    if (m_visualEffectView) {
      m_visualEffectView->layer().setMask(nullptr);
      m_visualEffectView->removeFromSuperview();
      m_visualEffectView.reset();
    }
    addSubview(m_groupView);
  }
  setNeedsDisplay();
}

void TextDisplayView::setTextSpacing(double spacing) {
  if (!std::isfinite(spacing)) {
    CLog::Line("TextDisplayView: a text spacing that is not a number was ignored");
    return;
  }
  if (tk::assignChanged(m_textSpacing, spacing)) setNeedsLayout();
}

void TextDisplayView::setShowsDetailText(bool shows) {
  if (shows == m_showsDetailText) return;
  m_showsDetailText = shows;
  if (shows) {
    m_detailLabel = makeLineLabel();
    m_groupView->addSubview(m_detailLabel);
  } else if (m_detailLabel) {
    m_detailLabel->removeFromSuperview();
    m_detailLabel.reset();
  }
  setNeedsLayout();
}

void TextDisplayView::setHeaderIsMultiline(bool multiline) {
  if (multiline == m_headerIsMultiline) return;
  m_headerIsMultiline = multiline;
  m_headerLabel->setNumberOfLines(multiline ? 0 : 1);
  sizeLabelToFit(m_headerLabel.get());
}

void TextDisplayView::setUseBoldHeader(bool bold) {
  if (bold == m_useBoldHeader) return;
  m_useBoldHeader = bold;
  if (!bold) return;
  auto header = BoldLabel::make(m_headerLabel->frame());
  header->setTextColor(AppAppearance::defaultLightColor());
  header->setTextAlignment(tk::TextAlignment::Center);
  header->setFont(m_headerLabel->font());
  header->setStrokeWidth(kBoldHeaderStrokeWidth);
  // The text and the line setting go with the header, so that turning bold never loses them.
  header->setText(m_headerLabel->text());
  header->setNumberOfLines(m_headerLabel->numberOfLines());
  if (tk::View* superview = m_headerLabel->superview()) {
    superview->insertSubviewAbove(header, m_headerLabel.get());
    m_headerLabel->removeFromSuperview();
  }
  m_headerLabel = header;
  setNeedsLayout();
}

// --- Layout ---

void TextDisplayView::sizeLabelToFit(tk::Label* label) {
  if (label == nullptr) {
    CLog::Line("TextDisplayView: no label to size");
    return;
  }
  const double width = bounds().width();
  const double height = label->sizeThatFits(tk::Size(width, 0)).height;
  const tk::Size current = label->frame().size;
  if (current.width == width && current.height == height) return;
  label->setFrame(tk::Rect(0, 0, width + 2 * kLabelRoom, height + 2 * kLabelRoom));
  layoutLabels();
}

void TextDisplayView::layoutLabels() {
  const tk::Rect area = bounds();
  const tk::Size header = m_headerLabel->bounds().size;
  if (m_showsDetailText && m_detailLabel) {
    const tk::Size detail = m_detailLabel->bounds().size;
    const tk::Size group(std::max(header.width, detail.width), header.height + m_textSpacing + detail.height);
    m_groupView->setFrame(PositioningUtility::rectWithSizeCenteredInRect(group, area));
    m_headerLabel->setFrame(tk::Rect((group.width - header.width) / 2.0, 0, header.width, header.height));
    m_detailLabel->setFrame(
        tk::Rect((group.width - detail.width) / 2.0, group.height - detail.height, detail.width, detail.height));
  } else {
    m_groupView->setFrame(PositioningUtility::rectWithSizeCenteredInRect(header, area));
  }
}

void TextDisplayView::layoutSubviews() {
  tk::View::layoutSubviews();
  layoutLabels();
}

void TextDisplayView::setOrientation(int orientation, bool animated) {
  if (DeviceUtility::isIPad()) return;
  const double angle = AppConstants::angleForOrientation(orientation);
  tk::View::animate(animated ? kOrientationDuration : 0.0,
                    [this, angle] { m_groupView->setTransform(tk::AffineTransform::makeRotation(angle)); });
}
