/*
 * Builds one check row: three lamp labels, of which SetStatus shows only the one for the status,
 * and a caption that setRunning bolds and bands while the row's check runs. MakeTest counts a step
 * as in flight, runs step, and applies its verdict only if no reset came in between. The epoch
 * that SetStatus(TS_PENDING) advances is what tells them apart.
 */
#include "TestStatusCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include "vestrano/resources/AppResManager.h"

namespace {

constexpr int kLampSize = 32;
constexpr int kRowWidth = 360;
constexpr int kRowHeight = 40;

// In enTestStatus order, so lamp i is the one shown for status i.
const char* const kLampPictures[] = {"grey-lamp", "green-lamp", "red-lamp"};

QPixmap lampPicture(const char* name) {
  QPixmap picture;
  picture.loadFromData(vestrano::AppResManager::getInstance().getPicture(QString::fromLatin1(name)));
  return picture;
}

}  // namespace

TestStatusCtrl::TestStatusCtrl(const QString& caption, TestDelegate test, QWidget* parent)
    : QWidget(parent), test(std::move(test)) {
  setMinimumSize(kRowWidth, kRowHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_layout = new QHBoxLayout(this);
  m_layout->setContentsMargins(4, 4, 4, 4);
  m_layout->setSpacing(10);
  static const char* const kLampNames[] = {"lampPending", "lampPassed", "lampFailed"};
  for (int i = 0; i < 3; ++i) {
    m_lamps[i] = new QLabel(this);
    m_lamps[i]->setObjectName(QString::fromLatin1(kLampNames[i]));
    m_lamps[i]->setFixedSize(kLampSize, kLampSize);
    m_lamps[i]->setScaledContents(true);
    m_lamps[i]->setPixmap(lampPicture(kLampPictures[i]));
    m_layout->addWidget(m_lamps[i]);
  }
  m_nameLabel = new QLabel(caption, this);
  m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
  m_layout->addWidget(m_nameLabel, 1);
  SetStatus(TS_PENDING);
}

void TestStatusCtrl::SetStatus(enTestStatus status) {
  m_status = status;
  for (int i = 0; i < 3; ++i) m_lamps[i]->setVisible(i == int(status));
  if (status == TS_PENDING) {
    ++m_epoch;  // whatever earlier steps still deliver is dropped
    // With nothing in flight, isBusy no longer holds the page's sequence.
    m_inFlight = 0;
  }
}

void TestStatusCtrl::SetName(const QString& caption) { m_nameLabel->setText(caption); }

void TestStatusCtrl::setRunning(bool running) {
  if (m_running == running) return;
  m_running = running;
  QFont font = m_nameLabel->font();
  font.setBold(running);
  m_nameLabel->setFont(font);
  // A band in the palette's highlight, light enough for the caption to stay readable.
  if (running) {
    QPalette p = palette();
    QColor band = p.color(QPalette::Highlight);
    band.setAlpha(60);
    p.setColor(QPalette::Window, band);
    setPalette(p);
  } else {
    setPalette(QPalette());
  }
  setAutoFillBackground(running);
}

QString TestStatusCtrl::name() const { return m_nameLabel->text(); }

void TestStatusCtrl::MakeTest(Verdict done) {
  ++m_inFlight;
  // The epoch is captured when the step starts; after a reset the answer is ignored, the in-flight
  // count is not touched again, and done is never called.
  step([this, epoch = m_epoch, done = std::move(done)](bool passed) {
    if (epoch != m_epoch) return;
    --m_inFlight;
    SetStatus(passed ? TS_PASSED : TS_FAILED);
    if (done) done(passed);
  });
}

void TestStatusCtrl::step(Verdict verdict) {
  // A row with no check, or with no worker for onDevice to post to, reports a failure at once.
  if (!test || !onDevice<bool>(test, [verdict](bool passed) { verdict(passed); })) verdict(false);
}
