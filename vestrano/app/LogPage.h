// The Log tab: the decoded event log on the left, the measurements of the selected entry and
// the report it stands for on the right.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QTableWidget;

class LogPage : public QWidget {
  Q_OBJECT
 public:
  explicit LogPage(QWidget* parent = nullptr);

  // Empties both lists and the SMS box, then adds one row per entry.
  void setRows(const QList<QStringList>& rows);
  void setMeasurements(const QList<QStringList>& rows);
  void setSmsText(const QString& text);
  void clearDetails();

  QTableWidget* logListView() const { return m_logList; }
  QTableWidget* logTpsListView() const { return m_tpsList; }
  QPlainTextEdit* smsTextBox() const { return m_smsText; }

 signals:
  // Exactly one row is selected.
  void rowSelected(int row);

 private:
  QTableWidget* m_logList;
  QTableWidget* m_tpsList;
  QPlainTextEdit* m_smsText;
};
