#include "app/controls/ExpandableCollectionViewController.h"

#include <sstream>

#include "app/controls/MacCollectionViewCell.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

ExpandableCollectionViewController::~ExpandableCollectionViewController() {
  if (m_collectionView) {
    m_collectionView->setDataSource(nullptr);
    m_collectionView->setDelegate(nullptr);
  }
}

ExpandableCollectionViewControllerPtr ExpandableCollectionViewController::make() {
  return std::make_shared<ExpandableCollectionViewController>();
}

ExpandableCollectionView* ExpandableCollectionViewController::collectionView() {
  loadViewIfNeeded();
  return m_collectionView.get();
}

void ExpandableCollectionViewController::loadView() {
  auto layout = tk::CollectionViewFlowLayout::make();
  m_collectionView = ExpandableCollectionView::make(
      tk::Rect(0, 0, tk::ViewController::kDefaultViewWidth, tk::ViewController::kDefaultViewHeight), layout);
  setView(m_collectionView);
}

void ExpandableCollectionViewController::viewDidLoad() {
  m_collectionView->registerCellClass<ExpandableCollectionViewCell>(kCellIdentifier);
  m_sections.assign(3, "Section");
  auto* layout = static_cast<tk::CollectionViewFlowLayout*>(m_collectionView->collectionViewLayout().get());
  layout->setItemSize(tk::Size(400, 44));
  layout->setMinimumLineSpacing(4);
  layout->setSectionInset(tk::EdgeInsets());
  m_collectionView->setContentInset(tk::EdgeInsets());
  m_collectionView->setAllowsMultipleExpandedSections(true);
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
}

int ExpandableCollectionViewController::numberOfSections(tk::CollectionView&) {
  return static_cast<int>(m_sections.size());
}

int ExpandableCollectionViewController::numberOfItemsInSection(tk::CollectionView&, int) { return kItemsPerSection; }

tk::CollectionViewCellPtr ExpandableCollectionViewController::cellForItem(tk::CollectionView& view,
                                                                          const tk::IndexPath& path) {
  auto cell = view.dequeueReusableCell(kCellIdentifier, path);
  cell->setBackgroundColor(path.item == 0 ? tk::Color::rgb(1, 0, 0) : tk::Color::clear());
  return cell;
}

void ExpandableCollectionViewController::addSection(const tk::View* sender) {
  if (!sender || !m_collectionView) return;
  const tk::Point origin = sender->convertPoint(sender->bounds().origin, m_collectionView.get());
  const auto path = m_collectionView->indexPathForItemAtPoint(origin);
  if (!path) {
    CLog::Line("ExpandableCollectionViewController::addSection: no item under the sender; no section added");
    return;
  }
  m_sections.emplace_back("Section");
  m_collectionView->insertExpandedSection(false, path->section + 1);
  m_collectionView->reloadData();
}

void ExpandableCollectionViewController::collectionViewDidCollapseItem(ExpandableCollectionView&,
                                                                       const tk::IndexPath& header) {
  std::ostringstream line;
  line << "ExpandableCollectionViewController: collapsed " << header;
  CLog::Line(line.str());
}
