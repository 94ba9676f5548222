#pragma once

// A view that a collection view places from its layout's attributes and keeps for reuse: the base of
// cells and of supplementary views (section headers and footers). Main thread.
//
// The collection view makes reusable views through the factories registered under reuse identifiers,
// and puts views that leave the visible part into a queue per identifier; dequeuing takes one from the
// queue (calling prepareForReuse) or makes a new one. Before applyLayoutAttributes the collection view
// has already set the view's centre, size, transform, alpha and hidden from the attributes; subclasses
// that care about more (the index path, custom attributes) override it.

#include <memory>
#include <string>

#include "platform/toolkit/views/CollectionViewLayoutAttributes.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class CollectionReusableView;
using CollectionReusableViewPtr = std::shared_ptr<CollectionReusableView>;

class CollectionReusableView : public View {
public:
  explicit CollectionReusableView(const Rect& frame = Rect());
  ~CollectionReusableView() override;
  static CollectionReusableViewPtr make(const Rect& frame = Rect());

  // The identifier the view was dequeued under; empty for a view made by hand.
  const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

  // Called when the view is taken from the reuse queue, before the data source fills it again.
  // Nothing by default.
  virtual void prepareForReuse();
  // Called after the collection view placed the view from attributes. Nothing by default.
  virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

protected:
  // For views made by hand under an identifier (a table's cells), so that they are queued for reuse.
  void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }

private:
  friend class CollectionView;
  std::string m_reuseIdentifier;
  int m_zIndex = 0;  // of the last attributes applied: the collection view orders its subviews by it
};

}  // namespace tk
