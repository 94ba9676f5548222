#include "platform/toolkit/input/ContextMenuConfiguration.h"

#include "platform/toolkit/views/View.h"

namespace tk {

ContextMenuConfiguration::ContextMenuConfiguration(std::string identifier, PreviewProvider previewProvider,
                                                   ActionProvider actionProvider)
    : m_identifier(std::move(identifier)), m_previewProvider(std::move(previewProvider)),
      m_actionProvider(std::move(actionProvider)) {}

ContextMenuConfiguration::~ContextMenuConfiguration() = default;

ContextMenuConfigurationPtr ContextMenuConfiguration::make(std::string identifier, PreviewProvider previewProvider,
                                                           ActionProvider actionProvider) {
  return std::make_shared<ContextMenuConfiguration>(std::move(identifier), std::move(previewProvider),
                                                    std::move(actionProvider));
}

MenuPtr ContextMenuConfiguration::makeMenu(const std::vector<MenuElementPtr>& suggestedActions) const {
  MenuPtr menu = m_actionProvider ? m_actionProvider(suggestedActions) : nullptr;
  return menu ? menu : Menu::make();
}

std::shared_ptr<View> ContextMenuConfiguration::makePreview() const {
  return m_previewProvider ? m_previewProvider() : nullptr;
}

}  // namespace tk
