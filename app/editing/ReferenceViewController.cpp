#include "app/editing/ReferenceViewController.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/editing/HomeSheet.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/values/Color.h"

namespace {

using Caption = ReferenceViewController::Caption;

// One line of a panel: a control's name and, beside it, what it answers to.
struct Row {
  std::optional<Caption> name;
  std::optional<Caption> hint;
};

struct Panel {
  Caption heading;
  std::vector<Row> rows;
};

const std::vector<Panel>& drawingPanels() {
  static const std::vector<Panel> panels = {
      {Caption::Image, {{Caption::LoadFromAlbum, Caption::TapToCrop}, {Caption::LoadFromCamera, std::nullopt}}},
      {Caption::Painting,
       {{Caption::PaintingStyle, Caption::SwipeToAdjustDetail},
        {Caption::ColorPalette, Caption::SwipeToAdjustStrength0},
        {Caption::ThreeDCanvas, Caption::SwipeToAdjustStrength1},
        {Caption::Adjustments, Caption::SwipeToAdjust},
        {Caption::Signature, Caption::DragAndPinchToMove},
        {Caption::ShakeToUndo, Caption::ShakeToUndoRedoReset},
        {std::nullopt, Caption::OneFingerSwipeTo}}},
      {Caption::Sharing,
       {{Caption::SaveYourPainting, Caption::LoadLaterToShipShare},
        {Caption::ShareYourPainting, std::nullopt},
        {Caption::ShipYourPainting, Caption::TapForDetails}}},
  };
  return panels;
}

constexpr double kMargin = 20.0;
constexpr double kTitleHeight = 48.0;
constexpr double kBackingAlpha = 0.6;
constexpr double kHeadingHeight = 34.0;
constexpr double kRowHeight = 30.0;
constexpr double kPanelPadding = 14.0;
constexpr double kPanelGap = 16.0;
constexpr double kPanelCornerRadius = 12.0;

tk::LabelPtr makeCaption(const tk::Rect& frame, const tk::Font& font, const tk::Color& color,
                         tk::TextAlignment alignment) {
  auto label = tk::Label::make(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  return label;
}

}  // namespace

const char* ReferenceViewController::captionKey(Caption caption, bool tablet) {
  static constexpr std::array<const char*, CaptionCount> kKeys = {
      "Dabwork turns your photos",
      "Image",
      "Load from Album",
      "Click to Crop",
      "Load from Camera",
      "Painting",
      "Painting Style",
      "Drag to adjust detail",
      "Color Palette",
      "Drag to adjust strength",
      "3D Canvas",
      "Drag to adjust strength",
      "Adjustments",
      "Drag to adjust",
      "Signature",
      "Drag and scroll to move",
      "Shake to Undo",
      "Shake to undo, redo, reset",
      "Drag to",
      "Sharing",
      "Save Your Painting",
      "Load later to ship/share",
      "Share Your Painting",
      "Ship Your Painting",
      "Click for details",
  };
  if (tablet) {
    if (caption == ShakeToUndo) return "Undo, Redo, Reset";
    if (caption == ShakeToUndoRedoReset) return "Click and hold undo";
    if (caption == OneFingerSwipeTo) return "While painting, drag";
  }
  return caption < CaptionCount ? kKeys[caption] : "";
}

ReferenceViewController::ReferenceViewController() = default;
ReferenceViewController::~ReferenceViewController() = default;

void ReferenceViewController::loadView() {
  const tk::Rect screen = home_sheet::sheetBounds();
  setView(tk::View::make(screen));

  const double width = kDrawingWidth;
  const double inner = width - 2.0 * kMargin;
  m_referenceView = tk::View::make();
  // The title sits on a dark band of its own, as the panels do, so that it reads over a bright picture.
  auto titleBacking = tk::View::make(tk::Rect(kMargin, kMargin, inner, kTitleHeight));
  titleBacking->setBackgroundColor(tk::Color::white(0.0, kBackingAlpha));
  titleBacking->layer().setCornerRadius(kPanelCornerRadius);
  m_captions[DabworkTurnsYourPhotos] =
      makeCaption(tk::Rect(0.0, 0.0, inner, kTitleHeight), AppAppearance::defaultFontOfSize(26.0),
                  AppAppearance::defaultForegroundColor(), tk::TextAlignment::Center);
  titleBacking->addSubview(m_captions[DabworkTurnsYourPhotos]);
  m_referenceView->addSubview(titleBacking);

  double y = kMargin + kTitleHeight + kPanelGap;
  const double column = (inner - 2.0 * kPanelPadding) / 2.0;
  for (const Panel& panel : drawingPanels()) {
    const double height = kPanelPadding * 2.0 + kHeadingHeight + kRowHeight * static_cast<double>(panel.rows.size());
    auto backing = tk::View::make(tk::Rect(kMargin, y, inner, height));
    backing->setBackgroundColor(tk::Color::white(0.0, kBackingAlpha));
    backing->layer().setCornerRadius(kPanelCornerRadius);
    m_captions[panel.heading] =
        makeCaption(tk::Rect(kPanelPadding, kPanelPadding, inner - 2.0 * kPanelPadding, kHeadingHeight),
                    AppAppearance::defaultBoldTitleFont(), AppAppearance::defaultHighlightColor(),
                    tk::TextAlignment::Left);
    backing->addSubview(m_captions[panel.heading]);
    double rowY = kPanelPadding + kHeadingHeight;
    for (const Row& row : panel.rows) {
      if (row.name) {
        m_captions[*row.name] = makeCaption(tk::Rect(kPanelPadding, rowY, column, kRowHeight), AppAppearance::defaultFont(),
                                            AppAppearance::defaultForegroundColor(), tk::TextAlignment::Left);
        backing->addSubview(m_captions[*row.name]);
      }
      if (row.hint) {
        m_captions[*row.hint] =
            makeCaption(tk::Rect(kPanelPadding + column, rowY, column, kRowHeight), AppAppearance::defaultSmallFont(),
                        AppAppearance::defaultSecondaryTintColor(), tk::TextAlignment::Right);
        backing->addSubview(m_captions[*row.hint]);
      }
      rowY += kRowHeight;
    }
    m_referenceView->addSubview(backing);
    y += height + kPanelGap;
  }
  m_referenceView->setFrame(tk::Rect(0.0, 0.0, width, y + kMargin - kPanelGap));

  m_scrollView = tk::ScrollView::make(tk::Rect(0.0, 0.0, std::min(width, screen.size.width), screen.size.height));
  view()->addSubview(m_scrollView);

  m_dismissButton = home_sheet::makeCloseButton([this] { dismissTouched(); });
  view()->addSubview(m_dismissButton);
}

void ReferenceViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  const auto& sheet = view();
  home_sheet::spreadSheet(*sheet, m_scrollView.get());
  if (m_referenceView) m_referenceView->setBackgroundColor(tk::Color::clear());
  if (m_scrollView) m_scrollView->setBackgroundColor(tk::Color::clear());

  if (m_scrollView && m_referenceView) {
    m_scrollView->setContentSize(m_referenceView->bounds().size);
    m_scrollView->addSubview(m_referenceView);
  }
  if (m_dismissButton) m_dismissButton->setAlpha(home_sheet::kDimmedButtonAlpha);

  bool tablet = false;
  for (std::size_t index = 0; index < CaptionCount; ++index) {
    const auto which = static_cast<Caption>(index);
    if (which == ShakeToUndo) tablet = DeviceUtility::isIPad();
    if (m_captions[index]) m_captions[index]->setText(home_sheet::localizedText(captionKey(which, tablet)));
  }

  m_backgroundButton = home_sheet::installBackgroundDismissButton(*sheet, [this] { dismissTouched(); });
  applyTopSafeAreaInset(DeviceUtility::safeAreaInsets().top);
}

void ReferenceViewController::applyTopSafeAreaInset(double topInset) {
  if (!m_dismissButton || !home_sheet::moveCloseButtonBelowTopInset(*m_dismissButton, topInset)) return;
  if (!m_scrollView) return;
  m_scrollView->setContentInset(tk::EdgeInsets(kTopInsetContentInset, 0.0, 0.0, 0.0));
  m_scrollView->setContentOffset(tk::Point(0.0, -kTopInsetContentInset));
}

void ReferenceViewController::dismissTouched() {
  if (m_dismissBlock) m_dismissBlock();
}
