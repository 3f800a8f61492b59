/*
 * Builds the Monitoring report page and keeps it in step with a configuration and a transponder
 * list. The page holds two template boxes (keep-alive header and per-transponder body), one
 * preview, a start-time group (interval, time-base check box and picker) and a delay for a
 * transponder event. bind stores both pointers, and bindAll ties each widget to a named property,
 * throwing on the first failure, which bind catches and traces. Editing either template rebuilds
 * the preview from the configuration and the current list. The picker writes mon_tbase_min and
 * follows that property back from the model, with m_showing keeping the two directions apart.
 * Until bind succeeds, the preview and picker handlers return at once because no configuration is
 * held.
 */
#include "MonitoringView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <exception>
#include <span>

#include "JTextBox.h"
#include "ValueBinding.h"
#include "unitlink/Platform.h"

using vestrano::SMS_TYPE;

MonitoringView::MonitoringView(QWidget* parent) : ReportView(parent) {
  setObjectName(QStringLiteral("monitoringView"));
  m_headerTextBox =
      makeTemplateBox(QStringLiteral("headerTextBox"), tr("Keep alive message:"), false);
  m_bodyTextBox =
      makeTemplateBox(QStringLiteral("bodyTextBox"), tr("Transponder message:"), true);
  m_previewTextBox =
      makePreviewBox(QStringLiteral("previewTextBox"), tr("Monitoring report preview:"));

  m_groupBox = new QGroupBox(tr("Monitoring start time:  "), this);
  m_groupBox->setObjectName(QStringLiteral("groupBox"));
  m_intervalLabel = new QLabel(tr("Time interval from power-up [min]"), m_groupBox);
  m_intervalUpDown = new QSpinBox(m_groupBox);
  m_intervalUpDown->setObjectName(QStringLiteral("intervalUpDown"));
  m_intervalUpDown->setRange(0, 2147483647);  // the binding refuses what the unit cannot keep
  m_intervalLabel->setBuddy(m_intervalUpDown);
  m_timeBaseCheckBox = new QCheckBox(tr("Time base [hh:mm]"), m_groupBox);
  m_timeBaseCheckBox->setObjectName(QStringLiteral("timeBaseCheckBox"));
  m_baseTimePicker = makeTimePicker(QStringLiteral("  HH:mm "), m_groupBox);
  m_baseTimePicker->setObjectName(QStringLiteral("baseTimePicker"));
  // Starts disabled to match the unchecked box; bindAll sets it again from the bound check state.
  m_baseTimePicker->setEnabled(false);
  m_baseTimeNote = makeOutOfRangeNote(m_groupBox);
  auto* startGrid = new QGridLayout(m_groupBox);
  startGrid->addWidget(m_intervalLabel, 0, 0);
  startGrid->addWidget(m_intervalUpDown, 0, 1);
  startGrid->addWidget(m_timeBaseCheckBox, 1, 0);
  startGrid->addWidget(m_baseTimePicker, 1, 1);
  startGrid->addWidget(m_baseTimeNote, 2, 0, 1, 2);
  startGrid->setColumnStretch(0, 1);

  m_groupBox1 = new QGroupBox(tr("Delay for tp event"), this);
  m_groupBox1->setObjectName(QStringLiteral("groupBox1"));
  m_delayForTpUpDown = new QSpinBox(m_groupBox1);
  m_delayForTpUpDown->setObjectName(QStringLiteral("delayForTpUpDown"));
  m_delayForTpUpDown->setRange(0, 65535);
  m_label5 = new QLabel(
      tr("If not 0 the delay in minutes for additional monitoring event after last TP fail report"),
      m_groupBox1);
  m_label5->setWordWrap(true);
  auto* delayRow = new QHBoxLayout(m_groupBox1);
  delayRow->addWidget(m_delayForTpUpDown, 0, Qt::AlignTop);
  delayRow->addWidget(m_label5, 1);

  // The check box enables the picker directly, without going through the model.
  connect(m_timeBaseCheckBox, &QCheckBox::toggled, m_baseTimePicker, &QWidget::setEnabled);
  // Every time change reaches onTimePicked, including those made by showBaseTime, so that handler
  // must filter out model-driven updates.
  connect(m_baseTimePicker, &QTimeEdit::timeChanged, this, &MonitoringView::onTimePicked);

  // The two templates are a line or two each: they take the height they need, the preview (one
  // line per transponder) the rest.
  fitHeightToText(m_headerTextBox);
  fitHeightToText(m_bodyTextBox);
  auto* texts = new QHBoxLayout;
  texts->addWidget(m_headerTextBox, 1);
  texts->addWidget(m_bodyTextBox, 1);
  auto* settings = new QHBoxLayout;
  settings->addWidget(m_groupBox, 1);
  settings->addWidget(m_groupBox1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(texts);
  layout->addWidget(m_previewTextBox, 1);
  layout->addLayout(settings);
}

// May be called again with another configuration; bindAll drops the previous model connection
// before making a new one.
void MonitoringView::bind(vestrano::GenericProperties* props, QList<vestrano::Transponder>* tpList) {
  m_genProp = props;
  m_tpList = tpList;
  try {
    bindAll();
  } catch (const std::exception& e) {
    unitlink::trace("MonitoringView::bind exception:%s\n", e.what());
  }
}

void MonitoringView::bindAll() {
  if (m_genProp.isNull()) throw std::invalid_argument("no configuration to bind");
  // One callback serves both templates because the single preview is built from the header and the
  // body together.
  const auto regenerate = [this] { regeneratePreview(); };
  bindTemplate(m_headerTextBox, "keep_alive_message", regenerate);
  bindTemplate(m_bodyTextBox, "transponder_message", regenerate);
  // Shown before the connection is made, with m_showing set, so the initial value is not written
  // back.
  showBaseTime();
  // The picker follows the time base when the check box switches it.
  disconnect(m_modelConnection);
  m_modelConnection =
      connect(m_genProp, &vestrano::GenericProperties::PropertyChanged, this, [this](const QString& name) {
        if (name == QLatin1String("mon_tbase_min")) showBaseTime();
      });
  // The bindings are made in order and stop at the first failure, so a failing check box leaves
  // both spin boxes unbound.
  if (!ValueBinding::bind(m_timeBaseCheckBox, *m_genProp, QStringLiteral("mon_tbase_enabled")) ||
      !bindNumber(m_intervalUpDown, "interval") || !bindNumber(m_delayForTpUpDown, "mon_tp_fail_min"))
    throw std::runtime_error("cannot bind the monitoring settings");
  // toggled fires only on a change, so a check state that binding leaves unchanged would otherwise
  // leave the picker in the wrong enabled state.
  m_baseTimePicker->setEnabled(m_timeBaseCheckBox->isChecked());
  regeneratePreview();
  m_genProp->RaiseConfigChanged();
}

// The span borrows the list's storage, so it is rebuilt on each call rather than kept. When no
// list was given, the preview is generated from an empty span.
void MonitoringView::regeneratePreview() {
  if (m_genProp.isNull()) return;
  std::span<const vestrano::Transponder> list;
  if (m_tpList)
    list = std::span<const vestrano::Transponder>(m_tpList->constData(), std::size_t(m_tpList->size()));
  showPreview(m_previewTextBox,
              m_genProp->generateMessageWithTpList(SMS_TYPE::MONITORING, previewTime(), list));
}

// Setting the picker from the model stores nothing: a configuration without a time base (-1)
// stays without one.
void MonitoringView::showBaseTime() {
  if (m_genProp.isNull()) return;
  // While set, onTimePicked ignores the timeChanged signals that showMinutes causes.
  m_showing = true;
  showMinutes(m_baseTimePicker, m_baseTimeNote, m_genProp->mon_tbase_min());
  m_showing = false;
}

void MonitoringView::onTimePicked() {
  // Picks made while the time base is off are never stored, so the model keeps its -1 or its
  // earlier value.
  if (m_showing || m_genProp.isNull() || !m_timeBaseCheckBox->isChecked()) return;
  const int minutes = pickedMinutes(m_baseTimePicker);
  // Writing an equal value is skipped, so no change notification or configuration-changed mark
  // follows a pick that matches the model.
  if (minutes == m_genProp->mon_tbase_min()) return;
  // The out-of-range note left by showMinutes is hidden once the user has picked a time the picker
  // can hold.
  m_baseTimeNote->setVisible(false);
  m_genProp->set_mon_tbase_min(int16_t(minutes));  // notifies and marks the configuration changed
}
