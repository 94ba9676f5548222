#include "platform/toolkit/views/TableViewCell.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

namespace {
constexpr double kSeparatorHeight = 0.5;
}

// The drawn accessories: a check mark, a chevron, an encircled i.
class TableViewCell::AccessoryMark : public View {
public:
  explicit AccessoryMark(TableViewCellAccessoryType type) : View(Rect(0, 0, 24, 24)), m_type(type) {
    setUserInteractionEnabled(false);
  }
  TableViewCellAccessoryType type() const { return m_type; }
  void draw(QPainter& painter, const Rect&) override {
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = (m_type == TableViewCellAccessoryType::DisclosureIndicator ? Color::gray() : Control::defaultTintColor())
                            .toQt(traitCollection());
    painter.setPen(QPen(tint, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (m_type) {
      case TableViewCellAccessoryType::Checkmark: strokeThrough(painter, {5, 12.5}, {10, 17.5}, {19, 7}); break;
      case TableViewCellAccessoryType::DisclosureIndicator: strokeThrough(painter, {9, 6}, {15, 12}, {9, 18}); break;
      default:
        painter.setPen(QPen(tint, 1.5));
        painter.drawEllipse(QRectF(3, 3, 18, 18));
        painter.drawLine(QPointF(12, 11), QPointF(12, 17));
        painter.drawPoint(QPointF(12, 7.5));
        break;
    }
  }

private:
  // Strokes the two lines from a through b to c.
  static void strokeThrough(QPainter& painter, QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    painter.drawPath(path);
  }

  TableViewCellAccessoryType m_type;
};

TableViewCell::TableViewCell(const Rect& frame, TableViewCellStyle style) : CollectionViewCell(frame), m_style(style) {
  auto selected = View::make();
  selected->setBackgroundColor(Color::systemGray5());
  setSelectedBackgroundView(selected);
  m_separator = View::make();
  m_separator->setHidden(true);
  addSubview(m_separator);
}

TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(Rect(0, 0, 320, 44), style) {
  setReuseIdentifier(reuseIdentifier);
}

TableViewCell::~TableViewCell() = default;

TableViewCellPtr TableViewCell::make(TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<TableViewCell>(style, reuseIdentifier);
}

Label& TableViewCell::textLabel() {
  if (!m_textLabel) {
    m_textLabel = Label::make();
    contentView().addSubview(m_textLabel);
    setNeedsLayout();
  }
  return *m_textLabel;
}

Label* TableViewCell::detailTextLabel() {
  if (m_style == TableViewCellStyle::Default) return nullptr;
  if (!m_detailTextLabel) {
    m_detailTextLabel = Label::make();
    m_detailTextLabel->setFont(Font::systemFont(m_style == TableViewCellStyle::Subtitle ? 12.0 : 17.0));
    m_detailTextLabel->setTextColor(Color::gray());
    if (m_style == TableViewCellStyle::Value1) m_detailTextLabel->setTextAlignment(TextAlignment::Right);
    contentView().addSubview(m_detailTextLabel);
    setNeedsLayout();
  }
  return m_detailTextLabel.get();
}

ImageView& TableViewCell::imageView() {
  if (!m_imageView) {
    m_imageView = ImageView::make();
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    contentView().addSubview(m_imageView);
    setNeedsLayout();
  }
  return *m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  if (assignChanged(m_accessoryType, type)) updateAccessory();
}

void TableViewCell::setAccessoryView(ViewPtr view) {
  if (view == m_accessoryView) return;
  if (m_accessoryView) m_accessoryView->removeFromSuperview();
  m_accessoryView = std::move(view);
  updateAccessory();
}

void TableViewCell::updateAccessory() {
  if (m_standardAccessory) {
    m_standardAccessory->removeFromSuperview();
    m_standardAccessory.reset();
  }
  if (m_accessoryView) {
    addSubview(m_accessoryView);
  } else if (m_accessoryType != TableViewCellAccessoryType::None) {
    m_standardAccessory = std::make_shared<AccessoryMark>(m_accessoryType);
    addSubview(m_standardAccessory);
  }
  setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  if (assignChanged(m_selectionStyle, style)) updateSelectedBackgroundVisibility();
}

void TableViewCell::setSelected(bool selected) {
  CollectionViewCell::setSelected(selected);
  updateSelectedBackgroundVisibility();
}

void TableViewCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  updateSelectedBackgroundVisibility();
}

void TableViewCell::updateSelectedBackgroundVisibility() {
  if (m_selectionStyle == TableViewCellSelectionStyle::None && selectedBackgroundView())
    selectedBackgroundView()->setHidden(true);
}

void TableViewCell::setEditing(bool editing, bool animated) {
  if (editing == m_editing) return;
  m_editing = editing;
  if (editing && !m_deleteControl) {
    m_deleteControl = Button::make(ButtonType::Custom, Rect(0, 0, 22, 22));
    m_deleteControl->setBackgroundColor(Color::rgb(1.0, 0.23, 0.19));
    m_deleteControl->layer().setCornerRadius(11);
    m_deleteControl->setTitle("\u2212", 0);
    m_deleteControl->setTitleColor(Color::whiteColor(), 0);
    m_deleteControl->addAction(ControlEvents::TouchUpInside, [this](Control&, const Event*) {
      if (m_onDelete) m_onDelete(*this);
    });
    addSubview(m_deleteControl);
  }
  if (m_deleteControl) m_deleteControl->setHidden(!editing);
  setNeedsLayout();
  if (animated)
    View::animate(0.3, [this] { layoutIfNeeded(); });
  else
    layoutIfNeeded();
}

void TableViewCell::setSeparator(bool shown, const Color& color, const EdgeInsets& inset) {
  m_showsSeparator = shown;
  m_separatorInset = inset;
  m_separator->setHidden(!shown);
  m_separator->setBackgroundColor(color);
  setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const Rect b = bounds();
  const double leading = m_editing ? kEditingControlWidth : 0.0;
  if (m_deleteControl) m_deleteControl->setCenter(Point(kEditingControlWidth / 2 + 4, b.height() / 2));
  // The content view makes room for the editing control and the accessory.
  View* accessory = m_accessoryView ? m_accessoryView.get() : m_standardAccessory.get();
  double trailing = 0.0;
  if (accessory) {
    const Size size = accessory->bounds().size;
    trailing = std::max(kAccessoryWidth, size.width + kMargin);
    accessory->setCenter(Point(b.width() - kMargin - size.width / 2, b.height() / 2));
  }
  contentView().setFrame(Rect(leading, 0, std::max(0.0, b.width() - leading - trailing), b.height()));
  const Rect content = contentView().bounds();
  double x = kMargin;
  if (m_imageView && m_imageView->image()) {
    const double side = std::max(0.0, content.height() - 8);
    m_imageView->setFrame(Rect(x, (content.height() - side) / 2, side, side));
    x += side + kMargin;
  } else if (m_imageView) {
    m_imageView->setFrame(content);
  }
  const double textWidth = std::max(0.0, content.width() - x - (accessory ? 0.0 : kMargin));
  if (m_style == TableViewCellStyle::Subtitle && m_detailTextLabel) {
    const double half = content.height() / 2;
    if (m_textLabel) m_textLabel->setFrame(Rect(x, half - 20, textWidth, 20));
    m_detailTextLabel->setFrame(Rect(x, half, textWidth, 16));
  } else {
    if (m_textLabel) m_textLabel->setFrame(Rect(x, 0, textWidth, content.height()));
    if (m_detailTextLabel) m_detailTextLabel->setFrame(Rect(x, 0, textWidth, content.height()));
  }
  m_separator->setFrame(Rect(m_separatorInset.left, b.height() - kSeparatorHeight,
                             std::max(0.0, b.width() - m_separatorInset.left - m_separatorInset.right),
                             kSeparatorHeight));
  bringSubviewToFront(m_separator.get());
}

}  // namespace tk
