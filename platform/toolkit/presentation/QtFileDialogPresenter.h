#pragma once

// The file dialog presenter of the application: a window-modal QFileDialog over the key window's host,
// opened without blocking; the types become its name filter. When packages are asked for the dialog also
// takes a folder named with one of the types: choosing (or opening) it answers with that folder, choosing
// any other folder goes into it. Main thread.

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/FileDialogPresenter.h"

class QFileDialog;

namespace tk {

class QtFileDialogPresenter : public FileDialogPresenter {
public:
  void openFiles(const OpenRequest& request, Chosen chosen) override;
  void saveFile(const SaveRequest& request, Chosen chosen) override;

  // The name filter for types: "Files (*.jpg *.png)"; empty for any file.
  static QString nameFilter(const std::vector<std::string>& types);
  // Whether path is a folder whose name ends in "." and one of the types.
  static bool isPackage(const QString& path, const std::vector<std::string>& types);
  // The dialog last opened (while it exists), for tests.
  QFileDialog* lastDialog() const;

private:
  // answer: the paths of an accepted dialog (default: its selected files).
  void show(QFileDialog* dialog, Chosen chosen, std::function<QStringList()> answer = {});
};

}  // namespace tk
