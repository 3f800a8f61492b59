// The factory test station page of the Test view. The station's checks come later; the page
// already takes the calls the main window makes when it is shown, ticked or (dis)connected.
#pragma once

#include <QWidget>

class TestPage : public QWidget {
  Q_OBJECT
 public:
  explicit TestPage(const QString& title, QWidget* parent = nullptr);

  virtual void OnShowView() {}
  virtual void OnTimerTick() { ++m_ticks; }
  virtual void OnConnect() {}
  virtual void OnDisconnect() {}
  int ticks() const { return m_ticks; }

 private:
  int m_ticks = 0;
};
