// The decoded event log as a table for the Log tab: columns "Event", "Date/Time",
// "Offset time [min]", "Description". Rows are formatted only when a view asks for them, so a
// full ring is shown at once however long it is.
#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "service/log/LogMsg.h"

namespace vestrano {

class LogTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { EVENT = 0, DATE_TIME = 1, OFFSET = 2, DESCRIPTION = 3, COLUMN_COUNT = 4 };

  explicit LogTableModel(QObject* parent = nullptr);

  // Replaces the rows (the list is shared, not copied).
  void setList(const QList<LogMsg>& list);
  const QList<LogMsg>& list() const { return m_list; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QList<LogMsg> m_list;
};

}  // namespace vestrano
