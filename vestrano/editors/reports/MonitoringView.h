// The Monitoring page: the keep-alive header and the per-transponder text with the report's
// preview, the interval, the optional time base and the delay for a transponder event.
#pragma once

#include <QList>

#include "ReportView.h"
#include "models/Transponder.h"

class JTextBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QTimeEdit;

class MonitoringView : public ReportView {
  Q_OBJECT
 public:
  explicit MonitoringView(QWidget* parent = nullptr);

  // Takes the configuration and the transponder list (kept by reference); a failure is written to
  // the console and leaves the page as far as it got.
  void bind(vestrano::GenericProperties* props, QList<vestrano::Transponder>* tpList);

  JTextBox* headerTextBox() const { return m_headerTextBox; }
  JTextBox* bodyTextBox() const { return m_bodyTextBox; }
  JTextBox* previewTextBox() const { return m_previewTextBox; }
  QSpinBox* intervalUpDown() const { return m_intervalUpDown; }
  QCheckBox* timeBaseCheckBox() const { return m_timeBaseCheckBox; }
  QTimeEdit* baseTimePicker() const { return m_baseTimePicker; }
  QLabel* baseTimeNote() const { return m_baseTimeNote; }
  QSpinBox* delayForTpUpDown() const { return m_delayForTpUpDown; }

 private:
  void bindAll();
  void regeneratePreview();
  void showBaseTime();
  void onTimePicked();

  QList<vestrano::Transponder>* m_tpList = nullptr;
  JTextBox* m_headerTextBox;
  JTextBox* m_bodyTextBox;
  JTextBox* m_previewTextBox;
  QGroupBox* m_groupBox;
  QLabel* m_intervalLabel;
  QSpinBox* m_intervalUpDown;
  QCheckBox* m_timeBaseCheckBox;
  QTimeEdit* m_baseTimePicker;
  QLabel* m_baseTimeNote;
  QGroupBox* m_groupBox1;
  QSpinBox* m_delayForTpUpDown;
  QLabel* m_label5;
  QMetaObject::Connection m_modelConnection;  // the picker following the model's time base
  bool m_showing = false;
};
