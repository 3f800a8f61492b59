/*
 * Edits a list of transponders in a table, with a strip above it holding the settings shared by
 * all rows: a tri-state supply voltage box, a "Tune universal" box and a threshold combo.
 * setDataSource points the widget at a transponder list and a GenericProperties object, fills the
 * TranspondersModel and derives the strip's states from them. Changes in the strip are written
 * into the rows or the properties, then the widget recomputes which columns are hidden and emits
 * GlobalTpParamEvent. Cell edits reported by the model flow back the other way, into the supply
 * box and the userband column. Column widths come from fitColumns once, as base widths, and
 * spreadColumns widens them over the viewport whenever the visibility of a column or the size of
 * the viewport changes.
 */
#include "TranspondersGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "TranspondersDelegate.h"
#include "models/GenericProperties.h"
#include "models/Transponder.h"
#include "models/TranspondersModel.h"

using vestrano::Transponder;

namespace {

// Marked with QT_TRANSLATE_NOOP in the "TranspondersGrid" context, so the tr() call in the
// constructor finds its translation.
const char* const kSupplyVoltageTip = QT_TRANSLATE_NOOP(
    "TranspondersGrid",
    "Supply voltage over the coaxial cable (13V or 18V), and eventually 22kHz modulated commands.\n"
    "Note this voltage function is optional, please ensure your model is equipped with voltage feature, and "
    "that "
    "the power supply is 12V- 2.5A minimum");

// A user click moves between checked and unchecked only; the mixed state comes from the rows.
class SupplyVoltageBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // A click from PartiallyChecked or Unchecked goes to Checked, and a click from Checked goes to
  // Unchecked, so the user can never reach the mixed state by hand.
  void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

}  // namespace

TranspondersGrid::TranspondersGrid(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("TranspondersGrid"));
  m_supplyVoltage = new SupplyVoltageBox(tr("Supply voltage to the ODU"), this);
  // Tri-state only so that updateSupplyVoltageFromRows can show PartiallyChecked.
  m_supplyVoltage->setTristate(true);
  m_supplyVoltage->setToolTip(tr(kSupplyVoltageTip));
  m_tuneUniversal = new QCheckBox(tr("Tune universal"), this);
  auto* thresholdLabel = new QLabel(tr("Threshold:"), this);
  m_threshold = new QComboBox(this);
  // The item order fixes the meaning of the index stored in th_cmp_param: 0 MER, 1 SNR, 2 LKM.
  m_threshold->addItems({QStringLiteral("MER"), QStringLiteral("SNR"), QStringLiteral("LKM")});
  m_threshold->setEditable(false);
  m_threshold->setCurrentIndex(0);
  thresholdLabel->setBuddy(m_threshold);

  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(16);
  strip->addWidget(m_supplyVoltage);
  strip->addWidget(m_tuneUniversal);
  strip->addStretch(1);
  strip->addWidget(thresholdLabel);
  strip->addWidget(m_threshold);

  m_model = new TranspondersModel(this);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  m_grid->setModel(m_model);
  // Parented to the grid, so the delegate is deleted with it.
  m_grid->setItemDelegate(new TranspondersDelegate(m_grid));
  m_grid->verticalHeader()->setVisible(false);
  m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows get a fixed height of one text line plus 10 pixels.
  m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 10);
  m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // Leaves room for two text lines, for the two-line column captions.
  m_grid->horizontalHeader()->setMinimumHeight(2 * m_grid->fontMetrics().height() + 10);
  m_grid->horizontalHeader()->setStretchLastSection(false);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  m_grid->setAlternatingRowColors(true);
  m_grid->setWordWrap(false);
  // Through the viewport filter, the grid takes the focus when the mouse enters it and re-spreads
  // its columns on every resize.
  m_grid->viewport()->installEventFilter(this);
  // Runs after setModel, because it needs the model's columns and the header's size hints.
  fitColumns();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  layout->addLayout(strip);
  layout->addWidget(m_grid, 1);

  // The combo was set to index 0 before any connection existed, so onThresholdChanged never ran;
  // the header is set to match by hand here.
  m_model->setThresholdHeader(TranspondersModel::thresholdHeader(0));
  // The connections are made last, so the initial setup of the boxes above triggers no handler.
  connect(m_supplyVoltage, &QCheckBox::stateChanged, this, [this] { onVoltageCheckedChanged(); });
  connect(m_tuneUniversal, &QCheckBox::stateChanged, this, [this] { onTuneUniversalChanged(); });
  connect(m_threshold, &QComboBox::currentIndexChanged, this,
          [this](int index) { onThresholdChanged(index); });
  connect(m_model, &TranspondersModel::cellValueChanged, this, &TranspondersGrid::onCellValueChanged);
  connect(m_model, &TranspondersModel::valueRefused, this, [this](int row, int column, const QString& reason) {
    // simplified() turns the line break of a two-line caption into a single space; rows count from
    // 1 in the text, so row 2 reads "Transponder 3".
    const QString header =
        m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().simplified();
    emit cellValueRefused(tr("Transponder %1, %2: %3").arg(row + 1).arg(header, reason));
  });
}

void TranspondersGrid::fitColumns() {
  // Widths that fit the longest member names and the two-line headers at common font sizes.
  const QFontMetrics fm = m_grid->fontMetrics();
  // pad is added to every measured sample text; comboPad also leaves room for the arrow of the
  // four combo columns.
  const int pad = 14;
  const auto width = [&](const char* text) { return fm.horizontalAdvance(QString::fromUtf8(text)) + pad; };
  const int comboPad = 24;
  m_grid->setColumnWidth(TranspondersModel::NICKNAME_INDEX, width("Name__"));
  m_grid->setColumnWidth(TranspondersModel::TRANSPONDER_INDEX, width("Transponder"));
  m_grid->setColumnWidth(TranspondersModel::FREQUENCY_INDEX, width("L-Band/UB"));
  m_grid->setColumnWidth(TranspondersModel::POLARIZATION_INDEX, width("HORIZONTAL") + comboPad);
  m_grid->setColumnWidth(TranspondersModel::SYMBOLRATE_INDEX, width("SymbolRate"));
  m_grid->setColumnWidth(TranspondersModel::STANDARD_INDEX, width("DVB_S2") + comboPad);
  m_grid->setColumnWidth(TranspondersModel::VOLTAGE_INDEX, width("LNB voltage"));
  m_grid->setColumnWidth(TranspondersModel::DISEQTYPE_INDEX, width("Unicable_II") + comboPad);
  m_grid->setColumnWidth(TranspondersModel::SATPOS_INDEX, width("SAT_A") + comboPad);
  m_grid->setColumnWidth(TranspondersModel::USERBAND_INDEX, width("Userband"));
  m_grid->setColumnWidth(TranspondersModel::MINMER_INDEX, width("min MER [dB]"));
  m_grid->setColumnWidth(TranspondersModel::MINLEVEL_INDEX, width("min Level [dBµV]"));
  // The style's own header padding (wider in some styles) must not cut a caption.
  for (int c = 0; c < TranspondersModel::COLUMN_COUNT; ++c)
    m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), m_grid->horizontalHeader()->sectionSizeHint(c)));
  // These widths, each at least the header's hint, are the minimums and weights that spreadColumns
  // later uses.
  m_baseWidths.clear();
  for (int c = 0; c < TranspondersModel::COLUMN_COUNT; ++c) m_baseWidths.append(m_grid->columnWidth(c));
}

// Shares the spare viewport width among the shown columns in proportion to their base widths.
// Example: bases of 100 and 300 in a 500 pixel viewport give an extra 100, split 25 and 75. When
// the viewport is narrower than the bases, extra is 0, every column falls back to its base width
// and the view scrolls.
void TranspondersGrid::spreadColumns() {
  int needed = 0;
  int shown = 0;
  for (int c = 0; c < TranspondersModel::COLUMN_COUNT; ++c) {
    if (m_grid->isColumnHidden(c)) continue;
    needed += m_baseWidths.value(c);
    ++shown;
  }
  const int available = m_grid->viewport()->width();
  // Returning here also avoids a division by zero when nothing is shown or every base width is 0.
  if (shown == 0 || needed <= 0) return;
  const int extra = std::max(0, available - needed);
  int given = 0;
  int last = -1;
  for (int c = 0; c < TranspondersModel::COLUMN_COUNT; ++c) {
    if (m_grid->isColumnHidden(c)) continue;
    // The qint64 product keeps extra × width from overflowing an int before the division truncates
    // it.
    const int share = int(qint64(extra) * m_baseWidths.value(c) / needed);
    m_grid->setColumnWidth(c, m_baseWidths.value(c) + share);
    given += share;
    last = c;
  }
  // Truncation can lose a few pixels; they go to the last shown column. Example: an extra of 1
  // over bases of 100 and 300 gives shares of 0 and 0, so the last column gets the 1.
  if (last >= 0) m_grid->setColumnWidth(last, m_grid->columnWidth(last) + extra - given);  // rounding rest
}

void TranspondersGrid::setDataSource(QList<Transponder>* list, vestrano::GenericProperties* props) {
  m_list = list;
  m_props = props;
  const int param = props ? props->th_cmp_param : 0;
  // Only 1 and 2 are taken over, and any other stored value shows as MER. If this changes the
  // index, onThresholdChanged writes the value back and emits GlobalTpParamEvent.
  m_threshold->setCurrentIndex(param == 1 || param == 2 ? param : 0);
  m_model->setTransponders(list);
  updateSupplyVoltageFromRows();
  // A null props leaves the box unchecked.
  m_tuneUniversal->setChecked(props && props->tp_freq_tune);
  bool anyVoltage = false;
  if (m_list)
    for (const Transponder& tp : *m_list) anyVoltage = anyVoltage || tp.voltage();
  // Here any row with voltage counts, used or not. The DiSEqC type and satellite position columns
  // are shown only with voltage on and universal tuning off.
  const bool switching = anyVoltage && !(props && props->tp_freq_tune);
  m_grid->setColumnHidden(TranspondersModel::DISEQTYPE_INDEX, !switching);
  m_grid->setColumnHidden(TranspondersModel::SATPOS_INDEX, !switching);
  m_grid->setColumnHidden(TranspondersModel::FREQUENCY_INDEX, props && props->tp_freq_tune);
  // This also re-spreads the columns after the visibility changes above.
  updateUserbandColumn();
}

bool TranspondersGrid::isColumnShown(int column) const { return !m_grid->isColumnHidden(column); }

// The mixed state counts as checked, as the supply is then on for some rows.
bool TranspondersGrid::supplyVoltageOn() const { return m_supplyVoltage->checkState() != Qt::Unchecked; }

// Only rows with a real frequency above 0 count as used. With none powered, and also with no used
// rows, the box is unchecked; with all used rows powered it is checked; otherwise it is mixed.
// Example: 3 used rows with 1 powered give PartiallyChecked.
void TranspondersGrid::updateSupplyVoltageFromRows() {
  int used = 0;
  int powered = 0;
  if (m_list) {
    for (const Transponder& tp : *m_list) {
      if (tp.RealFrequency() <= 0) continue;
      ++used;
      if (tp.voltage()) ++powered;
    }
  }
  Qt::CheckState state = Qt::PartiallyChecked;
  if (powered == 0)
    state = Qt::Unchecked;
  else if (powered == used)
    state = Qt::Checked;
  // If the state changes, stateChanged runs onVoltageCheckedChanged. For a checked or unchecked
  // state the rows already agree, so it rewrites no row and only refreshes the columns.
  m_supplyVoltage->setCheckState(state);
}

void TranspondersGrid::onVoltageCheckedChanged() {
  std::printf("onVoltageCheckedChanged\n");
  std::fflush(stdout);
  const Qt::CheckState state = m_supplyVoltage->checkState();
  // The mixed state leaves the rows as they are; only a checked or unchecked box is pushed into
  // the rows.
  if (state != Qt::PartiallyChecked && m_list) {
    const bool on = state == Qt::Checked;
    for (int row = 0; row < m_list->size(); ++row) {
      Transponder& tp = (*m_list)[row];
      // Unused rows and rows that already match are skipped, so only cells that really change are
      // refreshed.
      if (tp.RealFrequency() <= 0 || tp.voltage() == on) continue;
      tp.setVoltage(on);
      m_model->refreshCell(row, TranspondersModel::VOLTAGE_INDEX);
    }
  }
  applyColumnVisibility();
  emit GlobalTpParamEvent();
}

// After storing the flag, the voltage handler runs again to redo the column visibility and emit
// GlobalTpParamEvent.
void TranspondersGrid::onTuneUniversalChanged() {
  if (m_props) m_props->tp_freq_tune = m_tuneUniversal->isChecked();
  onVoltageCheckedChanged();
}

void TranspondersGrid::applyColumnVisibility() {
  const bool universal = m_tuneUniversal->isChecked();
  m_grid->setColumnHidden(TranspondersModel::FREQUENCY_INDEX, universal);
  // A mixed supply box counts as on here, through supplyVoltageOn.
  const bool switching = supplyVoltageOn() && !universal;
  m_grid->setColumnHidden(TranspondersModel::DISEQTYPE_INDEX, !switching);
  m_grid->setColumnHidden(TranspondersModel::SATPOS_INDEX, !switching);
  updateUserbandColumn();
}

void TranspondersGrid::updateUserbandColumn() {
  bool singleCable = false;
  if (m_list)
    for (const Transponder& tp : *m_list) singleCable = singleCable || TranspondersModel::hasUserBand(tp);
  // The userband column needs the supply on, universal tuning off, and at least one row, used or
  // not, with a user band.
  const bool shown = supplyVoltageOn() && !m_tuneUniversal->isChecked() && singleCable;
  m_grid->setColumnHidden(TranspondersModel::USERBAND_INDEX, !shown);
  spreadColumns();
}

void TranspondersGrid::onThresholdChanged(int index) {
  // Index -1 (an empty combo) and any index outside the three items are ignored.
  if (index < 0 || index > 2) return;
  if (m_props) m_props->th_cmp_param = uint8_t(index);
  m_model->setThresholdHeader(TranspondersModel::thresholdHeader(index));
  emit GlobalTpParamEvent();
}

// A voltage edit re-derives the supply box, and a voltage or DiSEqC type edit can change whether
// any row has a user band. After every edit, in any column, the row's userband cell is refreshed.
void TranspondersGrid::onCellValueChanged(int row, int column) {
  if (column == TranspondersModel::VOLTAGE_INDEX) {
    updateSupplyVoltageFromRows();
    updateUserbandColumn();
  } else if (column == TranspondersModel::DISEQTYPE_INDEX) {
    updateUserbandColumn();
  }
  m_model->refreshCell(row, TranspondersModel::USERBAND_INDEX);
  emit cellValueChanged(row, column);
}

void TranspondersGrid::enterEvent(QEnterEvent* event) {
  // Gives the grid the keyboard focus as soon as the mouse enters the frame.
  m_grid->setFocus();
  QFrame::enterEvent(event);
}

bool TranspondersGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_grid->viewport() && event->type() == QEvent::Enter) m_grid->setFocus();
  if (watched == m_grid->viewport() && event->type() == QEvent::Resize) spreadColumns();
  // Events are never consumed here, so the viewport still handles its Enter and Resize events.
  return QFrame::eventFilter(watched, event);
}
