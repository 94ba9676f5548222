#include "platform/toolkit/IndexPath.h"

#include <ostream>

namespace tk {

std::ostream& operator<<(std::ostream& out, const IndexPath& path) {
  if (path.isWholeSection()) return out << "[" << path.section << "]";
  return out << "[" << path.section << ", " << path.item << "]";
}

}  // namespace tk
