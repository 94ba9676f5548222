#include <gtest/gtest.h>

#include <QSettings>

#include "app/help/NewsItem.h"
#include "app/help/tests/NewsTest.h"

namespace {

using news_testing::NewsTest;

class NewsItemTest : public NewsTest {};

TEST_F(NewsItemTest, TheBuiltInItemsComeInTheirOrderWithTheirTextsBandsAndDates) {
  const std::vector<NewsItemPtr> items = NewsItem::availableNewsItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->identifier(), "VarnholdOrvenne");
  EXPECT_EQ(items[0]->title(), std::string(NewsItem::kMuseumName) + " Competition");
  EXPECT_EQ(items[0]->shortDescription().rfind("Dabwork and " + std::string(NewsItem::kMuseumName) + " teamed up", 0), 0u);
  EXPECT_EQ(items[0]->imageName(), "newsOrvenne.jpg");
  EXPECT_EQ(items[0]->date(), QDateTime(QDate(2018, 5, 15), QTime(15, 25, 0), Qt::LocalTime));
  EXPECT_EQ(items[1]->identifier(), "Scrivelle");
  EXPECT_EQ(items[1]->title(), "Scrivelle App");
  EXPECT_EQ(items[1]->imageName(), "newsScrivelle.jpg");
  EXPECT_FALSE(items[1]->date().isValid()) << "the second item has no date";
  for (const NewsItemPtr& item : items) {
    SCOPED_TRACE(item->identifier());
    EXPECT_EQ(item->imageRect(), tk::Rect(0.0, 0.10000000149011612, 1.0, 0.5));
    // The pictures are generated with the program and found by their names.
    ASSERT_NE(item->image(), nullptr);
    EXPECT_GT(item->image()->size().width, 0.0);
    EXPECT_EQ(item->image(), item->image()) << "looked up once and kept";
  }
  // A fresh list every time: no record is shared between two requests.
  EXPECT_NE(NewsItem::availableNewsItems()[0], items[0]);
}

TEST_F(NewsItemTest, EveryItemIsNewUntilOpenedAndStaysSeenOnceOpened) {
  EXPECT_EQ(NewsItem::unseenNewsItemCount(), 2u);
  std::vector<NewsItemPtr> items = NewsItem::availableNewsItems();
  for (const NewsItemPtr& item : items) EXPECT_TRUE(item->isNew());

  // Given true, nothing changes, not even the file.
  items[0]->setIsNew(true);
  EXPECT_TRUE(items[0]->isNew());
  EXPECT_TRUE(PigmoraAppSettings::sharedInstance().newsItemsShown().isEmpty());
  EXPECT_FALSE(QSettings(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat)
                   .contains(QStringLiteral("PigmoraAppSettings/newsItemsShown")));

  items[0]->setIsNew(false);
  EXPECT_FALSE(items[0]->isNew());
  EXPECT_EQ(NewsItem::unseenNewsItemCount(), 1u);
  // Saved at once: a fresh load of the file knows it.
  PigmoraAppSettings reread(PigmoraAppSettings::sharedInstance().filePath());
  reread.loadSettings();
  EXPECT_EQ(reread.newsItemsShown(), QStringList{"VarnholdOrvenne"});

  // Opened twice: stored twice, still one seen item.
  items[0]->setIsNew(false);
  EXPECT_EQ(PigmoraAppSettings::sharedInstance().newsItemsShown(), (QStringList{"VarnholdOrvenne", "VarnholdOrvenne"}));
  EXPECT_EQ(NewsItem::unseenNewsItemCount(), 1u);
  items[0]->setIsNew(true);
  EXPECT_FALSE(items[0]->isNew()) << "an opened item never becomes new again";
}

TEST_F(NewsItemTest, OnlyTheIdentifiersOfItemsCount) {
  PigmoraAppSettings::sharedInstance().setNewsItemsShown({"SomethingElse", "scrivelle", ""});
  EXPECT_EQ(NewsItem::unseenNewsItemCount(), 2u);
  PigmoraAppSettings::sharedInstance().setNewsItemsShown({"Scrivelle"});
  const std::vector<NewsItemPtr> items = NewsItem::availableNewsItems();
  EXPECT_TRUE(items[0]->isNew());
  EXPECT_FALSE(items[1]->isNew());
}

TEST_F(NewsItemTest, AMissingPictureIsLookedUpAgainOnTheNextRequest) {
  NewsItem item;
  item.setImageName("newsNoSuchPicture.jpg");
  EXPECT_EQ(item.image(), nullptr);
  EXPECT_EQ(item.image(), nullptr);
  item.setImageName("newsScrivelle.jpg");
  EXPECT_NE(item.image(), nullptr);
}

}  // namespace
