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

namespace {

QFont verdana(const QFont& base) {
  QFont font = base;
  font.setFamilies({QStringLiteral("Verdana"), base.family()});
  font.setPointSizeF(9.75);
  return font;
}

}  // namespace

PowerUpView::PowerUpView(QWidget* parent) : ReportView(parent), m_options(std::make_unique<OptionsSource>()) {
  setObjectName(QStringLiteral("powerUpView"));
  setMinimumSize(600, 400);

  m_textBox1 = new QLineEdit(QStringLiteral("General reports options:"), this);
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
  m_optionsGridView->setMinimumHeight(210);  // the five options and the selected one's help
  connect(m_optionsGridView, &PropertyGrid::propertyValueChanged, this, &PowerUpView::onOptionsChanged);
  connect(m_optionsGridView, &PropertyGrid::valueRefused, this,
          [this](const QString&, const QString& reason) { emit valueRefused(reason); });

  m_label2 = new QLabel(
      QStringLiteral("The minimum duration (hh::mm) of outage(s) to generate the power-up reports:"), this);
  m_label2->setObjectName(QStringLiteral("label2"));
  m_label2->setFont(verdana(m_label2->font()));
  m_outageThresholdTimePicker = makeTimePicker(QStringLiteral("    HH:mm "), this);
  m_outageThresholdTimePicker->setObjectName(QStringLiteral("outageThresholdTimePicker"));
  m_outageThresholdTimePicker->setFont(verdana(m_outageThresholdTimePicker->font()));
  m_label2->setBuddy(m_outageThresholdTimePicker);
  m_outageNote = makeOutOfRangeNote(this);
  connect(m_outageThresholdTimePicker, &QTimeEdit::timeChanged, this, &PowerUpView::onTimePicked);

  m_msgTextBox = makeTemplateBox(QStringLiteral("msgTextBox"), QStringLiteral("Message power-up:"), false);
  m_previewTextBox = makePreviewBox(QStringLiteral("previewTextBox"), QStringLiteral("Message preview:"));

  auto* outageRow = new QHBoxLayout;
  outageRow->addWidget(m_label2);
  outageRow->addWidget(m_outageThresholdTimePicker);
  outageRow->addWidget(m_outageNote);
  outageRow->addStretch(1);
  auto* messages = new QHBoxLayout;
  messages->addWidget(m_msgTextBox, 1);
  messages->addWidget(m_previewTextBox, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(m_textBox1);
  layout->addWidget(m_optionsGridView, 3);
  layout->addLayout(outageRow);
  layout->addLayout(messages, 2);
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
