#pragma once

// The cell of the photo-album list: the album's key photo filling the cell (aspect fill, no zoom),
// darkened by a black layer at alpha 0.4 that reaches a point past every edge so that no light seam
// shows at the border, with the album's name and count written over it in light text. The album list
// sets the picture through imageView and the texts through textDisplayView. Main thread.

#include <memory>

#include "app/controls/ImageContentView.h"
#include "app/controls/TextDisplayView.h"
#include "platform/toolkit/views/CollectionViewCell.h"

class PhotoGroupCollectionViewCell;
using PhotoGroupCollectionViewCellPtr = std::shared_ptr<PhotoGroupCollectionViewCell>;

class PhotoGroupCollectionViewCell : public tk::CollectionViewCell {
public:
  static constexpr double kDimmingAlpha = 0.4;
  // How far the dimming layer reaches past each edge.
  static constexpr double kDimmingOverhang = 1.0;
  // The texts: header and detail sizes (the tablet's, then the phone's), spacing and light-colour alphas.
  static constexpr double kTabletHeaderSize = 22.0, kTabletDetailSize = 14.0;
  static constexpr double kPhoneHeaderSize = 20.0, kPhoneDetailSize = 12.0;
  static constexpr double kTextSpacing = -20.0;
  static constexpr float kHeaderAlpha = 0.575f, kDetailAlpha = 0.475f;

  explicit PhotoGroupCollectionViewCell(const tk::Rect& frame = tk::Rect());
  static PhotoGroupCollectionViewCellPtr make(const tk::Rect& frame = tk::Rect());

  const ImageContentViewPtr& imageView() const { return m_imageView; }
  const tk::ViewPtr& dimmingView() const { return m_dimmingView; }
  const TextDisplayViewPtr& textDisplayView() const { return m_textDisplayView; }

  void prepareForReuse() override;

private:
  ImageContentViewPtr m_imageView;
  tk::ViewPtr m_dimmingView;
  TextDisplayViewPtr m_textDisplayView;
};
