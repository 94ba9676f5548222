#include "platform/toolkit/testsupport/ToolkitTest.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/UserDefaults.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

namespace tk::testing {

namespace {

class ToolkitEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // Tests never need a display, whatever the machine has.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tkTests";
    static char* argv[] = {name, nullptr};
    // Settings, caches and data of tests go to folders of this test process, never the user's own and
    // never shared with another test program running beside it (the test shards run in parallel).
    // Mesa keeps its compiled shaders in the user's cache folder: it stays where it was, shared by every
    // test program, so that moving the cache folder below costs no compiling.
    if (getenv("MESA_SHADER_CACHE_DIR") == nullptr) {
      const char* cache = getenv("XDG_CACHE_HOME");
      const QByteArray shaders = (cache != nullptr && *cache != '\0' ? QByteArray(cache)
                                                                      : QDir::homePath().toLocal8Bit() + "/.cache") +
                                 "/mesa_shader_cache";
      setenv("MESA_SHADER_CACHE_DIR", shaders.constData(), 1);
    }
    m_home = std::make_unique<QTemporaryDir>();
    const QByteArray home = m_home->path().toLocal8Bit();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      const QByteArray folder = home + '/' + QByteArray(variable).toLower();
      QDir().mkpath(QString::fromLocal8Bit(folder));
      setenv(variable, folder.constData(), 1);
    }
    m_application = new QApplication(argc, argv);
    UserDefaults::setStandardStore(UserDefaults::makeMemoryStore());
  }
  void TearDown() override {
    Clock::shared().useManualTime(0.0);
    MainQueue::drain();
    delete m_application;
    m_application = nullptr;
    m_home.reset();
  }

private:
  QApplication* m_application = nullptr;
  std::unique_ptr<QTemporaryDir> m_home;
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace

void ToolkitTest::SetUp() {
  Clock::shared().useManualTime(0.0);
  MainQueue::drain();
  View::setAnimationsEnabled(true);
}

void ToolkitTest::TearDown() {
  MainQueue::drain();
  Clock::shared().useManualTime(0.0);
  while (Application::shared().isIgnoringInteractionEvents()) Application::shared().endIgnoringInteractionEvents();
  Application::shared().setKeyWindow(nullptr);
}

QColor pixelAt(const QImage& image, double x, double y) {
  const double scale = image.devicePixelRatio();
  const int px = static_cast<int>(std::floor(x * scale)), py = static_cast<int>(std::floor(y * scale));
  if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) return QColor();
  return QColor::fromRgba(image.pixel(px, py));
}

::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance) {
  const int dr = std::abs(actual.red() - expected.red()), dg = std::abs(actual.green() - expected.green());
  const int db = std::abs(actual.blue() - expected.blue()), da = std::abs(actual.alpha() - expected.alpha());
  if (dr <= tolerance && dg <= tolerance && db <= tolerance && da <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rgba(" << actual.red() << ", " << actual.green() << ", " << actual.blue()
                                       << ", " << actual.alpha() << ") is not within " << tolerance << " of rgba("
                                       << expected.red() << ", " << expected.green() << ", " << expected.blue()
                                       << ", " << expected.alpha() << ")";
}

::testing::AssertionResult showsWholeText(const Label& label) {
  const QString text = QString::fromStdString(label.text()).simplified();
  QString shown;
  for (const std::string& line : label.visibleLines()) {
    const QString part = QString::fromStdString(line).simplified();
    if (!shown.isEmpty() && !shown.endsWith('-') && !part.isEmpty()) shown += ' ';
    shown += part;
  }
  if (shown != text)
    return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" shows as \"" << shown.toStdString()
                                         << "\"";
  const double height = label.textRectForBounds(label.bounds(), 0).height();
  if (height > label.bounds().height() + 0.5)
    return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" is " << height << " high in "
                                         << label.bounds().height();
  return ::testing::AssertionSuccess();
}

bool speaksOfTouch(const std::string& text) {
  static const QStringList kTouchWords = {"tap",   "taps",    "tapping", "swipe",   "swipes",
                                          "swiping", "pinch", "pinches", "pinching", "finger", "fingers"};
  for (const QString& word : QString::fromStdString(text).toLower().split(QRegularExpression("[^a-z]+"), Qt::SkipEmptyParts))
    if (kTouchWords.contains(word)) return true;
  return false;
}

}  // namespace tk::testing
