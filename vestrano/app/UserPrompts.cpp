/*
 * Implements the prompts with real Qt dialogs, each passed to `keepOnScreen` before it runs
 * modally, together with the file dialog helpers used by those prompts. `FileDialogState` carries
 * a folder and a name between uses: `configureFileDialog` starts the dialog from them, and
 * `remember` stores what the user picked. `nameFilters` turns a "text|pattern" string into Qt
 * filters, and in save mode the chosen filter's extension becomes the default suffix. Opening and
 * saving share `runFileDialog` and differ only in the save flag.
 */
#include "UserPrompts.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "vestrano/widgets/ScreenFit.h"

QString FileDialogState::fullPath() const {
  // If the folder is "/home/a" and the name is "x.bin", the result is "/home/a/x.bin"; an absolute
  // name, or a missing folder, returns the name unchanged.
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
  // Keeps the text before each pattern: "A|*.bin|B|*.txt" gives ["A", "B"], and a final text with
  // no pattern after it is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i].trimmed();
  return filters;
}

QMessageBox::StandardButton UserPrompts::message(QWidget* parent, QMessageBox::Icon icon,
                                                 const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, title, text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  vestrano::keepOnScreen(&box);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

namespace {

// "db files (*.bin)" -> "bin"; empty when the filter has no single plain extension.
QString filterSuffix(const QString& filter) {
  // Built once. It matches only a single "(*.ext)", so "(*.bin *.txt)" gives no suffix.
  static const QRegularExpression pattern(QStringLiteral("\\(\\s*\\*\\.(\\w+)\\s*\\)"));
  const QRegularExpressionMatch match = pattern.match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

void configureFileDialog(QFileDialog& dialog, bool save, const FileDialogState& state,
                         const QStringList& filters, int selectedFilter) {
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  // An index outside the list leaves the dialog's own choice of filter.
  if (selectedFilter >= 0 && selectedFilter < filters.size())
    dialog.selectNameFilter(filters[selectedFilter]);
  if (!state.folder.isEmpty()) dialog.setDirectory(state.folder);
  // Only the bare name is given, so a full path kept from the last choice cannot override the
  // folder set above.
  if (!state.fileName.isEmpty()) dialog.selectFile(QFileInfo(state.fileName).fileName());
  if (!save) return;
  // A name typed without extension gets the one of the chosen file type.
  dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(filterSuffix(filter)); });
}

namespace {

QString runFileDialog(QWidget* parent, bool save, const FileDialogState& state, const QStringList& filters,
                      int selectedFilter) {
  QFileDialog dialog(parent);
  configureFileDialog(dialog, save, state, filters, selectedFilter);
  vestrano::keepOnScreen(&dialog);
  // Cancelling, or accepting with nothing selected, gives an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString UserPrompts::openFileName(QWidget* parent, const FileDialogState& state, const QStringList& filters,
                                  int selectedFilter) {
  return runFileDialog(parent, false, state, filters, selectedFilter);
}

QString UserPrompts::saveFileName(QWidget* parent, const FileDialogState& state, const QStringList& filters,
                                  int selectedFilter) {
  return runFileDialog(parent, true, state, filters, selectedFilter);
}

bool UserPrompts::exec(QDialog* dialog) {
  vestrano::keepOnScreen(dialog);
  return dialog->exec() == QDialog::Accepted;
}
