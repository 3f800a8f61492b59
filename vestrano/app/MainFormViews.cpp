// The View menu: normal, test and debug views, the timer that drives the active one, alignment meter.
#include "MainFormImpl.h"

#include <QAction>
#include <QScreen>
#include <algorithm>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

#include "DebugView.h"
#include "TestPage.h"
#include "vestrano/signal/AlignmentMeter.h"
#include "vestrano/widgets/ScreenFit.h"

// The three view actions are checkable, and DeselectViewItems keeps only one of them checked.
// Normal starts checked to match m_view.
void MainFormImpl::buildViews() {
  viewNormalMenuItem =
      m_viewMenu->addAction(tr("Normal"), this, &MainFormImpl::ViewNormalMenuItem_Click);
  viewTestMenuItem =
      m_viewMenu->addAction(tr("Test"), this, &MainFormImpl::ViewTestMenuItem_Click);
  viewDebugMenuItem =
      m_viewMenu->addAction(tr("Debug"), this, &MainFormImpl::ViewDebugMenuItem_Click);
  for (QAction* item : {viewNormalMenuItem, viewTestMenuItem, viewDebugMenuItem}) item->setCheckable(true);
  viewNormalMenuItem->setChecked(true);
  m_viewMenu->addSeparator();
  m_viewMenu->addAction(tr("Alignment meter"), this, [this] {
    AlignmentMeter* meter = alignmentMeter();
    // The meter is placed only when it is hidden, so a meter that is already showing keeps its
    // position.
    if (!meter->isVisible()) placeBesideWindow(meter);
    meter->show();
    meter->raise();
    meter->activateWindow();
  });

  buildTestView();

  debugView = new DebugView(mySettings.get(), m_worker, m_viewStack);
  debugView->setObjectName(QStringLiteral("debugView"));
  // Each call builds a new FileDialogState from the debug view's own folder and name, so the
  // window's file dialogs are not touched.
  debugView->setFileChooser([this](const QString& folder, const QString& fileName, const QStringList& filters) {
    return m_prompts->openFileName(this, FileDialogState{folder, fileName}, filters, 0);
  });
  m_viewStack->addWidget(debugView);
  connect(this, &MainForm::devConnectionEventHandler, debugView, &DebugView::OnDevConnection);
  connect(this, &MainForm::modemAnswerEventHandler, debugView, &DebugView::OnModemAnswer);
  connect(this, &MainForm::modemCmdEventHandler, debugView, &DebugView::OnModemCmd);
  connect(debugView, &DebugView::certificateFileRefused, this, [this](const QString& reason) {
    ask(QMessageBox::Critical, tr("Error"),
        tr("Write SSL certificate to device failed.\n") + reason, QMessageBox::Ok);
  });
  // The active panel starts on the main panel, so timer ticks do nothing until the Test or Debug
  // view is chosen.
  m_activeViewPanel = m_mainViewPanel;
}

void MainFormImpl::DeselectViewItems(QAction* keep) {
  for (QAction* item : {viewNormalMenuItem, viewTestMenuItem, viewDebugMenuItem})
    item->setChecked(item == keep);
}

void MainFormImpl::ViewNormalMenuItem_Click() {
  DeselectViewItems(viewNormalMenuItem);
  m_worker->exitFactoryTest();
  m_viewStack->setCurrentWidget(m_mainViewPanel);
  m_view = View::Normal;
  m_activeViewPanel = m_mainViewPanel;
}

void MainFormImpl::ViewTestMenuItem_Click() {
  DeselectViewItems(viewTestMenuItem);
  // The Test view drops the connection before entering factory test. The other two views only
  // leave factory test.
  m_worker->disconnect();
  m_worker->enterFactoryTest();
  m_viewStack->setCurrentWidget(testTabControl);
  m_view = View::Test;
  m_activeViewPanel = testTabControl->currentWidget();
  testStation1->OnShowView();
}

void MainFormImpl::ViewDebugMenuItem_Click() {
  DeselectViewItems(viewDebugMenuItem);
  m_worker->exitFactoryTest();
  m_viewStack->setCurrentWidget(debugView);
  m_view = View::Debug;
  m_activeViewPanel = debugView;
  debugView->OnShowView();
}

// Only the test station and the debug view take ticks. The main panel and the serial-number page
// never get them.
void MainFormImpl::onTimerTick() {
  if (m_activeViewPanel == testStation1)
    testStation1->OnTimerTick();
  else if (m_activeViewPanel == debugView)
    debugView->OnTimerTick();
}

// Example with an area 1920 px wide at x 0 and a tool 560 px wide. A window ending at 1199 puts
// the tool at 1200. A window ending at 1599 would overflow (1600 + 560 > 1920), so the tool goes
// left of the window. If the window starts at 400, that gives -160, so the tool lands at 1920 -
// 560 = 1360, over the window's right edge.
void MainForm::placeBesideWindow(QWidget* tool) {
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect main = frameGeometry();
  const QSize size = tool->frameGeometry().size().boundedTo(area.size());
  // Right of the window when there is room, else left of it, else over its right edge.
  int x = main.right() + 1;
  if (x + size.width() > area.right() + 1) x = main.left() - size.width();
  if (x < area.left()) x = area.right() + 1 - size.width();
  // The window's top is kept where the tool fits below it. The max keeps the clamp range valid
  // when the tool is as tall as the area.
  const int y = std::clamp(main.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
  tool->move(x, y);
}

// The meter is made once, then reused. Its transponders are set again on each call so it shows the
// current list.
AlignmentMeter* MainForm::alignmentMeter() {
  if (!m_alignmentMeter) {
    m_alignmentMeter = new AlignmentMeter(*m_worker, this);
    // A tool window stays above the main window while that one is used (the dish is turned with
    // the meter in view), and has no task-bar entry of its own.
    m_alignmentMeter->setWindowFlags(Qt::Tool);
    m_alignmentMeter->setWindowTitle(tr("Alignment meter"));
    m_alignmentMeter->resize(560, 460);
    vestrano::keepOnScreen(m_alignmentMeter);
    // The current state is set here, because the signal connected below reports only the changes
    // after this point.
    m_alignmentMeter->setConnected(m_connected);
    connect(this, &MainForm::devConnectionEventHandler, m_alignmentMeter, &AlignmentMeter::setConnected);
  }
  m_alignmentMeter->setTransponders(m_transpondersList);
  return m_alignmentMeter;
}
