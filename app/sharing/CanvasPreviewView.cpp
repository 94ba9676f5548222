#include "app/sharing/CanvasPreviewView.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>

#include "app/utilities/FlexibleSize.h"

namespace {

// The stems of canvas types 0 to 12.
constexpr std::array<const char*, 13> kStems = {
    "canvasPreviewBlackFrame",           "canvasPreviewWhiteFrame",
    "canvasPreviewBlackCanvas",          "canvasPreviewBlackCanvas15",
    "canvasPreviewWhiteCanvas",          "canvasPreviewWhiteCanvas15",
    "canvasPreviewPrintBlackFrame",      "canvasPreviewPrintWhiteFrame",
    "canvasPreviewPrintWoodFrame",       "canvasPreviewPrintBlackFrameMatte",
    "canvasPreviewPrintWhiteFrameMatte", "canvasPreviewPrintWoodFrameMatte",
    "canvasPreviewPoster"};

tk::ImagePtr edgeImage(const std::string& name, const tk::EdgeInsets& caps) {
  const tk::ImagePtr image = tk::Image::named(name);
  return image ? image->resizable(caps) : nullptr;
}

// An edge: its resizable picture is put together once per size into one image at twice the point size,
// which is then drawn whole. Drawn part by part under the canvas's scale and swing, the parts' edges would
// each be smoothed on their own and let the wall show through along the joins.
class EdgeView final : public tk::ImageView {
public:
  using tk::ImageView::ImageView;

  void draw(QPainter& painter, const tk::Rect& rect) override {
    const tk::ImagePtr& picture = image();
    const tk::Size size = bounds().size;
    if (!picture || !picture->isResizable() || size.width <= 0.0 || size.height <= 0.0) {
      tk::ImageView::draw(painter, rect);
      return;
    }
    if (picture != m_composedFrom || size != m_composedSize) {
      QImage composed(int(std::ceil(size.width * kComposeScale)), int(std::ceil(size.height * kComposeScale)),
                      QImage::Format_ARGB32_Premultiplied);
      composed.fill(Qt::transparent);
      QPainter compose(&composed);
      compose.scale(kComposeScale, kComposeScale);
      picture->draw(compose, tk::Rect(0.0, 0.0, size.width, size.height));
      compose.end();
      m_composed = tk::Image::make(composed, kComposeScale);
      m_composedFrom = picture;
      m_composedSize = size;
    }
    m_composed->draw(painter, tk::Rect(0.0, 0.0, size.width, size.height));
  }

private:
  static constexpr double kComposeScale = 2.0;
  tk::ImagePtr m_composed;
  tk::ImagePtr m_composedFrom;
  tk::Size m_composedSize;
};

tk::ImageViewPtr edgeView(const tk::Rect& frame, unsigned autoresizing) {
  tk::ImageViewPtr view = std::make_shared<EdgeView>(frame);
  view->setAutoresizingMask(autoresizing);
  view->setUserInteractionEnabled(false);
  return view;
}

}  // namespace

CanvasPreviewViewPtr CanvasPreviewView::make() { return std::make_shared<CanvasPreviewView>(); }

std::string CanvasPreviewView::stringForCanvasType(std::int32_t canvasType) {
  if (canvasType < 0 || canvasType >= std::int32_t(kStems.size())) return {};
  return kStems[std::size_t(canvasType)];
}

double CanvasPreviewView::zoomFactorForCanvasType(std::int32_t canvasType) {
  return canvasType >= 9 && canvasType <= 11 ? double(0.83f) : 1.0;
}

// The interface's layout: the painting in the middle, the edges around it.
void CanvasPreviewView::loadView() {
  using Mask = tk::AutoresizingMask;
  const double side = kInitialImageSide + 2.0 * (kEdgeBorder - kPaintingUnderEdges);
  auto root = tk::View::make(tk::Rect(0.0, 0.0, side, side));
  root->setBackgroundColor(tk::Color::clear());

  // The painting reaches a little under the edges, so that no gap opens between the two when they are drawn
  // scaled and turned.
  const double inset = kEdgeBorder - kPaintingUnderEdges;
  m_imageView = tk::ImageView::make(tk::Rect(inset, inset, side - 2.0 * inset, side - 2.0 * inset));
  m_imageView->setAutoresizingMask(kFlexibleSize);
  m_imageView->setContentMode(tk::ContentMode::ScaleToFill);
  m_imageView->setClipsToBounds(true);
  root->addSubview(m_imageView);

  m_topView = edgeView(tk::Rect(0.0, 0.0, side, kEdgeBorder), Mask::FlexibleWidth | Mask::FlexibleBottomMargin);
  m_bottomView = edgeView(tk::Rect(0.0, side - kEdgeBorder, side, kEdgeBorder), Mask::FlexibleWidth | Mask::FlexibleTopMargin);
  m_leftView = edgeView(tk::Rect(0.0, 0.0, kEdgeBorder, side), Mask::FlexibleHeight | Mask::FlexibleRightMargin);
  m_rightView = edgeView(tk::Rect(side - kEdgeBorder, 0.0, kEdgeBorder, side), Mask::FlexibleHeight | Mask::FlexibleLeftMargin);
  for (const auto& edge : {m_leftView, m_rightView, m_topView, m_bottomView}) root->addSubview(edge);
  setView(root);
}

void CanvasPreviewView::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  m_size = view()->bounds().size;
  m_imageViewBorderToEdgesSize = view()->bounds().size.width - m_imageView->bounds().size.width;
}

void CanvasPreviewView::setCanvasSize(const tk::Size& inches, std::int32_t canvasType) {
  tk::View& root = *view();
  root.setTransform(tk::AffineTransform::identity());
  root.setFrame(tk::Rect(0.0, 0.0, inches.width * kPixelsToInches + m_imageViewBorderToEdgesSize,
                         inches.height * kPixelsToInches + m_imageViewBorderToEdgesSize));
  m_size = root.bounds().size;
  setImagesForCanvasType(canvasType);
}

void CanvasPreviewView::setImagesForCanvasType(std::int32_t canvasType) {
  const std::string stem = stringForCanvasType(canvasType);
  if (stem.empty()) return;
  const tk::EdgeInsets alongWidth(0.0, kEdgeCapInset, 0.0, kEdgeCapInset);
  const tk::EdgeInsets alongHeight(kEdgeCapInset, 0.0, kEdgeCapInset, 0.0);
  m_topView->setImage(edgeImage(stem + "Top", alongWidth));
  m_bottomView->setImage(edgeImage(stem + "Bottom", alongWidth));
  m_leftView->setImage(edgeImage(stem + "Left", alongHeight));
  m_rightView->setImage(edgeImage(stem + "Right", alongHeight));
}

void CanvasPreviewView::setImage(const tk::ImagePtr& image, const tk::Size& inches, std::int32_t canvasType) {
  setCanvasSize(inches, canvasType);
  m_imageView->setImage(image);
}

void CanvasPreviewView::setImage(const tk::ImagePtr& image, std::int32_t canvasType) {
  const tk::Size points = image ? image->size() : tk::Size();
  setImage(image, tk::Size(points.width / kPixelsToInches, points.height / kPixelsToInches), canvasType);
}

void CanvasPreviewView::setView(const tk::ViewPtr& content, const tk::Size& inches, std::int32_t canvasType) {
  setCanvasSize(inches, canvasType);
  if (content) m_imageView->addSubview(content);
}

void CanvasPreviewView::setView(const tk::ViewPtr& content, std::int32_t canvasType) {
  const tk::Size points = content ? content->bounds().size : tk::Size();
  setView(content, tk::Size(points.width / kPixelsToInches, points.height / kPixelsToInches), canvasType);
}

void CanvasPreviewView::clearImage() { m_imageView->setImage(nullptr); }

tk::Size CanvasPreviewView::sizeInInches() {
  const tk::Size points = view()->bounds().size;
  return tk::Size(points.width / kPixelsToInches, points.height / kPixelsToInches);
}
