#pragma once

// The colour picker presenter of the application: a non-modal QColorDialog (Qt's own widgets, so it
// reports every change alike on every desktop) over the key window's host, shown without blocking and
// kept while it shows for the next request. Its OK button finishes with the colour, Cancel and the close
// button finish without one. Main thread.

#include <QColorDialog>
#include <QPointer>

#include <memory>

#include "platform/toolkit/presentation/ColorPickerPresenter.h"


namespace tk {

class QtColorPickerPresenter : public ColorPickerPresenter {
public:
  QtColorPickerPresenter();
  ~QtColorPickerPresenter() override;

  void pickColor(const Request& request, Changed changed, Finished finished) override;
  bool isShowingPicker() const override;
  void dismissPicker() override;

  // The panel, while it exists; for tests.
  QColorDialog* panel() const { return m_panel.data(); }

private:
  struct Listener;

  QColorDialog* makePanel();
  void colorChanged(const QColor& color);
  void panelFinished(int result);

  QPointer<QColorDialog> m_panel;
  std::shared_ptr<Listener> m_listener;
  bool m_settingColor = false;
};

}  // namespace tk
