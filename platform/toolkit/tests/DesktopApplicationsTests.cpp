// Open With offers the applications of the desktop for the file's type, the desktop's choice first, and
// starts the one chosen on the file without a shell; where the desktop portal runs, its own chooser.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/QtApplicationChooser.h"
#include "platform/toolkit/presentation/QtSharePresenter.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/DesktopApplications.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"

namespace tk {
namespace DesktopApplicationsTests {

// The XDG folders of the test's own, set for its length and put back after it.
class DesktopApplicationsTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(root.isValid());
    for (const char* name : kVariables) saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    qputenv("XDG_DATA_HOME", path("home-data").toUtf8());
    // The system's own data folder last, for its MIME database; its applications are left out of what
    // the tests compare.
    qputenv("XDG_DATA_DIRS", (path("system-data") + ":" + path("more-data") + ":/usr/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", path("home-config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", path("system-config").toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "Test");
  }
  void TearDown() override {
    Application::shared().setPortalOpener(nullptr);
    if (QDialog* chooser = QtApplicationChooser::lastDialog()) chooser->reject();
    MainQueue::drain();
    for (const auto& [name, value] : saved) {
      if (value) qputenv(name, *value);
      else qunsetenv(name);
    }
    ToolkitTest::TearDown();
  }

  QString path(const QString& relative) const { return root.filePath(relative); }
  void write(const QString& relative, const QByteArray& text) const {
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  void entry(const QString& relative, const QByteArray& name, const QByteArray& exec, const QByteArray& types,
             const QByteArray& extra = {}) const {
    write(relative, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\nMimeType=" + types + "\n" +
                        extra + "[Desktop Action other]\nName=Not this one\n");
  }
  // The names of the test's own applications, in order.
  std::vector<std::string> names(const std::vector<DesktopApplication>& applications) const {
    std::vector<std::string> list;
    for (const DesktopApplication& application : applications)
      if (QString::fromStdString(application.entryPath).startsWith(root.path())) list.push_back(application.name);
    return list;
  }
  static int row(QListWidget& list, const QString& name) {
    for (int i = 0; i < list.count(); ++i)
      if (list.item(i)->text() == name) return i;
    return -1;
  }

  static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                               "XDG_CURRENT_DESKTOP"};
  QTemporaryDir root;
  std::map<const char*, std::optional<QByteArray>> saved;
};

TEST_F(DesktopApplicationsTest, ExecLinesGiveTheFileWhereTheirFieldCodesAskAndSplitAsQuoted) {
  const std::string file = "/pictures/Lake 1.png";
  const struct {
    const char* exec;
    std::vector<std::string> command;
  } cases[] = {
      {"viewer %f", {"viewer", file}},
      {"viewer --new %U", {"viewer", "--new", "file:///pictures/Lake%201.png"}},
      {"\"/opt/My Viewer/view\" --title=%c %i %F", {"/opt/My Viewer/view", "--title=Viewer", "--icon", "view-icon", file}},
      {"viewer", {"viewer", file}},
      {"viewer --zoom=100%% %f %d %N", {"viewer", "--zoom=100%", file}},
      {"run \"a \\\"quoted\\\" \\$word\" %k %f", {"run", "a \"quoted\" $word", "/apps/viewer.desktop", file}},
      {"viewer \"unclosed %f", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const DesktopApplication viewer{"viewer.desktop", "Viewer", "view-icon", c.exec, "/apps/viewer.desktop"};
    EXPECT_EQ(DesktopApplications::commandLine(viewer, file), c.command) << c.exec;
  }
}

TEST_F(DesktopApplicationsTest, TheApplicationsForATypeComeDefaultFirstThenAddedThenListedByName) {
  // System entries, one in a vendor folder (its id "vendor-beta.desktop").
  entry("system-data/applications/alpha.desktop", "Alpha", "/usr/bin/true %f", "image/png;");
  entry("system-data/applications/vendor/beta.desktop", "Beta", "true %U", "image/jpeg;image/png;");
  entry("system-data/applications/zeta.desktop", "Zeta", "true", "image/png;");
  entry("system-data/applications/gamma.desktop", "Gamma", "true %f", "text/plain;");
  entry("system-data/applications/removed.desktop", "Removed", "true %f", "image/png;");
  // Not counted: hidden from menus, a program that is not there, a TryExec that is not there, another
  // desktop's only, another type.
  entry("system-data/applications/nodisplay.desktop", "NoDisplay", "true %f", "image/png;", "NoDisplay=true\n");
  entry("system-data/applications/missing.desktop", "Missing", "/nonexistent/viewer %f", "image/png;");
  entry("system-data/applications/tryexec.desktop", "TryExec", "true %f", "image/png;", "TryExec=no-such-program-here\n");
  entry("system-data/applications/elsewhere.desktop", "Elsewhere", "true %f", "image/png;", "OnlyShowIn=Other;\n");
  entry("more-data/applications/text.desktop", "Text Editor", "true %f", "text/plain;");
  // The user's entry of an id hides the system's: renamed, and one hidden altogether.
  entry("home-data/applications/alpha.desktop", "Alpha (mine)", "true %f", "image/png;");
  entry("more-data/applications/hidden.desktop", "Hidden", "true %f", "image/png;");
  write("home-data/applications/hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden\nHidden=true\n");
  // The desktop's choice and the user's changes.
  write("home-config/mimeapps.list",
        "[Default Applications]\nimage/png=absent.desktop;zeta.desktop;\n"
        "[Added Associations]\nimage/png=gamma.desktop;\n"
        "[Removed Associations]\nimage/png=removed.desktop;\n");
  write("system-data/applications/mimeapps.list", "[Default Applications]\nimage/png=alpha.desktop;\n");

  EXPECT_EQ(names(DesktopApplications::applicationsFor("image/png")),
            (std::vector<std::string>{"Zeta", "Alpha (mine)", "Gamma", "Beta"}));
  const std::vector<DesktopApplication> jpeg = DesktopApplications::applicationsFor("image/jpeg");
  ASSERT_EQ(names(jpeg), (std::vector<std::string>{"Beta"}));
  EXPECT_EQ(jpeg.front().id, "vendor-beta.desktop");
  // A kind of text: its own applications (none here), then those of plain text.
  EXPECT_EQ(names(DesktopApplications::applicationsFor("text/x-csrc")), (std::vector<std::string>{"Gamma", "Text Editor"}));
  EXPECT_TRUE(DesktopApplications::applicationsFor("application/x-nothing-opens-this").empty());
}

// Without a portal the chooser lists the applications for the file; the one chosen starts on the file, as
// its Exec line asks, and a cancel starts nothing.
TEST_F(DesktopApplicationsTest, WithoutAPortalTheChosenApplicationStartsOnTheFile) {
  const QString picture = path("in/Lake 1.png");
  write("in/Lake 1.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + "pixels");
  const QString copy = path("out/copy of it.png");
  QDir().mkpath(path("out"));
  entry("system-data/applications/copier.desktop", "Copier", "/usr/bin/cp %f \"" + copy.toUtf8() + "\"", "image/png;");
  entry("system-data/applications/other.desktop", "Other", "/usr/bin/true %f", "image/png;");
  write("home-config/mimeapps.list", "[Default Applications]\nimage/png=other.desktop;\n");
  std::vector<std::string> portal;
  Application::shared().setPortalOpener([&](const std::string& file, std::function<void(bool)> taken) {
    portal.push_back(file);
    taken(false);
  });

  std::vector<bool> results;
  Application::shared().openFileWithChoice(picture.toStdString(), [&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(portal, std::vector<std::string>{picture.toStdString()}) << "the portal is asked first";
  QDialog* chooser = QtApplicationChooser::lastDialog();
  ASSERT_NE(chooser, nullptr);
  auto* list = chooser->findChild<QListWidget*>(QLatin1String(QtApplicationChooser::kListName));
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Other");
  EXPECT_EQ(list->currentRow(), 0) << "the desktop's choice is proposed";
  ASSERT_GT(row(*list, "Copier"), 0);
  list->setCurrentRow(row(*list, "Copier"));
  chooser->accept();
  MainQueue::drain();
  EXPECT_EQ(results, std::vector<bool>{true});
  ASSERT_TRUE(MainQueue::spinUntil([&] { return QFile(copy).size() == QFile(picture).size(); }, std::chrono::seconds(10)));

  // Cancelled: nothing starts and the caller hears so.
  QFile::remove(copy);
  Application::shared().openFileWithChoice(picture.toStdString(), [&](bool ok) { results.push_back(ok); });
  ASSERT_NE(QtApplicationChooser::lastDialog(), nullptr);
  QtApplicationChooser::lastDialog()->reject();
  MainQueue::drain();
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(DesktopApplicationsTest, APortalThatTakesTheFileShowsItsOwnChooserAndOursStaysAway) {
  write("in/Lake.png", "pixels");
  Application::shared().setPortalOpener([](const std::string&, std::function<void(bool)> taken) { taken(true); });
  std::vector<bool> results;
  Application::shared().openFileWithChoice(path("in/Lake.png").toStdString(), [&](bool ok) { results.push_back(ok); });
  MainQueue::drain();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(QtApplicationChooser::lastDialog() == nullptr || !QtApplicationChooser::lastDialog()->isVisible());
  // A file that is not there is refused before anything is asked.
  Application::shared().openFileWithChoice(path("in/gone.png").toStdString(), [&](bool ok) { results.push_back(ok); });
  MainQueue::drain();
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(DesktopApplicationsTest, ShareOpenWithLetsTheUserChooseTheApplication) {
  entry("system-data/applications/viewer.desktop", "Viewer", "/usr/bin/true %f", "image/png;");
  Application::shared().setPortalOpener([](const std::string&, std::function<void(bool)> taken) { taken(false); });
  std::shared_ptr<MenuPresenter> previous;
  auto menus = testing::RecordingMenuPresenter::install(&previous);
  QImage pixels(6, 4, QImage::Format_ARGB32);
  pixels.fill(Qt::red);
  const ViewPtr anchor = View::make(Rect(0, 0, 100, 100));
  QtSharePresenter presenter;
  SharePresenter::Request request;
  request.items = {SharePresenter::Item::image(Image::make(pixels))};
  request.suggestedName = "Lake";
  request.view = anchor.get();
  std::vector<std::pair<std::string, bool>> reports;
  presenter.share(request, [&](const std::string& type, bool done) { reports.emplace_back(type, done); });
  ASSERT_TRUE(menus->choose("Open With…"));
  MainQueue::drain();
  QDialog* chooser = QtApplicationChooser::lastDialog();
  ASSERT_NE(chooser, nullptr) << "Open With asks which application, it does not open the default at once";
  EXPECT_TRUE(reports.empty());
  auto* list = chooser->findChild<QListWidget*>(QLatin1String(QtApplicationChooser::kListName));
  ASSERT_NE(list, nullptr);
  ASSERT_GE(row(*list, "Viewer"), 0);
  list->setCurrentRow(row(*list, "Viewer"));
  chooser->accept();
  MainQueue::drain();
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{SharePresenter::kOpenWithActivity, true}}));
  MenuPresenter::setShared(previous);
}

}  // namespace DesktopApplicationsTests
}  // namespace tk
