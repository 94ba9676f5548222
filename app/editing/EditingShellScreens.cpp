#include "app/editing/EditingShellScreens.h"

#include <any>

#include "app/editing/EditingSelectionStrip.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"

EditingScreenAdapter::EditingScreenAdapter()
    : m_screen(PigmoraEditViewController::make()), m_strip(std::make_shared<EditingSelectionStrip>(*m_screen)) {
  m_screen->setSelectionToolbar(m_strip);
  m_observer = tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraEditViewController::kEditTypeChangedNotification, nullptr, [this](const tk::Notification&) {
        if (m_editTypeChanged) m_editTypeChanged(m_screen->editType());
      });
}

EditingScreenAdapter::~EditingScreenAdapter() { tk::NotificationCenter::defaultCenter().removeObserver(m_observer); }

tk::ViewControllerPtr EditingScreenAdapter::viewController() { return m_screen; }

int EditingScreenAdapter::editType() const { return m_screen->editType(); }

void EditingScreenAdapter::setEditType(int editType) { m_screen->setEditType(editType); }

void EditingScreenAdapter::clearAndSetFullSizeImage(const tk::ImagePtr& image, const std::string& imageName,
                                                    const QVariantMap& metadata, std::function<void()> completion) {
  m_screen->clearAndSetFullSizeImage(image, imageName, QByteArray(), metadata, true, std::move(completion));
}

bool EditingScreenAdapter::hasImage() const {
  const GraphicsContentViewController* content = m_screen->graphicsContentViewController();
  return content != nullptr && content->previewSizedImage() != nullptr;
}

EditingShellScreens::EditingShellScreens() : m_defaults(ShellScreens::makeDefault()) {}

EditingScreenPtr EditingShellScreens::makeEditingScreen() { return std::make_shared<EditingScreenAdapter>(); }

tk::ViewControllerPtr EditingShellScreens::makeSelectionSideBar(int editType, const std::string& name) {
  return m_defaults->makeSelectionSideBar(editType, name);
}

tk::ViewControllerPtr EditingShellScreens::makeRightSideBar(RightSideBar sideBar) {
  return m_defaults->makeRightSideBar(sideBar);
}
