#include "app/sharing/CanvasShareUtility.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace canvas_share_utility_testing {
namespace {

using CSU = CanvasShareUtility;

QJsonValue parse(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// A store answer with the three products: the canvas with two frames and two edges, the framed print
// with a frame and both mats, the poster with sizes only.
const char* const kThreeProducts = R"({"products": [
  {"product": {"code": "S", "name": "Canvas", "currency": "USD", "locale": "en_US",
    "frames": [{"code": "BF", "name": "Black Frame"}, {"code": "075DW", "name": "Gallery Wrap"}],
    "edges": [{"code": "BB", "name": "Black Edge"}, {"code": "WB", "name": "White Edge"}],
    "sizes": [
      {"width": 16, "height": 20, "price": "49.95",
       "frames": [{"code": "BF", "additional_cost": 30}, {"code": "075DW", "additional_cost": "5"}],
       "edges": [{"code": "BB", "additional_cost": 0}, {"code": "WB", "additional_cost": 2.5}]},
      {"width": "24", "height": "36", "price": 99.5, "frames": [], "edges": []}]}},
  {"product": {"code": "FP", "name": "Framed Print",
    "frames": [{"code": "BF", "name": "Black"}],
    "edges": [{"code": "NOMA", "name": "No Mat"}, {"code": "250MA", "name": "Mat"}],
    "sizes": [{"width": 11, "height": 14, "price": 60,
      "frames": [{"code": "BF", "additional_cost": 10}],
      "edges": [{"code": "NOMA", "additional_cost": 0}, {"code": "250MA", "additional_cost": 15}]}]}},
  {"product": {"code": "PO", "name": "Poster", "sizes": [{"width": 18, "height": 24, "price": 20}]}}
]})";

TEST(CanvasShareUtilityTest, ProductTableAnswersEachTypeAndFallsBackToTheCanvas) {
  struct Case {
    std::int32_t type;
    const char* webstoreId;
    const char* uniqueId;
    const char* text;
    std::int32_t defaultCanvasType;
  };
  for (const Case& c : {Case{0, "140", "S", "Canvas", 0}, Case{1, "534", "FP", "Framed Print", 9},
                        Case{2, "1045", "PO", "Poster", 12}, Case{3, "140", "S", "", 0}, Case{-1, "140", "S", "", 0}}) {
    EXPECT_EQ(CSU::productWebstoreIDForProductType(c.type), c.webstoreId) << c.type;
    EXPECT_EQ(CSU::uniqueIDForProductType(c.type), c.uniqueId) << c.type;
    EXPECT_EQ(CSU::defaultTextForProductType(c.type), c.text) << c.type;
    EXPECT_EQ(CSU::defaultCanvasTypeForProductType(c.type), c.defaultCanvasType) << c.type;
  }
  EXPECT_EQ(CSU::productTypeForUniqueID("S"), 0);
  EXPECT_EQ(CSU::productTypeForUniqueID("FP"), 1);
  EXPECT_EQ(CSU::productTypeForUniqueID("PO"), 2);
  EXPECT_EQ(CSU::productTypeForUniqueID("XX"), 0);
  EXPECT_EQ(CSU::productTypeForUniqueID(""), 0);
}

TEST(CanvasShareUtilityTest, CanvasTableAnswersEachTypeAndFallsBackToTypeTwo) {
  struct Case {
    std::int32_t canvasType;
    std::int32_t productType;
    const char* uniqueId;
    const char* frame;
    const char* edge;
  };
  for (const Case& c : {Case{0, 0, "BF", "1682", "1681"},       Case{1, 0, "WF", "1715", "1681"},
                        Case{2, 0, "075DWBB", "1", "1681"},     Case{3, 0, "150DWBB", "2", "1681"},
                        Case{4, 0, "075DWWB", "1", "1714"},     Case{5, 0, "150DWWB", "2", "1714"},
                        Case{6, 1, "BFNOMA", "1682", "1817"},   Case{7, 1, "WFNOMA", "1715", "1817"},
                        Case{8, 1, "EFNOMA", "1691", "1817"},   Case{9, 1, "BF250MA", "1682", "1816"},
                        Case{10, 1, "WF250MA", "1715", "1816"}, Case{11, 1, "EF250MA", "1691", "1816"},
                        Case{12, 2, "075DWBB", "1", "1681"},    Case{13, 0, "075DWBB", "1", "1681"},
                        Case{-1, 0, "075DWBB", "1", "1681"}}) {
    EXPECT_EQ(CSU::productTypeForCanvasType(c.canvasType), c.productType) << c.canvasType;
    EXPECT_EQ(CSU::uniqueIDForCanvasType(c.canvasType), c.uniqueId) << c.canvasType;
    EXPECT_EQ(CSU::frameWebstoreIDForCanvasType(c.canvasType), c.frame) << c.canvasType;
    EXPECT_EQ(CSU::edgeWebstoreIDForCanvasType(c.canvasType), c.edge) << c.canvasType;
    if (c.canvasType >= 0 && c.canvasType <= 11) {
      EXPECT_EQ(CSU::canvasTypeForUniqueID(c.uniqueId), c.canvasType) << c.canvasType;
    }
  }
  EXPECT_EQ(CSU::canvasTypeForUniqueID("NOPE"), 2);
  EXPECT_EQ(CSU::canvasTypeForUniqueID(""), 2);
}

TEST(CanvasShareUtilityTest, WebstoreIdsTranslateToUniqueIdsAndOthersToNone) {
  struct Case {
    const char* webstoreId;
    const char* uniqueId;
  };
  for (const Case& c : {Case{"1", "075DW"}, Case{"2", "150DW"}, Case{"1682", "BF"}, Case{"1715", "WF"},
                        Case{"1714", "WB"}, Case{"1681", "BB"}, Case{"1691", "EF"}, Case{"1817", "NOMA"},
                        Case{"1816", "250MA"}, Case{"140", ""}, Case{"", ""}, Case{"01", ""}})
    EXPECT_EQ(CSU::uniqueIDForWebstoreId(c.webstoreId), c.uniqueId) << c.webstoreId;
}

TEST(CanvasShareUtilityTest, WhichFramesHaveAnEdge) {
  struct Case {
    const char* frame;
    std::int32_t productType;
    bool hasEdge;
  };
  for (const Case& c : {Case{"BF", 1, true}, Case{"EF", 1, true}, Case{"BF", 0, false}, Case{"WF", 0, false},
                        Case{"075DW", 0, true}, Case{"150DW", 0, true}, Case{"BF", 2, false}, Case{"075DW", 2, false},
                        Case{"075DW", 7, false}})
    EXPECT_EQ(CSU::frameUniqueIdHasEdge(c.frame, c.productType), c.hasEdge) << c.frame << " " << c.productType;
}

TEST(CanvasShareUtilityTest, SizeIdsAndDisplayNamesTruncateToWholeInches) {
  EXPECT_EQ(CSU::uniqueIDForSize(tk::Size(16.9, 20.2)), "16|20");
  EXPECT_EQ(CSU::sizeWebstoreIDForSize(tk::Size(16.9, 20.2)), "16|20");
  EXPECT_EQ(CSU::displayNameForSize(tk::Size(16.9, 20.2)), "20\" x 16\"");
  EXPECT_EQ(CSU::displayNameForSize(tk::Size(16, 20)), "20\" x 16\"");
  EXPECT_EQ(CSU::uniqueIDForSize(tk::Size(-1.5, 0.99)), "-1|0");
  EXPECT_EQ(CSU::sizeForUniqueID("24|36"), tk::Size(24, 36));
  EXPECT_EQ(CSU::sizeForUniqueID("16.5|20|7"), tk::Size(16.5, 20));
  EXPECT_EQ(CSU::sizeForUniqueID("12"), tk::Size(12, 0));
  EXPECT_EQ(CSU::sizeForUniqueID(""), tk::Size());
  EXPECT_EQ(CSU::sizeForUniqueID("x|y"), tk::Size());
}

TEST(CanvasShareUtilityTest, ProductInformationFillsTheCatalogueInOrder) {
  CSU catalogue;
  catalogue.setProductInfo(parse(kThreeProducts));
  EXPECT_TRUE(catalogue.productInfoLoaded());
  ASSERT_EQ(catalogue.products().size(), 3u);
  EXPECT_EQ(catalogue.productDisplayNames(), (std::vector<std::string>{"Canvas", "Framed Print", "Poster"}));
  EXPECT_EQ(catalogue.productDisplayNameToProductType().at("Poster"), 2);
  EXPECT_EQ(catalogue.productForProductDisplayName("Framed Print")->productType(), 1);
  EXPECT_EQ(catalogue.productForProductDisplayName("Nothing"), nullptr);
  catalogue.setProductType(2);
  EXPECT_EQ(catalogue.product()->productName(), "Poster");

  const ProductPtr canvas = catalogue.productForProductType(0);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->currency(), "USD");
  EXPECT_EQ(canvas->locale(), "en_US");
  EXPECT_EQ(canvas->frameDisplayNames(),
            (std::vector<std::string>{"Black Frame", "Gallery Wrap (Black Edge)", "Gallery Wrap (White Edge)"}));
  EXPECT_EQ(canvas->frameDisplayNameToUniqueId().at("Gallery Wrap (White Edge)"), "075DWWB");
  EXPECT_EQ(canvas->frameUniqueIdToDisplayName().at("BF"), "Black Frame");
  EXPECT_EQ(canvas->sizes(), (std::vector<tk::Size>{tk::Size(16, 20), tk::Size(24, 36)}));
  EXPECT_EQ(canvas->sizeDisplayNames(), (std::vector<std::string>{"20\" x 16\"", "36\" x 24\""}));
  EXPECT_EQ(canvas->sizeDisplayNameToUniqueId().at("36\" x 24\""), "24|36");
  EXPECT_EQ(canvas->sizeUniqueIdToPrice().at("16|20"), 49.95f);
  EXPECT_EQ(canvas->sizeUniqueIDToFramePrices().at("16|20"),
            (std::map<std::string, float>{{"BF", 30.0f}, {"075DWBB", 5.0f}, {"075DWWB", 7.5f}}));
  EXPECT_TRUE(canvas->sizeUniqueIDToFramePrices().at("24|36").empty());

  const ProductPtr poster = catalogue.productForProductType(2);
  EXPECT_EQ(poster->currency(), "USD");
  EXPECT_EQ(poster->locale(), "en_US");
  EXPECT_FALSE(poster->framesAvailable());
  EXPECT_TRUE(poster->sizesAvailable());
}

TEST(CanvasShareUtilityTest, FramedPrintMatCostsAddToTheFrameCost) {
  CSU catalogue;
  catalogue.setProductInfo(parse(kThreeProducts));
  const ProductPtr print = catalogue.productForProductType(1);
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->sizeUniqueIDToFramePrices().at("11|14"),
            (std::map<std::string, float>{{"BFNOMA", 10.0f}, {"BF250MA", 25.0f}}));
  EXPECT_EQ(print->frameDisplayNames(), (std::vector<std::string>{"Black (No Mat)", "Black (Mat)"}));
  EXPECT_EQ(print->frameDisplayNameToCanvasType("Black (Mat)"), 9);
  EXPECT_EQ(print->frameDisplayNameToCanvasType("Gold"), 2);
  EXPECT_EQ(print->canvasTypeToDisplayName(6), "Black (No Mat)");
  EXPECT_EQ(print->canvasTypeToDisplayName(7), "");
  // A canvas size with the single frame "BF" at 30 has the one entry "BF".
  const ProductPtr canvas = catalogue.productForProductType(0);
  EXPECT_EQ(canvas->sizeUniqueIDToFramePrices().at("16|20").at("BF"), 30.0f);
}

TEST(CanvasShareUtilityTest, PricesOfSizesAndVariants) {
  CSU catalogue;
  catalogue.setProductInfo(parse(kThreeProducts));
  const ProductPtr canvas = catalogue.productForProductType(0);
  EXPECT_DOUBLE_EQ(canvas->priceForCanvasSize(tk::Size(16, 20)), double(49.95f));
  EXPECT_DOUBLE_EQ(canvas->priceForCanvasSize(tk::Size(16.7, 20.1)), double(49.95f));
  EXPECT_EQ(canvas->priceForCanvasSize(tk::Size(20, 16)), 0.0);
  EXPECT_EQ(canvas->priceForCanvasType(0, tk::Size(16, 20)), 30.0);
  EXPECT_EQ(canvas->priceForCanvasType(4, tk::Size(16, 20)), 7.5);
  EXPECT_EQ(canvas->priceForCanvasType(1, tk::Size(16, 20)), 0.0);
  EXPECT_EQ(canvas->priceForCanvasType(0, tk::Size(8, 8)), 0.0);
  EXPECT_DOUBLE_EQ(canvas->totalPriceForCanvasType(0, tk::Size(16, 20)), double(49.95f) + 30.0);
  EXPECT_EQ(canvas->sizeDisplayNameToSize("36\" x 24\""), tk::Size(24, 36));
  EXPECT_EQ(canvas->sizeDisplayNameToSize("1\" x 1\""), tk::Size());
}

TEST(CanvasShareUtilityTest, NearestAvailableSize) {
  struct Case {
    const char* sizes;
    tk::Size wanted;
    tk::Size nearest;
  };
  for (const Case& c : {Case{R"([{"width":16,"height":20},{"width":18,"height":18}])", tk::Size(17, 17), tk::Size(18, 18)},
                        Case{R"([{"width":16,"height":18},{"width":18,"height":16}])", tk::Size(17, 17), tk::Size(16, 18)},
                        Case{R"([{"width":18,"height":16},{"width":16,"height":18}])", tk::Size(17, 17), tk::Size(18, 16)},
                        Case{R"([{"width":8,"height":10},{"width":30,"height":40}])", tk::Size(30, 40), tk::Size(30, 40)},
                        Case{"[]", tk::Size(17, 17), tk::Size()}}) {
    const QJsonArray sizes = QJsonDocument::fromJson(QByteArray(c.sizes)).array();
    const Product product(QJsonObject{{"code", "S"}, {"name", "Canvas"}, {"sizes", sizes}});
    EXPECT_EQ(product.nextAvailableSize(c.wanted), c.nearest) << c.sizes;
    EXPECT_EQ(product.sizeAvailable(c.nearest), !sizes.isEmpty()) << c.sizes;
  }
}

TEST(CanvasShareUtilityTest, CorrespondingCanvasTypes) {
  const Product canvas(QJsonObject{{"code", "S"}, {"name", "Canvas"}});
  const Product print(QJsonObject{{"code", "FP"}, {"name", "Framed Print"}});
  const Product poster(QJsonObject{{"code", "PO"}, {"name", "Poster"}});
  struct Case {
    const Product* product;
    std::int32_t given;
    std::int32_t answer;
  };
  for (const Case& c : {Case{&canvas, 8, 0},   Case{&canvas, 6, 0},  Case{&canvas, 9, 0},   Case{&canvas, 7, 1},
                        Case{&canvas, 10, 1},  Case{&canvas, 11, 0}, Case{&canvas, 4, 4},   Case{&canvas, 12, 0},
                        Case{&canvas, 40, 0},  Case{&print, 3, 6},   Case{&print, 2, 6},    Case{&print, 4, 7},
                        Case{&print, 5, 7},    Case{&print, 0, 9},   Case{&print, 1, 10},   Case{&print, 11, 11},
                        Case{&print, 12, 9},   Case{&poster, 5, 12}, Case{&poster, 12, 12}, Case{&poster, 9, 12}})
    EXPECT_EQ(c.product->nextAvailableCanvasType(c.given), c.answer)
        << c.product->productName() << " from " << c.given;
}

TEST(CanvasShareUtilityTest, SingleProductObjectAndEmptyListsAndNoInformation) {
  CSU catalogue;
  catalogue.setProductInfo(parse(R"({"products": {"product": {"code": "PO", "name": "Poster"}}})"));
  EXPECT_TRUE(catalogue.productInfoLoaded());
  ASSERT_EQ(catalogue.products().size(), 1u);
  EXPECT_EQ(catalogue.productForProductType(2)->productName(), "Poster");
  EXPECT_EQ(catalogue.productForProductType(0), nullptr);

  catalogue.setProductInfo(parse(R"({"products": []})"));
  EXPECT_TRUE(catalogue.productInfoLoaded());
  EXPECT_TRUE(catalogue.products().empty());
  EXPECT_EQ(catalogue.product(), nullptr);

  catalogue.setProductInfo(QJsonValue());
  EXPECT_TRUE(catalogue.productInfoLoaded());
  EXPECT_TRUE(catalogue.products().empty());
  EXPECT_TRUE(catalogue.productDisplayNames().empty());

  catalogue.setProductInfo(parse(R"({"other": 1})"));
  EXPECT_TRUE(catalogue.productInfoLoaded());

  catalogue.clearProductInfo();
  EXPECT_FALSE(catalogue.productInfoLoaded());
}

TEST(CanvasShareUtilityTest, UnreadableEntryStopsTheReadingAndKeepsWhatCameBefore) {
  CSU catalogue;
  catalogue.setProductInfo(parse(R"({"products": [{"product": {"code": "S", "name": "Canvas"}}, 7,
                                                   {"product": {"code": "PO", "name": "Poster"}}]})"));
  EXPECT_FALSE(catalogue.productInfoLoaded());
  EXPECT_EQ(catalogue.productDisplayNames(), (std::vector<std::string>{"Canvas"}));
  EXPECT_EQ(catalogue.products().size(), 1u);

  // A product without a name is entered by type but cannot be listed.
  catalogue.setProductInfo(parse(R"({"products": [{"product": {"code": "FP"}}, {"product": {"code": "S", "name": "C"}}]})"));
  EXPECT_FALSE(catalogue.productInfoLoaded());
  EXPECT_TRUE(catalogue.productDisplayNames().empty());
  EXPECT_EQ(catalogue.products().size(), 1u);
}

TEST(CanvasShareUtilityTest, LaterProductOfTheSameTypeReplacesTheEarlierButBothNamesStay) {
  CSU catalogue;
  catalogue.setProductInfo(parse(R"({"products": [{"product": {"code": "S", "name": "Canvas"}},
                                                   {"product": {"code": "S", "name": "Big Canvas"}}]})"));
  EXPECT_TRUE(catalogue.productInfoLoaded());
  EXPECT_EQ(catalogue.products().size(), 1u);
  EXPECT_EQ(catalogue.productForProductType(0)->productName(), "Big Canvas");
  EXPECT_EQ(catalogue.productDisplayNames(), (std::vector<std::string>{"Canvas", "Big Canvas"}));
  EXPECT_EQ(catalogue.productDisplayNameToProductType().size(), 2u);
}

TEST(CanvasShareUtilityTest, CurrencyTextFollowsTheProductsLocaleAndCurrency) {
  struct Case {
    const char* locale;
    const char* currency;
    double price;
    const char* text;
  };
  for (const Case& c : {Case{"en_US", "USD", 49.95, "$49.95"}, Case{"en_US", "USD", 1234.5, "$1,234.50"},
                        Case{"en_US", "USD", 0.0, "$0.00"}, Case{"en_GB", "GBP", 12.0, "£12.00"},
                        Case{"de_DE", "EUR", 1234.5, "1.234,50\u00a0€"}, Case{"en_US", "EUR", 9.99, "€9.99"},
                        Case{"fr_FR", "EUR", 49.95, "49,95\u00a0€"}}) {
    const Product product(QJsonObject{{"code", "S"}, {"name", "Canvas"}, {"locale", c.locale}, {"currency", c.currency}});
    EXPECT_EQ(product.localeFormattedPrice(c.price), c.text) << c.locale << " " << c.currency << " " << c.price;
  }
}

TEST(CanvasShareUtilityTest, SharedInstanceIsOneCatalogue) {
  EXPECT_EQ(&CSU::sharedInstance(), &CSU::sharedInstance());
}

}  // namespace
}  // namespace canvas_share_utility_testing
