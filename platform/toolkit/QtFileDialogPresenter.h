#pragma once

// The file dialog presenter of the application: a window-modal QFileDialog over the key window's host,
// opened without blocking; the types become its name filter. Main thread.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "platform/toolkit/FileDialogPresenter.h"

class QFileDialog;

namespace tk {

class QtFileDialogPresenter : public FileDialogPresenter {
public:
  void openFiles(const OpenRequest& request, Chosen chosen) override;
  void saveFile(const SaveRequest& request, Chosen chosen) override;

  // The name filter for types: "Files (*.jpg *.png)"; empty for any file.
  static QString nameFilter(const std::vector<std::string>& types);
  // The dialog last opened (while it exists), for tests.
  QFileDialog* lastDialog() const;

private:
  void show(QFileDialog* dialog, Chosen chosen);
};

}  // namespace tk
