#pragma once

// The list of the user's saved signatures in the desktop signature side bar: one row per saved signature
// showing its picture, the current one highlighted. The list owns no signature data: its holder renders
// the saved signatures into pictures, hands them over (setSignatureImages) and hears the user's choices
// through closures. Main thread.
//
// Rules:
// - Choosing a row makes it the highlighted row and tells selectBlock with its index.
// - A row is deleted from its delete button (shown only while the pointer is over the row), from its
//   context menu ("Delete") or from the table's own delete editing style. Every one of them asks first:
//   an alert offers "Delete" and "Cancel", and only "Delete" removes the row. The row asked about is
//   remembered by its picture, so a list refilled while the alert shows deletes the right row, or none
//   when that picture has gone.
// - Deleting row d removes its picture and row, keeps the highlighted row on the same signature (one row
//   up when it was below d; the row before when it was d itself, row 0 staying row 0), then tells
//   deleteBlock with d and then changedBlock.
// - A highlighted row past the last row highlights nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/TableViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/input/HoverGestureRecognizer.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/TableViewCell.h"

class SignatureSelectionTableViewCell : public tk::TableViewCell, public tk::ContextMenuInteractionDelegate {
public:
  using DeleteBlock = std::function<void(SignatureSelectionTableViewCell& cell)>;
  static constexpr double kDeleteButtonSide = 20.0;
  static constexpr double kDeleteButtonRelativeX = 0.9;
  static constexpr double kSelectedCornerRadius = 8.0;
  static constexpr const char* kDeleteTitle = "Delete";

  explicit SignatureSelectionTableViewCell(const tk::Rect& frame = tk::Rect(0, 0, 320, 44));
  ~SignatureSelectionTableViewCell() override;

  const tk::ImageViewPtr& signatureImageView() const { return m_signatureImageView; }
  const tk::ButtonPtr& deleteButton() const { return m_deleteButton; }
  const DeleteBlock& deleteBlock() const { return m_deleteBlock; }
  void setDeleteBlock(DeleteBlock block) { m_deleteBlock = std::move(block); }

  void setSignatureImage(const tk::ImagePtr& image);
  // Asks deleteBlock (when set) to delete the cell's row.
  void deleteButtonTouched();
  // The delete button shows while the hover has begun or changed, and hides otherwise.
  void handleHoverGesture(tk::GestureRecognizer& recognizer);

  // A menu with the single action "Delete", which asks deleteBlock like the button.
  tk::ContextMenuConfigurationPtr contextMenuConfigurationForLocation(tk::ContextMenuInteraction& interaction,
                                                                      const tk::Point& location) override;

  void layoutSubviews() override;
  void prepareForReuse() override;

  // The delete button's picture: a filled circle with a cross cut out, drawn as a template.
  static tk::ImagePtr deleteButtonImage();

private:
  tk::ImageViewPtr m_signatureImageView;
  tk::ButtonPtr m_deleteButton;
  tk::HoverGestureRecognizerPtr m_hover;
  tk::ContextMenuInteractionPtr m_contextMenu;
  DeleteBlock m_deleteBlock;
};

class SignatureSelectionTableViewController : public tk::TableViewController {
public:
  static constexpr const char* kCellIdentifier = "kSignatureSelectionTableViewCellIdentifer";
  static constexpr double kRowHeight = 88.0;
  static constexpr const char* kConfirmTitle = "Delete Signature";
  static constexpr const char* kConfirmMessage = "Do you want to delete this saved signature?";
  static constexpr const char* kConfirmDelete = "Delete";
  static constexpr const char* kConfirmCancel = "Cancel";

  using RowBlock = std::function<void(int row)>;
  using ChangedBlock = std::function<void()>;

  explicit SignatureSelectionTableViewController(tk::TableViewStyle style = tk::TableViewStyle::Plain);
  ~SignatureSelectionTableViewController() override;
  static std::shared_ptr<SignatureSelectionTableViewController> make(
      tk::TableViewStyle style = tk::TableViewStyle::Plain);

  const std::vector<tk::ImagePtr>& signatureImages() const { return m_signatureImages; }
  // The pictures in row order; the table reloads when its view is loaded.
  void setSignatureImages(std::vector<tk::ImagePtr> images);
  int selectedIndexPathRow() const { return m_selectedRow; }
  // Highlights the row (a negative row highlights nothing) without telling selectBlock.
  void setSelectedIndexPathRow(int row);

  RowBlock selectBlock;
  RowBlock deleteBlock;
  ChangedBlock changedBlock;

  // Where the highlighted row goes when row deleted is deleted: one up when it was below, the row before
  // when it was the deleted row (row 0 stays), else where it was.
  static int selectedRowAfterDeleting(int selected, int deleted);

  // Asks the user whether to delete the row; "Delete" deletes it. A row outside the list is refused (a
  // log line). The alert shows through the toolkit's alert presenter.
  void confirmDeleteSignatureAtRow(int row);
  // Deletes the row at once (the steps of the rules); a row outside the list is refused (a log line).
  void deleteSignatureAtRow(int row);

  void viewDidLoad() override;

  // --- Table ---
  int numberOfSections(tk::TableView&) override { return 1; }
  int numberOfRowsInSection(tk::TableView&, int section) override;
  tk::TableViewCellPtr cellForRow(tk::TableView& table, const tk::IndexPath& path) override;
  void didSelectRow(tk::TableView& table, const tk::IndexPath& path) override;
  void willDisplayCell(tk::TableView& table, tk::TableViewCell& cell, const tk::IndexPath& path) override;
  void commitEditingStyle(tk::TableView& table, tk::TableViewCellEditingStyle style,
                          const tk::IndexPath& path) override;
  std::optional<double> heightForRow(tk::TableView&, const tk::IndexPath&) override { return kRowHeight; }

private:
  // Shows the highlighted row in the table (or none).
  void showSelectedRow();

  std::vector<tk::ImagePtr> m_signatureImages;
  int m_selectedRow = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
