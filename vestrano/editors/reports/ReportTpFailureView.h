// The Tp-Failure page: "Report all", the failed-tuning loops, and the failed and recovered
// transponder reports (header, per-transponder text, preview) side by side.
#pragma once

#include <QList>

#include "ReportView.h"
#include "models/Transponder.h"

class JTextBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;

class ReportTpFailureView : public ReportView {
  Q_OBJECT
 public:
  explicit ReportTpFailureView(QWidget* parent = nullptr);

  // Takes the configuration and the transponder list (kept by reference); a failure is written to
  // the console and leaves the page as far as it got.
  void bind(vestrano::GenericProperties* props, QList<vestrano::Transponder>* tpList);

  QCheckBox* reportAllCheckBox() const { return m_reportAllCheckBox; }
  QSpinBox* numberOfFailures() const { return m_numberOfFailures; }
  JTextBox* failedTpHeaderTextBox() const { return m_failedTpHeaderTextBox; }
  JTextBox* failedTpMsgBodyTextBox() const { return m_failedTpMsgBodyTextBox; }
  JTextBox* failedTpPreviewTextBox() const { return m_failedTpPreviewTextBox; }
  JTextBox* recovTpMsgHeaderTextBox() const { return m_recovTpMsgHeaderTextBox; }
  JTextBox* recovTpMsgTextBox() const { return m_recovTpMsgTextBox; }
  JTextBox* recovPreviewTextBox() const { return m_recovPreviewTextBox; }

 private:
  void bindAll();
  void regenerateFailed();
  void regenerateRecovered();
  std::span<const vestrano::Transponder> transponders() const;

  QList<vestrano::Transponder>* m_tpList = nullptr;
  QGroupBox* m_reportAllGroupBox;
  QCheckBox* m_reportAllCheckBox;
  QGroupBox* m_leftGroupBox;
  QSpinBox* m_numberOfFailures;
  QLabel* m_numberOfFailuresDescription;
  JTextBox* m_failedTpHeaderTextBox;
  JTextBox* m_failedTpMsgBodyTextBox;
  JTextBox* m_failedTpPreviewTextBox;
  JTextBox* m_recovTpMsgHeaderTextBox;
  JTextBox* m_recovTpMsgTextBox;
  JTextBox* m_recovPreviewTextBox;
};
