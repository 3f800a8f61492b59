/*
 * Builds the No Signal report page: a failure-count spin box above a two-column grid, with
 * signal-lost on the left and signal-back on the right. Each column has its template over its
 * preview. bind stores the configuration and runs bindAll, which throws on the first failure; bind
 * catches the exception and traces it. Each template is bound with its own callback, so an edit
 * rebuilds only its own column's preview. The previews come from generateMessage with the
 * SIGNAL_LOSS or SIGNAL_BACK type and previewTime().
 */
#include "ReportNoSignalView.h"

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

ReportNoSignalView::ReportNoSignalView(QWidget* parent) : ReportView(parent) {
  setObjectName(QStringLiteral("noSignalView"));
  m_groupBox1 = new QGroupBox(tr("Number of failures "), this);
  m_groupBox1->setObjectName(QStringLiteral("groupBox1"));
  m_numberOfFailures = new QSpinBox(m_groupBox1);
  m_numberOfFailures->setObjectName(QStringLiteral("numberOfFailures"));
  m_numberOfFailures->setRange(0, 2147483647);  // the binding refuses what the unit cannot keep
  m_numberOfFailuresDescription =
      new QLabel(tr("Number of stable states to consider no signal/signal back"), m_groupBox1);
  m_numberOfFailuresDescription->setWordWrap(true);
  auto* failuresRow = new QHBoxLayout(m_groupBox1);
  failuresRow->addWidget(m_numberOfFailures);
  failuresRow->addWidget(m_numberOfFailuresDescription, 1);

  m_signalLostTextBox =
      makeTemplateBox(QStringLiteral("signalLostTextBox"), tr("Signal lost message:"), false);
  m_signalLostPreviewTextBox = makePreviewBox(QStringLiteral("signalLostPreviewTextBox"),
                                              tr("Signal lost message preview:"));
  m_signalBackTextBox =
      makeTemplateBox(QStringLiteral("signalBackTextBox"), tr("Signal back message"), false);
  m_signalBackPreviewTextBox = makePreviewBox(QStringLiteral("signalBackPreviewTextBox"),
                                              tr("Signal back message preview:"));

  // Row 0 holds the templates and row 1 the previews; column 0 is signal lost, column 1 signal
  // back.
  auto* columns = new QGridLayout;
  columns->addWidget(m_signalLostTextBox, 0, 0);
  columns->addWidget(m_signalLostPreviewTextBox, 1, 0);
  columns->addWidget(m_signalBackTextBox, 0, 1);
  columns->addWidget(m_signalBackPreviewTextBox, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(m_groupBox1);
  // The message grid takes all spare height; the failures group keeps its natural size.
  layout->addLayout(columns, 1);
}

void ReportNoSignalView::bind(vestrano::GenericProperties* props) {
  m_genProp = props;
  try {
    bindAll();
  } catch (const std::exception& e) {
    unitlink::trace("ReportNoSignalView::bind exception:%s\n", e.what());
  }
}

void ReportNoSignalView::bindAll() {
  if (m_genProp.isNull()) throw std::invalid_argument("no configuration to bind");
  // Separate callbacks keep an edit of one message from regenerating the other preview.
  bindTemplate(m_signalLostTextBox, "signal_lost_message", [this] { regenerateLost(); });
  bindTemplate(m_signalBackTextBox, "signal_back_message", [this] { regenerateBack(); });
  // A failure here leaves both template bindings in place but skips the previews and the
  // configuration-changed calls.
  if (!bindNumber(m_numberOfFailures, "number_of_failures"))
    throw std::runtime_error("cannot bind number_of_failures");
  // Configuration-changed is raised after each preview, twice per successful bind.
  regenerateLost();
  m_genProp->RaiseConfigChanged();
  regenerateBack();
  m_genProp->RaiseConfigChanged();
}

void ReportNoSignalView::regenerateLost() {
  // Both regenerate methods do nothing while no configuration is held, since template callbacks
  // can fire at any time.
  if (m_genProp.isNull()) return;
  showPreview(m_signalLostPreviewTextBox,
              m_genProp->generateMessage(SMS_TYPE::SIGNAL_LOSS, previewTime(), true));
}

void ReportNoSignalView::regenerateBack() {
  if (m_genProp.isNull()) return;
  showPreview(m_signalBackPreviewTextBox,
              m_genProp->generateMessage(SMS_TYPE::SIGNAL_BACK, previewTime(), true));
}
