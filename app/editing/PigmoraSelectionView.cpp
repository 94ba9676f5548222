#include "app/editing/PigmoraSelectionView.h"

#include "app/editing/PigmoraSelectionDisplayView.h"

PigmoraSelectionView::PigmoraSelectionView(ImageBlock image, const std::string& text, bool selected)
    : m_selected(selected), m_text(std::make_shared<const std::string>(text)) {
  // The text is in place before the heading test strips it, so exactly one "~" goes.
  const bool heading = selectionIsSeparator(text);
  m_image = heading ? ImageBlock() : std::move(image);
  setSeparator(heading);
}

PigmoraSelectionView::~PigmoraSelectionView() = default;

PigmoraSelectionViewPtr PigmoraSelectionView::selectionViewWithImage(ImageBlock image, const std::string& text,
                                                                   bool selected) {
  return std::make_shared<PigmoraSelectionView>(std::move(image), text, selected);
}

bool PigmoraSelectionView::selectionIsSeparator(const std::string& text) {
  return !text.empty() && text.front() == kSeparatorPrefix;
}

void PigmoraSelectionView::setText(const std::string& text) { m_text = std::make_shared<const std::string>(text); }

void PigmoraSelectionView::setSeparator(bool separator) {
  m_separator = separator;
  if (!separator) return;
  setText(m_text->size() < 2 ? std::string() : m_text->substr(1));
}

void PigmoraSelectionView::setImage(ImageBlock image) {
  m_image = std::move(image);
  if (m_displayView != nullptr) m_displayView->setImage(m_image);
}

void PigmoraSelectionView::setIndicatorViewType(std::int32_t type) {
  m_indicatorViewType = type;
  if (m_displayView != nullptr) m_displayView->setIndicatorViewType(type);
}

void PigmoraSelectionView::setSelected(bool selected) { setSelected(selected, true); }

void PigmoraSelectionView::setSelected(bool selected, bool update) {
  m_selected = selected;
  if (update && m_displayView != nullptr) m_displayView->setSelected(m_selected);
  if (m_selected && m_selectionBlock) {
    // The closure may replace or clear itself (the "new" badge does): run a copy.
    const SelectionBlock block = m_selectionBlock;
    block(*this);
  }
}

void PigmoraSelectionView::selectionWillSelect(const std::function<void()>& action) {
  if (action) action();
}
