// DabworkExampleGenerator FOLDER: writes the example projects the welcome screen offers ("Vase Example",
// "Owl Example", "Flowers Example", "Boats Example", each NAME.dabwork) into FOLDER with the program's own
// project writer (Document), from pictures drawn by ExamplePictures, each with its painted preview; and the
// welcome screen's before/after picture (splashBefore.jpg, splashAfter.jpg). Run at build time; the folder
// is installed with the program. Exit status 1, with a line on standard error, when a file cannot be
// written.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <string>

#include "app/Dabwork/ExamplePictures.h"
#include "app/shell/Document.h"
#include "platform/toolkit/values/Image.h"

namespace {

// The painting style each example opens in (its brush selection). The project stores only the style: the
// program reads every other value of the edit state as that style's default.
constexpr double kExampleStyles[] = {1, 3, 2, 4};

QV::Foundation::CImage libraryImage(const QImage& image) {
  return tk::Image::make(image.convertToFormat(QImage::Format_ARGB32))->toCImage();
}

QImage fitted(const QImage& image, int side) {
  return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int fail(const std::string& why) {
  std::fprintf(stderr, "DabworkExampleGenerator: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) return fail("usage: DabworkExampleGenerator FOLDER");
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) return fail("cannot make " + folder.toStdString());

  for (int example = 0; example < int(ExamplePictures::kExampleNames.size()); ++example) {
    const std::string name = ExamplePictures::kExampleNames[std::size_t(example)];
    const QImage scene = ExamplePictures::scene(example);
    const QImage painting = ExamplePictures::painted(scene);
    Document document(folder.toStdString() + "/" + name + Document::kExtension);
    DocumentProject project;
    project.image = libraryImage(scene);
    project.imageName = name;
    project.state = {{"brushEditSelection", kExampleStyles[example]}};
    project.appVersion = DABWORK_VERSION;
    document.project = project;
    const QImage preview = fitted(painting, ProjectPackageLayout::kPreviewSide);
    document.previewImage = libraryImage(preview);
    document.previewThumbnailImage = libraryImage(fitted(preview, ProjectPackageLayout::kThumbnailSide));
    std::string why;
    if (!document.save(&why)) return fail(name + ": " + why);
  }

  // The welcome screen's before/after picture: the harbour, as taken and as painted, in the wide frame of
  // the screen's picture (which shows the lower four fifths).
  const QImage before = ExamplePictures::scene(3).copy(0, 250, ExamplePictures::kSceneWidth, 562);
  const QImage after = ExamplePictures::painted(before);
  if (!before.save(folder + "/splashBefore.jpg", "JPG", 90) || !after.save(folder + "/splashAfter.jpg", "JPG", 90))
    return fail("cannot write the welcome screen's pictures into " + folder.toStdString());
  return 0;
}
