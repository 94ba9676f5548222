#pragma once

// A small chooser between an empty wall and a wall with items: a wall picture, a caption and two buttons.
// The choice goes to the selection closure (true for the empty wall, false for the wall with items); a
// choice does not close the chooser, its holder decides. Nothing in the program shows it yet. Main thread.
//
// The layout (loadView) is ours: a rounded panel with the picture above the caption and the two buttons
// side by side beneath. Without a picture of its own the image view shows a drawn wall.

#include <functional>
#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class WallSelectionViewController;
using WallSelectionViewControllerPtr = std::shared_ptr<WallSelectionViewController>;

class WallSelectionViewController : public tk::ViewController {
public:
  static constexpr double kWidth = 360.0;
  static constexpr double kHeight = 330.0;

  WallSelectionViewController();
  ~WallSelectionViewController() override;
  static WallSelectionViewControllerPtr make() { return std::make_shared<WallSelectionViewController>(); }

  void loadView() override;
  void viewDidLoad() override;

  // Tell the closure (when one is set) true and false.
  void emptyWallButtonTouched();
  void wallWithItemsButtonTouched();
  // Do nothing.
  void cancelTouched() {}
  void resetTouched() {}

  const std::function<void(bool emptyWall)>& wallSelectionBlock() const { return m_wallSelectionBlock; }
  void setWallSelectionBlock(std::function<void(bool emptyWall)> block) { m_wallSelectionBlock = std::move(block); }

  const tk::ViewPtr& backgroundView() const { return m_backgroundView; }
  void setBackgroundView(tk::ViewPtr view) { m_backgroundView = std::move(view); }
  const tk::ImageViewPtr& wallImageView() const { return m_wallImageView; }
  void setWallImageView(tk::ImageViewPtr view) { m_wallImageView = std::move(view); }
  const tk::LabelPtr& wallLabel() const { return m_wallLabel; }
  void setWallLabel(tk::LabelPtr label) { m_wallLabel = std::move(label); }
  const tk::ButtonPtr& emptyWallButton() const { return m_emptyWallButton; }
  void setEmptyWallButton(tk::ButtonPtr button) { m_emptyWallButton = std::move(button); }
  const tk::ButtonPtr& wallWithItemsButton() const { return m_wallWithItemsButton; }
  void setWallWithItemsButton(tk::ButtonPtr button) { m_wallWithItemsButton = std::move(button); }

  // The drawn wall the image view shows by default: a plain wall over a floor line.
  static tk::ImagePtr drawnWallImage(double width, double height);

private:
  std::function<void(bool emptyWall)> m_wallSelectionBlock;
  tk::ViewPtr m_backgroundView;
  tk::ImageViewPtr m_wallImageView;
  tk::LabelPtr m_wallLabel;
  tk::ButtonPtr m_emptyWallButton;
  tk::ButtonPtr m_wallWithItemsButton;
};
