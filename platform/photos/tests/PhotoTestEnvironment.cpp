// The photo library's test program: one Qt core application for the whole run, with the standard
// folders (data, cache, pictures) of the run's own, never the user's.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

class PhotoEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    m_home = std::make_unique<QTemporaryDir>();
    const QByteArray home = m_home->path().toLocal8Bit();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
      const QByteArray folder = home + '/' + QByteArray(variable).toLower();
      QDir().mkpath(QString::fromLocal8Bit(folder));
      setenv(variable, folder.constData(), 1);
    }
    static int argc = 1;
    static char name[] = "photosTests";
    static char* argv[] = {name, nullptr};
    m_application = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override {
    m_application.reset();
    m_home.reset();
  }

private:
  std::unique_ptr<QTemporaryDir> m_home;
  std::unique_ptr<QCoreApplication> m_application;
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PhotoEnvironment);

}  // namespace
