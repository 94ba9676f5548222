#pragma once

// The editing screen: the one screen on which a picture is painted. Every imported picture (file, photo
// library, camera, clipboard, drop, opened project) enters the painting through clearAndSetFullSizeImage.
// The screen owns the content controller (GraphicsContentViewController), which owns the painting view;
// it keeps the selected item of each edit type, applies a selection to the renderer through the preset
// factories, and drives rendering, the detail level, the colour analysis that tints the interface and the
// automatic canvas. It is the live editing session the undo states are read from and restored to
// (EditStateHost). One per process; main thread.
//
// Edit types: 0 brush (the style), 1 colour, 2 canvas, 3 signature, 4 adjust; −1 before the first switch.
//
// Rules:
// - A picture whose metadata names this application as its software is not set at once: the screen posts
//   kImageAppImageNotification with the picture and a continuation, and the observer runs the continuation
//   (once) to go on. Without an observer the picture is never set.
// - Render threading is paused, synchronously on the render queue, for the whole of an intake, so that
//   every render request of the intake, the first draw included, has run when the intake returns.
// - Render closures of style, colour and canvas changes go through the painting view, which runs only the
//   latest pending one after the frame in flight.
// - The first selection of a type applies nothing and posts nothing; later changes apply and post.
// - A detail change holds interaction off from its start until its main-thread step ends.
// - The title names the edit type, or the adjustment a gesture changes with its value; a value that
//   differs from its default shows highlighted over the title, and tapping it resets the adjustment.
// - The undo history is the state controller's; the screen decides when a state is recorded: once
//   before and once after each adjustment gesture, so that a gesture is one undo step.
// - Applying the selection of the current edit type sets up the drag on the painting for it: the
//   adjustments layer names the adjustment a drag changes in that type (AdjustmentGestureLayer.h), and
//   with none the canvas gestures are off.

#include <array>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QVariantMap>

#include "app/editing/PigmoraEditAdjustmentsLayer.h"
#include "app/editing/PigmoraEditViewControllerServices.h"
#include "app/shell/EditStateHost.h"
#include "app/shell/EditingNotifications.h"
#include "app/utilities/GlobalQueue.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/values/AttributedString.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/Label.h"

class CameraGraphicsView;
class GraphicsContentViewController;
class PigmoraEditViewController;
class StyleDetailViewController;

class PigmoraEditViewControllerDelegate {
public:
  virtual ~PigmoraEditViewControllerDelegate() = default;
  virtual void pigmoraEditViewControllerViewWillAppear(PigmoraEditViewController& controller, bool animated) = 0;
};

class PigmoraEditViewController : public tk::ViewController,
                                  public EditStateHost,
                                  public PigmoraEditGestureControllerDelegate,
                                  public PigmoraEditAdjustmentsControllerDelegate {
public:
  using Block = std::function<void()>;

  // --- Notifications (default centre, main thread; names and keys in EditingNotifications.h) ---
  static constexpr const char* kWillAppearNotification = EditingNotifications::kWillAppear;
  static constexpr const char* kDidAppearNotification = EditingNotifications::kDidAppear;
  static constexpr const char* kViewLayoutChangedNotification = EditingNotifications::kViewLayoutChanged;
  static constexpr const char* kImageAppImageNotification = EditingNotifications::kImageAppImage;
  static constexpr const char* kImageChangedNotification = EditingNotifications::kImageChanged;
  static constexpr const char* kEditTypeChangedNotification = EditingNotifications::kEditTypeChanged;
  static constexpr const char* kEditTypeAdjustmentChangedNotification = EditingNotifications::kEditTypeAdjustmentChanged;
  static constexpr const char* kAutoCanvasChangedNotification = EditingNotifications::kAutoCanvasChanged;
  static constexpr const char* kSignatureDismissedNotification = EditingNotifications::kSignatureDismissed;
  static constexpr const char* kImageKey = EditingNotifications::kImageKey;
  static constexpr const char* kContinuationKey = EditingNotifications::kContinuationKey;
  static constexpr const char* kEditTypeKey = EditingNotifications::kEditTypeKey;

  static constexpr const char* kProductSoftwarePrefix = "Dabwork";
  static constexpr const char* kResetItemText = "Reset";
  static constexpr double kColorAnalysisSide = 512.0;

  // --- Creation and the shared instance ---
  PigmoraEditViewController();
  ~PigmoraEditViewController() override;
  static std::shared_ptr<PigmoraEditViewController> make();
  // The screen whose view loaded last and that still lives, or null.
  static PigmoraEditViewController* sharedInstance();
  static void setSharedInstance(PigmoraEditViewController* controller);

  // --- Parts around the screen (not owned by anyone else; all optional) ---
  void setSelectionToolbar(std::shared_ptr<PigmoraEditSelectionToolbar> toolbar) { m_toolbar = std::move(toolbar); }
  void setPresets(std::shared_ptr<PigmoraEditPresets> presets) { m_presets = std::move(presets); }
  void setSignatureMode(std::shared_ptr<PigmoraEditSignatureMode> mode) { m_signature = std::move(mode); }
  void setPanningPanel(std::shared_ptr<PigmoraEditPanningPanel> panel) { m_panning = std::move(panel); }
  void setPresenters(std::shared_ptr<PigmoraEditPresenters> presenters) { m_presenters = std::move(presenters); }
  void setAdjustmentsLayer(std::shared_ptr<PigmoraEditAdjustmentsLayer> layer) { m_adjustmentsLayer = std::move(layer); }
  void setPictureCropKeeper(std::shared_ptr<PigmoraEditPictureCrop> keeper) { m_cropKeeper = std::move(keeper); }
  PigmoraEditViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(PigmoraEditViewControllerDelegate* delegate) { m_delegate = delegate; }

  // --- Life cycle (PigmoraEditViewController.cpp) ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  // Stops the movie; when the screen is being removed, drops the painting's temporary textures, the image
  // cache and the full-resolution picture.
  void viewWillDisappearAndMovingFromParentViewController(bool movingFromParent);

  // --- The desktop window ---
  // The window takes over what the screen keeps for the tablet layout: the toolbar panel (the item strip
  // and the row of edit-type buttons) leaves the screen, and the painting's content view fills the whole
  // view at any size. The buttons of Paint, Color, Canvas and Adjust (the signature's stays behind) move,
  // in that order, into a strip of their own that the window puts over its selection lists. Once only;
  // loads the view.
  void useWindowLayout();
  bool usesWindowLayout() const { return m_windowStrip != nullptr; }
  // The window's strip of edit-type buttons; null before useWindowLayout.
  const tk::ViewPtr& windowEditTypeStrip() const { return m_windowStrip; }
  static constexpr double kWindowStripHeight = 40.0;
  static constexpr double kWindowStripFontSize = 11.0;
  // The smallest size the titles shrink to, the room each keeps on both sides, and how far the rules
  // between the tabs stay from the strip's top and bottom.
  static constexpr double kWindowStripMinimumFontSize = 9.0;
  static constexpr double kWindowStripTitlePadding = 4.0;
  static constexpr double kWindowStripRuleInset = 11.0;

  GraphicsContentViewController* graphicsContentViewController() const { return m_content.get(); }
  CameraGraphicsView* graphicsView() const;
  tk::View* toolbarBackgroundView() const { return m_toolbarBackgroundView.get(); }

  // The detail dial over the top right of the painting: made when the view loads (when the detail
  // adjustment is used), its view a frame of 200 by 140 points reaching 34 points above the screen's top
  // and 64 past its right edge, keeping that place as the screen changes size, turned by 5π/4 so that its
  // switch sits 36 points in from the right and its arc opens down and to the left. A level chosen on it
  // is one undo step; the level of an undo, a redo or another control shows on it. Null before the load.
  const std::shared_ptr<StyleDetailViewController>& detailViewController() const { return m_detailViewController; }
  static constexpr double kDetailViewInsetFromRight = 136.0;
  static constexpr double kDetailViewTop = -34.0;
  static constexpr double kDetailViewWidth = 200.0;
  static constexpr double kDetailViewHeight = 140.0;
  static constexpr double kDetailViewAngle = 5.0 * std::numbers::pi / 4.0;
  // The least room the open detail arc keeps from the screen's right and top edges.
  static constexpr double kDetailViewEdgeMargin = 4.0;

  // --- Image intake ---
  void clearAndSetFullSizeImage(const tk::ImagePtr& image, const std::string& imageName, const QByteArray& imageData,
                                const QVariantMap& metadata, bool animated = true, Block completion = {});
  // Sets a picture without the colour analysis, the pause and the cover of the intake.
  void setImage(const tk::ImagePtr& image, const tk::Size& imageSize, bool fromSnap, bool promptToDiscard,
                const QVariantMap& metadata = {}, const std::string& imageName = {}, const QByteArray& imageData = {});
  // While set, a picture taken in is the same work shown another way (a crop applied, undone or redone):
  // the undo history is not reset for it, whatever the settings say.
  void setPictureChangeKeepsHistory(bool keeps) { m_pictureChangeKeepsHistory = keeps; }
  // Marks the picture as changed and announces it.
  void imageChanged();
  bool hasImageChanged() const { return m_imageChanged; }
  bool shouldPromptToDiscard() const { return m_shouldPromptToDiscard; }
  void setShouldPromptToDiscard(bool prompt) { m_shouldPromptToDiscard = prompt; }

  // --- Edit types and selections ---
  EditType editType() const { return m_editType; }
  EditType lastEditType() const { return m_lastEditType; }
  bool editTypeChangePending() const { return m_editTypeChangePending; }
  void setEditType(EditType editType);
  // The text of the selected item of types 0, 1, 2 and 4; empty until the first selection of the type.
  std::optional<std::string> editSelection(EditType editType) const;
  // The toolbar's report of a selection: the slot of the type takes the item, then the selection is applied.
  void editSelectionViewChanged(const std::string& itemText, EditType editType, bool adjustmentChanged, bool shouldRender);
  // Asked before an item is selected; false for the "Reset" item, which resets instead.
  bool editSelectionViewWillChange(const std::string& itemText);
  void setAdjustmentForEditType(EditType editType, bool adjustmentChanged, bool shouldRender);
  void resetAdjustments();
  // True when the automatic canvas is selected and was applied.
  bool updateAutoCanvas();
  const std::string& autoCanvasName() const { return m_autoCanvasName; }
  // Accepted and not kept.
  void setShouldResetAdjustments(bool) {}

  // --- Detail level ---
  void setDetailLevelForImage(unsigned level, bool async, bool shouldRender);
  void detailLevelChanged();

  // --- Colour analysis and the toolbar ---
  void updateColorAnalysis();
  void colorAnalysisChanged();
  void setTintColorForSelectionViews();
  // Null above type 4.
  std::optional<tk::Color> colorForEditType(EditType editType) const;
  tk::Button* buttonForEditType(EditType editType) const;
  void setToolbarButtonSelected(tk::Button* button);
  void toolbarBrushButtonTouched();
  void toolbarColorButtonTouched();
  void toolbarCanvasButtonTouched();
  void toolbarSignatureButtonTouched();
  void toolbarAdjustmentsButtonTouched();

  // --- Undo states (EditStateHost) ---
  unsigned selectedIndex(EditType editType) const override;
  unsigned selectedAssociatedIndex(EditType editType) const override;
  std::vector<SelectionItem> fullList(EditType editType) const override;
  std::vector<SelectionItem> favoritesList(EditType editType) const override;
  std::string selectionText(unsigned index, EditType editType) const override;
  void selectIndex(unsigned index, EditType editType) override;
  EditType currentEditType() const override { return m_editType; }
  float scrollViewPosition(EditType editType) const override;
  void setScrollViewPosition(float position, EditType editType) override;
  void applyScrollViewPosition(EditType editType, bool animated) override;
  double adjustmentValue(StateAdjustment adjustment) const override;
  std::function<double()> renderQueueAdjustmentReader(StateAdjustment adjustment) const override;
  void setAdjustmentValue(StateAdjustment adjustment, double value) override;
  RedrawAttributes redrawAttributes(StateAdjustment adjustment) const override;
  double detailLevel() const override;
  void setDetailControlLevel(unsigned level) override;
  bool isEditingScreenShown() const override;
  void changeDetailLevel(unsigned level, bool render) override;
  void setDetailLevelDirectly(unsigned level) override;
  void runOnRenderQueueAndWait(const std::function<void()>& block) override;
  void queueRenderBlock(const std::function<void()>& block, unsigned flags) override;
  void drawView(bool useCachedTexture, bool fineLayer) override;
  std::vector<std::string> favoriteStyleNames() const override;
  // Through the crop keeper; none without one.
  std::optional<PictureCrop> pictureCrop() const override;
  void showPictureCrop(const std::optional<PictureCrop>& crop) override;

  // --- Navigation bar (PigmoraEditViewControllerTitle.cpp) ---
  // The share item on the right; with shake-to-undo off, the undo button on the left beside the back
  // button and the redo button on the right beside share. Made once, on the first appearance.
  void setUpNavigationBarItems();
  tk::Button* navigationBarUndoButton() const { return m_undoButton.get(); }
  tk::Button* navigationBarRedoButton() const { return m_redoButton.get(); }
  const tk::BarButtonItemPtr& shareBarButtonItem() const { return m_shareItem; }
  void shareButtonTouched();
  // Hands the painting (signature included) and the picture's metadata to the share screen.
  void presentShareViewController();

  // --- Title (PigmoraEditViewControllerTitle.cpp) ---
  using tk::ViewController::setTitle;
  // The title for the current adjustment's value, animated while a gesture changes it.
  void updateTitle();
  // "name value" while the adjustments controller has an adjustment, else the edit type's title.
  std::string adjustmentTitleForAdjustmentValueString(const std::string& valueString) const;
  // The screen's title and the title view, then the overlay.
  void setTitle(const std::string& title, bool animated);
  // The name part (before the first "+") and the value part (from it) in the highlight colour when
  // asked, else in the bar's title colour; a title without "+" comes back unstyled.
  static tk::AttributedString attributedTitleForTitle(const std::string& title, bool nameColored = false,
                                                      bool valueColored = false);
  static tk::LabelPtr titleViewLabel();
  // The overlay (tag 1 in the title view) shows the value highlighted while it differs from the default.
  void updateAdjustmentTitleOverlay(bool animated);
  // The title view and its overlay, once made (null before).
  tk::Label* titleView();
  tk::Label* titleOverlay();
  // The overlay's button: the current adjustment back to its default, as one undo step.
  void adjustmentTitleReset();
  // Process-wide: the title at the last draw a gesture made.
  static const std::optional<std::string>& lastDrawnTitle();
  static void resetLastDrawnTitleForTesting();

  // --- Undo, redo and reset (PigmoraEditViewControllerTitle.cpp) ---
  void undoTouched();
  void redoTouched();
  // A long press (sender) acts only as it begins; null comes from the shake menu. Asks, then returns to
  // the first state.
  void undoResetTouched(tk::GestureRecognizer* sender);
  // One turn of the button, backwards for undo, forwards for redo (reverse).
  static void animateUndoRedoButton(tk::Button* button, bool reverse);
  bool canBecomeFirstResponder() const override;
  // The shake menu, with shake-to-undo on.
  void motionEnded(tk::EventSubtype motion, const tk::Event& event) override;

  // --- Canvas gestures and adjustment changes (PigmoraEditViewControllerGestures.cpp) ---
  // Made by the adjustments layer on first use; null without one.
  PigmoraEditGestureController* gestureController();
  PigmoraEditAdjustmentsController* adjustmentController();
  PigmoraEditAdjustmentsViewController* adjustmentViewController();
  void gestureControllerGestureWillBegin(PigmoraEditGestureController& controller, const tk::Point& point) override;
  void gestureControllerGestureValueChanged(PigmoraEditGestureController& controller, const tk::Point& point,
                                            const tk::Point& velocity) override;
  void gestureControllerGestureWillFinish(PigmoraEditGestureController& controller, const tk::Point& point,
                                          const tk::Point& velocity) override;
  void adjustmentsControllerAdjustmentValueChanged(PigmoraEditAdjustmentsController& controller, double value) override;
  void adjustmentsControllerAdjustmentChanged(PigmoraEditAdjustmentsController& controller,
                                              PigmoraEditAdjustment* adjustment) override;
  void adjustmentsControllerGestureWillBegin(PigmoraEditAdjustmentsController& controller,
                                             const tk::Point& point) override;
  void adjustmentsControllerGestureValueChanged(PigmoraEditAdjustmentsController& controller, const tk::Point& point,
                                                const tk::Point& velocity) override;
  void adjustmentsControllerGestureWillFinish(PigmoraEditAdjustmentsController& controller, const tk::Point& point,
                                              const tk::Point& velocity) override;

private:
  static int slotIndex(EditType editType);
  void continueIntake(const tk::ImagePtr& image, const std::string& imageName, const QByteArray& imageData,
                      const QVariantMap& metadata, bool animated, const Block& completion);
  void setImageStep(const tk::ImagePtr& image, const std::string& imageName, const QByteArray& imageData,
                    const QVariantMap& metadata, const Block& completion);
  // The new picture's colour-analysis copy, made on a worker while the cover fades in, and what takes it:
  // the interface's colours and the colours made of the photo's own are analysed from it.
  GlobalQueueTask<tk::ImagePtr> m_colorAnalysisCopy;
  void analyseColorAnalysisCopy();
  // The edit type's drag on the painting (the adjustments layer's word on which adjustment it changes),
  // or the canvas gestures off when the type has none.
  void updateCanvasGestures();
  void switchOffCanvasGestures();
  void finishDetailResize(const tk::ImagePtr& scaled, bool shouldRender);
  void buildToolbar();
  void buildDetailViewController();
  // Draws for a gesture when the shown title (which carries the value) changed since the last such draw.
  void drawIfTitleChanged(const PigmoraEditAdjustmentViewAttributes& attributes);
  PigmoraEditAdjustmentViewAttributes currentAdjustmentViewAttributes();
  static void setLastDrawnTitle(const std::string& title);
  // The bar and its buttons take the highlight colour.
  void tintNavigationBar(bool animated);
  void showShakeMenu();

  std::shared_ptr<GraphicsContentViewController> m_content;
  std::shared_ptr<PigmoraEditSelectionToolbar> m_toolbar;
  std::shared_ptr<PigmoraEditPresets> m_presets;
  std::shared_ptr<PigmoraEditSignatureMode> m_signature;
  std::shared_ptr<PigmoraEditPanningPanel> m_panning;
  std::shared_ptr<PigmoraEditPresenters> m_presenters;
  std::shared_ptr<PigmoraEditAdjustmentsLayer> m_adjustmentsLayer;
  std::shared_ptr<PigmoraEditPictureCrop> m_cropKeeper;
  std::shared_ptr<PigmoraEditGestureController> m_gestureController;
  std::shared_ptr<PigmoraEditAdjustmentsController> m_adjustmentController;
  std::shared_ptr<PigmoraEditAdjustmentsViewController> m_adjustmentViewController;
  PigmoraEditViewControllerDelegate* m_delegate = nullptr;

  EditType m_editType = EditType::None;
  EditType m_lastEditType = EditType::None;
  // Types 0, 1, 2 and 4 (slot 3 is the adjust type).
  std::array<std::optional<std::string>, 4> m_selections;
  bool m_shouldPromptToDiscard = false;
  bool m_pictureChangeKeepsHistory = false;
  bool m_imageChanged = false;
  bool m_editTypeChangePending = false;
  bool m_signatureLoaded = false;
  std::string m_autoCanvasName;

  tk::ViewPtr m_toolbarBackgroundView;
  tk::ViewPtr m_windowStrip;
  std::shared_ptr<StyleDetailViewController> m_detailViewController;
  std::array<tk::ButtonPtr, kEditTypeCount> m_toolbarButtons;
  std::array<tk::Color, kEditTypeCount> m_buttonColors;
  tk::NotificationCenter::Token m_colorAnalysisObserver = 0;
  tk::ButtonPtr m_undoButton;
  tk::ButtonPtr m_redoButton;
  tk::BarButtonItemPtr m_shareItem;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
