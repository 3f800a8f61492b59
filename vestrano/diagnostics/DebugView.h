// The Debug view: the modem console (its controls come later). It already follows the window's
// connection and modem traffic events and takes the view calls.
#pragma once

#include <QWidget>

class DebugView : public QWidget {
  Q_OBJECT
 public:
  explicit DebugView(QWidget* parent = nullptr);

  virtual void OnShowView() {}
  virtual void OnTimerTick() { ++m_ticks; }
  // Stores the console's settings when the window closes.
  virtual void saveSettings() {}
  int ticks() const { return m_ticks; }
  bool deviceConnected() const { return m_connected; }

 public slots:
  void onDevConnection(bool connected) { m_connected = connected; }
  void onModemAnswer(const QString&) {}
  void onModemCmd(const QString&) {}

 private:
  int m_ticks = 0;
  bool m_connected = false;
};
