#include "platform/toolkit/controllers/MenuElement.h"

namespace tk {

MenuElement::MenuElement(std::string title, ImagePtr image) : m_title(std::move(title)), m_image(std::move(image)) {}

MenuElement::~MenuElement() = default;

}  // namespace tk
