// Keyword completion driven by simulated keys and clicks, and the keyword list window.
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "keywords/AutoCompleteList.h"
#include "keywords/KeywordsForm.h"

namespace {

// A window with one template text box and its completion list.
struct Editor {
  // The window owns both text boxes as children, so they are destroyed together with the Editor.
  QWidget window;
  QTextEdit* box;
  AutoCompleteList* list;

  // tpKeys selects the transponder keyword group instead of the general one, which
  // listsHoldTheirGroupSorted checks.
  explicit Editor(bool tpKeys) {
    box = new QTextEdit(&window);
    // The list's object name comes from this name, "msg.keysListBox", so changing it breaks that
    // comparison.
    box->setObjectName(QStringLiteral("msg"));
    // With this set, Tab moves the focus to the second box instead of inserting a tab, which
    // backspaceGoesBackToTheShorterPrefix needs in order to hide the list.
    box->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(new QTextEdit(&window));  // somewhere for the focus to go
    list = AutoCompleteList::createAutoComplete(box, tpKeys);
    window.resize(400, 200);
    window.show();
    // Making the window active lets key clicks and hasFocus checks work even when no window
    // manager gives it focus.
    QApplication::setActiveWindow(&window);
    box->setFocus();
  }
  // Gives an empty string while nothing is selected (index below 0), otherwise the keyword text in
  // column 0 of the selected row.
  QString selected() const {
    return list->SelectedIndex() < 0 ? QString() : list->item(list->SelectedIndex(), 0)->text();
  }
};

}  // namespace

class KeywordHelpTest : public QObject {
  Q_OBJECT

 private slots:
  // The two groups must not share keys and together hold 51 entries, the same count the keyword
  // window shows; the general list must be sorted without regard to case.
  void listsHoldTheirGroupSorted() {
    Editor general(false), transponder(true);
    QCOMPARE(general.list->objectName(), QStringLiteral("msg.keysListBox"));
    const QStringList generalKeys = general.list->itemTexts();
    const QStringList tpKeys = transponder.list->itemTexts();
    QVERIFY(generalKeys.contains(QStringLiteral("%snum")));
    QVERIFY(!generalKeys.contains(QStringLiteral("%tppol")));
    QVERIFY(tpKeys.contains(QStringLiteral("%tppol")));
    QVERIFY(!tpKeys.contains(QStringLiteral("%snum")));
    QCOMPARE(generalKeys.size() + tpKeys.size(), 51);
    for (int i = 1; i < generalKeys.size(); ++i)
      QVERIFY2(QString::compare(generalKeys[i - 1], generalKeys[i], Qt::CaseInsensitive) <= 0,
               qPrintable(generalKeys[i]));
    // The second column of a row carries its full text as tooltip, so a cut-off description can
    // still be read.
    QCOMPARE(general.list->item(0, 1)->toolTip(), general.list->item(0, 1)->text());
    // A freshly created list is not shown until something is typed.
    QVERIFY(!general.list->listShow());
  }

  // "%" opens the list with row 0 selected, "ci" narrows it to %city, and Return replaces the
  // typed "%ci" with "%city". The result "at %city" is 8 characters, so the caret lands at 8, the
  // end of the insertion.
  void percentOpensNarrowsAndEnterInserts() {
    Editor e(false);
    QTest::keyClicks(e.box, QStringLiteral("at %"));
    QVERIFY(e.list->listShow());
    QVERIFY(e.list->popup()->isVisible());
    QVERIFY(e.box->hasFocus());  // the list does not take it
    QCOMPARE(e.list->SelectedIndex(), 0);
    QTest::keyClicks(e.box, QStringLiteral("ci"));
    QCOMPARE(e.selected(), QStringLiteral("%city"));
    QTest::keyClick(e.box, Qt::Key_Return);
    QCOMPARE(e.box->toPlainText(), QStringLiteral("at %city"));
    QVERIFY(!e.list->listShow());
    QCOMPARE(e.box->textCursor().position(), 8);
  }

  // Going from "%tpf" back to "%tp" moves the selection to the first %tp entry. While the list is
  // open, Down and Up move the selection, and PageDown and Left are swallowed: the text stays
  // "%tp" and the caret stays at 3.
  void backspaceGoesBackToTheShorterPrefix() {
    Editor e(true);
    QTest::keyClicks(e.box, QStringLiteral("%tpf"));
    QCOMPARE(e.selected(), QStringLiteral("%tpfreq"));
    QTest::keyClick(e.box, Qt::Key_Backspace);
    QCOMPARE(e.list->keyword(), QStringLiteral("%tp"));
    QCOMPARE(e.selected(), QStringLiteral("%tpband"));  // first item beginning with %tp
    QTest::keyClick(e.box, Qt::Key_Down);
    QCOMPARE(e.selected(), QStringLiteral("%tpcber"));
    QTest::keyClick(e.box, Qt::Key_Up);
    QTest::keyClick(e.box, Qt::Key_PageDown);  // nothing
    QTest::keyClick(e.box, Qt::Key_Left);      // nothing, and the caret stays
    QCOMPARE(e.selected(), QStringLiteral("%tpband"));
    QCOMPARE(e.box->toPlainText(), QStringLiteral("%tp"));
    QCOMPARE(e.box->textCursor().position(), 3);
    QTest::keyClick(e.box, Qt::Key_Tab);  // the focus moves on: leaving the box hides the list
    QVERIFY(!e.list->listShow());
  }

  // Space and Escape both close the list and leave what was typed as it is, with no completion.
  // Once the list is closed, Return reaches the text box as a plain line break.
  void spaceAndEscapeClose() {
    Editor e(false);
    QTest::keyClicks(e.box, QStringLiteral("%ci"));
    QTest::keyClick(e.box, Qt::Key_Space);
    QVERIFY(!e.list->listShow());
    QCOMPARE(e.box->toPlainText(), QStringLiteral("%ci "));
    QTest::keyClicks(e.box, QStringLiteral("%zi"));
    QTest::keyClick(e.box, Qt::Key_Escape);
    QVERIFY(!e.list->listShow());
    QCOMPARE(e.box->toPlainText(), QStringLiteral("%ci %zi"));
    QTest::keyClick(e.box, Qt::Key_Return);  // the list is closed: a plain line break
    QCOMPARE(e.box->toPlainText(), QStringLiteral("%ci %zi\n"));
  }

  // Ctrl+Space opens the list without typing the space and without a prefix. End selects the last
  // entry, and Return inserts it whole after "City: ".
  void ctrlSpaceInsertsAWholePlaceholder() {
    Editor e(false);
    QTest::keyClicks(e.box, QStringLiteral("City: "));
    QTest::keyClick(e.box, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(e.list->listShow());
    QCOMPARE(e.box->toPlainText(), QStringLiteral("City: "));  // no space typed
    QCOMPARE(e.list->count(), 0);
    QTest::keyClick(e.box, Qt::Key_End);
    const QString last = e.selected();
    QTest::keyClick(e.box, Qt::Key_Return);
    QCOMPARE(e.box->toPlainText(), QStringLiteral("City: ") + last);
  }

  // A single click on row 2 selects it while the focus stays in the text box, so further typing
  // still goes into the text, and "ci" reselects %city.
  void clickKeepsTypingInTheTextAndDoubleClickInserts() {
    Editor e(false);
    QTest::keyClicks(e.box, QStringLiteral("%"));
    QTableWidget* list = e.list;
    const QRect row = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(e.list->SelectedIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), e.box);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ci"));
    QCOMPARE(e.box->toPlainText(), QStringLiteral("%ci"));
    QCOMPARE(e.selected(), QStringLiteral("%city"));

    // The text of row 3 is read before the double click, because inserting the keyword closes the
    // list. The inserted keyword replaces the typed "%ci", so the box then holds exactly that
    // text.
    const QString third = list->item(3, 0)->text();
    const QPoint at = list->visualRect(list->model()->index(3, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(e.box->toPlainText(), third);
    QVERIFY(!e.list->listShow());
  }

  // The popup has a fixed 450x330 size and opens below the caret, never over it.
  void popupOpensUnderTheCaret() {
    Editor e(false);
    QTest::keyClicks(e.box, QStringLiteral("%"));
    const QPoint caret = e.box->viewport()->mapToGlobal(e.box->cursorRect().topLeft());
    QCOMPARE(e.list->popup()->size(), QSize(450, 330));
    QVERIFY(e.list->popup()->y() > caret.y());
    // The caret is tested as a 1x1 rectangle at the top-left of the cursor rectangle, in global
    // coordinates.
    QVERIFY(e.list->popup()->geometry().intersects(QRect(caret, QSize(1, 1))) == false);
  }

  // The window groups the catalogue under two top-level items with four columns, 51 keywords in
  // all, and starts with a single space in the selection box.
  void keywordWindowListsTheCatalogue() {
    QWidget owner;
    owner.show();
    auto* form = new KeywordsForm(&owner);
    form->show();
    QCOMPARE(form->windowTitle(), QStringLiteral("List of keywords"));
    QTreeWidget* list = form->keywordsList();
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("General keywords"));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Transponder keywords"));
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Keyword"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Key id"));
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("Type"));
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("Description"));
    QCOMPARE(list->topLevelItem(0)->childCount() + list->topLevelItem(1)->childCount(), 51);
    QCOMPARE(form->selectionBox()->toPlainText(), QStringLiteral(" "));

    // Returns null unless exactly one item matches, so a keyword listed twice fails as well. Tree
    // items hold the names without the leading "%".
    const auto find = [list](const QString& keyword) -> QTreeWidgetItem* {
      const QList<QTreeWidgetItem*> found =
          list->findItems(keyword, Qt::MatchExactly | Qt::MatchRecursive, 0);
      return found.size() == 1 ? found.first() : nullptr;
    };
    QTreeWidgetItem* tppol = find(QStringLiteral("tppol"));
    QVERIFY(tppol);
    QCOMPARE(tppol->parent(), list->topLevelItem(1));
    QCOMPARE(tppol->text(1), QStringLiteral("20"));
    QCOMPARE(tppol->text(2), QStringLiteral("Decimal 8-bit"));
    QCOMPARE(find(QStringLiteral("snum"))->parent(), list->topLevelItem(0));
    // The plus-minus sign of the catalogue comes through as such.
    QVERIFY(find(QStringLiteral("time"))->text(3).contains(QChar(0xB1)));

    // Selecting a keyword shows "%name", a line break and its description. The keyword part is
    // bold, so position 2 is bold and the end of the description is not.
    QVERIFY(form->selectKeyword(QStringLiteral("tpname")));
    QCOMPARE(
        form->selectionBox()->toPlainText(),
        QStringLiteral("%tpname\nNick name potentially associated to each transponder ( 4 characters)."));
    QTextCursor cursor(form->selectionBox()->document());
    cursor.setPosition(2);
    QVERIFY(cursor.charFormat().fontWeight() >= QFont::Bold);
    cursor.movePosition(QTextCursor::End);
    QVERIFY(cursor.charFormat().fontWeight() < QFont::Bold);

    // Fully on the screen.
    const QRect room = form->screen()->availableGeometry();
    // On failure the message gives the window's position and size. frameGeometry includes the
    // window frame, so the title bar must fit on the screen too.
    QVERIFY2(room.contains(form->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(form->x())
                                                                  .arg(form->y())
                                                                  .arg(form->width())
                                                                  .arg(form->height())));
    form->close();
  }
};

QTEST_MAIN(KeywordHelpTest)
#include "KeywordHelpTest.moc"
