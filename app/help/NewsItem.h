#pragma once

// The news the application carries with it: short announcements that the home screen's news button
// counts and its news list shows, one card each. The items are built in (their texts are not
// translated); the settings remember which ones the user has opened (newsItemsShown), and an item stays
// new until then. Main thread.

#include <QDateTime>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class NewsItem;
using NewsItemPtr = std::shared_ptr<NewsItem>;

class NewsItem {
public:
  // The museum that held the photography competition with us.
  static constexpr const char* kMuseumName = "Varnhold Orvenne Museum";

  // The items the application offers, in list order: what newsItems builds. Screens ask this one.
  static std::vector<NewsItemPtr> availableNewsItems();
  // A fresh list of new records for the built-in items, every time.
  static std::vector<NewsItemPtr> newsItems();
  // How many of availableNewsItems are still new.
  static std::size_t unseenNewsItemCount();

  const std::string& identifier() const { return m_identifier; }
  void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
  const std::string& title() const { return m_title; }
  void setTitle(std::string title) { m_title = std::move(title); }
  const std::string& shortDescription() const { return m_shortDescription; }
  void setShortDescription(std::string text) { m_shortDescription = std::move(text); }
  const std::string& imageName() const { return m_imageName; }
  void setImageName(std::string name) { m_imageName = std::move(name); }
  // When the item was published; invalid when it has no date.
  const QDateTime& date() const { return m_date; }
  void setDate(QDateTime date) { m_date = std::move(date); }
  // The band of the picture a collapsed card shows, in unit coordinates of the picture.
  const tk::Rect& imageRect() const { return m_imageRect; }
  void setImageRect(const tk::Rect& rect) { m_imageRect = rect; }

  // The picture, looked up by imageName on first use and kept; null while there is no such resource
  // (looked up again on the next call).
  tk::ImagePtr image();
  void setImage(tk::ImagePtr image) { m_image = std::move(image); }

  // True while the settings' list of opened items does not hold this item's identifier.
  bool isNew() const;
  // Given false: the item counts as opened from now on (its identifier is appended to the settings'
  // list, which is saved at once). Given true: nothing; an opened item never becomes new again.
  void setIsNew(bool isNew);

  // The date from a year, month, day, hour and minute (seconds zero) in the local time zone.
  void setDateWithYearInGMT(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute);

private:
  std::string m_identifier;
  std::string m_title;
  std::string m_shortDescription;
  tk::ImagePtr m_image;
  std::string m_imageName;
  QDateTime m_date;
  tk::Rect m_imageRect;
};
