#include "SerialNumberPage.h"

#include <QVBoxLayout>

SerialNumberPage::SerialNumberPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addStretch(1);
}
