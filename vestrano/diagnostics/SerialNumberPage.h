// The serial-number page of the Test view: writes the unit's 16-character serial number (once:
// the unit refuses to overwrite one) and reads it back. Both go through the worker.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "service/Worker.h"

class QLineEdit;
class QPushButton;

class SerialNumberPage : public QWidget {
  Q_OBJECT
 public:
  // Shows a message box with a title and a text (information icon).
  using ShowMessage = std::function<void(const QString& title, const QString& text)>;

  SerialNumberPage(vestrano::Worker* worker, ShowMessage showMessage, QWidget* parent = nullptr);

  void writeButton_Click();
  void readButton_Click();

  QLineEdit* serialNumberBox() const { return m_serialNumberBox; }
  QLineEdit* readSerialNumberBox() const { return m_readSerialNumberBox; }
  QPushButton* writeButton() const { return m_writeButton; }
  QPushButton* readButton() const { return m_readButton; }
  // A write or read has not answered yet.
  bool isBusy() const { return m_busy; }

 private:
  void setBusy(bool busy);

  QPointer<vestrano::Worker> m_worker;
  ShowMessage m_showMessage;
  QLineEdit* m_serialNumberBox;
  QLineEdit* m_readSerialNumberBox;
  QPushButton* m_writeButton;
  QPushButton* m_readButton;
  bool m_busy = false;
};
