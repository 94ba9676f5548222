#pragma once

// What prints: an image alone on its page, fitted to the page keeping its aspect and centred, the page
// turned to landscape when the image is wider than tall and to portrait otherwise (a square prints in
// portrait), printed on one side. The print panel never blocks: the answer comes back on a later turn of
// the main queue as (completed, error): completed when the job went to the printer; not completed with an
// empty error when the user cancelled; not completed with an error when it could not be printed (no
// image, a printer that refused the job).
//
// The process has one shared presenter, the Qt one (QtPrintPresenter) unless a test replaced it with a
// recording one (testsupport/RecordingPrintPresenter.h). Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

namespace tk {

class PrintPresenter {
public:
  enum class Orientation { Portrait, Landscape };
  struct Request {
    std::string jobName;  // empty: the presenter's own
    ImagePtr image;
    // Where a print to a PDF file is proposed: this folder, the file named after the job ("Lake.jpg"
    // prints to "Lake.pdf"). Empty: the dialog's own proposal.
    std::string fileFolder;
  };
  using Finished = std::function<void(bool completed, const std::string& error)>;

  virtual ~PrintPresenter();

  virtual void printImage(const Request& request, Finished finished) = 0;

  // The page's orientation for an image of this size (upright).
  static Orientation orientationFor(const Size& image);
  // Where an image of this size lies on a page whose printable area is page: the largest rect of the
  // image's aspect inside it, centred. Empty (at the page's origin) for an empty image.
  static Rect imageRectOnPage(const Size& image, const Rect& page);
  // The PDF file a print to a file proposes: in folder, the job's name without its extension (folder
  // separators turned into "_"; "Dabwork" when nothing is left) with ".pdf".
  static std::string pdfFilePath(const std::string& folder, const std::string& jobName);

  static PrintPresenter& shared();
  // Null brings back the Qt presenter. Returns the presenter replaced.
  static std::shared_ptr<PrintPresenter> setShared(std::shared_ptr<PrintPresenter> presenter);
};

}  // namespace tk
