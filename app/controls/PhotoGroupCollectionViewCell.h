#pragma once

// The cell of the photo-album list: the album's key photo filling the cell (aspect fill, no zoom),
// darkened by a black layer at alpha 0.4 that reaches a point past every edge so that no light seam
// shows at the border. The album list sets the picture through imageView. Main thread.

#include <memory>

#include "app/controls/ImageContentView.h"
#include "platform/toolkit/CollectionViewCell.h"

class PhotoGroupCollectionViewCell;
using PhotoGroupCollectionViewCellPtr = std::shared_ptr<PhotoGroupCollectionViewCell>;

class PhotoGroupCollectionViewCell : public tk::CollectionViewCell {
public:
  static constexpr double kDimmingAlpha = 0.4;
  // How far the dimming layer reaches past each edge.
  static constexpr double kDimmingOverhang = 1.0;

  explicit PhotoGroupCollectionViewCell(const tk::Rect& frame = tk::Rect());
  static PhotoGroupCollectionViewCellPtr make(const tk::Rect& frame = tk::Rect());

  const ImageContentViewPtr& imageView() const { return m_imageView; }
  const tk::ViewPtr& dimmingView() const { return m_dimmingView; }

  void prepareForReuse() override;

private:
  ImageContentViewPtr m_imageView;
  tk::ViewPtr m_dimmingView;
};
