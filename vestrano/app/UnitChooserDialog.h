// Asked at "connect" when several units are plugged in: which one the program talks to, each
// shown with its serial number, USB port and node.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QTreeWidget;

struct UnitChoiceRow {
  QString node;    // "/dev/hidraw3"
  QString port;    // "1-2.3"
  QString serial;  // empty when none is stored or the unit could not be read
  QString problem; // why it cannot be opened; such a unit cannot be chosen
};

class UnitChooserDialog : public QDialog {
  Q_OBJECT

 public:
  // preferredNode: the row proposed first (the unit chosen last time) when it can be chosen.
  UnitChooserDialog(const QList<UnitChoiceRow>& units, const QString& preferredNode,
                    QWidget* parent = nullptr);
  // The row chosen, -1 when none is.
  int chosen() const;

 private:
  QTreeWidget* m_list;
};
