#pragma once

// The signature side bar of the desktop window's right column, shown while the user signs the painting:
// under the heading "SIGNATURE" the "New Signature" button, the Rotation Offset slider, Reset, the colour
// chooser under "Color", the "Show Signature" check box and the list of saved signatures. Main thread.
//
// Rules:
// - The panel keeps no signature state: every control runs one of the callbacks its owner installs
//   (SignaturePanelController installs them), and an unset action callback is skipped. The colour chooser
//   and the saved-signature list are views the owner hands over; a hosting row whose view is not set yet
//   stays empty until it is.
// - Refresh (on kStateNotification from anyone, every slider move, every Reset tap, the making of the
//   slider, Reset and check-box rows, and every appearance), in order: Reset is enabled exactly while
//   isTransformedBlock answers yes (unset: no); the slider shows the rotation getter's angle mapped from
//   -pi/4...+pi/4 onto 0...1 (unset: the slider stays); the check box is ticked exactly when the setting
//   signatureShouldShow is. The slider moved from code tells no one; the check box tells its closure
//   only when its state changes.
// - The Rotation Offset read-out is the whole degrees of the angle, truncated toward zero, empty at 0.
// - Row 10 (the saved signatures) is as tall as the panel's view, so the list fills a whole panel height
//   below the other rows and the panel scrolls.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/editing/MacSideBarCollectionViewController.h"

class MacSignatureCollectionViewController : public MacSideBarCollectionViewController {
public:
  static constexpr const char* kCheckboxCellIdentifier = "kMacCheckboxCollectionViewCellIdentifer";
  static constexpr const char* kCellIdentifier = "kMacCollectionViewCellIdentifer";
  static constexpr const char* kHeadingText = "SIGNATURE";
  static constexpr const char* kStateNotification = "kSignatureViewControllerStateNotification";

  // The rows, in order.
  enum Item : int {
    NewSignatureItem, FirstSeparator, RotationOffsetItem, SecondSeparator, ResetItem, ThirdSeparator, ColorLabelItem,
    ColorItem, FourthSeparator, ShowSignatureItem, SelectionItem,
  };
  static constexpr int kItemCount = 11;
  static constexpr double kRotationOffsetDefaultValue = 0.5;
  static constexpr double kColorRowHeight = 200.0;
  // The New Signature button sits this much higher than its cell centres it.
  static constexpr double kNewSignatureButtonLift = 4.0;

  using EnabledBlock = std::function<void(bool enabled)>;

  MacSignatureCollectionViewController();
  ~MacSignatureCollectionViewController() override;
  static std::shared_ptr<MacSignatureCollectionViewController> make();

  // --- Callbacks ---
  ButtonBlock newSignatureBlock;
  // The Rotation Offset slider's value v (the angle is v * pi/2 - pi/4), and the angle in radians.
  ValueBlock rotationOffetValueChanged;
  ReadBlock signatureRotationOffsetBlock;
  FlagBlock isTransformedBlock;
  ButtonBlock resetTransformBlock;
  EnabledBlock signatureEnabledBlock;

  // --- Hosted views ---
  const tk::ViewPtr& signatureColorView() const { return m_signatureColorView; }
  void setSignatureColorView(tk::ViewPtr view);
  const tk::ViewPtr& signatureSelectionView() const { return m_signatureSelectionView; }
  void setSignatureSelectionView(tk::ViewPtr view);

  // --- The values shown, as functions ---
  // (rotationOffsetLabel and rotationOffsetSliderValue come with the side bar.)
  // The row's height (panelHeight: the height of the panel's view); nothing for an item beyond the rows.
  static std::optional<double> itemHeight(int item, double panelHeight);

  // Refreshes the Reset button, the slider and the check box.
  void signatureValueChanged();

  bool signatureIsTransformed() const { return m_signatureIsTransformed; }
  // The remembered controls (null until the collection view asked for their rows).
  const MacButtonPtr& newSignatureButton() const { return m_newSignatureButton; }
  const MacButtonPtr& transformResetButton() const { return m_transformResetButton; }
  const MacCheckboxViewPtr& signatureEnabledCheckbox() const { return m_signatureEnabledCheckbox; }
  const std::shared_ptr<MacSliderCollectionViewCell>& signatureRotationCell() const { return m_signatureRotationCell; }
  const std::shared_ptr<MacCollectionViewCell>& signatureColorCell() const { return m_signatureColorCell; }
  const std::shared_ptr<MacCollectionViewCell>& signatureSelectionCell() const { return m_signatureSelectionCell; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  tk::CollectionViewCellPtr cellForItem(tk::CollectionView& view, const tk::IndexPath& path) override;

protected:
  int itemCount() const override { return kItemCount; }
  std::optional<double> itemHeightForRow(int item) const override;
  std::string headingText() const override;
  void registerCells(tk::CollectionView& view) override;

private:
  tk::CollectionViewCellPtr hostingCell(tk::CollectionView& view, const tk::IndexPath& path, bool color);
  void sliderMoved(double value);
  void resetTouched(MacButton* button);

  bool m_signatureIsTransformed = false;
  tk::ViewPtr m_signatureColorView;
  tk::ViewPtr m_signatureSelectionView;
  MacButtonPtr m_newSignatureButton;
  MacButtonPtr m_transformResetButton;
  MacCheckboxViewPtr m_signatureEnabledCheckbox;
  std::shared_ptr<MacDropDownButtonCollectionViewCell> m_signatureNewCell;
  std::shared_ptr<MacSliderCollectionViewCell> m_signatureRotationCell;
  std::shared_ptr<MacCollectionViewCell> m_signatureColorCell;
  std::shared_ptr<MacCollectionViewCell> m_signatureSelectionCell;
};
