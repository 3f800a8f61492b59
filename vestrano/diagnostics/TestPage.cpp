#include "TestPage.h"

#include <QLabel>
#include <QVBoxLayout>

TestPage::TestPage(const QString& title, QWidget* parent) : QWidget(parent) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* heading = new QLabel(title, this);
  QFont font = heading->font();
  font.setPointSizeF(font.pointSizeF() * 1.4);
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);
  layout->addStretch(1);
}
