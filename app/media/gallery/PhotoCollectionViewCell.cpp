#include "app/media/gallery/PhotoCollectionViewCell.h"

#include <QCoreApplication>

#include <cmath>
#include <vector>

#include "app/controls/VideoPlayerView.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/EffectColor.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/ViewAppearanceUtility.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/VisualEffectView.h"

namespace {

constexpr unsigned kFlexibleSize = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;
constexpr unsigned kFlexibleWidthAndTop = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleTopMargin;

// The selection frame's border.
constexpr double kSelectionBorderWidth = 3.0;
// The dark line along the band's inner side, and its colour in the light and the dark look.
constexpr double kSelectionEdgeWidth = 1.0;
tk::Color SelectionEdgeColor() {
  return tk::Color::dynamic(tk::Color::white(0.0, 0.45), tk::Color::white(0.0, 0.6));
}
// The duration strip: its height and the alpha of its dark end; its label stops 5 points short of the
// right edge and writes in 12 points; the movie mark's frame.
constexpr double kVideoDecoratorHeight = 20.0;
constexpr float kVideoDecoratorShadeAlpha = 0.7f;
constexpr double kVideoDecoratorLabelInset = 5.0;
constexpr double kVideoDecoratorFontSize = 12.0;
constexpr tk::Rect kVideoPreviewFrame{6.0, 7.0, 15.0, 8.0};
// The edit badge, its corner radius, and the frames of its mark and its label.
constexpr tk::Rect kEditDecoratorFrame{8.0, 8.0, 58.0, 24.0};
constexpr double kEditDecoratorCornerRadius = 4.0;
constexpr tk::Rect kEditDecoratorImageFrame{2.0, 2.0, 20.0, 20.0};
constexpr tk::Rect kEditDecoratorLabelFrame{24.0, 2.0, 40.0, 20.0};
// The progress ring: its side in the cell, its border, its distance from the picture's bottom-right
// corner, and how long it takes to fade in.
constexpr double kProgressDecoratorSide = 40.0;
constexpr double kProgressDecoratorBorderWidth = 2.0;
constexpr double kProgressDecoratorMargin = 10.0;
constexpr double kProgressDecoratorFadeDuration = 0.2;

std::optional<bool> g_alternativeVideoDecoratorForTesting;

bool isFinite(const tk::Rect& rect) {
  return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
         std::isfinite(rect.size.height);
}

tk::Rect aspectFitRect(const tk::ImagePtr& image, const tk::Rect& bounds) {
  return tk::ImageView::imageRect(image->size(), bounds, tk::ContentMode::ScaleAspectFit);
}

}  // namespace

PhotoCollectionViewCell::PhotoCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  m_imageView = ImageContentView::make(bounds());
  m_imageView->setAutoresizingMask(kFlexibleSize);
  m_imageView->layer().setBorderColor(AppAppearance::defaultTintColor());
  m_imageView->setContentMode(tk::ContentMode::ScaleAspectFill);
  contentView().addSubview(m_imageView);
}

PhotoCollectionViewCell::~PhotoCollectionViewCell() {
  setShowVideoDecorator(false);
  setShowVideoPlayDecorator(false);
  setShowEditDecorator(false);
  setShowProgressDecorator(false);
  showSelectedView(false);
}

PhotoCollectionViewCellPtr PhotoCollectionViewCell::make(const tk::Rect& frame) {
  return std::make_shared<PhotoCollectionViewCell>(frame);
}

// --- The picture ---

void PhotoCollectionViewCell::setImage(tk::ImagePtr image) {
  m_imageView->setImage(std::move(image));
  // A new picture view goes on top of what the picture's view holds: the ring stays over it.
  if (m_progressDecorator && m_progressDecorator->superview() == m_imageView.get())
    m_imageView->bringSubviewToFront(m_progressDecorator.get());
  layoutVideoDecorator();
}

// --- Selection frame ---

void PhotoCollectionViewCell::showSelectedView(bool show) {
  if (!show) {
    removeDecorator(std::move(m_selectionView));
    return;
  }
  if (!m_selectionView) {
    m_selectionView = tk::View::make(bounds());
    m_selectionView->setBackgroundColor(tk::Color::clear());
    m_selectionView->setAutoresizingMask(kFlexibleSize);
    m_selectionView->layer().setBorderWidth(kSelectionBorderWidth);
    // The highlight colour is white until the first colour analysis and may be any light colour after:
    // a thin dark line along the band's inner side keeps the frame visible on the light grid and on a
    // light picture alike.
    auto edge = tk::View::make(bounds().insetBy(kSelectionBorderWidth, kSelectionBorderWidth));
    edge->setBackgroundColor(tk::Color::clear());
    edge->setAutoresizingMask(kFlexibleSize);
    edge->setUserInteractionEnabled(false);
    edge->layer().setBorderWidth(kSelectionEdgeWidth);
    edge->layer().setBorderColor(SelectionEdgeColor());
    m_selectionView->addSubview(edge);
    contentView().addSubview(m_selectionView);
  }
  m_selectionView->layer().setBorderColor(AppAppearance::defaultAssetsViewHighlightColor());
}

void PhotoCollectionViewCell::setSelected(bool selected) { tk::CollectionViewCell::setSelected(selected); }

// --- Decorators ---

void PhotoCollectionViewCell::removeDecorator(tk::ViewPtr decorator) {
  if (decorator) decorator->removeFromSuperview();
}

template <class DecoratorView, class Make>
bool PhotoCollectionViewCell::switchDecorator(std::shared_ptr<DecoratorView>& decorator, bool show, tk::View& into,
                                              Make make) {
  if (show == (decorator != nullptr)) return false;
  if (show) {
    decorator = make();
    into.addSubview(decorator);
  } else {
    removeDecorator(std::move(decorator));
  }
  return true;
}

void PhotoCollectionViewCell::setShowVideoDecorator(bool show) {
  switchDecorator(m_videoDecorator, show, contentView(), [this] { return videoDecoratorView(); });
}

void PhotoCollectionViewCell::setShowVideoDecoratorDuration(const std::string& duration) {
  if (!m_videoDecorator) return;
  if (auto* label = dynamic_cast<tk::Label*>(m_videoDecorator->viewWithTag(kVideoDecoratorLabelTag)))
    label->setText(duration);
}

void PhotoCollectionViewCell::setShowVideoPlayDecorator(bool show) {
  // Switched off, the button's tap no longer reaches the cell, even from a button someone else still holds.
  if (!show && m_videoPlayDecorator) m_videoPlayDecorator->setBlock({});
  switchDecorator(m_videoPlayDecorator, show, contentView(), [this] { return videoPlayDecoratorView(); });
}

void PhotoCollectionViewCell::setShowEditDecorator(bool show) {
  switchDecorator(m_editDecorator, show, contentView(), [] { return editDecoratorView(); });
}

void PhotoCollectionViewCell::setShowProgressDecorator(bool show) {
  if (!switchDecorator(m_progressDecorator, show, *m_imageView, [] { return progressDecoratorView(); }) || !show)
    return;
  layoutProgressDecorator();
  m_progressDecorator->setAlpha(0.0);
  CircularProgressViewPtr ring = m_progressDecorator;
  tk::View::animate(kProgressDecoratorFadeDuration, [ring] { ring->setAlpha(1.0); });
}

// --- The ring's state ---

void PhotoCollectionViewCell::setProgressDecoratorProgress(double progress) {
  if (m_progressDecorator) m_progressDecorator->setProgress(progress, false);
}

void PhotoCollectionViewCell::setProgressDecoratorIndeterminate(bool indeterminate) {
  if (m_progressDecorator) m_progressDecorator->setIndeterminate(indeterminate);
}

void PhotoCollectionViewCell::setProgressDecoratorHidden(bool hidden) {
  if (m_progressDecorator) m_progressDecorator->setHidden(hidden);
}

bool PhotoCollectionViewCell::indeterminateProgress() const {
  return m_progressDecorator && m_progressDecorator->indeterminate();
}

// --- Layout ---

void PhotoCollectionViewCell::layoutVideoDecorator() {
  if (!m_videoDecorator) return;
  tk::Rect reference = bounds();
  const tk::ImagePtr& image = m_imageView->image();
  if (image && m_imageView->contentMode() == tk::ContentMode::ScaleAspectFit)
    reference = aspectFitRect(image, bounds());
  m_videoDecorator->setFrame(tk::Rect(reference.minX(), reference.maxY() - kVideoDecoratorHeight, reference.width(),
                                      kVideoDecoratorHeight));
}

void PhotoCollectionViewCell::layoutVideoPlayDecorator() {
  const std::vector<tk::ViewPtr>& pictureSubviews = m_imageView->subviews();
  if (!pictureSubviews.empty()) {
    // Held here: stopping may take the movie view out of the picture's view.
    if (auto playerView = std::dynamic_pointer_cast<VideoPlayerView>(pictureSubviews.back())) playerView->stop();
  }
  if (m_videoPlayDecorator && m_videoPlayDecorator->superview())
    PositioningUtility::positionViewAtCenter(m_videoPlayDecorator.get());
}

void PhotoCollectionViewCell::layoutProgressDecorator() {
  if (!m_progressDecorator) return;
  tk::Rect reference = bounds();
  if (const tk::ImagePtr& image = m_imageView->image()) reference = aspectFitRect(image, m_imageView->bounds());
  if (reference.isEmpty() || !isFinite(reference)) return;
  const tk::Size size = m_progressDecorator->frame().size;
  m_progressDecorator->setFrame(tk::Rect(reference.maxX() - kProgressDecoratorMargin - size.width,
                                         reference.maxY() - kProgressDecoratorMargin - size.height, size.width,
                                         size.height));
}

void PhotoCollectionViewCell::showDecoratorsInView(tk::View* view) {
  tk::View* target = view == this ? &contentView() : view;
  const std::vector<tk::ViewPtr> decorators{m_editDecorator, m_progressDecorator, m_videoPlayDecorator};
  for (const tk::ViewPtr& decorator : decorators) {
    if (!decorator) continue;
    if (target) target->addSubview(decorator);
    else decorator->removeFromSuperview();
  }
}

void PhotoCollectionViewCell::layoutSubviews() {
  tk::CollectionViewCell::layoutSubviews();
  layoutProgressDecorator();
  layoutVideoPlayDecorator();
}

void PhotoCollectionViewCell::prepareForReuse() {
  tk::CollectionViewCell::prepareForReuse();
  setSelected(false);
  m_imageView->setAlpha(1.0);
  m_imageView->setImage(nullptr);
  m_videoPlayer.reset();
  m_flying = false;
  setAlpha(1.0);
  setShowEditDecorator(false);
  setShowProgressDecorator(false);
  showSelectedView(false);
  setShowVideoDecorator(false);
  setShowVideoPlayDecorator(false);
}

void PhotoCollectionViewCell::setFlying(bool flying) {
  m_flying = flying;
  setAlpha(flying ? 0.0 : 1.0);
}

void PhotoCollectionViewCell::applyLayoutAttributes(const tk::CollectionViewLayoutAttributes& attributes) {
  tk::CollectionViewCell::applyLayoutAttributes(attributes);
  if (m_flying) setAlpha(0.0);
}

// --- Factories ---

tk::ViewPtr PhotoCollectionViewCell::videoDecoratorView() const {
  const double width = bounds().size.width;
  const double top = bounds().size.height - kVideoDecoratorHeight;
  auto strip = tk::View::make(tk::Rect(0.0, top, width, kVideoDecoratorHeight));
  strip->setAutoresizingMask(kFlexibleWidthAndTop);
  ViewAppearanceUtility::setCustomBackgroundColor(
      *strip, EffectColor::colorWithGradient({tk::Color::black().withAlpha(0.0),
                                              tk::Color::black().withAlpha(double(kVideoDecoratorShadeAlpha))}));
  if (!useAlternativeVideoDecoratorView()) {
    auto mark = tk::ImageView::make(kVideoPreviewFrame);
    mark->setImage(tk::Image::named("videoPreview"));
    strip->addSubview(mark);
  }
  auto label = tk::Label::make(tk::Rect(0.0, 0.0, width - kVideoDecoratorLabelInset, kVideoDecoratorHeight));
  label->setTag(kVideoDecoratorLabelTag);
  label->setTextColor(AppAppearance::defaultLightColor());
  label->setFont(AppAppearance::defaultFontOfSize(kVideoDecoratorFontSize));
  label->setTextAlignment(tk::TextAlignment::Center);
  label->setAutoresizingMask(kFlexibleWidthAndTop);
  strip->addSubview(label);
  return strip;
}

VideoButtonViewPtr PhotoCollectionViewCell::videoPlayDecoratorView() {
  auto decorator = VideoButtonView::make(bounds());
  decorator->setAutoresizingMask(kFlexibleSize);
  std::weak_ptr<VideoButtonView> weakDecorator = decorator;
  decorator->setBlock([this, weakDecorator] { playVideo(weakDecorator.lock()); });
  return decorator;
}

void PhotoCollectionViewCell::playVideo(const VideoButtonViewPtr& decorator) {
  if (!m_videoPlayer || !decorator) return;
  auto playerView = VideoPlayerView::make(m_imageView->bounds());
  playerView->setAutoresizingMask(kFlexibleSize);
  playerView->setPlayer(m_videoPlayer);
  std::weak_ptr<VideoButtonView> weakDecorator = decorator;
  std::weak_ptr<VideoPlayerView> weakPlayerView = playerView;
  playerView->setStoppedBlock([weakDecorator, weakPlayerView] {
    if (VideoButtonViewPtr button = weakDecorator.lock()) button->setHidden(false);
    if (VideoPlayerViewPtr stopped = weakPlayerView.lock()) stopped->removeFromSuperview();
  });
  decorator->setHidden(true);
  m_imageView->addSubview(playerView);
  playerView->play();
}

bool PhotoCollectionViewCell::useAlternativeVideoDecoratorView() {
  if (g_alternativeVideoDecoratorForTesting) return *g_alternativeVideoDecoratorForTesting;
  static const bool alternative = DeviceUtility::iOSVersionGreaterThanOrEqualTo("10.0");
  return alternative;
}

void PhotoCollectionViewCell::setUseAlternativeVideoDecoratorViewForTesting(std::optional<bool> alternative) {
  g_alternativeVideoDecoratorForTesting = alternative;
}

tk::ViewPtr PhotoCollectionViewCell::editDecoratorView() {
  auto badge = tk::View::make(kEditDecoratorFrame);
  ViewAppearanceUtility::setCustomBackgroundColor(
      *badge, EffectColor::colorWithVisualEffect(tk::VisualEffect::blur(tk::BlurEffectStyle::Light)));
  badge->layer().setCornerRadius(kEditDecoratorCornerRadius);
  auto mark = tk::ImageView::make(kEditDecoratorImageFrame);
  if (const tk::ImagePtr sun = tk::Image::named("adjustBrightness"))
    mark->setImage(sun->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate));
  mark->setTintColor(AppAppearance::defaultDarkColor());
  badge->addSubview(mark);
  auto label = tk::Label::make(kEditDecoratorLabelFrame);
  label->setText(QCoreApplication::translate("PhotoCollectionViewCell", "HDR").toStdString());
  label->setTextColor(AppAppearance::defaultDarkColor());
  label->setFont(AppAppearance::defaultFont());
  badge->addSubview(label);
  return badge;
}

CircularProgressViewPtr PhotoCollectionViewCell::progressDecoratorView() {
  return progressDecoratorViewOfSize(tk::Size(kProgressDecoratorSide, kProgressDecoratorSide));
}

CircularProgressViewPtr PhotoCollectionViewCell::progressDecoratorViewOfSize(const tk::Size& size) {
  auto ring = CircularProgressView::make(tk::Rect(tk::Point(), size));
  ring->layer().setBorderColor(AppAppearance::defaultTintColor());
  ring->layer().setBorderWidth(kProgressDecoratorBorderWidth);
  ring->layer().setShadowColor(tk::Color::black());
  ring->setShowLabel(false);
  ring->setRelativeThickness(1.0);
  ring->setClockwise(true);
  ring->setInverted(false);
  ring->setRoundedCorners(false);
  ring->setProgressColor(EffectColor(AppAppearance::defaultTintColor()));
  return ring;
}
