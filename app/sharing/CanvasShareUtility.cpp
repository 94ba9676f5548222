#include "app/sharing/CanvasShareUtility.h"

#include <QJsonArray>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

struct ProductRow {
  const char* text;
  const char* webstoreId;
  const char* uniqueId;
  std::int32_t defaultCanvasType;
};

constexpr std::array<ProductRow, 3> kProducts{{
    {"Canvas", "140", "S", 0},
    {"Framed Print", "534", "FP", 9},
    {"Poster", "1045", "PO", 12},
}};

struct CanvasRow {
  const char* uniqueId;
  const char* frameWebstoreId;
  const char* edgeWebstoreId;
};

// Canvas types 0 to 11; the poster (12) has no row and answers as type 2.
constexpr std::array<CanvasRow, 12> kCanvases{{
    {"BF", "1682", "1681"},
    {"WF", "1715", "1681"},
    {"075DWBB", "1", "1681"},
    {"150DWBB", "2", "1681"},
    {"075DWWB", "1", "1714"},
    {"150DWWB", "2", "1714"},
    {"BFNOMA", "1682", "1817"},
    {"WFNOMA", "1715", "1817"},
    {"EFNOMA", "1691", "1817"},
    {"BF250MA", "1682", "1816"},
    {"WF250MA", "1715", "1816"},
    {"EF250MA", "1691", "1816"},
}};

struct WebstoreRow {
  const char* webstoreId;
  const char* uniqueId;
};

constexpr std::array<WebstoreRow, 9> kWebstoreIds{{
    {"1", "075DW"},
    {"2", "150DW"},
    {"1682", "BF"},
    {"1715", "WF"},
    {"1714", "WB"},
    {"1681", "BB"},
    {"1691", "EF"},
    {"1817", "NOMA"},
    {"1816", "250MA"},
}};

// The index of the table's row with that unique id, else the fallback.
template <class Table>
std::int32_t catalogueRowWithUniqueId(const Table& table, const std::string& uniqueId, std::int32_t fallback) {
  for (std::size_t row = 0; row < table.size(); ++row)
    if (uniqueId == table[row].uniqueId) return std::int32_t(row);
  return fallback;
}

const ProductRow& catalogueProductRow(std::int32_t productType) {
  return productType >= 0 && productType < std::int32_t(kProducts.size()) ? kProducts[std::size_t(productType)]
                                                                           : kProducts[0];
}

const CanvasRow& catalogueCanvasRow(std::int32_t canvasType) {
  return canvasType >= 0 && canvasType < std::int32_t(kCanvases.size())
             ? kCanvases[std::size_t(canvasType)]
             : kCanvases[std::size_t(CanvasShareUtility::kFallbackCanvasType)];
}


std::int32_t catalogueInt(double value) {
  if (!std::isfinite(value)) return 0;
  const double truncated = std::trunc(value);
  if (truncated >= 2147483647.0) return 2147483647;
  if (truncated <= -2147483648.0) return std::int32_t(-2147483647 - 1);
  return std::int32_t(truncated);
}

std::int32_t catalogueInteger(const QJsonValue& value) { return catalogueInt(CanvasShareUtility::numberValue(value)); }

float catalogueFloat(const QJsonValue& value) { return float(CanvasShareUtility::numberValue(value)); }

std::string catalogueText(const QJsonValue& value) { return value.toString().toStdString(); }

// The objects of an array (a lone object counts as an array of one when allowSingle); other entries are
// passed over.
std::vector<QJsonObject> catalogueObjects(const QJsonValue& value, bool allowSingle = false) {
  std::vector<QJsonObject> objects;
  if (allowSingle && value.isObject()) {
    objects.push_back(value.toObject());
    return objects;
  }
  for (const QJsonValue& entry : value.toArray())
    if (entry.isObject()) objects.push_back(entry.toObject());
  return objects;
}


float catalogueLeadingFloat(const std::string& text) {
  double number = 0.0;
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return 0.0f;
  if (text[start] == '+') ++start;
  std::from_chars(text.c_str() + start, text.c_str() + text.size(), number);
  return std::isfinite(number) ? float(number) : 0.0f;
}

// The symbol of an ISO currency code: the locale's own when it is its currency, else that of a locale
// whose currency it is, else the code itself.
QString catalogueCurrencySymbol(const QLocale& locale, const QString& code) {
  if (locale.currencySymbol(QLocale::CurrencyIsoCode) == code) return locale.currencySymbol(QLocale::CurrencySymbol);
  const QList<QLocale> all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  for (const QLocale& other : all)
    if (other.currencySymbol(QLocale::CurrencyIsoCode) == code) return other.currencySymbol(QLocale::CurrencySymbol);
  return code;
}

}  // namespace

// --- CanvasShareUtility ---

double CanvasShareUtility::numberValue(const QJsonValue& value) {
  if (value.isDouble()) return value.toDouble();
  if (!value.isString()) return 0.0;
  const std::string text = value.toString().trimmed().toStdString();
  double number = 0.0;
  const char* begin = text.c_str();
  if (!text.empty() && text.front() == '+') ++begin;
  std::from_chars(begin, text.c_str() + text.size(), number);
  return std::isfinite(number) ? number : 0.0;
}


CanvasShareUtility& CanvasShareUtility::sharedInstance() {
  static CanvasShareUtility instance;
  return instance;
}

std::string CanvasShareUtility::productWebstoreIDForProductType(std::int32_t productType) {
  return catalogueProductRow(productType).webstoreId;
}

std::string CanvasShareUtility::uniqueIDForProductType(std::int32_t productType) {
  return catalogueProductRow(productType).uniqueId;
}

std::int32_t CanvasShareUtility::productTypeForUniqueID(const std::string& uniqueId) {
  return catalogueRowWithUniqueId(kProducts, uniqueId, kProductTypeCanvas);
}

std::string CanvasShareUtility::defaultTextForProductType(std::int32_t productType) {
  if (productType < 0 || productType >= std::int32_t(kProducts.size())) return std::string();
  return kProducts[std::size_t(productType)].text;
}

std::int32_t CanvasShareUtility::defaultCanvasTypeForProductType(std::int32_t productType) {
  return catalogueProductRow(productType).defaultCanvasType;
}

std::int32_t CanvasShareUtility::productTypeForCanvasType(std::int32_t canvasType) {
  if (canvasType >= 0 && canvasType <= 5) return kProductTypeCanvas;
  if (canvasType >= 6 && canvasType <= 11) return kProductTypeFramedPrint;
  if (canvasType == kCanvasTypePoster) return kProductTypePoster;
  return kProductTypeCanvas;
}

std::string CanvasShareUtility::uniqueIDForCanvasType(std::int32_t canvasType) {
  return catalogueCanvasRow(canvasType).uniqueId;
}

std::int32_t CanvasShareUtility::canvasTypeForUniqueID(const std::string& uniqueId) {
  return catalogueRowWithUniqueId(kCanvases, uniqueId, kFallbackCanvasType);
}

std::string CanvasShareUtility::frameWebstoreIDForCanvasType(std::int32_t canvasType) {
  return catalogueCanvasRow(canvasType).frameWebstoreId;
}

std::string CanvasShareUtility::edgeWebstoreIDForCanvasType(std::int32_t canvasType) {
  // The framed canvases have no edge of their own; they answer as type 2 does.
  if (canvasType == 0 || canvasType == 1) return catalogueCanvasRow(kFallbackCanvasType).edgeWebstoreId;
  return catalogueCanvasRow(canvasType).edgeWebstoreId;
}

std::string CanvasShareUtility::uniqueIDForWebstoreId(const std::string& webstoreId) {
  for (const WebstoreRow& row : kWebstoreIds)
    if (webstoreId == row.webstoreId) return row.uniqueId;
  return std::string();
}

bool CanvasShareUtility::frameUniqueIdHasEdge(const std::string& frameUniqueId, std::int32_t productType) {
  if (productType == kProductTypeFramedPrint) return true;
  if (productType == kProductTypeCanvas)
    return frameUniqueId != uniqueIDForCanvasType(0) && frameUniqueId != uniqueIDForCanvasType(1);
  return false;
}

std::string CanvasShareUtility::uniqueIDForSize(const tk::Size& size) {
  return std::to_string(catalogueInt(size.width)) + "|" + std::to_string(catalogueInt(size.height));
}

tk::Size CanvasShareUtility::sizeForUniqueID(const std::string& sizeId) {
  const std::size_t bar = sizeId.find('|');
  if (bar == std::string::npos) return tk::Size(double(catalogueLeadingFloat(sizeId)), 0.0);
  return tk::Size(double(catalogueLeadingFloat(sizeId.substr(0, bar))), double(catalogueLeadingFloat(sizeId.substr(bar + 1))));
}

std::string CanvasShareUtility::displayNameForSize(const tk::Size& size) {
  return std::to_string(catalogueInt(size.height)) + "\" x " + std::to_string(catalogueInt(size.width)) + "\"";
}

void CanvasShareUtility::setProductInfo(const QJsonValue& info) {
  m_products.clear();
  m_productDisplayNames.clear();
  m_productDisplayNameToProductType.clear();
  m_productInfoLoaded = false;
  const QJsonValue entries = info.toObject().value("products");
  QJsonArray list;
  if (entries.isObject())
    list.append(entries);
  else if (entries.isArray())
    list = entries.toArray();
  for (const QJsonValue& entry : list) {
    // What the reading cannot take stops it, keeping what was read before.
    if (!entry.isObject()) return;
    ProductPtr product = Product::productWithProduct(entry.toObject().value("product").toObject());
    m_products[product->productType()] = product;
    if (!product->hasName()) return;
    m_productDisplayNames.push_back(product->productName());
    m_productDisplayNameToProductType[product->productName()] = product->productType();
  }
  m_productInfoLoaded = true;
}

ProductPtr CanvasShareUtility::productForProductType(std::int32_t productType) const {
  const auto found = m_products.find(productType);
  return found != m_products.end() ? found->second : nullptr;
}

ProductPtr CanvasShareUtility::productForProductDisplayName(const std::string& name) const {
  const auto found = m_productDisplayNameToProductType.find(name);
  return found != m_productDisplayNameToProductType.end() ? productForProductType(found->second) : nullptr;
}

// --- Product ---

Product::Product(const QJsonObject& product) {
  m_productType = CanvasShareUtility::productTypeForUniqueID(catalogueText(product.value("code")));
  m_hasName = product.value("name").isString();
  m_productName = catalogueText(product.value("name"));
  m_currency = product.value("currency").isString() ? catalogueText(product.value("currency")) : "USD";
  m_locale = product.value("locale").isString() ? catalogueText(product.value("locale")) : "en_US";

  const std::vector<QJsonObject> edges = catalogueObjects(product.value("edges"));
  for (const QJsonObject& frame : catalogueObjects(product.value("frames"))) {
    const std::string frameCode = catalogueText(frame.value("code"));
    const std::string frameName = catalogueText(frame.value("name"));
    const auto add = [this](const std::string& displayName, const std::string& uniqueId) {
      m_frameDisplayNames.push_back(displayName);
      m_frameDisplayNameToUniqueId[displayName] = uniqueId;
      m_frameUniqueIdToDisplayName[uniqueId] = displayName;
    };
    if (CanvasShareUtility::frameUniqueIdHasEdge(frameCode, m_productType)) {
      for (const QJsonObject& edge : edges)
        add(frameName + " (" + catalogueText(edge.value("name")) + ")", frameCode + catalogueText(edge.value("code")));
    } else {
      add(frameName, frameCode);
    }
  }

  for (const QJsonObject& size : catalogueObjects(product.value("sizes"))) {
    const tk::Size inches(catalogueInteger(size.value("width")), catalogueInteger(size.value("height")));
    const std::string sizeId = CanvasShareUtility::uniqueIDForSize(inches);
    const std::string displayName = CanvasShareUtility::displayNameForSize(inches);
    m_sizeUniqueIdToPrice[sizeId] = catalogueFloat(size.value("price"));
    m_sizeDisplayNameToUniqueId[displayName] = sizeId;
    m_sizeDisplayNames.push_back(displayName);
    m_sizes.push_back(inches);

    std::map<std::string, float> framePrices;
    const std::vector<QJsonObject> sizeEdges = catalogueObjects(size.value("edges"));
    for (const QJsonObject& frame : catalogueObjects(size.value("frames"))) {
      const std::string frameCode = catalogueText(frame.value("code"));
      const float frameCost = catalogueFloat(frame.value("additional_cost"));
      if (CanvasShareUtility::frameUniqueIdHasEdge(frameCode, m_productType)) {
        for (const QJsonObject& edge : sizeEdges)
          framePrices[frameCode + catalogueText(edge.value("code"))] = frameCost + catalogueFloat(edge.value("additional_cost"));
      } else {
        framePrices[frameCode] = frameCost;
      }
    }
    m_sizeUniqueIDToFramePrices[sizeId] = std::move(framePrices);
  }
}

bool Product::sizeAvailable(const tk::Size& size) const {
  return std::find(m_sizes.begin(), m_sizes.end(), size) != m_sizes.end();
}

tk::Size Product::nextAvailableSize(const tk::Size& size) const {
  const auto distance = [&size](const tk::Size& other) {
    return std::fabs(other.width - size.width) + std::fabs(other.height - size.height);
  };
  // min_element keeps the first of equally near sizes, as a stable sort would.
  const auto nearest = std::min_element(m_sizes.begin(), m_sizes.end(), [&distance](const tk::Size& a, const tk::Size& b) {
    return distance(a) < distance(b);
  });
  return nearest != m_sizes.end() ? *nearest : tk::Size();
}

std::string Product::canvasTypeToDisplayName(std::int32_t canvasType) const {
  const auto found = m_frameUniqueIdToDisplayName.find(CanvasShareUtility::uniqueIDForCanvasType(canvasType));
  return found != m_frameUniqueIdToDisplayName.end() ? found->second : std::string();
}

std::int32_t Product::frameDisplayNameToCanvasType(const std::string& displayName) const {
  const auto found = m_frameDisplayNameToUniqueId.find(displayName);
  return CanvasShareUtility::canvasTypeForUniqueID(found != m_frameDisplayNameToUniqueId.end() ? found->second
                                                                                                : std::string());
}

tk::Size Product::sizeDisplayNameToSize(const std::string& displayName) const {
  const auto found = m_sizeDisplayNameToUniqueId.find(displayName);
  return found != m_sizeDisplayNameToUniqueId.end() ? CanvasShareUtility::sizeForUniqueID(found->second) : tk::Size();
}

std::int32_t Product::nextAvailableCanvasType(std::int32_t canvasType) const {
  if (CanvasShareUtility::productTypeForCanvasType(canvasType) == m_productType &&
      (canvasType == CanvasShareUtility::kCanvasTypePoster || (canvasType >= 0 && canvasType <= 11)))
    return canvasType;
  if (m_productType == CanvasShareUtility::kProductTypeCanvas) {
    if (canvasType == 6 || canvasType == 9) return 0;
    if (canvasType == 7 || canvasType == 10) return 1;
  } else if (m_productType == CanvasShareUtility::kProductTypeFramedPrint) {
    if (canvasType == 2 || canvasType == 3) return 6;
    if (canvasType == 4 || canvasType == 5) return 7;
    if (canvasType == 0) return 9;
    if (canvasType == 1) return 10;
  }
  return CanvasShareUtility::defaultCanvasTypeForProductType(m_productType);
}

double Product::priceForCanvasSize(const tk::Size& size) const {
  const auto found = m_sizeUniqueIdToPrice.find(CanvasShareUtility::uniqueIDForSize(size));
  return found != m_sizeUniqueIdToPrice.end() ? double(found->second) : 0.0;
}

double Product::priceForCanvasType(std::int32_t canvasType, const tk::Size& size) const {
  const auto prices = m_sizeUniqueIDToFramePrices.find(CanvasShareUtility::uniqueIDForSize(size));
  if (prices == m_sizeUniqueIDToFramePrices.end()) return 0.0;
  const auto found = prices->second.find(CanvasShareUtility::uniqueIDForCanvasType(canvasType));
  return found != prices->second.end() ? double(found->second) : 0.0;
}

std::string Product::localeFormattedPrice(double price) const {
  // The decimal number a single-precision price stands for: its shortest text, read back (49.95f is
  // 49.95, not 49.950000762939453).
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, float(price));
  double decimal = 0.0;
  std::from_chars(text, written.ptr, decimal);
  const QLocale locale(QString::fromStdString(m_locale));
  const QString currency = QString::fromStdString(m_currency);
  return locale.toCurrencyString(decimal, catalogueCurrencySymbol(locale, currency)).toStdString();
}
