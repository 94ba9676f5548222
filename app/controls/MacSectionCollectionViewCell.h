#pragma once

// The section-title cell of the desktop side-bar lists (styles, colours and canvases, signatures,
// adjustments, crop): a left-aligned title over the whole cell and, on request, a separator line at
// three quarters of the cell's height, or across its middle when the title is empty. Reuse takes the
// line away. Its font is the font of the other side-bar cells too. Main thread.

#include <memory>
#include <string>

#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/CollectionViewCell.h"
#include "platform/toolkit/views/Label.h"

class MacSectionCollectionViewCell;
using MacSectionCollectionViewCellPtr = std::shared_ptr<MacSectionCollectionViewCell>;

class MacSectionCollectionViewCell : public tk::CollectionViewCell {
public:
  static constexpr double kFontSize = 17.0;

  explicit MacSectionCollectionViewCell(const tk::Rect& frame = tk::Rect());
  static MacSectionCollectionViewCellPtr make(const tk::Rect& frame = tk::Rect());

  // The application's semibold font of 17 points.
  static tk::Font defaultCollectionCellFont();

  const tk::LabelPtr& label() const { return m_label; }
  // The separator, or null while none is shown.
  const tk::ViewPtr& lineView() const { return m_lineView; }
  std::string text() const { return m_label->text(); }
  void setText(const std::string& text);
  bool showLine() const { return m_showLine; }
  void setShowLine(bool show);

  void layoutSubviews() override;
  void prepareForReuse() override;

private:
  tk::LabelPtr m_label;
  tk::ViewPtr m_lineView;
  bool m_showLine = false;
};
