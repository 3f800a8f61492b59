// A factory test station page: its check rows in order beside a picture of the set-up, and the
// page's verdict below. Plugging a unit in runs the first check at once; every tick of the main
// window's 500 ms timer then starts at most one step, and the next waits until that step has
// answered (the checks run on the worker). Interactive rows hold the sequence until they finish.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "TestStatusCtrl.h"

class QLabel;
class QVBoxLayout;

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

  const QList<TestStatusCtrl*>& tests() const { return m_tests; }
  enTestStatus status() const { return m_status; }
  QLabel* statusLabel() const { return m_statusLabel; }
  bool armed() const { return m_run; }
  bool testRunning() const { return m_testRunning; }
  int testIndex() const { return m_testIndex; }

 private:
  void runTest();
  void SetPageStatus(enTestStatus status);

  QPointer<vestrano::Worker> m_worker;
  QList<TestStatusCtrl*> m_tests;
  bool m_run = false;
  bool m_testRunning = false;
  int m_testIndex = 0;
  enTestStatus m_status = TS_PENDING;
  QVBoxLayout* m_testsLayout;
  QLabel* m_statusLabel;
};
