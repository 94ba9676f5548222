#pragma once

// The cell of the photo gallery: one asset's picture filling the cell (an ImageContentView, aspect fill
// until the gallery says otherwise) and the small views laid over it, the decorators, which the gallery
// switches on and off for each item:
// - the selection frame: a clear view over the bounds with a border of 3 points in the assets view's
//   highlight colour (showSelectedView; the gallery drives it, setSelected only passes the state on);
// - the duration strip of a movie (videoDecorator): 20 points high along the picture's bottom edge,
//   shaded from clear to black at 0.7, the duration centred in light 12-point text (the label of tag 1);
// - the play button of the single layout (videoPlayDecorator), a VideoButtonView over the bounds; a tap
//   plays the cell's videoPlayer in a VideoPlayerView over the picture and hides the button until the
//   movie stops; without a player a tap does nothing;
// - the edit badge (editDecorator): a light blurred tag at the top left with the brightness mark and "HDR";
// - the download progress ring (progressDecorator), 40 points, 10 points in from the bottom-right corner
//   of the picture, which fades in over 0.2 s when it is switched on.
// Switching a decorator on that is on, or off that is off, changes nothing. The strip, the play button,
// the badge and the selection frame go into the content view, the ring into the picture's view. For a
// transition showDecoratorsInView moves the badge, the ring and the play button elsewhere for a while.
//
// When the picture is drawn aspect fit and is narrower or lower than the cell, the strip follows the
// picture's edges, not the cell's; the ring always follows the aspect-fit picture. The strip is laid out
// when the picture changes, the ring and the play button on every layout of the cell (which also stops a
// movie playing over the picture).
//
// The movie mark ("videoPreview") at the strip's left belongs to the older look of the strip; the newer
// look, from toolkit version 10 on, shows the duration alone. The desktop reports toolkit version 14
// (tk::DesktopFacts), so useAlternativeVideoDecoratorView answers yes here, asked once per process.
//
// The cell's tag is the gallery's generation number for the asynchronous requests of the item it shows.
// The class also makes the ring that the gallery shows as its large progress overlay
// (progressDecoratorViewOfSize). Main thread.

#include <memory>
#include <optional>
#include <string>

#include "app/controls/CircularProgressView.h"
#include "app/controls/ImageContentView.h"
#include "app/controls/VideoButtonView.h"
#include "app/media/MoviePlayer.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/CollectionViewCell.h"
#include "platform/toolkit/views/View.h"

class PhotoCollectionViewCell;
using PhotoCollectionViewCellPtr = std::shared_ptr<PhotoCollectionViewCell>;

class PhotoCollectionViewCell : public tk::CollectionViewCell {
public:
  // The tag of the duration strip's label.
  static constexpr int kVideoDecoratorLabelTag = 1;

  explicit PhotoCollectionViewCell(const tk::Rect& frame = tk::Rect());
  // Switches every decorator off.
  ~PhotoCollectionViewCell() override;
  static PhotoCollectionViewCellPtr make(const tk::Rect& frame = tk::Rect());

  // --- The picture ---
  const ImageContentViewPtr& imageView() const { return m_imageView; }
  // Shows the image (below the ring, when there is one) and lays the duration strip out again.
  void setImage(tk::ImagePtr image);
  // The movie the play button plays (null: none).
  const MoviePlayerPtr& videoPlayer() const { return m_videoPlayer; }
  void setVideoPlayer(MoviePlayerPtr player) { m_videoPlayer = std::move(player); }

  // --- Selection frame ---
  // Null while not shown.
  const tk::ViewPtr& selectionView() const { return m_selectionView; }
  // True makes the frame when missing and, every time, gives it the highlight colour of now; false
  // removes it.
  void showSelectedView(bool show);
  void setSelected(bool selected) override;

  // --- Decorators (each null while switched off) ---
  const tk::ViewPtr& videoDecorator() const { return m_videoDecorator; }
  const VideoButtonViewPtr& videoPlayDecorator() const { return m_videoPlayDecorator; }
  const tk::ViewPtr& editDecorator() const { return m_editDecorator; }
  const CircularProgressViewPtr& progressDecorator() const { return m_progressDecorator; }

  bool showVideoDecorator() const { return m_videoDecorator != nullptr; }
  void setShowVideoDecorator(bool show);
  // The duration text of the strip; nothing without a strip (the text is not kept for a later one).
  void setShowVideoDecoratorDuration(const std::string& duration);
  bool showVideoPlayDecorator() const { return m_videoPlayDecorator != nullptr; }
  void setShowVideoPlayDecorator(bool show);
  bool showEditDecorator() const { return m_editDecorator != nullptr; }
  void setShowEditDecorator(bool show);
  bool showProgressDecorator() const { return m_progressDecorator != nullptr; }
  // On: a new ring, laid out, at alpha 0 in the picture's view, faded in over 0.2 s. Off: removed.
  void setShowProgressDecorator(bool show);

  // --- The ring's state (passed to the ring, not kept; nothing without a ring) ---
  void setProgressDecoratorProgress(double progress);
  void setProgressDecoratorIndeterminate(bool indeterminate);
  void setProgressDecoratorHidden(bool hidden);
  // There is a ring and it is indeterminate.
  bool indeterminateProgress() const;

  // --- Layout ---
  // The strip along the bottom of the cell, or of the picture when it is drawn aspect fit.
  void layoutVideoDecorator();
  // Stops a movie view that is the picture view's last subview and centres the play button in its
  // superview.
  void layoutVideoPlayDecorator();
  // The ring 10 points in from the bottom-right corner of the aspect-fit picture (of the cell without a
  // picture), keeping its size; left where it is when that rectangle is empty or not finite.
  void layoutProgressDecorator();
  // Moves the badge, the ring and the play button (those that exist, in that order) into view: the cell
  // itself stands for its content view, null takes them out of any view.
  void showDecoratorsInView(tk::View* view);
  void layoutSubviews() override;
  // While its picture flies elsewhere (a gallery transition) the cell is transparent, also through the
  // layout passes of the collection view, which would otherwise give it its layout alpha again; false
  // makes it opaque.
  bool isFlying() const { return m_flying; }
  void setFlying(bool flying);
  void applyLayoutAttributes(const tk::CollectionViewLayoutAttributes& attributes) override;
  // Deselected, not flying, the picture at alpha 1 and without an image, no player, the cell at alpha 1, every
  // decorator off and the selection frame gone.
  void prepareForReuse() override;

  // --- Factories ---
  // A strip of the cell's width at its bottom, resizing with it.
  tk::ViewPtr videoDecoratorView() const;
  // A play button over the cell's bounds whose tap plays the cell's movie.
  VideoButtonViewPtr videoPlayDecoratorView();
  // The strip without the movie mark (see above).
  static bool useAlternativeVideoDecoratorView();
  static tk::ViewPtr editDecoratorView();
  static CircularProgressViewPtr progressDecoratorView();
  static CircularProgressViewPtr progressDecoratorViewOfSize(const tk::Size& size);

  // Tests: makes the strips with (false) or without (true) the movie mark; none asks the version again.
  static void setUseAlternativeVideoDecoratorViewForTesting(std::optional<bool> alternative);

private:
  // Takes a decorator out of its view and forgets it.
  static void removeDecorator(tk::ViewPtr decorator);
  // On: a decorator from make, added to into; off: removed and forgotten; the state it has: nothing.
  // True when it changed.
  template <class DecoratorView, class Make>
  static bool switchDecorator(std::shared_ptr<DecoratorView>& decorator, bool show, tk::View& into, Make make);
  // The tap of the play button: plays the cell's movie over the picture, the button hidden meanwhile.
  void playVideo(const VideoButtonViewPtr& decorator);

  ImageContentViewPtr m_imageView;
  MoviePlayerPtr m_videoPlayer;
  tk::ViewPtr m_selectionView;
  tk::ViewPtr m_videoDecorator;
  VideoButtonViewPtr m_videoPlayDecorator;
  tk::ViewPtr m_editDecorator;
  CircularProgressViewPtr m_progressDecorator;
  bool m_flying = false;
};
