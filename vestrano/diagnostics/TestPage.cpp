/*
 * Builds the test station page and steps its check rows one at a time: a scrolling grid of rows
 * beside a set-up picture, with a status band, a next-unit hint and a Restart button below. The
 * main window's OnConnect, OnTimerTick and OnDisconnect drive the run. m_run arms it, and
 * m_testRunning holds it while a row's step has not answered. m_testIndex moves on only when that
 * row reports TestFinished. Once the index passes the last row, the next tick sets the page
 * verdict from the rows' statuses. arrangeRows lays the rows out in one or two columns whenever a
 * row is added or the page is resized.
 */
#include "TestPage.h"

#include <QGridLayout>
#include <QImage>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "vestrano/resources/AppResManager.h"

namespace {

// A picture scaled to the space it has, keeping its proportions, centred.
class ZoomedPicture : public QWidget {
 public:
  ZoomedPicture(QPixmap picture, QWidget* parent) : QWidget(parent), m_picture(withoutBackground(picture)) {
    // With an ignored size policy the grid cell alone decides the widget's size, and paintEvent
    // scales the picture into whatever area it is given.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  }

  // The picture's flat backdrop (its corner colour) made transparent, so that the drawing sits on
  // the page in a light and in a dark palette alike.
  static QPixmap withoutBackground(const QPixmap& picture) {
    // A null pixmap comes back unchanged, so the corner pixel is never read from an empty image.
    if (picture.isNull()) return picture;
    // ARGB32 gives every pixel an alpha channel and a 32-bit layout, so each scan line can be
    // walked as QRgb values. Only pixels exactly equal to the top-left colour become transparent;
    // shades close to it stay.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb backdrop = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (line[x] == backdrop) line[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(image);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400×300 picture in a 200×200 widget scales to 200×150 and is drawn at (0, 25).
    const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawPixmap(target, m_picture);
  }

 private:
  QPixmap m_picture;
};

struct StatusLook {
  const char* text;
  const char* background;
  const char* foreground;
};

// Indexed directly by enTestStatus, so the order must match the enum: TS_PENDING 0 shows "Test
// started", TS_PASSED 1 the success text, TS_FAILED 2 the failure text. The texts are only marked
// for translation here and are translated with tr when shown.
constexpr StatusLook kStatusLooks[] = {
    {QT_TRANSLATE_NOOP("TestPage", "Test started"), "#808080", "#ffffff"},
    {QT_TRANSLATE_NOOP("TestPage", "Test succeded"), "#2e9e48", "#ffffff"},
    {QT_TRANSLATE_NOOP("TestPage", "Test failed"), "#d32f2f", "#ffffff"},
};

constexpr StatusLook kWaitingLook = {QT_TRANSLATE_NOOP("TestPage", "Plug in the next unit"), "#37474f", "#ffffff"};

// The next-unit hint uses half of this size.
constexpr double kStatusPointSize = 20.25;

QString nextUnitText() { return TestPage::tr(kWaitingLook.text); }

// A style sheet on the label sets both colours, so the band looks the same whatever the palette.
QString bandStyle(const StatusLook& look) {
  return QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 4px; }")
      .arg(QLatin1String(look.background), QLatin1String(look.foreground));
}

}  // namespace

TestPage::TestPage(const QString& title, vestrano::Worker* worker, QWidget* parent)
    : QWidget(parent), m_worker(worker) {
  setWindowTitle(title);

  auto* testsPanel = new QWidget(this);
  testsPanel->setObjectName(QStringLiteral("testsPanel"));
  m_testsLayout = new QGridLayout(testsPanel);
  m_testsLayout->setContentsMargins(0, 0, 0, 0);
  m_testsLayout->setHorizontalSpacing(12);
  m_testsLayout->setVerticalSpacing(2);
  auto* scroll = new QScrollArea(this);
  m_scroll = scroll;
  scroll->setWidget(testsPanel);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->viewport()->setAutoFillBackground(false);  // the rows sit on the page itself
  testsPanel->setAutoFillBackground(false);

  QPixmap setup;
  // If no picture loads for the title, the pixmap stays null and ZoomedPicture draws nothing.
  setup.loadFromData(vestrano::AppResManager::getInstance().getPicture(title));
  auto* picture = new ZoomedPicture(setup, this);
  picture->setObjectName(QStringLiteral("setupPicture"));
  m_picture = picture;

  m_statusLabel = new QLabel(this);
  m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
  m_statusLabel->setAlignment(Qt::AlignCenter);
  QFont font = m_statusLabel->font();
  font.setPointSizeF(kStatusPointSize);
  m_statusLabel->setFont(font);
  // One line of the status font plus 16 px. arrangeRows subtracts this height when it decides
  // whether the rows fit.
  m_statusLabel->setMinimumHeight(QFontMetrics(font).height() + 16);
  m_statusLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

  // Beside a verdict that outlives its unit: in the waiting colours, smaller than the verdict.
  m_hintLabel = new QLabel(nextUnitText(), this);
  m_hintLabel->setObjectName(QStringLiteral("nextUnitHint"));
  m_hintLabel->setAlignment(Qt::AlignCenter);
  m_hintLabel->setStyleSheet(bandStyle(kWaitingLook));
  m_hintLabel->setContentsMargins(12, 0, 12, 0);
  QFont hintFont = m_hintLabel->font();
  hintFont.setPointSizeF(kStatusPointSize / 2);
  m_hintLabel->setFont(hintFont);
  m_hintLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  m_hintLabel->hide();

  m_restartButton = new QPushButton(tr("Restart"), this);
  m_restartButton->setObjectName(QStringLiteral("restartButton"));
  m_restartButton->setToolTip(tr("Run every check again from the first one"));
  // Vertically expanding, so the button fills the height of the status row.
  m_restartButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  connect(m_restartButton, &QPushButton::clicked, this, &TestPage::restart);
  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(10);
  statusRow->addWidget(m_statusLabel, 1);
  statusRow->addWidget(m_hintLabel);
  statusRow->addWidget(m_restartButton);

  // Row 0 holds the rows and the picture, split 50:50 across. Row 1 holds the status row spanning
  // both columns. The two rows stretch 89:11.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  grid->addWidget(scroll, 0, 0);
  grid->addWidget(picture, 0, 1);
  grid->addLayout(statusRow, 1, 0, 1, 2);
  grid->setColumnStretch(0, 50);
  grid->setColumnStretch(1, 50);
  grid->setRowStretch(0, 89);
  grid->setRowStretch(1, 11);
  showWaiting();
}

void TestPage::AddTest(const QString& caption, TestDelegate test) {
  // The row is created without a parent; arrangeRows adds it to the tests panel's layout, which
  // reparents it.
  AddTest(new TestStatusCtrl(caption, std::move(test)));
}

void TestPage::AddTest(TestStatusCtrl* ctrl) {
  // Must happen before the row runs: without a worker, onDevice returns false and the row fails at
  // once.
  ctrl->setWorker(m_worker);
  m_tests.append(ctrl);
  arrangeRows();
}

void TestPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeRows();
}

// One column beside the picture while the rows fit the page's height; else the picture makes
// room for a second column (a small screen or a large scale).
void TestPage::arrangeRows() {
  int needed = 0;
  for (const TestStatusCtrl* row : m_tests) needed += row->sizeHint().height() + m_testsLayout->verticalSpacing();
  const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
  // Example: ten rows with a 40 px hint and 2 px spacing need 420 px. A 400 px page with 10 px
  // margins and a 50 px status band leaves 320 px, so the rows take two columns and the picture is
  // hidden.
  const int available = height() - margins.top() - margins.bottom() - m_statusLabel->minimumHeight() - 10;
  const int columns = needed > available ? 2 : 1;
  m_picture->setVisible(columns == 1);
  // The relayout is skipped when the column count is unchanged and the layout already holds every
  // row plus the spacer. The picture's visibility above is still updated.
  if (columns == m_columns && m_testsLayout->count() == m_tests.size() + 1) return;
  m_columns = columns;
  while (QLayoutItem* item = m_testsLayout->takeAt(0)) delete item;  // the rows stay, parented
  // Old stretches are cleared so that a spacer row left from an earlier column count stops taking
  // height.
  for (int r = 0; r < m_testsLayout->rowCount(); ++r) m_testsLayout->setRowStretch(r, 0);
  // Rounds up: seven rows in two columns give four per column, rows 0–3 in column 0 and rows 4–6
  // in column 1. With no rows perColumn is 0, and std::max keeps the modulo and division from
  // using zero.
  const int perColumn = int((m_tests.size() + columns - 1) / columns);
  for (int i = 0; i < m_tests.size(); ++i)
    m_testsLayout->addWidget(m_tests[i], i % std::max(perColumn, 1), i / std::max(perColumn, 1), Qt::AlignTop);
  m_testsLayout->setRowStretch(perColumn, 1);  // rows at the top
  m_testsLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), perColumn, 0);
  auto* grid = static_cast<QGridLayout*>(layout());
  // In two columns the picture column gets no stretch, so the rows take the whole width.
  grid->setColumnStretch(1, columns == 1 ? 50 : 0);
}

void TestPage::SetPageStatus(enTestStatus status) {
  m_status = status;
  m_waiting = false;
  showNextUnitHint(false);
  // Indexes kStatusLooks by the status, so only the three enum values are valid here.
  const StatusLook& look = kStatusLooks[status];
  m_statusLabel->setText(tr(look.text));
  m_statusLabel->setStyleSheet(bandStyle(look));
}

void TestPage::showWaiting() {
  m_status = TS_PENDING;
  m_waiting = true;
  // Cleared so that a disconnect before the next verdict resets the rows instead of keeping them.
  m_verdictShown = false;
  showNextUnitHint(false);
  m_statusLabel->setText(nextUnitText());
  m_statusLabel->setStyleSheet(bandStyle(kWaitingLook));
}

void TestPage::showNextUnitHint(bool shown) { m_hintLabel->setVisible(shown); }

void TestPage::ResetTests() {
  m_testRunning = false;
  m_testIndex = 0;
  showWaiting();
  for (TestStatusCtrl* test : m_tests) {
    // SetStatus(TS_PENDING) advances each row's epoch, so answers still coming from the old run
    // are dropped; derived rows also rewind their step index there. ResetTests leaves m_run alone,
    // and its callers set it.
    test->SetStatus(TS_PENDING);
    test->setRunning(false);
  }
}

void TestPage::restart() {
  ResetTests();
  // Nothing runs now; with m_testRunning false and index 0, the next tick starts the first row.
  m_run = true;  // the first check connects the unit on the next tick
}

void TestPage::OnShowView() {
  ResetTests();
  m_run = true;
}

// Runs the first check at once instead of waiting for a tick. With no rows the page is only armed,
// and the next tick shows a pass, because std::all_of over an empty list is true.
void TestPage::OnConnect() {
  ResetTests();
  m_run = true;
  if (!m_tests.isEmpty()) SetPageStatus(TS_PENDING);
  if (!m_tests.isEmpty()) runTest();
}

void TestPage::OnDisconnect() {
  m_run = false;
  // After a verdict the rows and verdict stay and only the hint appears; a pull in the middle of a
  // run resets everything.
  if (m_verdictShown) {
    m_waiting = true;
    showNextUnitHint(true);
    return;
  }
  ResetTests();
}

void TestPage::OnTimerTick() {
  // A tick starts at most one step, and never while the previous step is still unanswered.
  if (m_testRunning || !m_run) return;
  if (m_testIndex < m_tests.size()) {
    // A row answering a click of its own (an LED answer, "send") holds the sequence too.
    if (m_tests[m_testIndex]->isBusy()) return;
    runTest();
    return;
  }
  // Every row must be green; a row still grey counts as a failure.
  const bool allPassed = std::all_of(m_tests.begin(), m_tests.end(),
                                     [](const TestStatusCtrl* t) { return t->GetStatus() == TS_PASSED; });
  SetPageStatus(allPassed ? TS_PASSED : TS_FAILED);
  m_verdictShown = true;
  // Disarming stops further ticks, and m_verdictShown tells OnDisconnect to keep the result.
  m_run = false;
}

// The row's answer arrives on this thread; a reset in the meantime drops it (the row does).
void TestPage::runTest() {
  // Both callers check first that m_testIndex is within the rows.
  TestStatusCtrl* test = m_tests[m_testIndex];
  m_testRunning = true;
  if (m_waiting) SetPageStatus(TS_PENDING);  // "Test started"
  for (TestStatusCtrl* row : m_tests) row->setRunning(row == test);
  // The callback ignores pass or fail. A row whose TestFinished is still false keeps the index, so
  // the next tick calls MakeTest on the same row for its next step; TuneTestCtrl, for example,
  // needs two calls before the index moves on.
  test->MakeTest([this, test](bool) {
    m_testRunning = false;
    if (test->TestFinished()) test->setRunning(false);
    if (test->TestFinished()) ++m_testIndex;
  });
}
