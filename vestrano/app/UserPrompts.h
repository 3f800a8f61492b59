// Everything that asks the user and waits: message boxes, file dialogs and modal dialogs. The
// window asks through this one object so a scripted stand-in can answer in tests.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Where a file dialog starts and what it proposes; kept between uses like a dialog object.
struct FileDialogState {
  QString folder;
  QString fileName;  // bare name, or a full path right after a choice

  QString fullPath() const;
  // After a choice: remember its folder, keep only the bare name.
  void remember(const QString& chosenPath);
};

class QFileDialog;

// Sets up a file dialog for opening or saving (save: the selected filter's extension is the
// default suffix, following the user's filter choice).
void configureFileDialog(QFileDialog& dialog, bool save, const FileDialogState& state,
                         const QStringList& filters, int selectedFilter);

// Qt name filters from a filter text of the form "text|pattern|text|pattern"; the visible texts
// stay as written.
QStringList nameFilters(const QString& filterText);

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // defaultButton: the button Enter presses (NoButton: the platform's choice).
  virtual QMessageBox::StandardButton message(
      QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
      QMessageBox::StandardButtons buttons,
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
  // Empty when cancelled. selectedFilter indexes filters.
  virtual QString openFileName(QWidget* parent, const FileDialogState& state, const QStringList& filters,
                               int selectedFilter);
  virtual QString saveFileName(QWidget* parent, const FileDialogState& state, const QStringList& filters,
                               int selectedFilter);
  // Shows the dialog modally; true when accepted.
  virtual bool exec(QDialog* dialog);
};
