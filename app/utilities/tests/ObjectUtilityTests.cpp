#include <QVariantMap>

#include "app/utilities/ObjectUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"

namespace {

using dabwork::testing::UtilitiesTest;

// A favourite with two declared properties.
class Favourite : public PropertyDeclaring {
public:
  std::string className() const override { return "Favourite"; }
  std::vector<std::string> declaredProperties() const override { return {"name", "strength"}; }
  QVariant valueForProperty(const std::string& property) const override {
    if (property == "name") return name;
    if (property == "strength") return strength;
    return {};
  }
  bool setValueForProperty(const std::string& property, const QVariant& value) override {
    if (property == "name") {
      name = value.toString();
      return true;
    }
    if (property == "strength" && value.canConvert<double>()) {
      strength = value.toDouble();
      return true;
    }
    return false;
  }
  bool classContains(const PropertyDeclaring& object) const override {
    return dynamic_cast<const Favourite*>(&object) != nullptr;
  }

  QString name;
  double strength = 0.0;
};

// A subclass declaring one more property of its own.
class StarredFavourite : public Favourite {
public:
  std::string className() const override { return "StarredFavourite"; }
  std::vector<std::string> declaredProperties() const override { return {"stars"}; }
  QVariant valueForProperty(const std::string& property) const override {
    return property == "stars" ? QVariant(stars) : Favourite::valueForProperty(property);
  }
  bool setValueForProperty(const std::string& property, const QVariant& value) override {
    if (property != "stars") return Favourite::setValueForProperty(property, value);
    stars = value.toInt();
    return true;
  }
  bool classContains(const PropertyDeclaring& object) const override {
    return dynamic_cast<const StarredFavourite*>(&object) != nullptr;
  }
  int stars = 0;
};

// Nothing declared.
class Bare : public PropertyDeclaring {
public:
  std::string className() const override { return "Bare"; }
  std::vector<std::string> declaredProperties() const override { return {}; }
  QVariant valueForProperty(const std::string&) const override { return {}; }
  bool setValueForProperty(const std::string&, const QVariant&) override { return false; }
  bool classContains(const PropertyDeclaring& object) const override {
    return dynamic_cast<const Bare*>(&object) != nullptr;
  }
};

class ObjectUtilityTest : public UtilitiesTest {};

TEST_F(ObjectUtilityTest, PropertiesRoundTripThroughACoderUnderTheClassName) {
  Favourite favourite;
  favourite.name = "Sunset";
  favourite.strength = 0.75;
  QVariantMap coder;
  ObjectUtility::encodeProperties(favourite, coder);
  ASSERT_TRUE(coder.contains("Favourite"));
  EXPECT_EQ(coder["Favourite"].toMap()["name"].toString(), "Sunset");
  auto decoded = ObjectUtility::makeWithPropertyCoder<Favourite>(coder);
  EXPECT_EQ(decoded->name, "Sunset");
  EXPECT_EQ(decoded->strength, 0.75);
  EXPECT_TRUE(ObjectUtility::isEqualFromProperties(decoded.get(), &favourite));
  EXPECT_EQ(ObjectUtility::hashFromProperties(*decoded), ObjectUtility::hashFromProperties(favourite));
}

TEST_F(ObjectUtilityTest, DecodingWithoutTheClassesDictionaryOrWithAStrangeValueSaysSo) {
  QV::Foundation::CLogCapture log;
  Favourite favourite;
  EXPECT_FALSE(ObjectUtility::decodeProperties(favourite, QVariantMap{}));
  QVariantMap coder{{"Favourite", QVariantMap{{"name", "A"}, {"colour", "red"}}}};
  EXPECT_FALSE(ObjectUtility::decodeProperties(favourite, coder));
  EXPECT_EQ(favourite.name, "A") << "the other values are still set";
  EXPECT_EQ(log.Count("holds no properties of Favourite"), 1);
  EXPECT_EQ(log.Count("did not take the property colour"), 1);
}

TEST_F(ObjectUtilityTest, EqualityFromProperties) {
  Favourite a;
  a.name = "A";
  Favourite b;
  b.name = "A";
  Favourite c;
  c.name = "C";
  StarredFavourite starred;
  starred.name = "A";
  Bare bare;
  EXPECT_TRUE(ObjectUtility::isEqualFromProperties(&a, &a));
  EXPECT_FALSE(ObjectUtility::isEqualFromProperties(&a, nullptr));
  EXPECT_FALSE(ObjectUtility::isEqualFromProperties(nullptr, nullptr));
  EXPECT_TRUE(ObjectUtility::isEqualFromProperties(&a, &b));
  EXPECT_FALSE(ObjectUtility::isEqualFromProperties(&a, &c));
  // The receiver must be of the other's class or a subclass of it; only its own properties count.
  EXPECT_FALSE(ObjectUtility::isEqualFromProperties(&a, &starred));
  EXPECT_FALSE(ObjectUtility::isEqualFromProperties(&starred, &a)) << "stars is not a property of the base";
  EXPECT_FALSE(ObjectUtility::isEqualFromProperties(&a, &bare));
}

TEST_F(ObjectUtilityTest, HashStartsAtOneAndFoldsEachValueIn) {
  Bare bare;
  EXPECT_EQ(ObjectUtility::hashFromProperties(bare), 1u);
  Favourite favourite;
  favourite.name = "Sunset";
  favourite.strength = 0.5;
  const std::uint64_t expected = (1u * 31u + ObjectUtility::hashOfValue(QString("Sunset"))) * 31u +
                                 ObjectUtility::hashOfValue(0.5);
  EXPECT_EQ(ObjectUtility::hashFromProperties(favourite), expected);
  Favourite other = Favourite();
  other.name = "Sunrise";
  other.strength = 0.5;
  EXPECT_NE(ObjectUtility::hashFromProperties(other), ObjectUtility::hashFromProperties(favourite));
  EXPECT_EQ(ObjectUtility::hashOfValue(QVariant()), 0u);
}

}  // namespace
