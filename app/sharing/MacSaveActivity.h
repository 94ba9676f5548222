#pragma once

// An entry of the application's own in the share list (tk::SharePresenter): a title, a symbol image and
// a block that runs when the user picks the entry. The shell's share command builds its export and ship
// entries with it ("Export as JPEG...", "Ship..." and the like, with the symbols "arrow.down.circle" and
// "shippingbox").
//
// The entry's type is its title, so two entries of the same title share one type. It is offered only
// for exactly one item (canPerformWithActivityItems). When picked, it takes the first item it was
// prepared with; an item that is a provider is asked for its item; the block (which gets no arguments)
// runs only when there is a block and the item is not empty.
//
// The symbol is the interface icon of that name among the resource images (tk::Image::named with
// ".png"); a name without an icon gives an entry without an image. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/toolkit/presentation/SharePresenter.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

// Makes an item only when a destination asks for it (a file written on demand); empty when none could
// be made.
class ActivityItemProvider {
public:
  virtual ~ActivityItemProvider();
  virtual std::optional<tk::SharePresenter::Item> item() = 0;
};

// What the share list hands an activity: an item, or the provider of one.
using ActivityItem = std::variant<tk::SharePresenter::Item, std::shared_ptr<ActivityItemProvider>>;

class MacSaveActivity;
using MacSaveActivityPtr = std::shared_ptr<MacSaveActivity>;

class MacSaveActivity : public tk::Object {
public:
  using Block = std::function<void()>;

  // The action category of the share list.
  static constexpr int kActivityCategoryAction = 0;

  static MacSaveActivityPtr activityWithName(const std::string& name, const std::string& systemImageName, Block block);
  static MacSaveActivityPtr activityWithName(const std::string& name, tk::ImagePtr image, Block block);
  ~MacSaveActivity() override;

  static int activityCategory() { return kActivityCategoryAction; }
  const std::string& activityType() const { return m_activityIdentifier; }
  const std::string& activityTitle() const { return m_activityName; }
  const tk::ImagePtr& activityImage() const { return m_activityIdentifierImage; }
  const Block& activityBlock() const { return m_activityBlock; }
  const std::vector<ActivityItem>& activityItems() const { return m_activityItems; }

  bool canPerformWithActivityItems(const std::vector<ActivityItem>& items) const;
  void prepareWithActivityItems(std::vector<ActivityItem> items);
  void performActivity();

  // The entry as the share list takes it: prepared with the items, performed when picked (the list
  // keeps the activity alive while it shows).
  tk::SharePresenter::Activity shareActivity(const std::vector<ActivityItem>& items);

private:
  MacSaveActivity(std::string name, tk::ImagePtr image, Block block);

  std::string m_activityName;
  std::string m_activityIdentifier;
  tk::ImagePtr m_activityIdentifierImage;
  Block m_activityBlock;
  std::vector<ActivityItem> m_activityItems;
};
