/*
 * Runs the LED row of the test station as three operator questions, using testIndex as the step
 * counter: 0 to 2 are the questions, 3 is the closing step and 4 means done. Each call to step
 * either asks the question for the current index or, while m_answer is ANS_WAIT, just reports true
 * so the row is not failed while the operator decides. ask sets the LEDs through onDevice and,
 * once that call answers, shows the picture and question and enables the buttons. A Yes click
 * advances the index and calls MakeTest again; a No click fails the row at once.
 * SetStatus(TS_PENDING) resets the counter, the answer and the panel for a fresh run.
 */
#include "LedsTestCtrl.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "vestrano/resources/AppResManager.h"
#include "service/StationChecks.h"

namespace {

constexpr int kRowHeight = 40;
constexpr int kQuestionRowHeight = 70;
// The picture is scaled to this height, which fits inside kQuestionRowHeight.
constexpr int kPictureHeight = 62;

}  // namespace

LedsTestCtrl::LedsTestCtrl(QWidget* parent) : TestStatusCtrl(tr("Leds test"), {}, parent) {
  m_questionPanel = new QWidget(this);
  m_questionPanel->setObjectName(QStringLiteral("ledsQuestionPanel"));
  m_picture = new QLabel(m_questionPanel);
  m_picture->setObjectName(QStringLiteral("ledsPicture"));
  m_picture->setFixedHeight(kPictureHeight);
  m_picture->setAlignment(Qt::AlignCenter);
  m_question = new QLabel(m_questionPanel);
  m_question->setObjectName(QStringLiteral("ledsQuestion"));
  m_question->setWordWrap(true);
  m_yesButton = new QPushButton(tr("Yes"), m_questionPanel);
  m_noButton = new QPushButton(tr("No"), m_questionPanel);
  auto* layout = new QHBoxLayout(m_questionPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(m_picture);
  layout->addWidget(m_question, 1);
  layout->addWidget(m_yesButton);
  layout->addWidget(m_noButton);
  rowLayout()->addWidget(m_questionPanel, 1);
  connect(m_yesButton, &QPushButton::clicked, this, &LedsTestCtrl::yesButton_Click);
  connect(m_noButton, &QPushButton::clicked, this, &LedsTestCtrl::noButton_Click);
  // The row starts in its plain form, with the name label shown and the 40-pixel height.
  showQuestion(false);
}

// isHidden is used rather than isVisible, so the result follows showQuestion even while the row's
// window itself is not shown.
bool LedsTestCtrl::questionShown() const { return !m_questionPanel->isHidden(); }

QString LedsTestCtrl::question() const { return m_question->text(); }

void LedsTestCtrl::showQuestion(bool shown) {
  m_questionPanel->setVisible(shown);
  nameLabel()->setVisible(!shown);
  // The row grows to 70 pixels only while the panel, with its 62-pixel picture, is shown.
  setFixedHeight(shown ? kQuestionRowHeight : kRowHeight);
}

void LedsTestCtrl::SetStatus(enTestStatus status) {
  TestStatusCtrl::SetStatus(status);
  if (status == TS_PENDING) {
    // Index 0 and ANS_NOTSET make the next step start again at the first question.
    testIndex = 0;
    m_answer = ANS_NOTSET;
    showQuestion(false);
  }
}

void LedsTestCtrl::step(Verdict verdict) {
  if (m_answer == ANS_WAIT) {
    verdict(true);  // the question is still open
    return;
  }
  switch (testIndex) {
    case 0:
    case 1:
    case 2: {
      // Indexes 0 to 2 reach this line, so ledQuestions() must hold at least three entries.
      const vestrano::station::LedQuestion& q = vestrano::station::ledQuestions()[std::size_t(testIndex)];
      ask(q.led1, q.led2, q.picture, q.question, std::move(verdict));
      break;
    }
    case 3:
      showQuestion(false);
      testIndex = 4;
      verdict(true);
      break;
    default:
      verdict(m_answer == ANS_YES);
      break;
  }
}

void LedsTestCtrl::ask(LedState led1, LedState led2, const char* picture, const char* question,
                       Verdict verdict) {
  // The buttons stay inactive until the unit shows the pattern the question is about.
  m_yesButton->setEnabled(false);
  m_noButton->setEnabled(false);
  // The lambda's bool result from updateLeds is not looked at: the question appears as soon as the
  // device call has answered. When the call cannot be posted, the step fails at once.
  const bool posted = onDevice<bool>(
      [led1, led2](vestrano::UnitLink& link) { return link.updateLeds(led1, led2); },
      [this, picture, question, verdict](bool) {
        showQuestion(true);
        QPixmap pixmap;
        // When the resource bytes do not load, the null pixmap is set as it is, which leaves the
        // label without a picture.
        pixmap.loadFromData(vestrano::AppResManager::getInstance().getPicture(QString::fromLatin1(picture)));
        m_picture->setPixmap(
            pixmap.isNull() ? pixmap : pixmap.scaledToHeight(kPictureHeight, Qt::SmoothTransformation));
        // The question texts are translated in the "vestrano::station" context, the same context
        // SmsTestCtrl uses for texts from the station checks.
        m_question->setText(QCoreApplication::translate("vestrano::station", question));
        m_answer = ANS_WAIT;
        m_yesButton->setEnabled(true);
        m_noButton->setEnabled(true);
        verdict(true);
      });
  if (!posted) verdict(false);
}

void LedsTestCtrl::yesButton_Click() {
  // Clicks count only while a question is open and the base row is not busy. Trace for the last
  // Yes: testIndex goes 2 to 3, MakeTest then reaches case 3, which sets 4 and passes.
  if (m_answer != ANS_WAIT || isBusy()) return;
  m_answer = ANS_YES;
  if (testIndex < 3) {
    ++testIndex;
    MakeTest();  // the next question comes at once
  }
}

void LedsTestCtrl::noButton_Click() {
  if (m_answer != ANS_WAIT || isBusy()) return;
  m_answer = ANS_NO;
  // Index 4 makes TestFinished true, so the questions not yet asked are skipped.
  testIndex = 4;
  SetStatus(TS_FAILED);
  showQuestion(false);
}
