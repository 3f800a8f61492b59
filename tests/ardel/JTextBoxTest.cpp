// The labeled text box: initial state, description line and its margin, read-only and the tab
// order, text-change forwarding, descriptions handed over by bindings, focus colour.
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "JTextBox.h"

namespace {

// Stands for a model binding: it knows its property's description.
class FakeBinding : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString description READ description CONSTANT)
 public:
  explicit FakeBinding(QString description) : m_description(std::move(description)) {}
  QString description() const { return m_description; }

 private:
  QString m_description;
};

}  // namespace

class JTextBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void newBoxShowsDefaults() {
    // Each slot builds its own boxes on the stack, so no box, focus or signal state carries over
    // from one slot to the next.
    JTextBox box;
    QCOMPARE(box.objectName(), QStringLiteral("JTextBox"));
    QCOMPARE(box.LabelText(), QStringLiteral("Label Text"));
    QCOMPARE(box.Text(), QStringLiteral("Enter here"));
    QCOMPARE(box.DescText(), QStringLiteral("description"));
    QVERIFY(!box.descriptionShown());
    QCOMPARE(box.size(), QSize(400, 200));
    QCOMPARE(box.textBoxMargins(), QMargins(2, 0, 2, 2));
    // The box converts implicitly to QTextEdit*, and that pointer must be the very object
    // TextBox() returns, not a copy or a wrapper.
    QTextEdit* inner = box;  // the box stands in for its text box
    QCOMPARE(inner, box.TextBox());
  }

  // show() comes first so that the shown or hidden state is checked on a visible widget. Any
  // non-empty text shows the line and drops the text box's bottom margin from 2 to 0. A null
  // QString hides the line again and puts the margin back to 2.
  void descriptionLineFollowsItsText() {
    JTextBox box;
    box.show();
    box.setDescText(QStringLiteral("x"));
    QVERIFY(box.descriptionShown());
    QCOMPARE(box.textBoxMargins().bottom(), 0);
    box.setDescText(QStringLiteral("Tom & Jerry"));
    // The label is found by its object name "description", so renaming that child breaks this
    // lookup. The ampersand must reach text() unchanged.
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("description"))->text(), QStringLiteral("Tom & Jerry"));
    box.setDescText(QString());
    QVERIFY(!box.descriptionShown());
    QCOMPARE(box.textBoxMargins().bottom(), 2);
  }

  // The read-only middle box must drop out of the Tab chain and come back once it is writable.
  // setActiveWindow and QTRY_VERIFY are needed because focus only arrives through the event loop.
  void readOnlyLeavesTheTabOrder() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    JTextBox first, middle, last;
    for (JTextBox* box : {&first, &middle, &last}) layout->addWidget(box);
    middle.setReadOnly(true);
    QVERIFY(middle.ReadOnly());
    QVERIFY(middle.TextBox()->isReadOnly());
    window.show();
    QApplication::setActiveWindow(&window);
    first.TextBox()->setFocus();
    QTRY_VERIFY(first.TextBox()->hasFocus());
    QTest::keyClick(first.TextBox(), Qt::Key_Tab);
    QVERIFY(last.TextBox()->hasFocus());                   // the read-only box was skipped
    // A plain QTextEdit inserts a tab character by default, so unchanged text shows that the key
    // moved focus instead.
    QCOMPARE(first.Text(), QStringLiteral("Enter here"));  // Tab moved on, typed nothing

    middle.setReadOnly(false);
    // Focus is on the last box now, so it is put back on the first before the second Tab.
    first.TextBox()->setFocus();
    QTest::keyClick(first.TextBox(), Qt::Key_Tab);
    QVERIFY(middle.TextBox()->hasFocus());
  }

  // setText emits once, and each typed character emits again: "abc" gives 1, then "de" adds 2, for
  // 3. Moving the cursor to End makes the keys append, giving "abcde".
  void textChangedHearsTypingAndSetting() {
    JTextBox box;
    box.show();
    QSignalSpy changed(&box, &JTextBox::TextChanged);
    box.setText(QStringLiteral("abc"));
    QCOMPARE(changed.count(), 1);
    box.TextBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(box.TextBox(), QStringLiteral("de"));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(box.Text(), QStringLiteral("abcde"));
  }

  // Bindings are read in the order they are added. An empty description keeps the line hidden, a
  // non-empty one shows and sets it, and an object without the property leaves the earlier text.
  // Clearing the list leaves the text as it was.
  void bindingsHandOverTheirDescription() {
    JTextBox box;
    box.addDataBinding(new FakeBinding(QString()));  // a property without a description
    QVERIFY(!box.descriptionShown());
    box.addDataBinding(new FakeBinding(QStringLiteral("Message to be sent on power up of device")));
    QVERIFY(box.descriptionShown());
    QCOMPARE(box.DescText(), QStringLiteral("Message to be sent on power up of device"));
    box.addDataBinding(new QObject);  // no description at all: left as it was
    QCOMPARE(box.DescText(), QStringLiteral("Message to be sent on power up of device"));
    // All three count, including the two that gave no usable description.
    QCOMPARE(box.dataBindings().size(), 3);
    box.clearDataBindings();  // removing changes nothing
    QVERIFY(box.dataBindings().isEmpty());
    QCOMPARE(box.DescText(), QStringLiteral("Message to be sent on power up of device"));
  }

  void focusColoursThePanel() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    JTextBox box, other;
    layout->addWidget(&box);
    layout->addWidget(&other);
    window.show();
    QApplication::setActiveWindow(&window);
    // The two colours must differ, or the comparisons below could not tell focus from no focus.
    QVERIFY(JTextBox::activeCaptionColor(box.palette()) != JTextBox::inactiveCaptionColor(box.palette()));
    // Focus goes to the other box first, so the box starts from a known unfocused state.
    // QTRY_COMPARE waits for the focus events to be handled.
    other.TextBox()->setFocus();
    QTRY_COMPARE(box.currentBackground(), JTextBox::inactiveCaptionColor(box.palette()));
    box.TextBox()->setFocus();
    QTRY_COMPARE(box.currentBackground(), JTextBox::activeCaptionColor(box.palette()));
    other.TextBox()->setFocus();
    QTRY_COMPARE(box.currentBackground(), JTextBox::inactiveCaptionColor(box.palette()));
  }
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc include is required because the
// Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(JTextBoxTest)
#include "JTextBoxTest.moc"
