#include "platform/toolkit/presentation/QtSharePresenter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/presentation/FileDialogPresenter.h"
#include "platform/toolkit/presentation/MenuPresenter.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/Pasteboard.h"

namespace tk {

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

// What the presenter and its open sessions share: the opener and Open With…'s folder.
struct QtSharePresenter::Shared {
  Opener opener;
  std::unique_ptr<QTemporaryDir> folder;

  std::string folderPath() {
    if (!folder) {
      const std::string base = QVFileUtility::temporaryDirectory();
      if (base.empty()) return {};
      folder = std::make_unique<QTemporaryDir>(QString::fromStdString(base) + "/DabworkShare-XXXXXX");
    }
    if (!folder->isValid()) {
      CLog::Line("QtSharePresenter: no folder for opening items: " + folder->errorString().toStdString());
      return {};
    }
    return folder->path().toStdString();
  }
};

namespace {

using Item = SharePresenter::Item;

// One request from the list's opening to its report.
struct Session {
  std::vector<Item> items;
  std::string suggestedName;
  SharePresenter::Completed completed;
  std::shared_ptr<QtSharePresenter::Shared> shared;
  bool reported = false;
};
using SessionPtr = std::shared_ptr<Session>;

void report(const SessionPtr& session, const std::string& type, bool completed) {
  if (session->reported) return;
  session->reported = true;
  if (session->completed) session->completed(type, completed);
}

void copyItems(const SessionPtr& session) {
  const Item::Kind kind = session->items.front().kind;
  std::vector<ImagePtr> images;
  std::vector<QUrl> urls;
  std::vector<std::string> strings;
  for (const Item& item : session->items) {
    if (item.kind != kind) continue;
    if (kind == Item::Kind::Image) images.push_back(item.imageValue);
    if (kind == Item::Kind::File) urls.push_back(item.url);
    if (kind == Item::Kind::Text) strings.push_back(item.textValue);
  }
  Pasteboard& pasteboard = Pasteboard::general();
  switch (kind) {
    case Item::Kind::Image: pasteboard.setImages(images); break;
    case Item::Kind::File: pasteboard.setURLs(urls); break;
    case Item::Kind::Text: pasteboard.setStrings(strings); break;
  }
  report(session, SharePresenter::kCopyActivity, true);
}

std::vector<std::string> saveTypesFor(const Item& item, const std::string& name) {
  switch (item.kind) {
    case Item::Kind::Image: return {"png", "jpg", "tiff"};
    case Item::Kind::Text: return {"txt"};
    case Item::Kind::File: break;
  }
  const std::string suffix = QFileInfo(QString::fromStdString(name)).suffix().toStdString();
  if (suffix.empty()) return {};
  return {suffix};
}

void saveAs(const SessionPtr& session) {
  const Item& item = session->items.front();
  const std::string name = QtSharePresenter::fileNameFor(item, session->suggestedName);
  FileDialogPresenter::shared().saveFile({name, saveTypesFor(item, name), {}}, [session](const std::vector<std::string>& paths) {
    const bool saved = !paths.empty() && QtSharePresenter::writeItem(session->items.front(), paths.front());
    report(session, SharePresenter::kSaveAsActivity, saved);
  });
}

void openWith(const SessionPtr& session) {
  const Item& item = session->items.front();
  const std::string folder = session->shared->folderPath();
  const std::string path = folder.empty() ? std::string() : folder + "/" + QtSharePresenter::fileNameFor(item, session->suggestedName);
  if (path.empty() || !QtSharePresenter::writeItem(item, path)) {
    report(session, SharePresenter::kOpenWithActivity, false);
    return;
  }
  if (session->shared->opener) {
    const bool opened = session->shared->opener(QUrl::fromLocalFile(QString::fromStdString(path)));
    if (!opened) CLog::Line("QtSharePresenter: no handler opened " + path);
    report(session, SharePresenter::kOpenWithActivity, opened);
    return;
  }
  // The user chooses the application, as a file manager's Open With offers.
  Application::shared().openFileWithChoice(path, [session, path](bool opened) {
    if (!opened) CLog::Line("QtSharePresenter: no application opened " + path);
    report(session, SharePresenter::kOpenWithActivity, opened);
  });
}

bool usable(const Item& item) {
  switch (item.kind) {
    case Item::Kind::Image: return item.imageValue && !item.imageValue->isEmpty();
    case Item::Kind::File: return item.url.isLocalFile();
    case Item::Kind::Text: break;
  }
  return true;
}

QByteArray imageFormatFor(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "jpg" || suffix == "jpeg") return "jpg";
  if (suffix == "tif" || suffix == "tiff") return "tiff";
  return "png";
}

bool writeContents(const Item& item, const std::string& path, QV::Foundation::QVAtomicFile& file, std::string* error) {
  switch (item.kind) {
    case Item::Kind::Image: {
      if (!item.imageValue || item.imageValue->isEmpty()) {
        *error = "there is no image";
        return false;
      }
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, imageFormatFor(QString::fromStdString(path)));
      writer.setQuality(90);
      if (!writer.write(item.imageValue->uprightPixels())) {
        *error = writer.errorString().toStdString();
        return false;
      }
      if (file.write(bytes.constData(), static_cast<std::size_t>(bytes.size()))) return true;
      *error = file.error();
      return false;
    }
    case Item::Kind::File: {
      QFile source(item.url.toLocalFile());
      if (!item.url.isLocalFile() || !source.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + item.url.toString().toStdString();
        return false;
      }
      while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty()) {
          *error = "cannot copy " + item.url.toString().toStdString();
          return false;
        }
        if (!file.write(chunk.constData(), static_cast<std::size_t>(chunk.size()))) {
          *error = "cannot copy " + item.url.toString().toStdString() + ": " + file.error();
          return false;
        }
      }
      return true;
    }
    case Item::Kind::Text: {
      if (file.write(item.textValue.data(), item.textValue.size())) return true;
      *error = file.error();
      return false;
    }
  }
  return false;
}

}  // namespace

QtSharePresenter::QtSharePresenter() : m_shared(std::make_shared<Shared>()) {}

QtSharePresenter::~QtSharePresenter() = default;

void QtSharePresenter::setOpener(Opener opener) { m_shared->opener = std::move(opener); }

std::string QtSharePresenter::temporaryFolder() const { return m_shared->folderPath(); }

std::string QtSharePresenter::fileNameFor(const Item& item, const std::string& suggestedName) {
  if (item.kind == Item::Kind::File) {
    const std::string name = QFileInfo(item.url.path()).fileName().toStdString();
    if (!name.empty()) return name;
  }
  std::string name = suggestedName;
  if (name.empty()) name = item.kind == Item::Kind::Text ? "Text" : "Image";
  std::replace(name.begin(), name.end(), '/', '_');
  return name + (item.kind == Item::Kind::Text ? ".txt" : ".png");
}

bool QtSharePresenter::writeItem(const Item& item, const std::string& path) {
  QV::Foundation::QVAtomicFile file(path);
  std::string error;
  if (!file.isOpen()) {
    error = file.error();
  } else if (writeContents(item, path, file, &error)) {
    if (file.commit()) return true;
    error = file.error();
  }
  // An unfinished file goes with the object; the file at path is left as it was.
  CLog::Line("QtSharePresenter: could not write " + path + ": " + error);
  return false;
}

void QtSharePresenter::share(const Request& request, Completed completed) {
  auto session = std::make_shared<Session>();
  for (const Item& item : request.items) {
    if (usable(item))
      session->items.push_back(item);
    else
      CLog::Line("QtSharePresenter: an item without an image or a local file was left out");
  }
  session->suggestedName = request.suggestedName;
  session->completed = std::move(completed);
  session->shared = m_shared;
  if (session->items.empty() || request.view == nullptr) {
    CLog::Line(session->items.empty() ? "QtSharePresenter: nothing to share" : "QtSharePresenter: no view to share from");
    MainQueue::async([session] { report(session, {}, false); });
    return;
  }
  const auto offered = [&request](const std::string& type) {
    return std::find(request.excludedTypes.begin(), request.excludedTypes.end(), type) == request.excludedTypes.end();
  };
  const auto entry = [session](const std::string& title, const char* type, void (*run)(const SessionPtr&)) {
    return Action::make(title, nullptr, type, [session, run](Action&) { run(session); });
  };
  std::vector<MenuElementPtr> desktop;
  if (offered(kCopyActivity)) desktop.push_back(entry("Copy", kCopyActivity, copyItems));
  if (session->items.size() == 1) {
    if (offered(kSaveAsActivity)) desktop.push_back(entry("Save As…", kSaveAsActivity, saveAs));
    if (offered(kOpenWithActivity)) desktop.push_back(entry("Open With…", kOpenWithActivity, openWith));
  }
  std::vector<MenuElementPtr> own;
  for (const Activity& activity : request.activities) {
    if (!offered(activity.type)) continue;
    own.push_back(Action::make(activity.title, activity.image, activity.type, [session, activity](Action&) {
      if (activity.perform) activity.perform();
      report(session, activity.type, true);
    }));
  }
  MenuPtr menu = Menu::make({}, {Menu::make({}, std::move(desktop), {}, MenuOptions::DisplayInline),
                                 Menu::make({}, std::move(own), {}, MenuOptions::DisplayInline)});
  const auto closed = [session](MenuElement* chosen) {
    if (chosen == nullptr) report(session, {}, false);
  };
  if (request.anchor.isEmpty())
    MenuPresenter::shared().showMenu(menu, request.view, request.location, closed);
  else
    MenuPresenter::shared().showMenuBeside(menu, request.view, {request.anchor, request.keepClear}, closed);
}

}  // namespace tk
