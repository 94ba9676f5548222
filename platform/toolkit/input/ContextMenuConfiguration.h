#pragma once

// What a context menu shows, as a context-menu interaction's delegate answers for a location: an
// identifier by which the delegate knows the menu again, a preview provider (a view shown above the
// menu, at its frame's size as far as the window allows; none: the menu alone) and an action provider
// that builds the menu, given the actions the system suggests (none on the desktop). Screens may keep
// further values on it (Object's associated values). Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class View;
class ContextMenuConfiguration;
using ContextMenuConfigurationPtr = std::shared_ptr<ContextMenuConfiguration>;

class ContextMenuConfiguration : public Object {
public:
  using PreviewProvider = std::function<std::shared_ptr<View>()>;
  using ActionProvider = std::function<MenuPtr(const std::vector<MenuElementPtr>& suggestedActions)>;

  ContextMenuConfiguration(std::string identifier, PreviewProvider previewProvider, ActionProvider actionProvider);
  ~ContextMenuConfiguration() override;
  static ContextMenuConfigurationPtr make(std::string identifier = {}, PreviewProvider previewProvider = {},
                                          ActionProvider actionProvider = {});

  const std::string& identifier() const { return m_identifier; }
  const PreviewProvider& previewProvider() const { return m_previewProvider; }
  const ActionProvider& actionProvider() const { return m_actionProvider; }

  // The menu from the action provider (an empty menu without one, or when it answers null).
  MenuPtr makeMenu(const std::vector<MenuElementPtr>& suggestedActions = {}) const;
  // The preview from the provider, or null.
  std::shared_ptr<View> makePreview() const;

private:
  std::string m_identifier;
  PreviewProvider m_previewProvider;
  ActionProvider m_actionProvider;
};

}  // namespace tk
