// The Power-Up page: the power-up options (trig_reports), the minimum outage duration and the
// power-up message with its preview.
#pragma once

#include <memory>

#include "OptionsSource.h"
#include "ReportView.h"

class JTextBox;
class PropertyGrid;
class QLabel;
class QLineEdit;
class QTimeEdit;

class PowerUpView : public ReportView {
  Q_OBJECT
 public:
  explicit PowerUpView(QWidget* parent = nullptr);
  ~PowerUpView() override;

  // Takes the configuration; a failure leaves the page as far as it got, without a message.
  void bind(vestrano::GenericProperties* props);

  PropertyGrid* optionsGridView() const { return m_optionsGridView; }
  QTimeEdit* outageThresholdTimePicker() const { return m_outageThresholdTimePicker; }
  QLabel* outageNote() const { return m_outageNote; }
  JTextBox* msgTextBox() const { return m_msgTextBox; }
  JTextBox* previewTextBox() const { return m_previewTextBox; }

 private:
  void bindAll();
  void regeneratePreview();
  void onTimePicked();
  void onOptionsChanged();

  QLineEdit* m_textBox1;
  PropertyGrid* m_optionsGridView;
  std::unique_ptr<OptionsSource> m_options;
  QLabel* m_label2;
  QTimeEdit* m_outageThresholdTimePicker;
  QLabel* m_outageNote;
  JTextBox* m_msgTextBox;
  JTextBox* m_previewTextBox;
  bool m_binding = false;
};
