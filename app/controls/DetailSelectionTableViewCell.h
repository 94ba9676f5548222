#pragma once

// A row of the detail-level picker: a picture of the level, aspect fit over the whole row and tinted in
// the label colour, on a clear row whose selection shows as a faint rounded wash. Main thread.

#include <memory>

#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/TableViewCell.h"

class DetailSelectionTableViewCell : public tk::TableViewCell {
public:
  static constexpr double kSelectedAlpha = 0.1;
  static constexpr double kSelectedCornerRadius = 8.0;

  explicit DetailSelectionTableViewCell(const tk::Rect& frame = tk::Rect(0, 0, 320, 44));

  const tk::ImageViewPtr& detailImageView() const { return m_detailImageView; }
  void setDetailImage(tk::ImagePtr image);

private:
  tk::ImageViewPtr m_detailImageView;
};
