#include "app/sharing/MacSaveActivity.h"

ActivityItemProvider::~ActivityItemProvider() = default;

MacSaveActivity::MacSaveActivity(std::string name, tk::ImagePtr image, Block block)
    : m_activityName(name),
      m_activityIdentifier(std::move(name)),
      m_activityIdentifierImage(std::move(image)),
      m_activityBlock(std::move(block)) {}

MacSaveActivity::~MacSaveActivity() = default;

MacSaveActivityPtr MacSaveActivity::activityWithName(const std::string& name, const std::string& systemImageName,
                                                     Block block) {
  return activityWithName(name, tk::Image::named(systemImageName + ".png"), std::move(block));
}

MacSaveActivityPtr MacSaveActivity::activityWithName(const std::string& name, tk::ImagePtr image, Block block) {
  return MacSaveActivityPtr(new MacSaveActivity(name, std::move(image), std::move(block)));
}

bool MacSaveActivity::canPerformWithActivityItems(const std::vector<ActivityItem>& items) const {
  return items.size() == 1;
}

void MacSaveActivity::prepareWithActivityItems(std::vector<ActivityItem> items) { m_activityItems = std::move(items); }

void MacSaveActivity::performActivity() {
  if (m_activityItems.empty()) return;
  std::optional<tk::SharePresenter::Item> item;
  if (const auto* provider = std::get_if<std::shared_ptr<ActivityItemProvider>>(&m_activityItems.front())) {
    if (*provider) item = (*provider)->item();
  } else {
    item = std::get<tk::SharePresenter::Item>(m_activityItems.front());
  }
  if (m_activityBlock && item) m_activityBlock();
}

tk::SharePresenter::Activity MacSaveActivity::shareActivity(const std::vector<ActivityItem>& items) {
  prepareWithActivityItems(items);
  tk::SharePresenter::Activity activity;
  activity.type = activityType();
  activity.title = activityTitle();
  activity.image = activityImage();
  activity.perform = [self = std::static_pointer_cast<MacSaveActivity>(shared_from_this())] {
    self->performActivity();
  };
  return activity;
}
