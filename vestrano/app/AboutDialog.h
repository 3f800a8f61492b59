// The About box: the product picture, the program's version and build date, the connected
// unit's firmware and bootloader versions, and a link line.
#pragma once

#include <QDialog>

class QLabel;

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  // Empty versions: no unit answered, only the captions are shown.
  AboutDialog(const QString& firmware, const QString& bootloader, QWidget* parent = nullptr);

  QLabel* appVersion;
  QLabel* buildDate;
  QLabel* fwLabel;
  QLabel* bootLabel;
  QLabel* linkLabel;

  static constexpr const char* kWebSite = "https://vestrano.example.org/";
};
