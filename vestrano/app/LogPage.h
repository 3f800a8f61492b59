// The Log tab: the decoded event log on the left, the measurements of the selected entry and
// the report it stands for on the right.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "service/log/LogMsg.h"

class QPlainTextEdit;
class QTableView;
class QTableWidget;
namespace vestrano {
class LogTableModel;
}

class LogPage : public QWidget {
  Q_OBJECT
 public:
  explicit LogPage(QWidget* parent = nullptr);

  // Empties both lists and the SMS box, then shows one row per record (formatted as drawn).
  void setList(const QList<vestrano::LogMsg>& list);
  void setMeasurements(const QList<QStringList>& rows);
  void setSmsText(const QString& text);
  void clearDetails();

  QTableView* logListView() const { return m_logList; }
  vestrano::LogTableModel* logModel() const { return m_logModel; }
  // Selects one row as a click would.
  void selectRow(int row);
  QTableWidget* logTpsListView() const { return m_tpsList; }
  QPlainTextEdit* smsTextBox() const { return m_smsText; }

 signals:
  // Exactly one row is selected.
  void rowSelected(int row);

 private:
  vestrano::LogTableModel* m_logModel;
  QTableView* m_logList;
  QTableWidget* m_tpsList;
  QPlainTextEdit* m_smsText;
};
