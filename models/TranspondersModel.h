// Table model of the transponder list: one row per transponder, the columns of the grid. Values
// that do not convert for the bound property, that the record would not keep as typed (the
// value gate's ranges and name rules), that mean nothing for the row, or that would put a
// single-cable tuning word out of its frame's range, are refused with a trace line and
// valueRefused. The grid and unitctl
// both edit through it, so both take the same values.
#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "models/Transponder.h"

class TranspondersModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    NICKNAME_INDEX = 0,
    TRANSPONDER_INDEX = 1,
    FREQUENCY_INDEX = 2,
    POLARIZATION_INDEX = 3,
    SYMBOLRATE_INDEX = 4,
    STANDARD_INDEX = 5,
    VOLTAGE_INDEX = 6,
    DISEQTYPE_INDEX = 7,
    SATPOS_INDEX = 8,
    USERBAND_INDEX = 9,
    MINMER_INDEX = 10,
    MINLEVEL_INDEX = 11,
    COLUMN_COUNT = 12,
  };
  // Role carrying the member names of a combo column's enumeration.
  static constexpr int ChoicesRole = Qt::UserRole + 10;
  // Role carrying a cell's value as data (a number, a bool, a member name), not as display text;
  // nothing where the cell is empty (the user band of a row without one).
  static constexpr int ValueRole = Qt::UserRole + 11;

  explicit TranspondersModel(QObject* parent = nullptr);

  // The list is edited in place and not owned; null empties the table.
  void setTransponders(QList<vestrano::Transponder>* list);
  QList<vestrano::Transponder>* transponders() const { return m_list; }
  void setThresholdHeader(const QString& text);
  // Redraws one cell (the grid calls it after a change elsewhere in the row).
  void refreshCell(int row, int column);
  void refreshColumn(int column);
  // The row becomes a new, unused transponder of its index (written as an all-zero record).
  void clearRow(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  static QString columnName(int column);
  static bool isComboColumn(int column);
  static bool hasUserBand(const vestrano::Transponder& tp);
  static int maxTextLength(int column);  // 0: no limit
  // Member names of a combo column's enumeration; empty for other columns.
  static QStringList choices(int column);
  // Header of the threshold column for a threshold measurement (th_cmp_param: 1 SNR, 2 LKM,
  // anything else MER).
  static QString thresholdHeader(int measurement);
  // What a column takes, for the user ("a number from 0 to 25.5").
  static QString acceptedValues(int column);

 signals:
  // A value was taken into the model (the grid's cell-value-changed event).
  void cellValueChanged(int row, int column);
  // A value was not taken, and why (the trace line is written too).
  void valueRefused(int row, int column, const QString& reason);

 private:
  bool store(vestrano::Transponder& tp, int column, const QVariant& value);
  static QVariant value(const vestrano::Transponder& tp, int column);
  // Highest user band of the row's single-cable type (1-based).
  static int maxUserBand(const vestrano::Transponder& tp);
  // Why a column means nothing for the row as it is (the satellite without a switching type).
  static QString meaninglessRefusal(const vestrano::Transponder& tp, int column);
  // Columns that feed a single-cable tuning word.
  static bool setsTuningWord(int column);
  void refuse(int row, int column, const QString& reason);

  QList<vestrano::Transponder>* m_list = nullptr;
  QString m_thresholdHeader;
};
