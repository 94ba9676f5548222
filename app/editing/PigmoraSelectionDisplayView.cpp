#include "app/editing/PigmoraSelectionDisplayView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/editing/PigmoraSelectionArtwork.h"
#include "app/media/ImageUtility.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "app/utilities/PositioningUtility.h"
#include "platform/toolkit/input/ToolTipInteraction.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

// The key under which a root view refers to its controller.
const char kDisplayViewKey = 0;

// The badge's background alpha.
constexpr double kIndicatorBackgroundAlpha = 0.6;

}  // namespace

PigmoraSelectionDisplayView::Layout PigmoraSelectionDisplayView::regularLayout() {
  return {tk::Size(76, 110), tk::Rect(6, 14, 64, 64), tk::Rect(-kCaptionOverhang, 79, 76 + 2 * kCaptionOverhang, 31)};
}

PigmoraSelectionDisplayView::Layout PigmoraSelectionDisplayView::smallLayout() {
  return {tk::Size(60, 88), tk::Rect(5, 10, 50, 50),
          tk::Rect(-kSmallCaptionOverhang, 61, 60 + 2 * kSmallCaptionOverhang, 27)};
}

double PigmoraSelectionDisplayView::captionFontSize(const std::string& text, const tk::Font& font, const tk::Size& room) {
  // Each word (the parts of a hyphenated one too) must fit a line of its own: a word broken inside reads badly.
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      continue;
    }
    word += c;
    if (c == '-') {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  tk::Label probe;
  double size = font.pointSize();
  for (; size > kCaptionFloorSize; size -= kCaptionSizeStep) {
    probe.setFont(font.withSize(size));
    probe.setNumberOfLines(1);
    const bool wordsFit = std::all_of(words.begin(), words.end(), [&](const std::string& part) {
      probe.setText(part);
      return probe.sizeThatFits(tk::Size()).width <= room.width;
    });
    if (!wordsFit) continue;
    probe.setNumberOfLines(0);
    probe.setText(text);
    if (probe.sizeThatFits(tk::Size(room.width, 0)).height <= room.height) return size;
  }
  return kCaptionFloorSize;
}

PigmoraSelectionDisplayViewPtr PigmoraSelectionDisplayView::selectionDisplayView() {
  return std::make_shared<PigmoraSelectionDisplayView>(DeviceUtility::has3Point5InchDisplay());
}

PigmoraSelectionDisplayView::PigmoraSelectionDisplayView(bool small)
    : m_small(small), m_textColor(AppAppearance::defaultSecondaryTintColor()) {}

PigmoraSelectionDisplayView::~PigmoraSelectionDisplayView() {
  detachSelection();
  if (tk::View* root = viewIfLoaded(); root != nullptr) root->setAssociatedValue(&kDisplayViewKey, std::any());
}

PigmoraSelectionDisplayView* PigmoraSelectionDisplayView::displayViewForView(const tk::View* view) {
  if (view == nullptr) return nullptr;
  auto* const found = const_cast<tk::View*>(view)->associatedValue<PigmoraSelectionDisplayView*>(&kDisplayViewKey);
  return found == nullptr ? nullptr : *found;
}

void PigmoraSelectionDisplayView::loadView() {
  const Layout layout = m_small ? smallLayout() : regularLayout();
  auto root = tk::View::make(tk::Rect(tk::Point(0, 0), layout.root));
  m_contentView = tk::ImageView::make(layout.thumbnail);
  m_contentView->setContentMode(tk::ContentMode::ScaleAspectFill);
  m_contentView->setClipsToBounds(true);
  m_contentView->setUserInteractionEnabled(false);
  m_overlaySelectionView = tk::ImageView::make(layout.thumbnail);
  m_overlaySelectionView->setUserInteractionEnabled(false);
  m_label = tk::Label::make(layout.caption);
  m_label->setTextAlignment(tk::TextAlignment::Center);
  root->addSubview(m_contentView);
  root->addSubview(m_overlaySelectionView);
  root->addSubview(m_label);
  setView(root);
}

void PigmoraSelectionDisplayView::viewDidLoad() {
  m_circular = true;
  setSelected(false);
  createMaskForContentView();
  setOverlaySelectionViewImageForTintColor();
  m_label->setFont(AppAppearance::defaultSmallFont());
  // As many lines as the caption's height shows; a name too long even at the smallest size ends in an
  // ellipsis (the tool tip has it whole).
  m_label->setNumberOfLines(0);
  m_label->setLineBreakMode(tk::LineBreakMode::TruncatingTail);
  m_label->setAllowsDefaultTighteningForTruncation(true);
  view()->setAssociatedValue(&kDisplayViewKey, std::any(this));
}

void PigmoraSelectionDisplayView::createMaskForContentView() {
  auto mask = tk::Layer::make();
  mask->setFrame(m_contentView->bounds());
  mask->setContents(PigmoraSelectionArtwork::imageNamed(m_circular ? PigmoraSelectionArtwork::kCircularMask
                                                                   : PigmoraSelectionArtwork::kSquareMask));
  m_contentView->layer().setMask(mask);
}

void PigmoraSelectionDisplayView::detachSelection() {
  if (m_selection && m_selection->displayView() == this) m_selection->setDisplayView(nullptr);
  m_selection = nullptr;
}

void PigmoraSelectionDisplayView::setSelection(PigmoraSelectionViewPtr selection) {
  if (selection == m_selection) {
    if (selection == nullptr) return;
  } else {
    detachSelection();
    // The item leaves any other display view that showed it.
    if (selection && selection->displayView() != nullptr && selection->displayView() != this) {
      selection->displayView()->setSelection(nullptr);
    }
    m_selection = std::move(selection);
  }
  if (!m_selection) {
    if (viewIfLoaded() != nullptr) setToolTip(std::string());
    return;
  }
  m_selection->setDisplayView(this);
  loadViewIfNeeded();
  setSeparator(m_selection->separator());
  setImage(m_selection->image());
  setText(m_selection->caption());
  // The name in full, then what the item tells of itself.
  const std::string& caption = m_selection->caption();
  const std::string& tip = m_selection->toolTip();
  setToolTip(tip.empty() ? caption : caption.empty() ? tip : caption + "\n" + tip);
  setSelected(m_selection->selected());
  setIndicatorViewType(m_selection->indicatorViewType());
}

void PigmoraSelectionDisplayView::setSeparator(bool separator) {
  loadViewIfNeeded();
  if (m_separatorView) m_separatorView->removeFromSuperview();
  if (m_separatorLabel) m_separatorLabel->removeFromSuperview();
  m_separatorView = nullptr;
  m_separatorLabel = nullptr;
  if (!separator) {
    m_overlaySelectionView->setHidden(false);
    m_contentView->setHidden(false);
    m_label->setHidden(false);
    return;
  }
  clearContentViewImage();
  m_contentView->setHidden(true);
  m_overlaySelectionView->setImage(nullptr);
  m_overlaySelectionView->setHidden(true);
  m_label->setText(std::string());
  m_label->setHidden(true);

  tk::View& root = *view();
  const tk::Point center = PositioningRectCenter(root.bounds());
  m_separatorView = tk::View::make(tk::Rect(0, 0, kSeparatorWidth, kSeparatorHeight));
  m_separatorView->setCenter(center);
  m_separatorView->setBackgroundColor(AppAppearance::defaultBackgroundColor());
  m_separatorView->layer().setCornerRadius(kSeparatorCornerRadius);
  m_separatorView->setClipsToBounds(true);
  m_separatorView->setUserInteractionEnabled(false);
  root.addSubview(m_separatorView);

  m_separatorLabel = tk::Label::make(m_label->frame());
  m_separatorLabel->setCenter(center);
  m_separatorLabel->setFont(AppAppearance::defaultSmallFont());
  m_separatorLabel->setTextAlignment(m_label->textAlignment());
  m_separatorLabel->setTextColor(m_label->textColor());
  m_separatorLabel->setText(m_selection ? m_selection->text() : std::string());
  m_separatorLabel->setTransform(tk::AffineTransform::makeRotation(-std::numbers::pi / 2.0));
  root.addSubview(m_separatorLabel);
}

void PigmoraSelectionDisplayView::setSelected(bool selected) {
  loadViewIfNeeded();
  // The ring marks the choice; the thumbnail stays as bright as the others, so the choice's look can
  // be seen.
  m_contentView->setAlpha(1.0);
  if (selected) {
    m_overlaySelectionView->setAlpha(1.0);
    setTextColor(AppAppearance::defaultTintColor());
    view()->setBackgroundColor(AppAppearance::defaultSelectedSelectionViewColor());
  } else {
    m_overlaySelectionView->setAlpha(0.0);
    setTextColor(AppAppearance::defaultSecondaryTintColor());
    view()->setBackgroundColor(AppAppearance::defaultSelectionViewColor());
  }
}

void PigmoraSelectionDisplayView::setTextColor(const tk::Color& color) {
  m_textColor = color;
  if (m_label) m_label->setTextColor(color);
}

void PigmoraSelectionDisplayView::setTintColor(const std::optional<tk::Color>& color) {
  m_tintColor = color;
  setOverlaySelectionViewImageForTintColor();
}

void PigmoraSelectionDisplayView::setOverlaySelectionViewImageForTintColor() {
  if (!m_overlaySelectionView) return;
  const char* name = PigmoraSelectionArtwork::kSquareRing;
  if (m_circular) {
    const bool small = m_selection && m_selection->useSmallSelection();
    name = small ? PigmoraSelectionArtwork::kSmallCircularRing : PigmoraSelectionArtwork::kCircularRing;
  }
  tk::ImagePtr ring = PigmoraSelectionArtwork::imageNamed(name);
  if (m_tintColor && ring) ring = ImageUtility::tintedImage(ring, *m_tintColor, ImageUtility::BlendMode::Multiply);
  m_overlaySelectionView->setImage(ring);
}

void PigmoraSelectionDisplayView::setImage(const PigmoraSelectionView::ImageBlock& image) {
  loadViewIfNeeded();
  // A thumbnail once shown stays until it is cleared.
  if (m_contentView->image() != nullptr) return;
  auto self = sharedAs<PigmoraSelectionDisplayView>();
  if (!m_asyncLoad || !self) {
    setContentViewImage(image ? image() : nullptr);
    return;
  }
  const std::shared_ptr<const std::string> text = m_selection ? m_selection->textObject() : nullptr;
  std::weak_ptr<PigmoraSelectionDisplayView> weak = self;
  GlobalQueue::async([weak, text, image] {
    tk::ImagePtr result = image ? image() : nullptr;
    tk::MainQueue::async([weak, text, result] {
      auto displayView = weak.lock();
      if (!displayView || !displayView->m_selection || displayView->m_selection->textObject() != text) return;
      displayView->setContentViewImage(result);
    });
  });
}

void PigmoraSelectionDisplayView::setText(const std::string& text) {
  loadViewIfNeeded();
  const tk::Font font = AppAppearance::defaultSmallFont();
  m_label->setFont(font.withSize(captionFontSize(text, font, m_label->bounds().size)));
  m_label->setText(text);
  if (m_separatorLabel) m_separatorLabel->setText(text);
}

void PigmoraSelectionDisplayView::setToolTip(const std::string& text) {
  loadViewIfNeeded();
  tk::ToolTipInteraction::of(*view()).setDefaultToolTip(text);
}

std::string PigmoraSelectionDisplayView::toolTip() const {
  tk::View* root = viewIfLoaded();
  if (root == nullptr) return std::string();
  const auto tip = tk::Interaction::first<tk::ToolTipInteraction>(root);
  return tip ? tip->defaultToolTip() : std::string();
}

void PigmoraSelectionDisplayView::setIndicatorViewType(std::int32_t type) {
  loadViewIfNeeded();
  if (type == PigmoraSelectionView::kIndicatorNone) {
    setIndicatorView(nullptr);
    return;
  }
  if (type != PigmoraSelectionView::kIndicatorNew) return;
  const tk::Rect thumbnail = m_contentView->frame();
  auto strip = tk::View::make(tk::Rect(m_small ? 6.0 : 0.0, thumbnail.origin.y + thumbnail.size.height - kIndicatorHeight,
                                       thumbnail.size.width, kIndicatorHeight));
  strip->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor().withAlpha(kIndicatorBackgroundAlpha));
  strip->setUserInteractionEnabled(false);
  auto label = tk::Label::make(strip->bounds());
  label->setFont(AppAppearance::defaultExtraSmallFont());
  label->setTextAlignment(tk::TextAlignment::Center);
  label->setTextColor(AppAppearance::defaultTintColor());
  label->setText(kNewIndicatorText);
  tk::Rect frame = label->frame();
  frame.origin.x += m_small ? 7.0 : 4.0;
  frame.origin.y -= 2.0;
  label->setFrame(frame);
  strip->addSubview(label);
  setIndicatorView(strip);
}

void PigmoraSelectionDisplayView::setIndicatorView(tk::ViewPtr indicator) {
  if (m_indicatorView) m_indicatorView->removeFromSuperview();
  m_indicatorView = std::move(indicator);
  if (m_indicatorView) view()->addSubview(m_indicatorView);
}

void PigmoraSelectionDisplayView::clearContentViewImage() {
  if (m_contentView) m_contentView->setImage(nullptr);
}

tk::ImagePtr PigmoraSelectionDisplayView::contentViewImage() const {
  return m_contentView ? m_contentView->image() : nullptr;
}

void PigmoraSelectionDisplayView::setContentViewImage(const tk::ImagePtr& image) {
  loadViewIfNeeded();
  m_contentView->setImage(image);
}
