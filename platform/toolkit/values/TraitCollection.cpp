#include "platform/toolkit/values/TraitCollection.h"

namespace tk {

namespace {
TraitCollection& currentTraits() {
  static TraitCollection traits;
  return traits;
}
}  // namespace

const TraitCollection& TraitCollection::current() { return currentTraits(); }

void TraitCollection::setCurrent(const TraitCollection& traits) { currentTraits() = traits; }

TraitCollectionScope::TraitCollectionScope(const TraitCollection& traits) : m_previous(TraitCollection::current()) {
  TraitCollection::setCurrent(traits);
}

TraitCollectionScope::~TraitCollectionScope() { TraitCollection::setCurrent(m_previous); }

}  // namespace tk
