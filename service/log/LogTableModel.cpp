/*
 * Serves the decoded records to Qt views as a flat table. setList replaces the whole list inside a
 * model reset, and data formats a row's cells from its record on each request.
 */
#include "service/log/LogTableModel.h"

namespace vestrano {

LogTableModel::LogTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LogTableModel::setList(const QList<LogMsg>& list) {
  beginResetModel();
  // Assigning inside the reset bracket lets attached views discard the rows and indexes of the old
  // list.
  m_list = list;
  endResetModel();
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_list.size());
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_list.size()) return {};
  // The same texts as a list row of the record (a TPs_NUM record shows only its name).
  const QStringList cells = m_list[index.row()].toListItem();
  // Columns past the record's cells, such as Description for a record without one, show an empty
  // string.
  return index.column() < cells.size() ? cells[index.column()] : QString();
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case EVENT:
      return tr("Event");
    case DATE_TIME:
      return tr("Date/Time");
    case OFFSET:
      return tr("Offset time [min]");
    case DESCRIPTION:
      return tr("Description");
    default:
      return {};
  }
}

}  // namespace vestrano
