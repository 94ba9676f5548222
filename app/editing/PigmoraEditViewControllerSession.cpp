// The editing screen's detail level and its side of the undo states (EditStateHost).

#include "app/controls/StyleDetailViewController.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/media/ImageUtility.h"
#include "app/media/VideoAsset.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/DispatchUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "app/utilities/LogUtility.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

// --- Detail level ---

void PigmoraEditViewController::setDetailLevelForImage(unsigned level, bool async, bool shouldRender) {
  if (level > 4) {
    CLog::Line("PigmoraEditViewController: detail level " + std::to_string(level) + " is refused (0 to 4)");
    return;
  }
  if (unsigned(AppConstants::detailLevel()) == level) return;
  loadViewIfNeeded();
  AppConstants::setDetailLevel(level);
  setDetailControlLevel(level);
  if (CameraGraphicsView* painting = graphicsView()) painting->setImageScale(AppConstants::scaleForDetailLevel(level));
  ApplicationUtility::beginIgnoringInteractionEvents();

  // The picture over the parked pixels is made here; the resize itself may run elsewhere.
  tk::ImagePtr full = m_content->fullResolutionImage();
  const double side = AppConstants::sizeForDetailLevel(level);
  auto resize = [full, side] {
    if (full == nullptr) return tk::ImagePtr();
    LogUtility::startTiming();
    tk::ImagePtr scaled = ImageUtility::resizedImageWithContentMode(full, tk::ContentMode::ScaleAspectFit, {side, side},
                                                                    ImageUtility::InterpolationQuality::Default);
    LogUtility::stopTiming("Detail Image Resize:");
    return scaled;
  };
  std::weak_ptr<PigmoraEditViewController> weak = std::static_pointer_cast<PigmoraEditViewController>(shared_from_this());
  auto finish = [weak, shouldRender](const tk::ImagePtr& scaled) {
    if (auto self = weak.lock()) {
      self->finishDetailResize(scaled, shouldRender);
    } else {
      ApplicationUtility::endIgnoringInteractionEvents();
    }
  };
  if (!async) {
    finish(resize());
    return;
  }
  if (CameraGraphicsView* painting = graphicsView()) painting->clearImage();
  GlobalQueue::async([resize, finish] {
    tk::ImagePtr scaled = resize();
    DispatchUtility::performBlockOnMainThreadRunLoop([finish, scaled] { finish(scaled); });
  });
}

void PigmoraEditViewController::finishDetailResize(const tk::ImagePtr& scaled, bool shouldRender) {
  if (scaled != nullptr) {
    if (m_content->hasAssociatedVideoAsset()) scaled->setAssociatedValue(m_content->associatedVideoAsset());
    if (m_content->hasAssociatedLivePhoto()) scaled->setAssociatedValue(m_content->associatedLivePhoto());
    auto work = [this, scaled, shouldRender] {
      const bool fromSnap = m_content->imageFromSnap();
      m_content->setImage(scaled, m_content->fullResolutionImageSize(), false, m_content->imageMetadata(),
                          m_content->imageName(), m_content->imageData());
      m_content->setImageFromSnap(fromSnap);
      m_content->restorePreviewSizedImage();
      if (shouldRender) {
        if (CameraGraphicsView* painting = graphicsView()) painting->drawViewAndUseCachedTexture(false);
      }
      m_content->clearImageCache();
    };
    if (ContentView* content = m_content->contentView())
      content->maintainContentViewZoomAndPositionWithBlock(work);
    else
      work();
  }
  detailLevelChanged();
  ApplicationUtility::endIgnoringInteractionEvents();
}

void PigmoraEditViewController::detailLevelChanged() {
  if (m_signature == nullptr) return;
  m_signature->setShouldResetSignature(false);
  m_signature->refreshSignatureView(true);
  m_signature->setShouldResetSignature(true);
}

// --- Undo states ---

unsigned PigmoraEditViewController::selectedIndex(EditType editType) const {
  return m_toolbar ? m_toolbar->selectedIndex(editType) : 0;
}
unsigned PigmoraEditViewController::selectedAssociatedIndex(EditType editType) const {
  return m_toolbar ? m_toolbar->selectedAssociatedIndex(editType) : 0;
}
std::vector<EditStateHost::SelectionItem> PigmoraEditViewController::fullList(EditType editType) const {
  return m_toolbar ? m_toolbar->fullList(editType) : std::vector<SelectionItem>();
}
std::vector<EditStateHost::SelectionItem> PigmoraEditViewController::favoritesList(EditType editType) const {
  return m_toolbar ? m_toolbar->favoritesList(editType) : std::vector<SelectionItem>();
}
std::string PigmoraEditViewController::selectionText(unsigned index, EditType editType) const {
  return m_toolbar ? m_toolbar->selectionText(index, editType) : std::string();
}
void PigmoraEditViewController::selectIndex(unsigned index, EditType editType) {
  if (m_toolbar) m_toolbar->selectIndex(index, editType);
}
float PigmoraEditViewController::scrollViewPosition(EditType editType) const {
  return m_toolbar ? m_toolbar->scrollViewPosition(editType) : 0.0f;
}
void PigmoraEditViewController::setScrollViewPosition(float position, EditType editType) {
  if (m_toolbar) m_toolbar->setScrollViewPosition(position, editType);
}
void PigmoraEditViewController::applyScrollViewPosition(EditType editType, bool animated) {
  if (m_toolbar) m_toolbar->applyScrollViewPosition(editType, animated);
}

double PigmoraEditViewController::adjustmentValue(StateAdjustment adjustment) const {
  return m_presets ? m_presets->adjustmentValue(adjustment) : 0.0;
}
std::function<double()> PigmoraEditViewController::renderQueueAdjustmentReader(StateAdjustment adjustment) const {
  return m_presets ? m_presets->renderQueueAdjustmentReader(adjustment) : std::function<double()>();
}
void PigmoraEditViewController::setAdjustmentValue(StateAdjustment adjustment, double value) {
  if (m_presets) m_presets->setAdjustmentValue(adjustment, value);
}
EditStateHost::RedrawAttributes PigmoraEditViewController::redrawAttributes(StateAdjustment adjustment) const {
  return m_presets ? m_presets->redrawAttributes(adjustment) : RedrawAttributes{};
}

double PigmoraEditViewController::detailLevel() const { return AppConstants::detailLevel(); }
// The dial shows the level without telling its block, which would record another change; a level picked
// on the dial itself is left to the spring that already carries the dot there.
void PigmoraEditViewController::setDetailControlLevel(unsigned level) {
  if (!m_detailViewController) return;
  const StyleDetailViewPtr& arc = m_detailViewController->styleDetailView();
  if (arc && arc->selectedLevel() == static_cast<long>(level)) return;
  m_detailViewController->setDetailViewLevel(static_cast<long>(level), false);
}
bool PigmoraEditViewController::isEditingScreenShown() const {
  return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}
void PigmoraEditViewController::changeDetailLevel(unsigned level, bool render) { setDetailLevelForImage(level, true, render); }
void PigmoraEditViewController::setDetailLevelDirectly(unsigned level) {
  AppConstants::setDetailLevel(level);
  setDetailControlLevel(level);
  if (CameraGraphicsView* painting = graphicsView()) painting->setImageScale(AppConstants::scaleForDetailLevel(level));
}

void PigmoraEditViewController::runOnRenderQueueAndWait(const std::function<void()>& block) {
  QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(block);
}
// The block itself draws as its flags say; the painting view runs it after the frame in flight.
void PigmoraEditViewController::queueRenderBlock(const std::function<void()>& block, unsigned /*flags*/) {
  CameraGraphicsView* painting = graphicsView();
  if (painting == nullptr) {
    if (block) block();
    return;
  }
  painting->applyRenderBlock(block, true);
}
void PigmoraEditViewController::drawView(bool useCachedTexture, bool fineLayer) {
  if (CameraGraphicsView* painting = graphicsView()) painting->drawViewAndUseCachedTexture(useCachedTexture, fineLayer);
}
std::vector<std::string> PigmoraEditViewController::favoriteStyleNames() const {
  std::vector<std::string> names;
  if (m_toolbar == nullptr) return names;
  // Position 0 is the block's heading.
  const std::vector<SelectionItem> favorites = m_toolbar->favoritesList(EditType::Brush);
  for (std::size_t i = 1; i < favorites.size(); ++i) names.push_back(favorites[i].text);
  return names;
}

std::optional<PictureCrop> PigmoraEditViewController::pictureCrop() const {
  return m_cropKeeper ? m_cropKeeper->pictureCrop() : std::nullopt;
}

void PigmoraEditViewController::showPictureCrop(const std::optional<PictureCrop>& crop) {
  if (m_cropKeeper) m_cropKeeper->showPictureCrop(crop);
}
