#include "app/media/RenderedImageData.h"

#include "foundation/CLog.h"

std::shared_ptr<RenderedImageData> RenderedImageData::make(Recipe recipe, const tk::Size& extent) {
  auto payload = std::make_shared<RenderedImageData>();
  if (recipe) payload->setSize(extent);
  payload->m_recipe = std::move(recipe);
  return payload;
}

tk::ImagePtr RenderedImageData::uiImage() const {
  if (!m_recipe) return nullptr;
  const QImage rendered = m_recipe();
  if (rendered.isNull()) {
    QV::Foundation::CLog::Line("RenderedImageData: the recipe drew nothing");
    return nullptr;
  }
  return tk::Image::make(rendered, 1.0, tk::ImageOrientation::Up);
}
