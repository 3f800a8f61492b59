/*
 * Builds the transponder-failure report page. The top row holds a "Report all" check box and a
 * failed-loops count. Below, a three-row grid has the failed column on the left and the recovered
 * column on the right, each with a header template, a transponder template and a preview. bind
 * stores the configuration and a pointer to the transponder list, then runs bindAll, which throws
 * on the first failure; bind traces the exception. The two header/body pairs each drive one
 * preview, built with generateMessageWithTpList over the list as it is at that moment. The span
 * comes from transponders(), which is empty when no list was given.
 */
#include "ReportTpFailureView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>

#include "JTextBox.h"
#include "ValueBinding.h"
#include "unitlink/Platform.h"

using vestrano::SMS_TYPE;

ReportTpFailureView::ReportTpFailureView(QWidget* parent) : ReportView(parent) {
  setObjectName(QStringLiteral("tpFailureView"));
  // The check box sits in a group box of its own so that it lines up with the failed-loops group
  // beside it.
  m_reportAllGroupBox = new QGroupBox(tr("Report all"), this);
  m_reportAllGroupBox->setObjectName(QStringLiteral("reportAllGroupBox"));
  m_reportAllCheckBox =
      new QCheckBox(tr("Informs whether all TP should be reported, or only the problematic ones"),
                    m_reportAllGroupBox);
  m_reportAllCheckBox->setObjectName(QStringLiteral("reportAllCheckBox"));
  (new QVBoxLayout(m_reportAllGroupBox))->addWidget(m_reportAllCheckBox);

  m_leftGroupBox = new QGroupBox(tr("Failed TP loops"), this);
  m_leftGroupBox->setObjectName(QStringLiteral("leftGroupBox"));
  m_numberOfFailures = new QSpinBox(m_leftGroupBox);
  m_numberOfFailures->setObjectName(QStringLiteral("numberOfFailures"));
  m_numberOfFailures->setRange(0, 2147483647);  // the binding refuses what the unit cannot keep
  m_numberOfFailuresDescription = new QLabel(
      tr("Number of failures to lock, before notifying the signal is gone"), m_leftGroupBox);
  auto* loopsRow = new QHBoxLayout(m_leftGroupBox);
  loopsRow->addWidget(m_numberOfFailures);
  loopsRow->addWidget(m_numberOfFailuresDescription, 1);
  m_numberOfFailuresDescription->setWordWrap(true);

  m_failedTpHeaderTextBox = makeTemplateBox(QStringLiteral("failedTpHeaderTextBox"),
                                            tr("Failed TP message header:"), false);
  m_failedTpMsgBodyTextBox = makeTemplateBox(QStringLiteral("failedTpMsgBodyTextBox"),
                                             tr("Failed transponder message :"), true);
  m_failedTpPreviewTextBox =
      makePreviewBox(QStringLiteral("failedTpPreviewTextBox"), tr("Failed TP message preview:"));
  m_recovTpMsgHeaderTextBox = makeTemplateBox(QStringLiteral("recovTpMsgHeaderTextBox"),
                                              tr("Recovered TP message header:"), false);
  m_recovTpMsgTextBox = makeTemplateBox(QStringLiteral("recovTpMsgTextBox"),
                                        tr("Recovered transponder message:"), true);
  m_recovPreviewTextBox =
      makePreviewBox(QStringLiteral("recovPreviewTextBox"), tr("Recovered TP message preview:"));

  auto* settings = new QHBoxLayout;
  settings->addWidget(m_reportAllGroupBox, 0);  // the check box text does not wrap
  settings->addWidget(m_leftGroupBox, 1);
  auto* columns = new QGridLayout;
  // Row r and column c here become grid cell (r, c): headers, then transponder texts, then
  // previews, with failed on the left and recovered on the right.
  const JTextBox* rows[3][2] = {{m_failedTpHeaderTextBox, m_recovTpMsgHeaderTextBox},
                                {m_failedTpMsgBodyTextBox, m_recovTpMsgTextBox},
                                {m_failedTpPreviewTextBox, m_recovPreviewTextBox}};
  // The const_cast only undoes the const of the table entries; the widgets themselves are not
  // const.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) columns->addWidget(const_cast<JTextBox*>(rows[r][c]), r, c);
  // The templates are a line or two: they take the height they need; the previews list every
  // transponder and get the rest, and on a short page (scale 1.5 on a laptop) keep a caption and
  // two lines.
  for (JTextBox* text :
       {m_failedTpHeaderTextBox, m_failedTpMsgBodyTextBox, m_recovTpMsgHeaderTextBox, m_recovTpMsgTextBox})
    fitHeightToText(text);
  for (JTextBox* preview : {m_failedTpPreviewTextBox, m_recovPreviewTextBox}) preview->setMinimumHeight(60);
  // Only the preview row stretches, so spare height goes to the transponder lists.
  columns->setRowStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(settings);
  layout->addLayout(columns, 1);
}

// The list is kept by pointer and read again at each regeneration, so changes to it appear at the
// next template edit or bind.
void ReportTpFailureView::bind(vestrano::GenericProperties* props, QList<vestrano::Transponder>* tpList) {
  m_genProp = props;
  m_tpList = tpList;
  try {
    bindAll();
  } catch (const std::exception& e) {
    unitlink::trace("ReportTpFailureView::bind exception:%s\n", e.what());
  }
}

void ReportTpFailureView::bindAll() {
  if (m_genProp.isNull()) throw std::invalid_argument("no configuration to bind");
  // The failed-transponder preview also depends on "Report all", yet follows only its two texts.
  const auto failed = [this] { regenerateFailed(); };
  // Each preview has its own callback shared by its header and body, so editing a failed text
  // leaves the recovered preview as it was.
  const auto recovered = [this] { regenerateRecovered(); };
  bindTemplate(m_failedTpHeaderTextBox, "failed_message_header", failed);
  bindTemplate(m_failedTpMsgBodyTextBox, "failed_transponder_message", failed);
  bindTemplate(m_recovTpMsgHeaderTextBox, "rcovtp_msg_hdr", recovered);
  bindTemplate(m_recovTpMsgTextBox, "rcovtp_msg_tp", recovered);
  // The bindings stop at the first failure: if failtp_loops cannot be bound, the check box stays
  // unbound and the previews are not built.
  if (!bindNumber(m_numberOfFailures, "failtp_loops") ||
      !ValueBinding::bind(m_reportAllCheckBox, *m_genProp, QStringLiteral("report_All")))
    throw std::runtime_error("cannot bind the transponder failure settings");
  // Configuration-changed is raised once after each preview, twice per successful bind.
  regenerateFailed();
  m_genProp->RaiseConfigChanged();
  regenerateRecovered();
  m_genProp->RaiseConfigChanged();
}

// Returns a view of the list's storage that is valid only until the list next changes, so it is
// taken anew for each preview.
std::span<const vestrano::Transponder> ReportTpFailureView::transponders() const {
  if (!m_tpList) return {};
  return {m_tpList->constData(), std::size_t(m_tpList->size())};
}

// Builds the failed preview as the TP_PROBLEM message over every transponder in the list.
void ReportTpFailureView::regenerateFailed() {
  if (m_genProp.isNull()) return;
  showPreview(m_failedTpPreviewTextBox,
              m_genProp->generateMessageWithTpList(SMS_TYPE::TP_PROBLEM, previewTime(), transponders()));
}

// Builds the recovered preview the same way with TP_RECOVER; like the failed preview, it returns
// early while no configuration is held.
void ReportTpFailureView::regenerateRecovered() {
  if (m_genProp.isNull()) return;
  showPreview(m_recovPreviewTextBox,
              m_genProp->generateMessageWithTpList(SMS_TYPE::TP_RECOVER, previewTime(), transponders()));
}
