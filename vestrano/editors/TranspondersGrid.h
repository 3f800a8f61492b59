// The transponder list editor: a table of the transponders plus a strip with the settings common
// to all of them (supply voltage, "Tune universal", the threshold measurement).
#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QTableView;
class TranspondersModel;
namespace vestrano {
class GenericProperties;
class Transponder;
}  // namespace vestrano

class TranspondersGrid : public QFrame {
  Q_OBJECT
 public:
  explicit TranspondersGrid(QWidget* parent = nullptr);

  // Shows the list and takes the two common settings from the model. Neither is owned.
  void setDataSource(QList<vestrano::Transponder>* list, vestrano::GenericProperties* props);

  QTableView* grid() const { return m_grid; }
  TranspondersModel* model() const { return m_model; }
  QCheckBox* supplyVoltageBox() const { return m_supplyVoltage; }
  QCheckBox* tuneUniversalBox() const { return m_tuneUniversal; }
  QComboBox* thresholdBox() const { return m_threshold; }
  bool isColumnShown(int column) const;

 signals:
  // One of the common settings changed.
  void GlobalTpParamEvent();
  // A cell value was taken into a transponder.
  void cellValueChanged(int row, int column);
  // A cell value was not taken; the text says why (for the status bar).
  void cellValueRefused(const QString& reason);

 protected:
  void enterEvent(QEnterEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onVoltageCheckedChanged();
  void onTuneUniversalChanged();
  void onThresholdChanged(int index);
  void onCellValueChanged(int row, int column);
  void updateSupplyVoltageFromRows();
  void updateUserbandColumn();
  void applyColumnVisibility();
  bool supplyVoltageOn() const;
  void fitColumns();
  // Spreads the width the grid has beyond the columns' own widths over the shown columns.
  void spreadColumns();

  QList<vestrano::Transponder>* m_list = nullptr;
  QPointer<vestrano::GenericProperties> m_props;
  TranspondersModel* m_model;
  QTableView* m_grid;
  QCheckBox* m_supplyVoltage;
  QCheckBox* m_tuneUniversal;
  QComboBox* m_threshold;
  QList<int> m_baseWidths;  // per column, what its longest content needs
};
