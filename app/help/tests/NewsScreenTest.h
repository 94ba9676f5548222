#pragma once

// The news screens in a window: a root controller in a key window, with the news list as its child
// panel over the whole window, as the home screen shows it.

#include <memory>

#include "app/help/NewsViewController.h"
#include "app/help/tests/NewsTest.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/Window.h"

namespace news_testing {

class NewsScreenTest : public NewsTest {
protected:
  void TearDown() override {
    if (m_window) m_window->setRootViewController(nullptr);
    m_list.reset();
    m_root.reset();
    m_window.reset();
    tk::MainQueue::drain();
    NewsTest::TearDown();
  }

  // The window, its root controller and the list over it.
  void ShowList(double width = 1000.0, double height = 800.0) {
    if (m_window) m_window->setRootViewController(nullptr);
    tk::MainQueue::drain();
    m_window = tk::Window::make(tk::Rect(0.0, 0.0, width, height));
    m_window->makeKeyAndVisible();
    m_root = std::make_shared<tk::ViewController>();
    m_window->setRootViewController(m_root);
    m_list = NewsViewController::make();
    m_root->addChildViewController(m_list);
    m_list->view()->setFrame(m_root->view()->bounds());
    m_root->view()->addSubview(m_list->view());
    m_list->didMoveToParentViewController(m_root.get());
    tk::MainQueue::drain();
  }

  // Runs the clock in small steps for that long.
  void Run(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += 0.01) advance(0.01);
    tk::MainQueue::drain();
  }

  tk::WindowPtr m_window;
  tk::ViewControllerPtr m_root;
  NewsViewControllerPtr m_list;
};

}  // namespace news_testing
