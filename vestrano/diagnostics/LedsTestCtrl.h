// The LED check: the unit shows three patterns and the operator answers each question with Yes or
// No. Three Yes answers pass it; one No fails it without asking the rest.
#pragma once

#include "TestStatusCtrl.h"

class QLabel;
class QPushButton;
class QWidget;

class LedsTestCtrl : public TestStatusCtrl {
  Q_OBJECT
 public:
  enum Answer : int32_t { ANS_NOTSET = 0, ANS_YES = 1, ANS_NO = 2, ANS_WAIT = 3 };

  explicit LedsTestCtrl(QWidget* parent = nullptr);

  void SetStatus(enTestStatus status) override;
  bool TestFinished() const override { return testIndex > 3; }

  void yesButton_Click();
  void noButton_Click();

  int index() const { return testIndex; }
  Answer answer() const { return m_answer; }
  bool questionShown() const;
  QString question() const;
  QPushButton* yesButton() const { return m_yesButton; }
  QPushButton* noButton() const { return m_noButton; }

 protected:
  void step(Verdict verdict) override;

 private:
  // Sets the LEDs on the worker, then shows the picture and the question and waits for the answer.
  void ask(LedState led1, LedState led2, const char* picture, const char* question, Verdict verdict);
  void showQuestion(bool shown);

  int testIndex = 0;
  Answer m_answer = ANS_NOTSET;
  QWidget* m_questionPanel;
  QLabel* m_picture;
  QLabel* m_question;
  QPushButton* m_yesButton;
  QPushButton* m_noButton;
};
