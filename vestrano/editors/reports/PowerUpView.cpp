#include "PowerUpView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <exception>

#include "JTextBox.h"
#include "PropertyGrid.h"

using vestrano::SMS_TYPE;

PowerUpView::PowerUpView(QWidget* parent) : ReportView(parent), m_options(std::make_unique<OptionsSource>()) {
  setObjectName(QStringLiteral("powerUpView"));
  setMinimumSize(560, 300);  // a page of the main window at scale 1.5 on a 1280x800 screen

  m_textBox1 = new QLineEdit(tr("General reports options:"), this);
  m_textBox1->setObjectName(QStringLiteral("textBox1"));
  m_textBox1->setReadOnly(true);
  m_textBox1->setFrame(false);
  m_textBox1->setFocusPolicy(Qt::NoFocus);
  QFont bold = m_textBox1->font();
  bold.setBold(true);
  m_textBox1->setFont(bold);

  m_optionsGridView = new PropertyGrid(this);
  m_optionsGridView->setObjectName(QStringLiteral("optionsGridView"));
  m_optionsGridView->setSource(m_options.get());
  m_optionsGridView->setMinimumHeight(200);  // the five options and the selected one's help
  connect(m_optionsGridView, &PropertyGrid::propertyValueChanged, this, &PowerUpView::onOptionsChanged);
  connect(m_optionsGridView, &PropertyGrid::valueRefused, this,
          [this](const QString&, const QString& reason) { emit valueRefused(reason); });

  m_label2 = new QLabel(
      tr("The minimum duration (hh::mm) of outage(s) to generate the power-up reports:"), this);
  m_label2->setObjectName(QStringLiteral("label2"));
  m_label2->setWordWrap(true);  // in the normal font, beside the picker or above it when narrow
  m_outageThresholdTimePicker = makeTimePicker(QStringLiteral("    HH:mm "), this);
  m_outageThresholdTimePicker->setObjectName(QStringLiteral("outageThresholdTimePicker"));
  m_label2->setBuddy(m_outageThresholdTimePicker);
  m_outageNote = makeOutOfRangeNote(this);
  connect(m_outageThresholdTimePicker, &QTimeEdit::timeChanged, this, &PowerUpView::onTimePicked);

  m_msgTextBox = makeTemplateBox(QStringLiteral("msgTextBox"), tr("Message power-up:"), false);
  m_previewTextBox = makePreviewBox(QStringLiteral("previewTextBox"), tr("Message preview:"));

  // The options with their help on the left, at full height, so that all five and the help
  // stay in view on a small screen; the outage threshold and the messages on the right.
  auto* outageRow = new QHBoxLayout;
  outageRow->addWidget(m_label2, 1);
  outageRow->addWidget(m_outageThresholdTimePicker, 0, Qt::AlignVCenter);
  auto* options = new QVBoxLayout;
  options->addWidget(m_textBox1);
  options->addWidget(m_optionsGridView, 1);
  auto* messages = new QVBoxLayout;
  messages->addLayout(outageRow);
  messages->addWidget(m_outageNote);
  // The message is a line or two; the preview, with the outages listed, gets the rest.
  fitHeightToText(m_msgTextBox);
  messages->addWidget(m_msgTextBox);
  messages->addWidget(m_previewTextBox, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(12);
  layout->addLayout(options, 1);
  layout->addLayout(messages, 1);
}

PowerUpView::~PowerUpView() = default;

void PowerUpView::bind(vestrano::GenericProperties* props) {
  m_genProp = props;
  m_binding = true;
  try {
    bindAll();
  } catch (const std::exception&) {
    // The page stays as far as it got.
  }
  m_binding = false;
}

void PowerUpView::bindAll() {
  if (m_genProp.isNull()) throw std::invalid_argument("no configuration");
  bindTemplate(m_msgTextBox, "message_power_up", [this] { regeneratePreview(); });
  showMinutes(m_outageThresholdTimePicker, m_outageNote, m_genProp->outage_thr_min());
  m_options->options.setValue(m_genProp->trig_reports());
  m_optionsGridView->refresh();
  regeneratePreview();
}

void PowerUpView::regeneratePreview() {
  if (m_genProp.isNull()) return;
  showPreview(m_previewTextBox, m_genProp->generateMessage(SMS_TYPE::POWER_UP, previewTime(), true));
}

void PowerUpView::onTimePicked() {
  if (m_binding || m_genProp.isNull()) return;
  const int minutes = pickedMinutes(m_outageThresholdTimePicker);
  if (minutes == m_genProp->outage_thr_min()) return;
  m_genProp->set_outage_thr_min(uint16_t(minutes));
  m_outageNote->setVisible(false);
  m_genProp->RaiseConfigChanged();
}

void PowerUpView::onOptionsChanged() {
  if (m_genProp.isNull()) return;
  m_genProp->set_trig_reports(m_options->options.getValue());
  m_genProp->RaiseConfigChanged();
}
