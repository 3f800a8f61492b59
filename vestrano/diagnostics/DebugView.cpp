#include "DebugView.h"

#include <QVBoxLayout>

DebugView::DebugView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addStretch(1);
}
