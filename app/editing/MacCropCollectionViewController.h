#pragma once

// The crop side bar of the desktop window's right column, shown while the crop screen works inside the
// editing screen without its own bars: under the heading "CROP" the Aspect drop-down, the Zoom slider,
// "Rotate 90°", the Rotation Offset slider, and Reset, Cancel and Apply. Main thread.
//
// Rules:
// - The panel keeps no editing state and knows nothing of the crop screen: every control runs one of the
//   twelve callbacks its owner installs (connectCropSideBar installs them for a crop screen), and an unset
//   action callback is skipped.
// - Refresh (on the crop screen's state notification, every slider move, the making of the slider, Reset
//   and Apply rows, and every appearance): Reset is enabled exactly while the picture is cropped, Apply
//   while it is or was cropped (so a crop the picture had can still be taken back); the Zoom slider shows
//   the cube root of the relative zoom (a negative zoom as 0) and the Rotation Offset slider the offset
//   angle mapped from -pi/4...+pi/4 onto 0...1. Moving a slider from code tells no one, so a refresh never
//   feeds back into the crop.
// - The Rotation Offset read-out is the whole degrees of the offset, truncated toward zero, and empty
//   within one degree of none; the Zoom read-out is always empty.
// - Pressing Reset runs its callback, disables Reset and enables Apply exactly when the picture was
//   cropped before.
// - The Aspect control opens the crop screen's menu when the toolkit offers menus as a button's primary
//   action (version 17 or later), else it runs the aspect callback with its button as the anchor.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/editing/MacSideBarCollectionViewController.h"
#include "platform/toolkit/controllers/Menu.h"

class CropScreenControls;

class MacCropCollectionViewController : public MacSideBarCollectionViewController {
public:
  static constexpr const char* kHeadingText = "CROP";

  // The rows, in order.
  enum Item : int {
    AspectItem, ZoomItem, FirstSeparator, RotateItem, RotationOffsetItem, SecondSeparator, ResetItem,
    ThirdSeparator, CancelItem, ApplyItem, LastSeparator,
  };
  static constexpr int kItemCount = 11;
  static constexpr double kZoomDefaultValue = 0.0;
  static constexpr double kRotationOffsetDefaultValue = 0.5;
  // The Aspect button sits this much higher than its cell centres it.
  static constexpr double kAspectButtonLift = 4.0;

  using MenuBlock = std::function<tk::MenuPtr()>;

  MacCropCollectionViewController();
  ~MacCropCollectionViewController() override;
  static std::shared_ptr<MacCropCollectionViewController> make();

  // --- Callbacks ---
  ButtonBlock aspectCropBlock;
  MenuBlock aspectMenuCropBlock;
  ButtonBlock rotateCropBlock;
  ButtonBlock resetCropBlock;
  ButtonBlock cancelCropBlock;
  ButtonBlock applyCropBlock;
  FlagBlock isCroppedBlock;
  FlagBlock wasCroppedBlock;
  // The Zoom slider's value v (the relative zoom is v cubed), and the relative zoom.
  ValueBlock zoomValueChanged;
  ReadBlock cropZoomBlock;
  // The Rotation Offset slider's value v (the angle is v * pi/2 - pi/4), and the angle in radians.
  ValueBlock rotationOffetValueChanged;
  ReadBlock cropRotationOffsetBlock;

  // --- The values shown, as functions ---
  // (rotationOffsetLabel and rotationOffsetSliderValue come with the side bar.)
  static double zoomSliderValue(double relativeZoom);
  // The row's height; nothing for an item beyond the rows.
  static std::optional<double> itemHeight(int item);

  // Whether the Aspect control opens a menu (defaults to the toolkit's answer for version 17).
  bool usesAspectMenu() const { return m_usesAspectMenu; }
  void setUsesAspectMenu(bool uses) { m_usesAspectMenu = uses; }

  // Refreshes the buttons and sliders from the callbacks.
  void cropValueChanged();

  bool cropIsCropped() const { return m_cropIsCropped; }
  bool cropWasCropped() const { return m_cropWasCropped; }
  // The remembered controls (null until the collection view asked for their rows).
  const MacButtonPtr& cropAspectButton() const { return m_cropAspectButton; }
  const MacButtonPtr& cropRotateButton() const { return m_cropRotateButton; }
  const MacButtonPtr& cropResetButton() const { return m_cropResetButton; }
  const MacButtonPtr& cropCancelButton() const { return m_cropCancelButton; }
  const MacButtonPtr& cropApplyButton() const { return m_cropApplyButton; }
  const std::shared_ptr<MacSliderCollectionViewCell>& cropZoomCell() const { return m_cropZoomCell; }
  const std::shared_ptr<MacSliderCollectionViewCell>& cropRotationCell() const { return m_cropRotationCell; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  tk::CollectionViewCellPtr cellForItem(tk::CollectionView& view, const tk::IndexPath& path) override;

protected:
  int itemCount() const override { return kItemCount; }
  std::optional<double> itemHeightForRow(int item) const override { return itemHeight(item); }
  std::string headingText() const override;

private:
  tk::CollectionViewCellPtr sliderCell(tk::CollectionView& view, const tk::IndexPath& path, bool zoom);
  tk::CollectionViewCellPtr buttonCell(tk::CollectionView& view, const tk::IndexPath& path, Item item);
  void sliderMoved(bool zoom, double value);
  void resetTouched(MacButton* button);

  bool m_usesAspectMenu;
  bool m_cropIsCropped = false;
  bool m_cropWasCropped = false;
  MacButtonPtr m_cropAspectButton;
  MacButtonPtr m_cropRotateButton;
  MacButtonPtr m_cropResetButton;
  MacButtonPtr m_cropCancelButton;
  MacButtonPtr m_cropApplyButton;
  std::shared_ptr<MacSliderCollectionViewCell> m_cropZoomCell;
  std::shared_ptr<MacSliderCollectionViewCell> m_cropRotationCell;
};

// Installs the twelve callbacks of the panel for the crop screen (held weakly: once it has gone the panel
// reads "not cropped", zoom 0 and no offset, and its actions do nothing). The zoom slider's value is cubed
// for the crop view and the offset slider's mapped to radians (SideBarValueMapping). Cancel and Apply do
// nothing while the screen animates its presentation; Apply runs behind the "Painting..." cover; after
// either, finished runs (the window puts its side bars back).
void connectCropSideBar(MacCropCollectionViewController& panel, std::weak_ptr<CropScreenControls> screen,
                        std::function<void()> finished = {});

// The window's crop side bar: a panel on the side bars' dark background, connected to the crop screen.
std::shared_ptr<MacCropCollectionViewController> makeWindowCropSideBar(std::weak_ptr<CropScreenControls> screen,
                                                                       std::function<void()> finished = {});
