#pragma once

// The print store's catalogue: the fixed tables that translate between the store's numeric web-store ids
// (the values of its order page's select elements), its short textual unique ids (the slugs of its
// product information and page messages) and the application's product and canvas types; and, as a
// process-wide singleton, the product information the store returned for the print being ordered, one
// Product per product type. The print-store flow fills it; the ship panel, the product page and the
// canvas preview read it. Main thread.
//
// Product type: 0 canvas, 1 framed print, 2 poster. Canvas type: 0 to 5 the canvases (0 black frame,
// 1 white frame, 2 and 3 black edge, 4 and 5 white edge, at the depths 075 and 150), 6 to 11 the framed
// prints (black, white and wood frames, without mat and with the 250 mat), 12 the poster.
//
// Sizes are whole inches. A size id is "width|height" of the sizes truncated to integers ("16|20"); a
// size's display name puts the height first: 20" x 16".
//
// Missing entries give neutral answers: no product is null, an unknown size or variant costs 0, a
// display name the product does not have gives the empty unique id, canvas type 2 or the zero size.

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/values/Geometry.h"

class Product;
using ProductPtr = std::shared_ptr<Product>;

class CanvasShareUtility {
public:
  enum ProductType : std::int32_t { kProductTypeCanvas = 0, kProductTypeFramedPrint = 1, kProductTypePoster = 2 };
  static constexpr std::int32_t kCanvasTypePoster = 12;
  // The canvas type that stands for an unknown unique id and for the poster's frame and edge ids.
  static constexpr std::int32_t kFallbackCanvasType = 2;

  CanvasShareUtility() = default;
  static CanvasShareUtility& sharedInstance();

  // --- The fixed tables (out-of-range arguments as the comments say) ---
  // "140", "534", "1045"; other types: that of the canvas.
  static std::string productWebstoreIDForProductType(std::int32_t productType);
  // "S", "FP", "PO"; other types: that of the canvas.
  static std::string uniqueIDForProductType(std::int32_t productType);
  // Other ids: the canvas.
  static std::int32_t productTypeForUniqueID(const std::string& uniqueId);
  // "Canvas", "Framed Print", "Poster"; other types: empty.
  static std::string defaultTextForProductType(std::int32_t productType);
  // 0, 9, 12; other types: that of the canvas.
  static std::int32_t defaultCanvasTypeForProductType(std::int32_t productType);
  // 0 to 5: 0; 6 to 11: 1; 12: 2; other types: 0.
  static std::int32_t productTypeForCanvasType(std::int32_t canvasType);
  // The frame's unique id followed, where the frame has an edge, by the edge's; 12 and other types: that
  // of type 2.
  static std::string uniqueIDForCanvasType(std::int32_t canvasType);
  // Ids outside the table: 2.
  static std::int32_t canvasTypeForUniqueID(const std::string& uniqueId);
  // 12 and other types: that of type 2.
  static std::string frameWebstoreIDForCanvasType(std::int32_t canvasType);
  // 0, 1, 12 and other types: that of type 2 ("1681").
  static std::string edgeWebstoreIDForCanvasType(std::int32_t canvasType);
  // The unique id of a frame's or an edge's web-store id; empty for ids outside the table.
  static std::string uniqueIDForWebstoreId(const std::string& webstoreId);
  // Framed prints always have an edge (the mat choice); canvases but the framed ones ("BF", "WF") have
  // one; posters and other types have none.
  static bool frameUniqueIdHasEdge(const std::string& frameUniqueId, std::int32_t productType);
  // "%i|%i" of the width and height truncated towards zero.
  static std::string uniqueIDForSize(const tk::Size& size);
  static std::string sizeWebstoreIDForSize(const tk::Size& size) { return uniqueIDForSize(size); }
  // The texts before and after the first vertical bar, each read as a single-precision number (a
  // missing or unreadable text reads 0).
  static tk::Size sizeForUniqueID(const std::string& sizeId);
  // Height, inch sign, " x ", width, inch sign, both truncated towards zero.
  static std::string displayNameForSize(const tk::Size& size);
  // How the store's numbers are read: a JSON number, or the number a numeric text starts with (0
  // otherwise).
  static double numberValue(const QJsonValue& value);

  // --- The product information ---
  // Rebuilds products, productDisplayNames and productDisplayNameToProductType from the store's answer
  // (null or without "products": an empty catalogue). "products" is an array of entries or a single
  // entry; each entry's "product" becomes a Product, a later one of the same type or name replacing the
  // earlier in the dictionaries. An entry that is not an object, or a product without a name, stops the
  // reading: productInfoLoaded is then false and what was read before it stays.
  void setProductInfo(const QJsonValue& info);
  // productInfoLoaded becomes false; the products stay.
  void clearProductInfo() { m_productInfoLoaded = false; }

  bool productInfoLoaded() const { return m_productInfoLoaded; }
  std::int32_t productType() const { return m_productType; }
  void setProductType(std::int32_t productType) { m_productType = productType; }
  const std::map<std::int32_t, ProductPtr>& products() const { return m_products; }
  const std::vector<std::string>& productDisplayNames() const { return m_productDisplayNames; }
  const std::map<std::string, std::int32_t>& productDisplayNameToProductType() const {
    return m_productDisplayNameToProductType;
  }

  // The product of productType.
  ProductPtr product() const { return productForProductType(m_productType); }
  // Null when there is no product of that type.
  ProductPtr productForProductType(std::int32_t productType) const;
  // Null when no product has that name.
  ProductPtr productForProductDisplayName(const std::string& name) const;

private:
  bool m_productInfoLoaded = false;
  std::int32_t m_productType = kProductTypeCanvas;
  std::map<std::int32_t, ProductPtr> m_products;
  std::vector<std::string> m_productDisplayNames;
  std::map<std::string, std::int32_t> m_productDisplayNameToProductType;
};

// One product of the store's product information: its sizes with their base prices, its frame (and
// edge) variants with their additional cost at each size, and the currency and locale its prices are
// shown in.
class Product {
public:
  // Reads the store's product object: "code", "name", "currency" ("USD" when missing), "locale" ("en_US"
  // when missing), "frames" and "edges" (objects with "code" and "name") and "sizes" (objects with
  // "width", "height", "price" and the size's "frames" and "edges" with "code" and "additional_cost").
  // Numbers may be JSON numbers or numeric texts. Entries that are not objects are passed over.
  explicit Product(const QJsonObject& product);
  static ProductPtr productWithProduct(const QJsonObject& product) { return std::make_shared<Product>(product); }

  std::int32_t productType() const { return m_productType; }
  // False when the product object had no name.
  bool hasName() const { return m_hasName; }
  const std::string& productName() const { return m_productName; }
  const std::string& currency() const { return m_currency; }
  const std::string& locale() const { return m_locale; }
  const std::vector<std::string>& frameDisplayNames() const { return m_frameDisplayNames; }
  const std::map<std::string, std::string>& frameDisplayNameToUniqueId() const { return m_frameDisplayNameToUniqueId; }
  const std::map<std::string, std::string>& frameUniqueIdToDisplayName() const { return m_frameUniqueIdToDisplayName; }
  const std::vector<tk::Size>& sizes() const { return m_sizes; }
  const std::vector<std::string>& sizeDisplayNames() const { return m_sizeDisplayNames; }
  const std::map<std::string, std::string>& sizeDisplayNameToUniqueId() const { return m_sizeDisplayNameToUniqueId; }
  const std::map<std::string, float>& sizeUniqueIdToPrice() const { return m_sizeUniqueIdToPrice; }
  const std::map<std::string, std::map<std::string, float>>& sizeUniqueIDToFramePrices() const {
    return m_sizeUniqueIDToFramePrices;
  }

  bool sizesAvailable() const { return !m_sizes.empty(); }
  bool framesAvailable() const { return !m_frameDisplayNames.empty(); }
  // Whether a size of the product equals it exactly.
  bool sizeAvailable(const tk::Size& size) const;
  // The size nearest to it by |Δwidth| + |Δheight|, the earlier of equally near ones; zero without sizes.
  tk::Size nextAvailableSize(const tk::Size& size) const;
  // The display name of the canvas type's unique id; empty when the product has no such variant.
  std::string canvasTypeToDisplayName(std::int32_t canvasType) const;
  // The canvas type of the display name's unique id (2 for a name the product does not have).
  std::int32_t frameDisplayNameToCanvasType(const std::string& displayName) const;
  // The size of the display name's size id (zero for a name the product does not have).
  tk::Size sizeDisplayNameToSize(const std::string& displayName) const;
  // A canvas type of this product that corresponds to the given one: the type itself when it is this
  // product's; a framed print's black or white frame gives the canvas's black or white frame (the wood
  // frames the canvas's default); a canvas's black or white edge gives the framed print's black or white
  // frame without mat, its black or white frame the framed print's with the mat; else the default.
  std::int32_t nextAvailableCanvasType(std::int32_t canvasType) const;
  // The base price of the size; 0 when it is not offered.
  double priceForCanvasSize(const tk::Size& size) const;
  // The additional cost of the variant at the size; 0 when not offered.
  double priceForCanvasType(std::int32_t canvasType, const tk::Size& size) const;
  double totalPriceForCanvasType(std::int32_t canvasType, const tk::Size& size) const {
    return priceForCanvasSize(size) + priceForCanvasType(canvasType, size);
  }
  // The price, narrowed to single precision, as currency text in the product's locale and currency.
  std::string localeFormattedPrice(double price) const;

private:
  std::int32_t m_productType = CanvasShareUtility::kProductTypeCanvas;
  bool m_hasName = false;
  std::string m_productName;
  std::string m_currency;
  std::string m_locale;
  std::vector<std::string> m_frameDisplayNames;
  std::map<std::string, std::string> m_frameDisplayNameToUniqueId;
  std::map<std::string, std::string> m_frameUniqueIdToDisplayName;
  std::vector<tk::Size> m_sizes;
  std::vector<std::string> m_sizeDisplayNames;
  std::map<std::string, std::string> m_sizeDisplayNameToUniqueId;
  std::map<std::string, float> m_sizeUniqueIdToPrice;
  std::map<std::string, std::map<std::string, float>> m_sizeUniqueIDToFramePrices;
};
