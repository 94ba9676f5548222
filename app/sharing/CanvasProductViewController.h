#pragma once

// The details page of the print being ordered: the product, its size, its frame and edge (or mat), the
// price of the size, the price of the frame and the total in the store's currency, above a panel about the
// kind of product (canvas, framed print or poster). The ship panel creates it with the canvas type and
// size of the canvas preview, shows it in a navigation controller, and hears from its delegate whether the
// user went back to the product choice ("Product") or asked to order ("Order"). The page itself never
// closes. Main thread.
//
// The prices come from the print-store catalogue's current product (CanvasShareUtility); with none, the
// product, frame, edge and price labels stay empty and the size label still shows the size.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/ScrollView.h"

class CanvasProductViewController;
using CanvasProductViewControllerPtr = std::shared_ptr<CanvasProductViewController>;

class CanvasProductViewControllerDelegate {
public:
  virtual ~CanvasProductViewControllerDelegate() = default;
  // order: false when the user pressed "Product", true when the user pressed "Order".
  virtual void canvasProductViewControllerDidFinish(CanvasProductViewController& controller, bool order) = 0;
};

class CanvasProductViewController : public tk::ViewController {
public:
  static constexpr const char* kTitle = "Details";
  static constexpr const char* kProductButtonTitle = "Product";
  static constexpr const char* kOrderButtonTitle = "Order";
  // The tag of the panels' pictures that take the highlight colour.
  static constexpr int kTintedImageTag = 1;
  // The width of the page's column (the product view and the panels).
  static constexpr double kColumnWidth = 600.0;

  CanvasProductViewController();
  ~CanvasProductViewController() override;
  static CanvasProductViewControllerPtr make();

  // Called before the page is shown.
  void setCanvasType(std::int32_t canvasType, const tk::Size& inches);
  // The panel of the type's product: canvas, framed print or poster.
  tk::View* productInfoViewForCanvasType(std::int32_t canvasType) const;
  // The delegate hears didFinish with false, respectively true.
  void previewButtonTouched();
  void orderButtonTouched();
  // Fills the page from the catalogue's current product (see the .cpp).
  void setProductInfo();

  // --- State ---
  std::int32_t canvasType() const { return m_canvasType; }
  const tk::Size& canvasSize() const { return m_canvasSize; }
  // Not owned: the share screen outlives the page it shows.
  CanvasProductViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(CanvasProductViewControllerDelegate* delegate) { m_delegate = delegate; }

  // --- Views ---
  const tk::LabelPtr& productLabel() const { return m_productLabel; }
  const tk::LabelPtr& sizeLabel() const { return m_sizeLabel; }
  const tk::LabelPtr& frameLabel() const { return m_frameLabel; }
  const tk::LabelPtr& edgeLabel() const { return m_edgeLabel; }
  const tk::LabelPtr& sizeTotalLabel() const { return m_sizeTotalLabel; }
  const tk::LabelPtr& frameTotalLabel() const { return m_frameTotalLabel; }
  const tk::LabelPtr& totalLabel() const { return m_totalLabel; }
  const tk::ScrollViewPtr& scrollView() const { return m_scrollView; }
  const tk::ViewPtr& productView() const { return m_productView; }
  const tk::ViewPtr& productCanvasInfoView() const { return m_productCanvasInfoView; }
  const tk::ViewPtr& productPrintInfoView() const { return m_productPrintInfoView; }
  const tk::ViewPtr& productPosterInfoView() const { return m_productPosterInfoView; }
  // The panel in use, or null before the page was first filled.
  tk::View* productInfoView() const { return m_productInfoView; }

  // --- View controller ---
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

private:
  const tk::ViewPtr& panelPointer(std::int32_t canvasType) const;

  tk::LabelPtr m_productLabel;
  tk::LabelPtr m_sizeLabel;
  tk::LabelPtr m_frameLabel;
  tk::LabelPtr m_edgeLabel;
  tk::LabelPtr m_sizeTotalLabel;
  tk::LabelPtr m_frameTotalLabel;
  tk::LabelPtr m_totalLabel;
  tk::ScrollViewPtr m_scrollView;
  tk::ViewPtr m_productView;
  tk::ViewPtr m_productCanvasInfoView;
  tk::ViewPtr m_productPrintInfoView;
  tk::ViewPtr m_productPosterInfoView;
  tk::View* m_productInfoView = nullptr;
  std::int32_t m_canvasType = 0;
  tk::Size m_canvasSize;
  CanvasProductViewControllerDelegate* m_delegate = nullptr;
};
