#include "platform/toolkit/views/ContextMenuOverlayView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Command.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/values/Image.h"

namespace tk {

namespace {

constexpr double kDefaultPreviewSide = 200.0;
constexpr double kIconSide = 20.0;
constexpr double kTextInset = 16.0;
constexpr double kStateInset = 36.0;

MenuElementState stateOf(const MenuElement& element) {
  if (auto* action = dynamic_cast<const Action*>(&element)) return action->state();
  if (auto* command = dynamic_cast<const Command*>(&element)) return command->state();
  return MenuElementState::Off;
}

bool isDestructive(const MenuElement& element) {
  auto* action = dynamic_cast<const Action*>(&element);
  return action != nullptr && action->isDestructive();
}

}  // namespace

ContextMenuOverlayView::ContextMenuOverlayView(const Rect& windowBounds, ViewPtr preview, MenuPtr menu,
                                               const Point& location)
    : View(windowBounds), m_preview(std::move(preview)), m_menu(menu ? std::move(menu) : Menu::make()),
      m_location(location) {
  setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  setBackgroundColor(Color::white(0.0, 0.3));
  if (m_preview) {
    m_previewSize = m_preview->frame().size;
    if (m_previewSize.width <= 0 || m_previewSize.height <= 0) m_previewSize = Size(kDefaultPreviewSide, kDefaultPreviewSide);
    m_previewFrameView = View::make();
    m_previewFrameView->setClipsToBounds(true);
    m_previewFrameView->layer().setCornerRadius(kCornerRadius);
    m_previewFrameView->setBackgroundColor(Color::systemBackground());
    // Clicks on the preview are the overlay's.
    m_previewFrameView->setUserInteractionEnabled(false);
    m_preview->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_previewFrameView->addSubview(m_preview);
    addSubview(m_previewFrameView);
  }
  buildRows();
}

ContextMenuOverlayView::~ContextMenuOverlayView() = default;

ContextMenuOverlayViewPtr ContextMenuOverlayView::make(const Rect& windowBounds, ViewPtr preview, MenuPtr menu,
                                                       const Point& location) {
  return std::make_shared<ContextMenuOverlayView>(windowBounds, std::move(preview), std::move(menu), location);
}

void ContextMenuOverlayView::buildRows() {
  m_rows.clear();
  m_highlightedRow = -1;
  bool groupBreak = false;
  addRows(*m_menu, groupBreak);
  setNeedsLayout();
  setNeedsDisplay();
}

void ContextMenuOverlayView::addRows(const Menu& menu, bool& groupBreak) {
  for (const MenuElementPtr& element : menu.children()) {
    if (element->isHidden()) continue;
    auto* submenu = dynamic_cast<const Menu*>(element.get());
    if (submenu != nullptr && submenu->displaysInline()) {
      groupBreak = true;
      addRows(*submenu, groupBreak);
      groupBreak = true;
      continue;
    }
    m_rows.push_back({element, Rect(), groupBreak && !m_rows.empty()});
    groupBreak = false;
  }
}

void ContextMenuOverlayView::setPlatterColor(const Color& color) {
  if (m_previewFrameView) m_previewFrameView->setBackgroundColor(color);
}

void ContextMenuOverlayView::riseFrom(const Rect& frame, const std::optional<Color>& backgroundColor) {
  if (!m_previewFrameView) return;
  m_riseFrom = frame;
  if (backgroundColor) m_previewFrameView->setBackgroundColor(*backgroundColor);
  setNeedsLayout();
}

void ContextMenuOverlayView::layoutSubviews() {
  // Going back, the preview keeps to its return.
  if (m_returning) return;
  const Rect area = bounds().insetBy(kMargin, kMargin);
  double menuHeight = 0.0;
  for (const Row& row : m_rows) menuHeight += kRowHeight + (row.startsGroup ? kGroupGap : 0.0);
  // The preview shrinks (keeping its aspect) until the rows fit under it.
  Size preview;
  if (m_preview) {
    const double maxWidth = std::max(0.0, area.width());
    const double maxHeight = std::max(0.0, area.height() - (m_rows.empty() ? 0.0 : menuHeight + kPreviewGap));
    const double scale =
        std::min({1.0, maxWidth / m_previewSize.width, maxHeight / m_previewSize.height});
    preview = Size(m_previewSize.width * std::max(0.0, scale), m_previewSize.height * std::max(0.0, scale));
  }
  const double menuWidth = m_rows.empty() ? 0.0 : std::min(kMenuWidth, area.width());
  const double stackWidth = std::max(preview.width, menuWidth);
  const double stackHeight =
      preview.height + menuHeight + (m_preview && !m_rows.empty() ? kPreviewGap : 0.0);
  // Centred on where the menu was asked for, kept within the margins.
  const double left = std::clamp(m_location.x - stackWidth / 2, area.minX(), std::max(area.minX(), area.maxX() - stackWidth));
  const double top = std::clamp(m_location.y - stackHeight / 2, area.minY(), std::max(area.minY(), area.maxY() - stackHeight));
  m_previewFrame = m_preview ? Rect(left + (stackWidth - preview.width) / 2, top, preview.width, preview.height) : Rect();
  if (m_previewFrameView) {
    if (m_riseFrom) {
      const Rect source = *m_riseFrom;
      m_riseFrom.reset();
      View::performWithoutAnimation([&] {
        m_previewFrameView->setFrame(source);
        m_preview->setFrame(Rect(Point(), source.size));
      });
      View::animate(kLiftDuration, [&] {
        m_previewFrameView->setFrame(m_previewFrame);
        m_preview->setFrame(Rect(0, 0, preview.width, preview.height));
      });
    } else {
      m_previewFrameView->setFrame(m_previewFrame);
      m_preview->setFrame(Rect(0, 0, preview.width, preview.height));
    }
  }
  const double menuTop = top + preview.height + (m_preview ? kPreviewGap : 0.0);
  const double menuLeft = left + (stackWidth - menuWidth) / 2;
  m_menuFrame = m_rows.empty() ? Rect() : Rect(menuLeft, menuTop, menuWidth, menuHeight);
  double y = menuTop;
  for (Row& row : m_rows) {
    if (row.startsGroup) y += kGroupGap;
    row.frame = Rect(menuLeft, y, menuWidth, kRowHeight);
    y += kRowHeight;
  }
}

void ContextMenuOverlayView::draw(QPainter& painter, const Rect&) {
  if (m_rows.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath panel;
  panel.addRoundedRect(m_menuFrame.toQt(), kCornerRadius, kCornerRadius);
  painter.fillPath(panel, Color::white(0.97, 0.98).toQt());
  painter.setClipPath(panel);
  const bool anyState = std::any_of(m_rows.begin(), m_rows.end(),
                                    [](const Row& row) { return stateOf(*row.element) != MenuElementState::Off; });
  const QColor separator = Color::white(0.0, 0.12).toQt();
  const QColor gap = Color::white(0.0, 0.08).toQt();
  const QFont font = Font::systemFont(15).qFont();
  painter.setFont(font);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const Row& row = m_rows[i];
    const Rect& frame = row.frame;
    if (row.startsGroup)
      painter.fillRect(QRectF(frame.minX(), frame.minY() - kGroupGap, frame.width(), kGroupGap), gap);
    else if (i > 0)
      painter.fillRect(QRectF(frame.minX(), frame.minY(), frame.width(), 0.5), separator);
    const MenuElement& element = *row.element;
    if (static_cast<int>(i) == m_highlightedRow && !element.isDisabled())
      painter.fillRect(frame.toQt(), Color::white(0.0, 0.1).toQt());
    Color color = Color::label();
    if (isDestructive(element)) color = destructiveColor();
    if (element.isDisabled()) color = Color::white(0.55);
    painter.setPen(color.toQt());
    const MenuElementState state = stateOf(element);
    if (state != MenuElementState::Off)
      painter.drawText(QRectF(frame.minX(), frame.minY(), kStateInset, frame.height()), Qt::AlignCenter,
                       state == MenuElementState::On ? QStringLiteral("\u2713") : QStringLiteral("\u2013"));
    const double textLeft = frame.minX() + (anyState ? kStateInset : kTextInset);
    const bool isSubmenu = dynamic_cast<const Menu*>(&element) != nullptr;
    const bool hasIcon = element.image() && !element.image()->pixels().isNull();
    const double textRight = frame.maxX() - kTextInset - ((hasIcon || isSubmenu) ? kIconSide + 8.0 : 0.0);
    const QString title = painter.fontMetrics().elidedText(QString::fromStdString(element.title()), Qt::ElideRight,
                                                           static_cast<int>(std::max(0.0, textRight - textLeft)));
    painter.drawText(QRectF(textLeft, frame.minY(), std::max(0.0, textRight - textLeft), frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    const QRectF iconRect(frame.maxX() - kTextInset - kIconSide, frame.midY() - kIconSide / 2, kIconSide, kIconSide);
    if (isSubmenu) {
      painter.drawText(iconRect, Qt::AlignCenter, QStringLiteral("\u203A"));
    } else if (hasIcon) {
      const Image& image = *element.image();
      const QSizeF fitted = QSizeF(image.size().width, image.size().height).scaled(iconRect.size(), Qt::KeepAspectRatio);
      const Rect place(iconRect.center().x() - fitted.width() / 2, iconRect.center().y() - fitted.height() / 2,
                       fitted.width(), fitted.height());
      if (image.renderingMode() == Image::RenderingMode::AlwaysTemplate) {
        image.draw(painter, place, &color);
      } else {
        painter.setOpacity(element.isDisabled() ? 0.4 : 1.0);
        painter.drawImage(place.toQt(), image.uprightPixels());
        painter.setOpacity(1.0);
      }
    }
  }
  painter.restore();
}

void ContextMenuOverlayView::touchesBegan(const TouchSet&, const Event&) {
  // The overlay takes every click: nothing under it reacts while it shows.
}

void ContextMenuOverlayView::touchesEnded(const TouchSet& touches, const Event&) {
  if (touches.empty() || m_closing) return;
  const Point point = touches.front()->locationIn(this);
  if (m_preview && m_previewFrame.contains(point)) {
    choosePreview();
    return;
  }
  const int row = rowIndexAt(point);
  if (row >= 0) {
    chooseRow(row);
    return;
  }
  if (m_menuFrame.contains(point)) return;  // a gap between groups
  dismiss();
}

int ContextMenuOverlayView::rowIndexAt(const Point& point) const {
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].frame.contains(point)) return static_cast<int>(i);
  return -1;
}

void ContextMenuOverlayView::setHighlightedRow(int row) {
  const int highlighted = row >= 0 && row < static_cast<int>(m_rows.size()) && !m_closing ? row : -1;
  if (highlighted == m_highlightedRow) return;
  m_highlightedRow = highlighted;
  setNeedsDisplay();
}

bool ContextMenuOverlayView::chooseRow(int row) {
  if (m_closing || row < 0 || row >= static_cast<int>(m_rows.size()) || m_rows[row].element->isDisabled()) return false;
  const MenuElementPtr element = m_rows[row].element;
  choose(element);
  return true;
}

bool ContextMenuOverlayView::chooseElement(const std::string& text) {
  for (const Row& row : m_rows) {
    const MenuElement& element = *row.element;
    if ((element.title() == text || (!text.empty() && menuElementIdentifier(element) == text)) && !element.isDisabled()) {
      choose(row.element);
      return true;
    }
  }
  return false;
}

void ContextMenuOverlayView::choose(const MenuElementPtr& element) {
  if (auto submenu = std::dynamic_pointer_cast<Menu>(element)) {
    m_menu = submenu;
    buildRows();
    return;
  }
  close(element);
}

bool ContextMenuOverlayView::choosePreview() {
  if (!m_preview || m_closing) return false;
  if (m_previewChosen) m_previewChosen();
  close(nullptr);
  return true;
}

void ContextMenuOverlayView::dismiss() { close(nullptr); }

void ContextMenuOverlayView::close(MenuElementPtr chosen) {
  if (m_closing) return;
  m_closing = true;
  auto keep = sharedAs<ContextMenuOverlayView>();
  const Rect target = m_returnFrame && m_previewFrameView && superview() ? m_returnFrame(*superview()) : Rect();
  if (target.width() > 0 && target.height() > 0) {
    m_returning = true;
    setUserInteractionEnabled(false);
    m_rows.clear();
    m_highlightedRow = -1;
    m_menuFrame = Rect();
    setNeedsDisplay();
    View::animate(
        kLiftDuration,
        [&] {
          m_previewFrameView->setFrame(target);
          m_preview->setFrame(Rect(Point(), target.size));
          setBackgroundColor(Color::clear());
        },
        [keep](bool) { keep->leave(); });
  } else {
    leave();
  }
  if (auto closed = std::move(m_closed)) closed(std::move(chosen));
}

void ContextMenuOverlayView::leave() {
  auto keep = sharedAs<ContextMenuOverlayView>();
  m_returning = false;
  removeFromSuperview();
  if (auto gone = std::move(m_gone)) gone();
}

}  // namespace tk
