// Switching the gallery between the grid and the single layout, and the photo flights: between a cell
// and its page, and between a cell and an image view outside the gallery.

#include <algorithm>

#include "app/media/gallery/PhotoCollectionView.h"
#include "platform/toolkit/views/CollectionViewLayoutAttributes.h"

namespace {

// The view's owner, for the animation utility's host.
tk::ViewPtr sharedView(tk::View* view) { return view ? view->sharedAs<tk::View>() : nullptr; }

}  // namespace

void PhotoCollectionView::setPhotoCollectionLayout(PhotoCollectionLayout layout, const tk::IndexPath& selectedPath,
                                                   bool animated, Completion completion) {
  if (!animated) AnimationUtility::animateImageTransitions(false);
  const PhotoCollectionLayout previous = m_photoCollectionLayout;
  m_photoCollectionLayout = layout;
  const bool single = layout == PhotoCollectionLayout::Single;
  tk::CollectionViewFlowLayoutPtr flow = single ? photoCollectionSingleLayout() : photoCollectionGridLayout();

  // Any scrolling stops where it is.
  const tk::Point offset = m_collectionView->contentOffset();
  m_collectionView->setContentOffset(offset, false);
  if (previous == PhotoCollectionLayout::Grid) m_gridLayoutContentOffset = offset;

  const std::vector<tk::IndexPath> visible = m_collectionView->indexPathsForVisibleItems();
  std::optional<tk::IndexPath> chosen = selectedPath;
  if (std::find(visible.begin(), visible.end(), selectedPath) == visible.end()) chosen = visibleIndexPath();
  const tk::IndexPath target = chosen.value_or(selectedPath);
  selectItemAtIndexPath(target, false, tk::CollectionViewScrollPosition::None);

  std::weak_ptr<int> alive = m_alive;
  auto transition = [this, alive, flow, single, target] {
    if (alive.expired()) return;
    layoutToolbar();
    m_collectionView->setPagingEnabled(single);
    tk::View::performWithoutAnimation([&] {
      m_collectionView->setCollectionViewLayout(flow, false);
      m_collectionView->layoutIfNeeded();
      m_collectionView->reloadItems({selectedIndexPath()});
      // The page of the target is the one shown; the grid keeps its own offset (below).
      selectItemAtIndexPath(target, false,
                            single ? tk::CollectionViewScrollPosition::CenteredHorizontally
                                   : tk::CollectionViewScrollPosition::None);
      if (!single) {
        m_collectionView->setContentOffset(m_gridLayoutContentOffset, false);
        m_collectionView->layoutIfNeeded();
        // Scrolled to the vertical centre only when it would otherwise be wholly off screen.
        if (const auto attributes = m_collectionView->layoutAttributesForItem(target)) {
          const tk::Rect frame = m_collectionView->convertRect(attributes->frame(), this);
          if (frame.minY() >= m_collectionView->bounds().height() || frame.maxY() <= 0.0)
            selectItemAtIndexPath(target, false, tk::CollectionViewScrollPosition::CenteredVertically);
        }
      }
    });
    m_collectionView->layoutIfNeeded();
    if (PhotoCollectionViewCell* cell = photoCellForItem(target)) cell->showDecoratorsInView(superview());
  };
  auto frame = [this, single, target] {
    if (single) return m_collectionView->frame();
    const auto attributes = m_collectionView->layoutAttributesForItem(target);
    return attributes ? m_collectionView->convertRect(attributes->frame(), this) : m_collectionView->frame();
  };
  auto finish = [this, alive, animated, target, completion = std::move(completion)](bool finished) {
    if (!alive.expired())
      if (PhotoCollectionViewCell* cell = photoCellForItem(target)) cell->showDecoratorsInView(cell);
    if (!animated) AnimationUtility::animateImageTransitions(true);
    if (completion) completion(finished);
  };
  animatePhotoAtIndexPath(target, previous, contentModeForLayout(layout), sharedView(superview()), std::move(transition),
                          {}, std::move(frame), {}, std::move(finish));
}

void PhotoCollectionView::animatePhotoAtIndexPath(const tk::IndexPath& path, PhotoCollectionLayout,
                                                  tk::ContentMode contentMode, const tk::ViewPtr& hostView,
                                                  std::function<void()> transition,
                                                  AnimationUtility::ImageTransitionBlock imageTransition,
                                                  TransitionFrameBlock frame, std::function<void()> start,
                                                  Completion completion) {
  PhotoCollectionViewCell* cell = photoCellForItem(path);
  const tk::ImagePtr image = cell ? cell->imageView()->image() : nullptr;
  const tk::Rect fromFrame = cell ? m_collectionView->convertRect(cell->frame(), hostView.get()) : tk::Rect();
  const tk::ContentMode fromMode = cell ? cell->imageView()->contentMode() : contentMode;
  std::weak_ptr<int> alive = m_alive;
  // The cell at the path, fetched anew each time: the flight may reload it.
  auto setCellAlpha = [this, alive, path](double alpha) {  // 0 or 1
    if (alive.expired()) return;
    if (alpha == 0.0)
      m_flyingIndexPath = path;
    else
      m_flyingIndexPath.reset();
    if (PhotoCollectionViewCell* current = photoCellForItem(path)) current->setFlying(alpha == 0.0);
  };
  if (!image || !hostView) {
    // Nothing to fly (the cell's picture has not arrived, or the gallery is not in a view): the change
    // the flight carries still happens, at once, and the flight reports that it did not finish.
    if (start) start();
    if (transition) transition();
    if (completion) completion(false);
    return;
  }
  AnimationUtility::animateImage(
      image, fromFrame, fromMode, std::move(frame), contentMode, hostView,
      [transition = std::move(transition), setCellAlpha] {
        if (transition) transition();
        tk::View::performWithoutAnimation([&] { setCellAlpha(0.0); });
      },
      [this, alive, imageTransition = std::move(imageTransition)](const tk::ImageViewPtr& imageView,
                                                                  const std::function<void()>& done) {
        if (!alive.expired()) m_transitioningImageView = imageView;
        if (imageTransition)
          imageTransition(imageView, done);
        else
          done();
      },
      m_collectionView.get(),
      [start = std::move(start), setCellAlpha] {
        setCellAlpha(0.0);
        if (start) start();
      },
      [this, alive, setCellAlpha, completion = std::move(completion)](bool finished) {
        if (!alive.expired()) m_transitioningImageView.reset();
        setCellAlpha(1.0);
        if (completion) completion(finished);
      });
}

void PhotoCollectionView::animatePhotoAtIndexPath(const tk::IndexPath& path, const ImageContentViewPtr& toImageView,
                                                  const tk::ViewPtr& hostView, std::function<void()> transition,
                                                  AnimationUtility::ImageTransitionBlock imageTransition,
                                                  std::function<void()> start, Completion completion) {
  PhotoCollectionViewCell* cell = photoCellForItem(path);
  std::weak_ptr<int> alive = m_alive;
  resetZoomScaleForImageView(cell ? cell->imageView().get() : nullptr, [=, this](bool) mutable {
    if (alive.expired()) {
      if (completion) completion(false);
      return;
    }
    const tk::ContentMode mode = toImageView ? toImageView->contentMode() : tk::ContentMode::ScaleAspectFit;
    animatePhotoAtIndexPath(
        path, m_photoCollectionLayout, mode, hostView,
        [this, transition] {
          setAlpha(0.0);
          if (transition) transition();
        },
        imageTransition,
        [toImageView] { return toImageView ? toImageView->frame() : tk::Rect(); },
        [this, path, toImageView, start] {
          if (start) start();
          if (toImageView) toImageView->setAlpha(0.0);
          if (PhotoCollectionViewCell* flying = photoCellForItem(path)) flying->showDecoratorsInView(nullptr);
        },
        [this, alive, path, toImageView, completion](bool finished) {
          if (!alive.expired()) {
            setAlpha(1.0);
            if (PhotoCollectionViewCell* back = photoCellForItem(path)) back->showDecoratorsInView(back);
          }
          if (toImageView) toImageView->setAlpha(1.0);
          if (completion) completion(finished);
        });
  });
}

void PhotoCollectionView::animateToPhotoAtIndexPath(const tk::IndexPath& path,
                                                    const ImageContentViewPtr& fromImageView,
                                                    const tk::ViewPtr& hostView, std::function<void()> transition,
                                                    AnimationUtility::ImageTransitionBlock imageTransition,
                                                    std::function<void()> start, Completion completion) {
  std::weak_ptr<int> alive = m_alive;
  resetZoomScaleForImageView(fromImageView.get(), [=, this](bool) mutable {
    PhotoCollectionViewCell* target = alive.expired() ? nullptr : photoCellForItem(path);
    resetZoomScaleForImageView(target ? target->imageView().get() : nullptr, [=, this](bool) mutable {
      PhotoCollectionViewCell* cell = alive.expired() ? nullptr : photoCellForItem(path);
      if (!cell || !fromImageView) {
        if (completion) completion(false);
        return;
      }
      AnimationUtility::animateImageContentView(
          fromImageView, fromImageView->image(), cell->imageView(), hostView,
          [this, alive, path, transition] {
            if (alive.expired()) return;
            setAlpha(1.0);
            if (transition) transition();
            if (PhotoCollectionViewCell* moving = photoCellForItem(path)) moving->showDecoratorsInView(superview());
          },
          imageTransition, this,
          [this, alive, fromImageView, start] {
            fromImageView->setAlpha(0.0);
            if (!alive.expired()) setAlpha(0.0);
            if (start) start();
          },
          [this, alive, path, fromImageView, completion](bool finished) {
            if (completion) completion(finished);
            fromImageView->setAlpha(1.0);
            if (alive.expired()) return;
            if (PhotoCollectionViewCell* back = photoCellForItem(path)) back->showDecoratorsInView(back);
          });
    });
  });
}

void PhotoCollectionView::resetZoomScaleForImageView(ImageContentView* imageView, Completion completion) {
  if (!imageView) {
    if (completion) completion(true);
    return;
  }
  imageView->resetZoomScale([completion = std::move(completion)](bool finished) {
    if (completion) completion(finished);
  });
}
