#include "app/help/NewsItem.h"

#include <QString>
#include <QStringList>

#include <algorithm>

#include "app/shell/PigmoraAppSettings.h"

namespace {

// The top of the band a collapsed card shows: a single-precision 0.1, as the cards were laid out with.
constexpr double kNewsImageBandTop = static_cast<double>(0.1f);

NewsItemPtr MakeNewsItem(const char* identifier, std::string title, std::string text, const char* imageName) {
  auto item = std::make_shared<NewsItem>();
  item->setIdentifier(identifier);
  item->setTitle(std::move(title));
  item->setShortDescription(std::move(text));
  item->setImageName(imageName);
  item->setImageRect(tk::Rect(0.0, kNewsImageBandTop, 1.0, 0.5));
  return item;
}

}  // namespace

std::vector<NewsItemPtr> NewsItem::availableNewsItems() { return newsItems(); }

std::vector<NewsItemPtr> NewsItem::newsItems() {
  std::vector<NewsItemPtr> items;
  const std::string museum = kMuseumName;
  NewsItemPtr competition = MakeNewsItem(
      "VarnholdOrvenne", museum + " Competition",
      "Dabwork and " + museum +
          " teamed up for a photography competition to celebrate their recent Orvenne exhibition, where you could "
          "win prizes and more.",
      "newsOrvenne.jpg");
  competition->setDateWithYearInGMT(2018, 5, 15, 15, 25);
  items.push_back(competition);
  items.push_back(MakeNewsItem(
      "Scrivelle", "Scrivelle App",
      "Scrivelle is a new companion app to Dabwork that transforms your photos into expressive pen and ink drawings.",
      "newsScrivelle.jpg"));
  return items;
}

std::size_t NewsItem::unseenNewsItemCount() {
  const std::vector<NewsItemPtr> items = availableNewsItems();
  return static_cast<std::size_t>(
      std::count_if(items.begin(), items.end(), [](const NewsItemPtr& item) { return item->isNew(); }));
}

tk::ImagePtr NewsItem::image() {
  if (!m_image && !m_imageName.empty()) m_image = tk::Image::named(m_imageName);
  return m_image;
}

bool NewsItem::isNew() const {
  return !PigmoraAppSettings::sharedInstance().newsItemsShown().contains(QString::fromStdString(m_identifier));
}

void NewsItem::setIsNew(bool isNew) {
  if (isNew) return;
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  QStringList shown = settings.newsItemsShown();
  shown.append(QString::fromStdString(m_identifier));
  settings.setNewsItemsShown(shown);
  settings.saveSettings();
}

void NewsItem::setDateWithYearInGMT(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute) {
  // In the local time zone, whatever the name says: the dates were always read that way.
  m_date = QDateTime(QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)),
                     QTime(static_cast<int>(hour), static_cast<int>(minute), 0), Qt::LocalTime);
}
