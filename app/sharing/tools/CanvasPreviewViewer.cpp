// Shows the canvas preview with a picture from a file, to look at it as a user would: in a window, or
// drawn into a PNG file. Not part of the application.
//
//   CanvasPreviewViewer PICTURE [--type N] [--size WIDTHxHEIGHT] [--max INCHES] [--window WIDTHxHEIGHT]
//                       [--png OUT.png] [--at SECONDS] [--product-page PRODUCTS.json]
//
// With --product-page the catalogue is filled from the store's product information in the file and the
// canvas's product page is shown instead, in a navigation controller, on the wall's colour.
//
// The canvas is hung at the given size in inches (or fitted into a square of --max inches, 24 by default),
// as canvas type N (0 by default). With --png the scene is drawn offscreen on the toolkit's manual clock
// --at seconds after the canvas was set (2 by default, when the swing has come to rest) and the program
// ends; otherwise the scene is shown in a window until it is closed.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/sharing/CanvasPreviewViewController.h"
#include "app/sharing/CanvasProductViewController.h"
#include "app/sharing/CanvasShareUtility.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace {

bool ParseSize(const char* text, double& width, double& height) {
  return std::sscanf(text, "%lfx%lf", &width, &height) == 2 && width > 0.0 && height > 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: CanvasPreviewViewer PICTURE [--type N] [--size WxH] [--max INCHES] "
                         "[--window WxH] [--png OUT.png] [--at SECONDS]\n");
    return 2;
  }
  int type = 0;
  double width = 0.0, height = 0.0, maxInches = 24.0, windowWidth = 1024.0, windowHeight = 768.0, at = 2.0;
  std::string png, products;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const char* value = argv[i + 1];
    if (option == "--type") type = std::atoi(value);
    else if (option == "--size") ParseSize(value, width, height);
    else if (option == "--max") maxInches = std::atof(value);
    else if (option == "--window") ParseSize(value, windowWidth, windowHeight);
    else if (option == "--png") png = value;
    else if (option == "--at") at = std::atof(value);
    else if (option == "--product-page") products = value;
  }
  const QImage picture(QString::fromLocal8Bit(argv[1]));
  if (picture.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  tk::Image::addResourceDirectory(std::string(DABWORK_BUILD_RESOURCE_DIR) + "/icons");
  if (!png.empty()) tk::Clock::shared().useManualTime(0.0);
  else tk::MainQueue::attachToQtEventLoop();

  auto window = tk::Window::make(tk::Rect(0.0, 0.0, windowWidth, windowHeight));
  auto preview = CanvasPreviewViewController::make();
  preview->setPreferredContentSize(tk::Size(windowWidth, windowHeight));
  window->setRootViewController(preview);
  window->makeKeyAndVisible();
  const tk::ImagePtr image = tk::Image::make(picture);
  if (width > 0.0) preview->setImage(image, tk::Size(width, height), type);
  else preview->setImageForCanvasMaxSize(image, tk::Size(maxInches, maxInches), type);

  if (!products.empty()) {
    QFile file(QString::fromStdString(products));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", products.c_str());
      return 1;
    }
    CanvasShareUtility& catalogue = CanvasShareUtility::sharedInstance();
    catalogue.setProductInfo(QJsonDocument::fromJson(file.readAll()).object());
    catalogue.setProductType(CanvasShareUtility::productTypeForCanvasType(type));
    auto page = CanvasProductViewController::make();
    page->setCanvasType(preview->canvasType(), preview->canvasSize());
    page->loadViewIfNeeded();
    if (const auto& wall = preview->backgroundWallView()->backgroundColor()) page->view()->setBackgroundColor(*wall);
    window->setRootViewController(tk::NavigationController::make(page));
  }

  if (!png.empty()) {
    tk::Clock::shared().advance(at);
    return window->renderToImage().save(QString::fromStdString(png)) ? 0 : 1;
  }
  tk::WindowHost host(window);
  host.resize(int(windowWidth), int(windowHeight));
  host.setWindowTitle(QStringLiteral("Canvas preview"));
  host.show();
  return application.exec();
}
