#pragma once

// The gesture reference: a full-window sheet opened from the home screen's reference button that explains
// in short captions how pictures come in, how the painting controls react to drags and scrolls, how undo
// works and how a painting is saved, shared and shipped. The drawing scrolls; its captions are set from
// translated texts when the view loads, three of them by the interface idiom. Touching the close button,
// or any part of the sheet that no other view takes, calls the dismiss closure (the home screen installs it
// and fades the sheet out). Main thread.
//
// The sheet covers the key window (home_sheet::sheetBounds), the desktop's counterpart of the screen.
// The drawing (loadView) is ours: a title and three panels (the picture, the painting, sharing), each a
// column of name and hint rows, on a clear sheet.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/ScrollView.h"

class ReferenceViewController;
using ReferenceViewControllerPtr = std::shared_ptr<ReferenceViewController>;

class ReferenceViewController : public tk::ViewController {
public:
  // The captions, in the order their texts are set.
  enum Caption : std::size_t {
    DabworkTurnsYourPhotos,
    Image,
    LoadFromAlbum,
    TapToCrop,
    LoadFromCamera,
    Painting,
    PaintingStyle,
    SwipeToAdjustDetail,
    ColorPalette,
    SwipeToAdjustStrength0,
    ThreeDCanvas,
    SwipeToAdjustStrength1,
    Adjustments,
    SwipeToAdjust,
    Signature,
    DragAndPinchToMove,
    ShakeToUndo,
    ShakeToUndoRedoReset,
    OneFingerSwipeTo,
    Sharing,
    SaveYourPainting,
    LoadLaterToShipShare,
    ShareYourPainting,
    ShipYourPainting,
    TapForDetails,
    CaptionCount
  };
  // The untranslated text of a caption (the tablet texts for the three that depend on the idiom).
  static const char* captionKey(Caption caption, bool tablet);

  static constexpr double kTopInsetContentInset = 18.0;
  // The drawing's width (the scroll view is as wide, at most the sheet's width).
  static constexpr double kDrawingWidth = 560.0;

  ReferenceViewController();
  ~ReferenceViewController() override;
  static ReferenceViewControllerPtr make() { return std::make_shared<ReferenceViewController>(); }

  void loadView() override;
  void viewDidLoad() override;

  // Calls the dismiss closure when one is set.
  void dismissTouched();

  const std::function<void()>& dismissBlock() const { return m_dismissBlock; }
  void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }

  const tk::ButtonPtr& dismissButton() const { return m_dismissButton; }
  void setDismissButton(tk::ButtonPtr button) { m_dismissButton = std::move(button); }
  const tk::ScrollViewPtr& scrollView() const { return m_scrollView; }
  void setScrollView(tk::ScrollViewPtr view) { m_scrollView = std::move(view); }
  const tk::ViewPtr& referenceView() const { return m_referenceView; }
  void setReferenceView(tk::ViewPtr view) { m_referenceView = std::move(view); }
  // The clear button beneath everything that dismisses the sheet (made when the view loads).
  const tk::ButtonPtr& backgroundDismissButton() const { return m_backgroundButton; }

  const tk::LabelPtr& caption(Caption which) const { return m_captions[which]; }
  void setCaption(Caption which, tk::LabelPtr label) { m_captions[which] = std::move(label); }
  const tk::LabelPtr& dabworkTurnsYourPhotosLabel() const { return caption(DabworkTurnsYourPhotos); }
  const tk::LabelPtr& imageLabel() const { return caption(Image); }
  const tk::LabelPtr& loadFromAlbumLabel() const { return caption(LoadFromAlbum); }
  const tk::LabelPtr& tapToCropLabel() const { return caption(TapToCrop); }
  const tk::LabelPtr& loadFromCameraLable() const { return caption(LoadFromCamera); }
  const tk::LabelPtr& paintingLabel() const { return caption(Painting); }
  const tk::LabelPtr& paintingStyleLabel() const { return caption(PaintingStyle); }
  const tk::LabelPtr& swipeToAdjustDetailLabel() const { return caption(SwipeToAdjustDetail); }
  const tk::LabelPtr& colorPaletteLabel() const { return caption(ColorPalette); }
  const tk::LabelPtr& swipeToAdjustStrength0Label() const { return caption(SwipeToAdjustStrength0); }
  const tk::LabelPtr& threeDCanvasLabel() const { return caption(ThreeDCanvas); }
  const tk::LabelPtr& swipeToAdjustStrength1Label() const { return caption(SwipeToAdjustStrength1); }
  const tk::LabelPtr& adjustmentsLabel() const { return caption(Adjustments); }
  const tk::LabelPtr& swipeToAdjustLabel() const { return caption(SwipeToAdjust); }
  const tk::LabelPtr& signatureLabel() const { return caption(Signature); }
  const tk::LabelPtr& dragAndPinchToMoveLabel() const { return caption(DragAndPinchToMove); }
  const tk::LabelPtr& shakeToUndoLabel() const { return caption(ShakeToUndo); }
  const tk::LabelPtr& shakeToUndoRedoResetLabel() const { return caption(ShakeToUndoRedoReset); }
  const tk::LabelPtr& oneFingerSwipeToLabel() const { return caption(OneFingerSwipeTo); }
  const tk::LabelPtr& sharingLabel() const { return caption(Sharing); }
  const tk::LabelPtr& saveYourPaintingLabel() const { return caption(SaveYourPainting); }
  const tk::LabelPtr& loadLaterToShipShareLabel() const { return caption(LoadLaterToShipShare); }
  const tk::LabelPtr& shareYourPaintingLabel() const { return caption(ShareYourPainting); }
  const tk::LabelPtr& shipYourPaintingLabel() const { return caption(ShipYourPainting); }
  const tk::LabelPtr& tapForDetailsLabel() const { return caption(TapForDetails); }

  // Step 7 of loading with a given top inset (viewDidLoad passes the device's): with an inset other than
  // 0 the close button moves below it and the drawing starts 18 points lower.
  void applyTopSafeAreaInset(double topInset);

private:
  std::function<void()> m_dismissBlock;
  tk::ButtonPtr m_dismissButton;
  tk::ScrollViewPtr m_scrollView;
  tk::ViewPtr m_referenceView;
  tk::ButtonPtr m_backgroundButton;
  std::array<tk::LabelPtr, CaptionCount> m_captions;
};
