// Shared pieces of the window tests: scripted answers for every question and dialog, settings in
// a temporary folder, and a simulated unit holding a known configuration.
#pragma once

#include <QDialog>
#include <QList>
#include <QPalette>
#include <QQueue>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "MainFormImpl.h"
#include "UserPrompts.h"
#include "sim/SimUnit.h"
#include "service/SecretStore.h"

struct ShownMessage {
  QMessageBox::Icon icon;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
};

class ScriptedPrompts : public UserPrompts {
 public:
  QQueue<QMessageBox::StandardButton> answers;  // empty: No for questions, Ok otherwise
  QQueue<QString> openFiles;                    // empty: cancelled
  QQueue<QString> saveFiles;
  QList<ShownMessage> shown;
  QStringList dialogsShown;  // class names
  QList<QStringList> openFilters;
  bool acceptDialogs = false;
  std::function<void(QDialog*)> onDialog;  // looks at a dialog before it is answered

  QMessageBox::StandardButton message(
      QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
      QMessageBox::StandardButtons buttons,
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) override {
    shown.append({icon, title, text, buttons, defaultButton});
    if (!answers.isEmpty()) return answers.dequeue();
    return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
  }
  QString openFileName(QWidget*, const FileDialogState&, const QStringList& filters, int) override {
    openFilters.append(filters);
    return openFiles.isEmpty() ? QString() : openFiles.dequeue();
  }
  QString saveFileName(QWidget*, const FileDialogState&, const QStringList&, int) override {
    return saveFiles.isEmpty() ? QString() : saveFiles.dequeue();
  }
  bool exec(QDialog* dialog) override {
    dialogsShown.append(QString::fromLatin1(dialog->metaObject()->className()));
    if (onDialog) onDialog(dialog);
    return acceptDialogs;
  }
};

// Prompts whose dialogs run to their real end: the test drives the dialog in `onDialog`, then the
// dialog's own answer counts (no `onDialog`: cancelled unseen).
class DrivenPrompts : public ScriptedPrompts {
 public:
  bool exec(QDialog* dialog) override {
    dialogsShown.append(QString::fromLatin1(dialog->metaObject()->className()));
    if (!onDialog) return false;
    dialog->show();
    QSignalSpy finished(dialog, &QDialog::finished);
    onDialog(dialog);
    if (finished.isEmpty() && !finished.wait(10000)) return false;
    return dialog->result() == QDialog::Accepted;
  }
};

class MemorySecrets : public vestrano::SecretStore {
 public:
  std::optional<QString> read(const QString&) override { return std::nullopt; }
  bool write(const QString&, const QString&) override { return true; }
};

// A simulated unit with the library routed to it (virtual clock) and a configuration preloaded.
std::shared_ptr<sim::SimUnit> makeTestUnit();
// The configuration preloaded into the test unit.
void fillDemoConfig(vestrano::GenericProperties& props, QList<vestrano::Transponder>& list);
// A window on the given prompts with its settings in `settingsDir`. Its worker runs on the virtual
// clock of the last unit makeTestUnit made (real time when there is none), so that connecting and
// the idle work cost no wall time.
std::unique_ptr<MainFormImpl> makeWindow(std::shared_ptr<ScriptedPrompts> prompts,
                                         const QString& settingsDir);
// Bytes of the unit's flash.
QByteArray flashBytes(sim::SimUnit& unit, uint32_t address, uint32_t length);

// A dark palette for the screenshots in a dark style (with the Fusion style).
QPalette darkPalette();
