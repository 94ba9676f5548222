#include "platform/toolkit/values/IndexPath.h"

#include <ostream>
#include <sstream>

namespace tk {

std::ostream& operator<<(std::ostream& out, const IndexPath& path) {
  if (path.isWholeSection()) return out << "[" << path.section << "]";
  return out << "[" << path.section << ", " << path.item << "]";
}

std::string describe(const IndexPath& path) {
  std::ostringstream out;
  out << path;
  return out.str();
}

}  // namespace tk
