// Measures the print store's flow against our fake store on 127.0.0.1, one line per figure (medians):
//
//   print_store_lookup_ms    a product lookup, from the request to the catalogue filled;
//   print_store_order_ms     an order of a painting of the given size: the preview upload, its token, the
//                            print image encoded (on a worker) and uploaded, until the store has it;
//   print_store_print_bytes  the size of the print upload's body.
//
//   DabworkPrintStoreBenchmark [--megapixels N] [--runs N]
//
// The order page loads in an offscreen web view meanwhile, as in the application.

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/sharing/CanvasShareViewControllerWebkit.h"
#include "app/sharing/PrintStoreSettings.h"
#include "app/sharing/WebEngineSetup.h"
#include "app/sharing/testsupport/FakePrintStore.h"
#include "app/utilities/NetworkUtility.h"
#include "bench/BenchmarkClock.h"
#include "bench/BenchmarkCommandLine.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

using namespace benchmark_clock;

constexpr const char* kKey = "benchmark-key";
constexpr const char* kUsage = "[--megapixels N > 0] [--runs N]";

// Hears the flow; counts the lookups and the failures.
class Delegate : public CanvasShareViewControllerDelegate {
public:
  void canvasShareViewControllerDidLoadProductInfo(CanvasShareViewControllerWebkit&, CanvasShareUtility&) override {
    ++lookups;
  }
  void canvasShareViewControllerDidUpdateProductType(CanvasShareViewControllerWebkit&, std::int32_t) override {}
  void canvasShareViewControllerDidUpdateCanvasType(CanvasShareViewControllerWebkit&, std::int32_t) override {}
  void canvasShareViewControllerDidUpdateCanvasSize(CanvasShareViewControllerWebkit&, const tk::Size&) override {}
  void canvasShareViewControllerDidTapDismiss(CanvasShareViewControllerWebkit&, bool) override {}
  void canvasShareViewControllerDidCheckout(CanvasShareViewControllerWebkit&, bool) override {}
  void canvasShareViewControllerDidFailWithError(CanvasShareViewControllerWebkit&, const AppError& error) override {
    std::fprintf(stderr, "the order failed: %s\n", error.localizedDescription.c_str());
    ++failures;
  }
  int lookups = 0;
  int failures = 0;
};

// A painting-like picture: smooth colour with detail, so that JPEG has work to do.
tk::ImagePtr Painting(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = qRgb((x * 255 / width + ((x * y) & 15)) & 255, (y * 255 / height) & 255, ((x ^ y) >> 2) & 255);
  }
  return tk::Image::make(image);
}

}  // namespace

int main(int argc, char** argv) {
  if (benchmark_command_line::AsksForHelp(argc, argv)) {
    benchmark_command_line::PrintUsage(stdout, argv[0], kUsage);
    return 0;
  }
  double megapixels = 12.0;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--megapixels" && i + 1 < argc) megapixels = std::atof(argv[++i]);
    else if (option == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else return benchmark_command_line::UsageError(argv[0], kUsage);
  }
  if (!(megapixels > 0.0)) return benchmark_command_line::UsageError(argv[0], kUsage);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  prepareWebEngineBeforeApplication();
  if (geteuid() == 0) setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
  QApplication application(argc, argv);
  tk::Application::shared().attachToQt();
  tk::MainQueue::attachToQtEventLoop();
  NetworkUtility::setReachabilityForTesting(NetworkUtility::Reachability::Online);

  FakePrintStore store;
  if (!store.start()) {
    std::fprintf(stderr, "the fake print store could not listen on 127.0.0.1\n");
    return 1;
  }
  store.expectKey(kKey);
  // Our fake store speaks plain http on the loopback, which only tests and this benchmark let through.
  PrintStoreSettings::allowLoopbackHttpForTesting(true);
  PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>(store.origin(), kKey));

  const int width = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 * 4.0 / 3.0)));
  const int height = width * 3 / 4;
  const tk::ImagePtr painting = Painting(width, height);
  const tk::ImagePtr preview = Painting(1700, 1275);

  std::vector<double> lookups, orders;
  for (int run = 0; run < runs; ++run) {
    CanvasShareUtility catalogue;
    Delegate delegate;
    auto flow = CanvasShareViewControllerWebkit::make(catalogue);
    flow->setDelegate(&delegate);
    flow->loadViewIfNeeded();

    auto start = Clock::now();
    flow->productInfoForPrintImageSize(tk::Size(width, height));
    benchmark_command_line::WaitFor("the product lookup", [&] { return delegate.lookups > 0; },
                                    tk::MainQueue::spinUntil);
    lookups.push_back(Milliseconds(start, Clock::now()));

    const int before = store.printUploads();
    start = Clock::now();
    flow->sharePreviewImageForPrintImageSize(preview, tk::Size(width, height));
    flow->sharePrintImage(painting);
    benchmark_command_line::WaitFor("the print upload to reach the store",
                                    [&] { return store.printUploads() > before || delegate.failures > 0; },
                                    tk::MainQueue::spinUntil);
    if (delegate.failures > 0) return 1;
    orders.push_back(Milliseconds(start, Clock::now()));
    flow->setDelegate(nullptr);
  }
  const auto prints = store.requestsTo("/api/push/print");
  std::printf("print_store_lookup_ms %.1f\n", Median(lookups));
  std::printf("print_store_order_ms %.1f\n", Median(orders));
  std::printf("print_store_print_bytes %lld\n", prints.empty() ? 0LL : static_cast<long long>(prints.back().body.size()));
  PrintStoreSettings::install(nullptr);
  return 0;
}
