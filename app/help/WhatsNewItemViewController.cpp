#include "app/help/WhatsNewItemViewController.h"

#include <QCoreApplication>

#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"

namespace {

using QV::Foundation::CLog;

// The row's title and sentence fonts.
constexpr double kWhatsNewItemTitleSize = 16.0;
constexpr double kWhatsNewItemDescriptionSize = 13.0;
constexpr double kWhatsNewItemDescriptionAlpha = 0.7;

}  // namespace

WhatsNewItemViewControllerPtr WhatsNewItemViewController::whatsNewItem(const std::string& title,
                                                                      const std::string& description,
                                                                      const std::string& symbolName) {
  // Symbol names hold dots: the icon is looked up by its file name.
  tk::ImagePtr image = tk::Image::named(symbolName + ".png");
  if (!image) {
    CLog::Format("WhatsNewItemViewController: no symbol \"%s\", showing \"%s\"", symbolName.c_str(),
                 kFallbackSymbolName);
    image = tk::Image::named(std::string(kFallbackSymbolName) + ".png");
  }
  if (image) image = image->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate);
  return whatsNewItem(title, description, image);
}

WhatsNewItemViewControllerPtr WhatsNewItemViewController::whatsNewItem(const std::string& title,
                                                                      const std::string& description,
                                                                      const tk::ImagePtr& symbolImage) {
  auto item = std::make_shared<WhatsNewItemViewController>();
  item->view();  // loads it
  item->m_titleLabel->setText(title);
  item->m_descriptionLabel->setText(description);
  item->m_symbolImageView->setImage(symbolImage);
  return item;
}

void WhatsNewItemViewController::loadView() {
  auto root = tk::View::make(tk::Rect(0.0, 0.0, kRowWidth, kRowHeight));
  m_symbolImageView = tk::ImageView::make(tk::Rect(8.0, (kRowHeight - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide));
  m_symbolImageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_symbolImageView->setTintColor(tk::Color::systemBlue());
  root->addSubview(m_symbolImageView);
  const double textWidth = kRowWidth - kTextLeft;
  m_titleLabel = tk::Label::make(tk::Rect(kTextLeft, kTitleTop, textWidth, kTitleHeight));
  m_titleLabel->setFont(tk::Font::systemFont(kWhatsNewItemTitleSize, tk::Font::kWeightSemibold));
  m_titleLabel->setTextColor(tk::Color::label());
  root->addSubview(m_titleLabel);
  m_descriptionLabel = tk::Label::make(tk::Rect(kTextLeft, kDescriptionTop, textWidth, kDescriptionHeight));
  m_descriptionLabel->setFont(tk::Font::systemFont(kWhatsNewItemDescriptionSize));
  // The secondary text: the label colour, lighter.
  m_descriptionLabel->setTextColor(tk::Color::label());
  m_descriptionLabel->setAlpha(kWhatsNewItemDescriptionAlpha);
  m_descriptionLabel->setNumberOfLines(0);
  m_descriptionLabel->setTextAlignment(tk::TextAlignment::Left);
  root->addSubview(m_descriptionLabel);
  setView(root);
}

void WhatsNewItemViewController::viewDidLoad() { view()->setBackgroundColor(tk::Color::clear()); }

int WhatsNewItemViewController::descriptionLineCount() const {
  if (!m_descriptionLabel) return 0;
  // The label takes any number of lines.
  const double height = m_descriptionLabel->sizeThatFits(tk::Size(m_descriptionLabel->bounds().size.width, 0.0)).height;
  const double lineHeight = m_descriptionLabel->font().lineHeight();
  if (lineHeight <= 0.0) return 0;
  // The label's measure carries the leading of its lines: the nearest whole number of lines.
  return int(std::lround(height / lineHeight));
}

void WhatsNewItemViewController::viewWillAppear(bool) {
  if (m_labelsAdjusted) return;
  if (descriptionLineCount() == 2) {
    tk::Rect title = m_titleLabel->frame();
    title.origin.y += kTwoLineTitleShift;
    m_titleLabel->setFrame(title);
    tk::Rect description = m_descriptionLabel->frame();
    description.origin.y -= kTwoLineDescriptionShift;
    m_descriptionLabel->setFrame(description);
  }
  m_labelsAdjusted = true;
}
