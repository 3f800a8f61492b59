// The No Signal page: the number of stable states, the signal-lost and signal-back messages with
// their previews.
#pragma once

#include "ReportView.h"

class JTextBox;
class QGroupBox;
class QLabel;
class QSpinBox;

class ReportNoSignalView : public ReportView {
  Q_OBJECT
 public:
  explicit ReportNoSignalView(QWidget* parent = nullptr);

  // Takes the configuration; a failure is written to the console and leaves the page as far as
  // it got.
  void bind(vestrano::GenericProperties* props);

  QSpinBox* numberOfFailures() const { return m_numberOfFailures; }
  JTextBox* signalLostTextBox() const { return m_signalLostTextBox; }
  JTextBox* signalLostPreviewTextBox() const { return m_signalLostPreviewTextBox; }
  JTextBox* signalBackTextBox() const { return m_signalBackTextBox; }
  JTextBox* signalBackPreviewTextBox() const { return m_signalBackPreviewTextBox; }

 private:
  void bindAll();
  void regenerateLost();
  void regenerateBack();

  QGroupBox* m_groupBox1;
  QSpinBox* m_numberOfFailures;
  QLabel* m_numberOfFailuresDescription;
  JTextBox* m_signalLostTextBox;
  JTextBox* m_signalLostPreviewTextBox;
  JTextBox* m_signalBackTextBox;
  JTextBox* m_signalBackPreviewTextBox;
};
