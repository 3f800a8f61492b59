// File > Configuration history…: the connected unit's kept configurations, newest first, each
// with what wrote over it and what that write changed; for the chosen one, what differs from the
// configuration now in the window. Accepting the dialog asks to restore the chosen entry; the
// window writes it (the dialog itself never talks to the unit).
#pragma once

#include <QByteArray>
#include <QDialog>

#include "service/ConfigHistory.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class ConfigHistoryDialog : public QDialog {
  Q_OBJECT
 public:
  // current*: the window's configuration encoded as the unit would hold it; currentProblem says
  // why it could not be encoded (then no differences are shown).
  ConfigHistoryDialog(const QString& serial, vestrano::HistoryListing listing, QByteArray currentGeneral,
                      QByteArray currentTransponders, QString currentProblem, QWidget* parent = nullptr);

  QTreeWidget* entryList() const { return m_list; }
  QPlainTextEdit* differencesView() const { return m_differences; }
  QPushButton* restoreButton() const { return m_restore; }
  const vestrano::HistoryListing& listing() const { return m_listing; }
  // Chooses the entry (index into listing().entries) as a click would; false when there is none.
  bool choose(int entry);
  // The chosen entry, or null.
  const vestrano::HistoryEntry* chosenEntry() const;
  // What differs between the chosen entry and the window's configuration (empty: none chosen).
  QString differencesText() const;

  // The date as listed: local time, to the second.
  static QString dateText(const QDateTime& when);

 private:
  void onCurrentChanged();

  vestrano::HistoryListing m_listing;
  QByteArray m_currentGeneral;
  QByteArray m_currentTransponders;
  QString m_currentProblem;
  QTreeWidget* m_list;
  QPlainTextEdit* m_differences;
  QPushButton* m_restore;
};
