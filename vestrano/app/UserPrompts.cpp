#include "UserPrompts.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString FileDialogState::fullPath() const {
  if (fileName.isEmpty()) return folder;
  if (folder.isEmpty() || QFileInfo(fileName).isAbsolute()) return fileName;
  return QDir(folder).filePath(fileName);
}

void FileDialogState::remember(const QString& chosenPath) {
  const QFileInfo info(chosenPath);
  folder = info.absolutePath();
  fileName = info.fileName();
}

QStringList nameFilters(const QString& filterText) {
  const QStringList parts = filterText.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i].trimmed();
  return filters;
}

QMessageBox::StandardButton UserPrompts::message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                 const QString& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

namespace {

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const FileDialogState& state,
                      const QStringList& filters, int selectedFilter) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  if (selectedFilter >= 0 && selectedFilter < filters.size()) dialog.selectNameFilter(filters[selectedFilter]);
  if (!state.folder.isEmpty()) dialog.setDirectory(state.folder);
  if (!state.fileName.isEmpty()) dialog.selectFile(QFileInfo(state.fileName).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString UserPrompts::openFileName(QWidget* parent, const FileDialogState& state, const QStringList& filters,
                                  int selectedFilter) {
  return runFileDialog(parent, QFileDialog::AcceptOpen, state, filters, selectedFilter);
}

QString UserPrompts::saveFileName(QWidget* parent, const FileDialogState& state, const QStringList& filters,
                                  int selectedFilter) {
  return runFileDialog(parent, QFileDialog::AcceptSave, state, filters, selectedFilter);
}

bool UserPrompts::exec(QDialog* dialog) { return dialog->exec() == QDialog::Accepted; }
