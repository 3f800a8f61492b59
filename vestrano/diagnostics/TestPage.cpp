#include "TestPage.h"

#include <QGridLayout>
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
  ZoomedPicture(QPixmap picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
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

constexpr StatusLook kStatusLooks[] = {
    {"Test started", "#808080", "#ffffff"},
    {"Test succeded", "#2e9e48", "#ffffff"},
    {"Test failed", "#d32f2f", "#ffffff"},
};

constexpr double kStatusPointSize = 20.25;

}  // namespace

TestPage::TestPage(const QString& title, vestrano::Worker* worker, QWidget* parent)
    : QWidget(parent), m_worker(worker) {
  setWindowTitle(title);

  auto* testsPanel = new QWidget(this);
  testsPanel->setObjectName(QStringLiteral("testsPanel"));
  m_testsLayout = new QVBoxLayout(testsPanel);
  m_testsLayout->setContentsMargins(0, 0, 0, 0);
  m_testsLayout->setSpacing(2);
  m_testsLayout->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(testsPanel);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->viewport()->setAutoFillBackground(false);  // the rows sit on the page itself
  testsPanel->setAutoFillBackground(false);

  QPixmap setup;
  setup.loadFromData(vestrano::AppResManager::getInstance().getPicture(title));
  auto* picture = new ZoomedPicture(setup, this);
  picture->setObjectName(QStringLiteral("setupPicture"));

  m_statusLabel = new QLabel(this);
  m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
  m_statusLabel->setAlignment(Qt::AlignCenter);
  QFont font = m_statusLabel->font();
  font.setPointSizeF(kStatusPointSize);
  m_statusLabel->setFont(font);
  m_statusLabel->setMinimumHeight(QFontMetrics(font).height() + 16);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  grid->addWidget(scroll, 0, 0);
  grid->addWidget(picture, 0, 1);
  grid->addWidget(m_statusLabel, 1, 0, 1, 2);
  grid->setColumnStretch(0, 50);
  grid->setColumnStretch(1, 50);
  grid->setRowStretch(0, 89);
  grid->setRowStretch(1, 11);
  SetPageStatus(TS_PENDING);
}

void TestPage::AddTest(const QString& caption, TestDelegate test) {
  AddTest(new TestStatusCtrl(caption, std::move(test)));
}

void TestPage::AddTest(TestStatusCtrl* ctrl) {
  ctrl->setWorker(m_worker);
  m_testsLayout->insertWidget(m_testsLayout->count() - 1, ctrl);  // above the closing stretch
  m_tests.append(ctrl);
}

void TestPage::SetPageStatus(enTestStatus status) {
  m_status = status;
  const StatusLook& look = kStatusLooks[status];
  m_statusLabel->setText(QString::fromLatin1(look.text));
  m_statusLabel->setStyleSheet(
      QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 4px; }")
          .arg(QLatin1String(look.background), QLatin1String(look.foreground)));
}

void TestPage::ResetTests() {
  m_testRunning = false;
  m_testIndex = 0;
  SetPageStatus(TS_PENDING);
  for (TestStatusCtrl* test : m_tests) test->SetStatus(TS_PENDING);
}

void TestPage::OnShowView() {
  ResetTests();
  m_run = true;
}

void TestPage::OnConnect() {
  ResetTests();
  m_run = true;
  if (!m_tests.isEmpty()) runTest();
}

void TestPage::OnDisconnect() {
  ResetTests();
  m_run = false;
}

void TestPage::OnTimerTick() {
  if (m_testRunning || !m_run) return;
  if (m_testIndex < m_tests.size()) {
    // A row answering a click of its own (an LED answer, "send") holds the sequence too.
    if (m_tests[m_testIndex]->isBusy()) return;
    runTest();
    return;
  }
  const bool allPassed = std::all_of(m_tests.begin(), m_tests.end(),
                                     [](const TestStatusCtrl* t) { return t->GetStatus() == TS_PASSED; });
  SetPageStatus(allPassed ? TS_PASSED : TS_FAILED);
  m_run = false;
}

// The row's answer arrives on this thread; a reset in the meantime drops it (the row does).
void TestPage::runTest() {
  TestStatusCtrl* test = m_tests[m_testIndex];
  m_testRunning = true;
  test->MakeTest([this, test](bool) {
    m_testRunning = false;
    if (test->TestFinished()) ++m_testIndex;
  });
}
