/*
 * Builds a framed panel whose vertical layout stacks a caption label, a cell holding a plain-text
 * QTextEdit, and a word-wrapped description label that stays hidden until it gets a non-empty
 * text. An event filter on the text box sets m_focused on focus in and out and asks for a repaint.
 * paintEvent then fills the panel with a palette blend chosen by that flag, draws one-pixel
 * separators in the layout spacing, and lets QFrame draw the outer border. Bindings are reparented
 * to the panel and held through QPointer, so ones deleted elsewhere drop out of dataBindings().
 */
#include "JTextBox.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QVariant>
#include <utility>

namespace {

constexpr int kLabelPadding = 2;
constexpr int kTextMargin = 2;  // left, right and (without description) bottom of the text box

// Linear mix per channel: amount 0 gives base and 1 gives tint. For example, red 1.0 over 0.0 at
// 0.35 gives 0.65. Alpha is not mixed, so the result is opaque.
QColor blend(const QColor& base, const QColor& tint, double amount) {
  return QColor::fromRgbF(float(base.redF() * (1 - amount) + tint.redF() * amount),
                          float(base.greenF() * (1 - amount) + tint.greenF() * amount),
                          float(base.blueF() * (1 - amount) + tint.blueF() * amount));
}

QLabel* makeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);  // "&" and "<" shown as they are
  label->setContentsMargins(kLabelPadding, kLabelPadding, kLabelPadding, kLabelPadding);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

JTextBox::JTextBox(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("JTextBox"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);

  m_label = makeLabel(QStringLiteral("Label Text"), this);
  m_label->setObjectName(QStringLiteral("label"));

  auto* cell = new QWidget(this);
  m_cellLayout = new QVBoxLayout(cell);
  // The top margin is 0 so the text box meets the separator under the caption. setDescText later
  // rewrites only the bottom margin.
  m_cellLayout->setContentsMargins(kTextMargin, 0, kTextMargin, kTextMargin);
  m_richTextBox = new QTextEdit(cell);
  m_richTextBox->setObjectName(QStringLiteral("richTextBox"));
  m_richTextBox->setFrameShape(QFrame::NoFrame);
  m_richTextBox->setAcceptRichText(false);  // pasted text keeps no formatting
  m_richTextBox->setTabChangesFocus(true);
  m_richTextBox->setPlainText(QStringLiteral("Enter here"));
  // Focus events of the text box pass through eventFilter, which drives the panel highlight.
  m_richTextBox->installEventFilter(this);
  m_cellLayout->addWidget(m_richTextBox);

  m_description = makeLabel(QStringLiteral("description"), this);
  m_description->setObjectName(QStringLiteral("description"));
  m_description->setWordWrap(true);
  m_description->setVisible(false);

  // Rows: caption sized to its text, the text box taking the rest, the description sized to its
  // text; one pixel between them for the cell borders painted below.
  auto* table = new QVBoxLayout(this);
  // Margins equal to the frame width keep every row inside the border that QFrame paints last.
  table->setContentsMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
  table->setSpacing(1);
  table->addWidget(m_label, 0);
  table->addWidget(cell, 1);
  table->addWidget(m_description, 0);

  // Connected before any binding can connect to the text box, so users of TextChanged always hear
  // of an edit before a binding reacts to it.
  connect(m_richTextBox, &QTextEdit::textChanged, this, &JTextBox::TextChanged);
  resize(400, 200);
}

JTextBox::~JTextBox() = default;

QSize JTextBox::sizeHint() const { return {400, 200}; }

QString JTextBox::Text() const { return m_richTextBox->toPlainText(); }

void JTextBox::setText(const QString& text) { m_richTextBox->setPlainText(text); }

QString JTextBox::LabelText() const { return m_label->text(); }

void JTextBox::setLabelText(const QString& text) { m_label->setText(text); }

QString JTextBox::DescText() const { return m_description->text(); }

void JTextBox::setDescText(const QString& text) {
  m_description->setText(text);
  // Only the bottom margin changes, and it is derived from the others. With a description it
  // copies the top (0); without one it copies the left (kTextMargin, 2). Toggling back therefore
  // restores the constructor's margins.
  QMargins margins = m_cellLayout->contentsMargins();
  if (!text.isEmpty()) {
    m_description->setVisible(true);
    margins.setBottom(margins.top());  // the text box sits right on the description
  } else {
    m_description->setVisible(false);
    margins.setBottom(margins.left());
  }
  m_cellLayout->setContentsMargins(margins);
}

// isHidden rather than isVisible, so the answer follows setDescText even while the panel itself is
// not shown.
bool JTextBox::descriptionShown() const { return !m_description->isHidden(); }

bool JTextBox::ReadOnly() const { return m_richTextBox->isReadOnly(); }

void JTextBox::setReadOnly(bool readOnly) {
  m_richTextBox->setReadOnly(readOnly);
  // The panel itself never takes the focus; its text box leaves the tab order while read-only.
  m_richTextBox->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
  // The panel stays out of focus on each call, so the text box remains the only focus target.
  setFocusPolicy(Qt::NoFocus);
}

void JTextBox::addDataBinding(QObject* binding) {
  if (binding == nullptr) return;
  // Reparenting makes the panel delete the binding along with itself. The QPointer in m_bindings
  // becomes null if the binding is deleted first.
  binding->setParent(this);
  m_bindings.append(binding);
  const QVariant description = binding->property("description");
  // A missing, non-text or empty description leaves the current description line unchanged.
  if (description.canConvert<QString>() && !description.toString().isEmpty())
    setDescText(description.toString());
}

void JTextBox::clearDataBindings() {
  // The list is swapped out before deleting, so m_bindings is already empty while bindings are
  // destroyed. Null entries (already deleted) make delete do nothing.
  const QList<QPointer<QObject>> bindings = std::exchange(m_bindings, {});
  for (const QPointer<QObject>& binding : bindings) delete binding.data();
}

QList<QObject*> JTextBox::dataBindings() const {
  QList<QObject*> out;
  for (const QPointer<QObject>& binding : m_bindings)
    if (binding) out.append(binding.data());
  return out;
}

QMargins JTextBox::textBoxMargins() const { return m_cellLayout->contentsMargins(); }

QColor JTextBox::activeCaptionColor(const QPalette& palette) {
  return blend(palette.color(QPalette::Window), palette.color(QPalette::Highlight), 0.35);
}

QColor JTextBox::inactiveCaptionColor(const QPalette& palette) {
  return blend(palette.color(QPalette::Window), palette.color(QPalette::Highlight), 0.12);
}

// Only focus inside the text box counts; the labels never set m_focused.
QColor JTextBox::currentBackground() const {
  return m_focused ? activeCaptionColor(palette()) : inactiveCaptionColor(palette());
}

bool JTextBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_richTextBox && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // FocusIn sets the flag and FocusOut clears it. update() schedules a repaint with the new
    // background.
    m_focused = event->type() == QEvent::FocusIn;
    update();
  }
  // The event is never consumed here, so the text box still handles its own focus change.
  return QFrame::eventFilter(watched, event);
}

void JTextBox::paintEvent(QPaintEvent* event) {
  {
    // The painter lives in its own scope so it ends before QFrame::paintEvent paints on the same
    // widget.
    QPainter painter(this);
    painter.fillRect(rect(), currentBackground());
    // Cell borders between the rows.
    painter.setPen(palette().color(QPalette::Mid));
    const int left = frameWidth();
    const int right = width() - frameWidth() - 1;
    const QWidget* cell = m_richTextBox->parentWidget();
    // Each line sits one pixel above a lower row, inside the one-pixel layout spacing. The
    // description separator is drawn only while that line is shown.
    painter.drawLine(left, cell->y() - 1, right, cell->y() - 1);
    if (descriptionShown()) painter.drawLine(left, m_description->y() - 1, right, m_description->y() - 1);
  }
  // Drawn after the fill so the fill does not cover the border.
  QFrame::paintEvent(event);  // the outer border
}
