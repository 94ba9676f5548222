#pragma once

// The signature editor: the signature pad in a container, a "Sign here" hint that fades once something
// is drawn, and a toolbar of "Clear", "Undo", "Color" and "Done". It keeps the signature's colour, a
// custom one picked in the colour chooser (ColorViewController) or an automatic one that the editing
// screen supplies from the painting's colour analysis, and tells its delegate of every change. The
// editing screen makes one for the whole run and stores and restores the signature through
// signaturePoints / setSignaturePoints. Main thread.
//
// Rules:
// - containsSignature is the editor's own record of whether the pad holds a signature: it turns on at the
//   first stroke, follows the pad after points, an image or image mode are set and after an undo that
//   empties the pad, and turns off on clearing. Points, images and renderings are read through it, so an
//   editor without a signature answers empty values even while the shared stroke renderer holds strokes.
// - signatureColor is the automatic colour while useAutoColor is on, else the custom colour. Changing the
//   colour in use gives it to the pad and tells the delegate; changing the other one only stores it.
// - The toolbar shows only "Done" without a signature; with one, "Clear", "Undo" (unless shaking undoes),
//   "Color" and "Done".
// - A pad whose device cannot be made cannot sign: the hint then reads kNotAvailableText and stays.
// - Operations that need the pad do nothing (or answer empty values) before createSignatureGraphicsView.

#include <memory>
#include <optional>

#include "app/signature/ColorViewController.h"
#include "app/signature/SignatureGraphicsView.h"
#include "app/signature/SignatureStrokes.h"
#include "foundation/CImage.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/Toolbar.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/Label.h"

class PigmoraSignatureView;

class PigmoraSignatureViewDelegate {
public:
  virtual ~PigmoraSignatureViewDelegate() = default;
  virtual void pigmoraSignatureViewWillAppear(PigmoraSignatureView& editor) = 0;
  // A stroke finished, the last stroke was undone, or the signature was cleared.
  virtual void pigmoraSignatureViewDidSign(PigmoraSignatureView& editor) = 0;
  // The colour is the new signatureColor.
  virtual void pigmoraSignatureViewColorDidChange(PigmoraSignatureView& editor, const tk::Color& color) = 0;
  // The user pressed "Done".
  virtual void pigmoraSignatureViewDidDismiss(PigmoraSignatureView& editor) = 0;
};

class PigmoraSignatureView : public tk::ViewController, public SignatureGraphicsViewDelegate {
public:
  static constexpr const char* kSignHereText = "Sign here";
  static constexpr const char* kNotAvailableText = "Signing is not available";
  static constexpr const char* kClearTitle = "Clear";
  static constexpr const char* kUndoTitle = "Undo";
  static constexpr const char* kColorTitle = "Color";
  static constexpr const char* kDoneTitle = "Done";
  static constexpr double kHintFadeDuration = 0.2;
  static constexpr double kToolbarHeight = 44.0;
  static constexpr double kUndoSpace = 20.0;
  // The pad's size (the desktop's signature background, 800 by 206 points).
  static tk::Size padSize();

  PigmoraSignatureView();
  ~PigmoraSignatureView() override;
  static std::shared_ptr<PigmoraSignatureView> make();

  // --- Life cycle ---
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  // The pad centred in its container.
  void layoutViews();
  // Makes the pad once (loading the view first), dark whatever the desktop's appearance.
  void createSignatureGraphicsView();

  PigmoraSignatureViewDelegate* delegate() const { return m_delegate; }
  void setDelegate(PigmoraSignatureViewDelegate* delegate) { m_delegate = delegate; }

  // --- Parts (null before the view loads or the pad is made) ---
  SignatureGraphicsView* graphicsView() const { return m_graphicsView.get(); }
  tk::View* signatureView() const { return m_signatureView.get(); }
  tk::Label* labelView() const { return m_labelView.get(); }
  tk::Toolbar* toolbar() const { return m_toolbar.get(); }
  const tk::BarButtonItemPtr& clearButton() const { return m_clearButton; }
  const tk::BarButtonItemPtr& undoButton() const { return m_undoButton; }
  const tk::BarButtonItemPtr& colorButton() const { return m_colorButton; }
  const tk::BarButtonItemPtr& doneButton() const { return m_doneButton; }
  ColorViewController* colorViewController() const { return m_colorViewController.get(); }

  // --- The signature ---
  bool containsSignature() const { return m_containsSignature; }
  void setContainsSignature(bool contains);
  // With a signature, the pad's; otherwise an empty stroke list.
  StoredSignature signaturePoints() const;
  void setSignaturePoints(const StoredSignature& signature);
  std::optional<QV::Foundation::CImage> signatureImage() const;
  void setSignatureImage(const QV::Foundation::CImage& image);
  bool useSignatureImage() const;
  void setUseSignatureImage(bool use);
  // The pad rendered to an image; null without a signature.
  tk::ImagePtr drawToImage();
  // The pad's, or zeros without one.
  tk::Rect boundingBox() const;
  tk::EdgeInsets edgeInsets() const;

  // --- Toolbar actions ---
  void showOrHideClearButton();
  // Asks before clearing.
  void clearTouched();
  void clearSignature();
  void undoTouched();
  void doneTouched();
  // Shows the colour chooser over everything; a tap outside it takes it away.
  void colorTouched();
  void createColorViewController();

  // --- Colours ---
  tk::Color signatureColor() const { return m_useAutoColor ? m_autoColor : m_customColor; }
  bool useAutoColor() const { return m_useAutoColor; }
  void setUseAutoColor(bool use);
  const tk::Color& autoColor() const { return m_autoColor; }
  void setAutoColor(const tk::Color& color);
  const tk::Color& customColor() const { return m_customColor; }
  void setCustomColor(const tk::Color& color);
  // Whether the user picked the colour (a swatch touched, a colour from the colour panel). Until then the
  // default colour may follow the painting (setDefaultColor); a reset of the colour forgets the pick.
  bool colorPicked() const { return m_colorPicked; }
  void setColorPicked(bool picked) { m_colorPicked = picked; }
  // The default colour, white or black, to contrast with the painting under the signature: only while the
  // user has picked none and the automatic colour is off; its swatch shows selected and the pad takes it.
  // The delegate is not told: the caller is signing with it.
  void setDefaultColor(const tk::Color& color);
  const tk::Color& signatureButtonColor() const { return m_signatureButtonColor; }
  void setSignatureButtonColor(const tk::Color& color);
  // The "Color" title takes the signature colour, lifted so that it reads on the dark toolbar.
  void updateColorButtonColor();
  // Process-wide: whether resetSignatureColor acts (off at start).
  static void setShouldResetSignature(bool reset);
  static bool shouldResetSignature();
  // When the colour analysis changed: an analysis swatch in use goes back to white (select) or loses its
  // selection (not select); white or black stays.
  void resetSignatureColor(bool select);

  // --- SignatureGraphicsViewDelegate ---
  void signatureGraphicsViewGestureWillBegin(SignatureGraphicsView& pad, const tk::Point& point) override;
  void signatureGraphicsViewGestureWillFinish(SignatureGraphicsView& pad, const tk::Point& point) override;

private:
  void tellDidSign();
  void tellColor();

  std::shared_ptr<SignatureGraphicsView> m_graphicsView;
  tk::ViewPtr m_signatureView;
  tk::LabelPtr m_labelView;
  tk::ToolbarPtr m_toolbar;
  tk::BarButtonItemPtr m_clearButton;
  tk::BarButtonItemPtr m_undoButton;
  tk::BarButtonItemPtr m_colorButton;
  tk::BarButtonItemPtr m_doneButton;
  std::shared_ptr<ColorViewController> m_colorViewController;
  PigmoraSignatureViewDelegate* m_delegate = nullptr;

  bool m_containsSignature = false;
  bool m_useAutoColor = false;
  bool m_colorPicked = false;
  // Set while resetSignatureColor selects the first swatch: that is no pick of the user's.
  bool m_resettingColor = false;
  bool m_settingDefaultColor = false;
  tk::Color m_autoColor = tk::Color::whiteColor();
  tk::Color m_customColor = tk::Color::whiteColor();
  tk::Color m_signatureButtonColor = tk::Color::whiteColor();
};
