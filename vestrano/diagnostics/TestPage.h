// A factory test station page: its check rows in order beside a picture of the set-up, and the
// page's verdict below. Plugging a unit in runs the first check at once; every tick of the main
// window's 500 ms timer then starts at most one step, and the next waits until that step has
// answered (the checks run on the worker). Interactive rows hold the sequence until they finish.
// A finished run keeps its rows and verdict when the unit is pulled, beside the hint for the next
// unit, so that the operator can still read why it failed.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "TestStatusCtrl.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

class TestPage : public QWidget {
  Q_OBJECT
 public:
  // The set-up picture is the picture of the same name as the title.
  TestPage(const QString& title, vestrano::Worker* worker, QWidget* parent = nullptr);

  void AddTest(const QString& caption, TestDelegate test);
  void AddTest(TestStatusCtrl* ctrl);

  // The main window's calls while this page is the active view.
  virtual void OnShowView();
  virtual void OnTimerTick();
  virtual void OnConnect();
  virtual void OnDisconnect();
  void ResetTests();
  // The "Restart" button: every row back to grey, and the checks run again from the first.
  void restart();
  // No unit yet: "Plug in the next unit" until the first check starts.
  bool isWaiting() const { return m_waiting; }
  // The hint beside a verdict that stays after its unit was pulled; hidden otherwise.
  QLabel* nextUnitHint() const { return m_hintLabel; }
  QPushButton* restartButton() const { return m_restartButton; }
  QWidget* setupPicture() const { return m_picture; }

  const QList<TestStatusCtrl*>& tests() const { return m_tests; }
  enTestStatus status() const { return m_status; }
  QLabel* statusLabel() const { return m_statusLabel; }
  bool armed() const { return m_run; }
  bool testRunning() const { return m_testRunning; }
  int testIndex() const { return m_testIndex; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void runTest();
  void showWaiting();
  void showNextUnitHint(bool shown);
  void arrangeRows();
  void SetPageStatus(enTestStatus status);

  QPointer<vestrano::Worker> m_worker;
  QList<TestStatusCtrl*> m_tests;
  bool m_run = false;
  bool m_testRunning = false;
  int m_testIndex = 0;
  enTestStatus m_status = TS_PENDING;
  QGridLayout* m_testsLayout;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_picture = nullptr;
  QPushButton* m_restartButton = nullptr;
  bool m_waiting = true;
  bool m_verdictShown = false;  // the last run finished and its verdict is on show
  int m_columns = 0;
  QLabel* m_statusLabel;
  QLabel* m_hintLabel;
};
