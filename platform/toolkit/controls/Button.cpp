#include "platform/toolkit/controls/Button.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/presentation/MenuPresenter.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

namespace {

// How a custom button shows an image it has no image of the state for.
constexpr double kHighlightedImageBrightness = 0.6;
constexpr double kDisabledImageAlpha = 0.4;
// How much of a system button's content shows while it is highlighted.
constexpr double kSystemHighlightedAlpha = 0.25;
constexpr double kTitleFontSize = 15.0;

Color disabledSystemTitleColor() { return Color::white(0.56, 0.8); }

// A copy of image with its colours scaled by brightness and its alpha by alpha (caps and rendering
// mode kept).
ImagePtr derivedImage(const Image& image, double brightness, double alpha) {
  QImage pixels = image.pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < pixels.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba(int(std::lround(qRed(p) * brightness * alpha)), int(std::lround(qGreen(p) * brightness * alpha)),
                     int(std::lround(qBlue(p) * brightness * alpha)), int(std::lround(qAlpha(p) * alpha)));
    }
  }
  ImagePtr result = Image::make(pixels, image.scale(), image.orientation())->withRenderingMode(image.renderingMode());
  if (image.isResizable()) result = result->resizable(image.capInsets(), image.resizingMode());
  return result;
}

Color adjustedColor(const Color& color, double brightness, double alpha) {
  double r = 0, g = 0, b = 0, a = 1;
  if (!color.getRed(&r, &g, &b, &a)) return color;
  return Color::rgb(r * brightness, g * brightness, b * brightness, a * alpha);
}

}  // namespace

Button::Button(ButtonType type, const Rect& frame)
    : Control(frame), m_type(type), m_titleLabel(Label::make()), m_imageView(ImageView::make()) {
  m_titleLabel->setFont(Font::systemFont(kTitleFontSize));
  m_titleLabel->setLineBreakMode(LineBreakMode::TruncatingMiddle);
  m_titleLabel->setHidden(true);
  m_imageView->setContentMode(ContentMode::ScaleAspectFit);
  m_imageView->setHidden(true);
  addSubview(m_imageView);
  addSubview(m_titleLabel);
  updateContent();
}

Button::~Button() = default;

ButtonPtr Button::make(ButtonType type, const Rect& frame) { return std::make_shared<Button>(type, frame); }

// --- Values per state ---

void Button::setTitle(const std::optional<std::string>& title, unsigned state) {
  if (m_titles.change(state, title)) updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
  return m_titles.value(state);
}

void Button::setAttributedTitle(const std::optional<AttributedString>& title, unsigned state) {
  m_attributedTitles.set(state, title);
  updateContent();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
  return m_attributedTitles.value(state);
}

void Button::setTitleColor(const std::optional<Color>& color, unsigned state) {
  if (m_titleColors.change(state, color)) updateContent();
}

Color Button::titleColorForState(unsigned state) const {
  if (const Color* color = m_titleColors.get(state)) return *color;
  if (m_type == ButtonType::Custom) return Color::whiteColor();
  return (state & ControlState::Disabled) ? disabledSystemTitleColor() : effectiveTintColor();
}

void Button::setImage(ImagePtr image, unsigned state) {
  if (m_images.changePointer(state, std::move(image))) updateContent();
}

ImagePtr Button::imageForState(unsigned state) const { return m_images.pointerFor(state); }

void Button::setBackgroundImage(ImagePtr image, unsigned state) {
  if (m_backgroundImages.changePointer(state, std::move(image))) updateContent();
}

ImagePtr Button::backgroundImageForState(unsigned state) const { return m_backgroundImages.pointerFor(state); }

// --- Content ---

ImagePtr Button::adjusted(const ImagePtr& image, bool hasOwnImage) const {
  if (!image || hasOwnImage || m_type != ButtonType::Custom ||
      image->renderingMode() == Image::RenderingMode::AlwaysTemplate)
    return image;
  const bool darken = isHighlighted() && m_adjustsWhenHighlighted;
  const bool fade = !isEnabled() && m_adjustsWhenDisabled;
  if (!darken && !fade) return image;
  return derivedImage(*image, darken ? kHighlightedImageBrightness : 1.0, fade ? kDisabledImageAlpha : 1.0);
}

void Button::updateContent() {
  const unsigned s = state();
  const std::optional<AttributedString> styled = attributedTitleForState(s);
  const std::optional<std::string> title = titleForState(s);
  m_titleLabel->setTextColor(titleColorForState(s));
  if (styled)
    m_titleLabel->setAttributedText(*styled);
  else
    m_titleLabel->setText(title.value_or(std::string()));
  m_titleLabel->setHidden(styled ? styled->isEmpty() : !title || title->empty());

  const ImagePtr image = currentImage();
  m_imageView->setImage(adjusted(image, m_images.exact(s) != nullptr));
  m_imageView->setHidden(!image);
  // Template images take the tint, darkened or faded as other images would be.
  Color tint = effectiveTintColor();
  if (m_type == ButtonType::Custom && !m_images.exact(s)) {
    if (isHighlighted() && m_adjustsWhenHighlighted) tint = adjustedColor(tint, kHighlightedImageBrightness, 1.0);
    if (!isEnabled() && m_adjustsWhenDisabled) tint = adjustedColor(tint, 1.0, kDisabledImageAlpha);
  } else if (m_type == ButtonType::System && !isEnabled()) {
    tint = disabledSystemTitleColor();
  }
  m_imageView->setTintColor(tint);
  const double contentAlpha = m_type == ButtonType::System && isHighlighted() ? kSystemHighlightedAlpha : 1.0;
  performWithoutAnimation([&] {
    m_titleLabel->setAlpha(contentAlpha);
    m_imageView->setAlpha(contentAlpha);
  });
  setNeedsLayout();
  setNeedsDisplay();
}

void Button::stateDidChange() {
  Control::stateDidChange();
  updateContent();
}

void Button::touchesBegan(const TouchSet& touches, const Event& event) {
  if (!m_showsMenuAsPrimaryAction || !isEnabled()) {
    Control::touchesBegan(touches, event);
    return;
  }
  auto keep = sharedAs<Button>();
  sendActionsForControlEvents(ControlEvents::MenuActionTriggered, &event);
  if (m_menu && !m_menu->leafElements().empty())
    MenuPresenter::shared().showMenu(m_menu, this, Point(bounds().minX(), bounds().maxY()));
}

unsigned Button::touchUpInsideEvents() const {
  return ControlEvents::TouchUpInside | ControlEvents::PrimaryActionTriggered;
}

// --- Layout ---

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  if (assignChanged(m_contentInsets, insets)) setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  if (assignChanged(m_titleInsets, insets)) setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  if (assignChanged(m_imageInsets, insets)) setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
  if (assignChanged(m_adjustsWhenHighlighted, adjusts)) updateContent();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts) {
  if (assignChanged(m_adjustsWhenDisabled, adjusts)) updateContent();
}

Size Button::titleSize() const {
  if (m_titleLabel->isHidden()) return {};
  return m_titleLabel->sizeThatFits(Size());
}

Size Button::imageSize() const {
  const ImagePtr image = currentImage();
  return image ? image->size() : Size();
}

Rect Button::pairLayout(const Rect& area, Part part) const {
  const Size imageFull = imageSize(), titleFull = titleSize();
  const ContentHorizontalAlignment horizontal = effectiveContentHorizontalAlignment();
  const double areaWidth = std::max(0.0, area.size.width), areaHeight = std::max(0.0, area.size.height);
  const double imageWidth = std::min(imageFull.width, areaWidth);
  double titleWidth = std::min(titleFull.width, std::max(0.0, areaWidth - imageWidth));
  if (horizontal == ContentHorizontalAlignment::Fill && titleFull.width > 0)
    titleWidth = std::max(0.0, areaWidth - imageWidth);
  const double total = imageWidth + titleWidth;
  double x = area.origin.x;
  if (horizontal == ContentHorizontalAlignment::Center) x += (areaWidth - total) / 2.0;
  if (horizontal == ContentHorizontalAlignment::Right) x += areaWidth - total;
  const bool imageFirst = !isRightToLeft();
  const double imageX = imageFirst ? x : x + titleWidth;
  const double titleX = imageFirst ? x + imageWidth : x;

  const bool isImage = part == Part::Image;
  const double width = isImage ? imageWidth : titleWidth;
  double height = std::min(isImage ? imageFull.height : titleFull.height, areaHeight);
  double y = area.origin.y;
  switch (contentVerticalAlignment()) {
    case ContentVerticalAlignment::Top: break;
    case ContentVerticalAlignment::Bottom: y += areaHeight - height; break;
    case ContentVerticalAlignment::Fill: height = areaHeight; break;
    case ContentVerticalAlignment::Center: y += (areaHeight - height) / 2.0; break;
  }
  if (width <= 0.0 || height <= 0.0) return Rect(isImage ? imageX : titleX, y, 0.0, 0.0);
  return Rect(isImage ? imageX : titleX, y, width, height);
}

Rect Button::backgroundRectForBounds(const Rect& bounds) const { return bounds; }

Rect Button::contentRectForBounds(const Rect& bounds) const {
  const Rect content = bounds.inset(m_contentInsets);
  return content.isNull() ? Rect(bounds.center(), Size()) : content;
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
  const Rect area = contentRect.inset(m_titleInsets);
  return pairLayout(area.isNull() ? Rect(contentRect.center(), Size()) : area, Part::Title);
}

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
  const Rect area = contentRect.inset(m_imageInsets);
  return pairLayout(area.isNull() ? Rect(contentRect.center(), Size()) : area, Part::Image);
}

Size Button::sizeThatFits(const Size&) const {
  const Size image = imageSize(), title = titleSize();
  double width = image.width + title.width + m_contentInsets.left + m_contentInsets.right;
  double height = std::max(image.height, title.height) + m_contentInsets.top + m_contentInsets.bottom;
  if (const ImagePtr background = currentBackgroundImage()) {
    width = std::max(width, background->size().width);
    height = std::max(height, background->size().height);
  }
  return Size(std::ceil(width), std::ceil(height));
}

void Button::layoutSubviews() {
  const Rect content = contentRectForBounds(bounds());
  m_titleLabel->setFrame(titleRectForContentRect(content));
  m_imageView->setFrame(imageRectForContentRect(content));
}

void Button::draw(QPainter& painter, const Rect&) {
  const ImagePtr background = currentBackgroundImage();
  if (!background) return;
  const ImagePtr shown = adjusted(background, m_backgroundImages.exact(state()) != nullptr);
  const Color tint = effectiveTintColor();
  shown->draw(painter, backgroundRectForBounds(bounds()), &tint);
}

}  // namespace tk
