#include "platform/toolkit/presentation/QtColorPickerPresenter.h"

#include <QColorDialog>

#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {

// Where the reports of the request that owns the panel go.
struct QtColorPickerPresenter::Listener {
  Changed changed;
  Finished finished;
  bool showsAlpha = false;
  bool continuous = false;
};

namespace {

Color reported(const QColor& color, bool showsAlpha) {
  const Color value = Color::fromQt(color);
  return showsAlpha ? value : value.withAlpha(1.0);
}

}  // namespace

QtColorPickerPresenter::QtColorPickerPresenter() = default;

QtColorPickerPresenter::~QtColorPickerPresenter() {
  if (m_panel) {
    m_panel->disconnect();
    delete m_panel.data();
  }
}

QColorDialog* QtColorPickerPresenter::makePanel() {
  WindowHost* host = WindowHost::hostOf(Application::shared().keyWindow());
  auto* panel = new QColorDialog(host);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setModal(false);
  panel->setOption(QColorDialog::DontUseNativeDialog);
  QObject::connect(panel, &QColorDialog::currentColorChanged, panel,
                   [this](const QColor& color) { colorChanged(color); });
  QObject::connect(panel, &QColorDialog::finished, panel, [this](int result) { panelFinished(result); });
  return panel;
}

void QtColorPickerPresenter::pickColor(const Request& request, Changed changed, Finished finished) {
  if (!m_panel) m_panel = makePanel();
  m_listener = std::make_shared<Listener>(
      Listener{std::move(changed), std::move(finished), request.showsAlpha, request.continuous});
  m_panel->setWindowTitle(request.title.empty() ? QStringLiteral("Colours") : QString::fromStdString(request.title));
  m_panel->setOption(QColorDialog::ShowAlphaChannel, request.showsAlpha);
  // The request's own colour is not a change made by the user.
  m_settingColor = true;
  m_panel->setCurrentColor(request.color.toQt());
  m_settingColor = false;
  m_panel->show();
  m_panel->raise();
}

bool QtColorPickerPresenter::isShowingPicker() const { return m_panel && m_panel->isVisible(); }

void QtColorPickerPresenter::dismissPicker() {
  m_listener.reset();
  if (m_panel) m_panel->close();
}

void QtColorPickerPresenter::colorChanged(const QColor& color) {
  if (m_settingColor || !m_listener || !m_listener->continuous || !m_listener->changed) return;
  MainQueue::async([listener = m_listener, value = reported(color, m_listener->showsAlpha)] {
    if (listener->changed) listener->changed(value);
  });
}

void QtColorPickerPresenter::panelFinished(int result) {
  std::shared_ptr<Listener> listener = std::move(m_listener);
  m_listener.reset();
  if (!listener || !m_panel) return;
  std::optional<Color> chosen;
  if (result == QDialog::Accepted) chosen = reported(m_panel->selectedColor(), listener->showsAlpha);
  MainQueue::async([listener, chosen] {
    if (listener->finished) listener->finished(chosen);
  });
}

}  // namespace tk
