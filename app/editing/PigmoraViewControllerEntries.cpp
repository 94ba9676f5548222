#include "app/editing/PigmoraViewController.h"

HomeScreenEntries& PigmoraViewController::entries() {
  if (!m_entries) m_entries = std::make_unique<HomeScreenEntries>();
  return *m_entries;
}

void PigmoraViewController::dismissApplicationControllersAndExecuteBlock(Block block) {
  entries().dismissApplicationControllersAndExecuteBlock(std::move(block));
}

void PigmoraViewController::performActionForShortcutItem(const std::string& type,
                                                         const HomeScreenEntries::Completion& completion) {
  entries().performActionForShortcutItem(type, completion);
}

bool PigmoraViewController::openURL(const QUrl& url) { return entries().openURL(url); }

void PigmoraViewController::loadImageAtUrl(const QUrl& url, const HomeScreenEntries::LoadCompletion& completion) {
  HomeScreenEntries::loadImageAtUrl(url, completion);
}
