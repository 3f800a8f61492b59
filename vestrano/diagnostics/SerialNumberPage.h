// The serial-number page of the Test view (its controls come later).
#pragma once

#include <QWidget>

class SerialNumberPage : public QWidget {
  Q_OBJECT
 public:
  explicit SerialNumberPage(QWidget* parent = nullptr);
};
