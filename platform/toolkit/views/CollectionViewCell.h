#pragma once

// A cell of a collection view. Main thread.
//
// Layers of a cell, back to front: the background view (optional), the selected background view
// (optional; shown only while the cell is selected or highlighted), the content view (always there,
// over the whole bounds, resizing with the cell), then anything a subclass adds to the cell itself.
// Subclasses put their content into contentView.
//
// The collection view sets highlighted while a touch is down on the cell and selected as its selection
// says; subclasses that show these states override the setters and call the base.

#include <memory>

#include "platform/toolkit/views/CollectionReusableView.h"

namespace tk {

class CollectionViewCell;
using CollectionViewCellPtr = std::shared_ptr<CollectionViewCell>;

class CollectionViewCell : public CollectionReusableView {
public:
  explicit CollectionViewCell(const Rect& frame = Rect());
  ~CollectionViewCell() override;
  static CollectionViewCellPtr make(const Rect& frame = Rect());

  View& contentView() const { return *m_contentView; }
  const ViewPtr& contentViewPtr() const { return m_contentView; }

  // Both fill the cell's bounds and resize with it; null removes them.
  const ViewPtr& backgroundView() const { return m_backgroundView; }
  void setBackgroundView(ViewPtr view);
  const ViewPtr& selectedBackgroundView() const { return m_selectedBackgroundView; }
  void setSelectedBackgroundView(ViewPtr view);

  bool isSelected() const { return m_selected; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return m_highlighted; }
  virtual void setHighlighted(bool highlighted);

private:
  void placeBackground(const ViewPtr& view, std::size_t index);
  void updateSelectedBackground();

  ViewPtr m_contentView;
  ViewPtr m_backgroundView;
  ViewPtr m_selectedBackgroundView;
  bool m_selected = false;
  bool m_highlighted = false;
};

}  // namespace tk
