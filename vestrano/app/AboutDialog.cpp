/*
 * Builds the whole dialog in the constructor. It shows a product picture from the resource manager
 * when the picture decodes, labels for the application version and build date, the firmware and
 * bootloader strings passed in, a link label and an OK button. These are laid out in a fixed-size
 * grid whose shape depends on whether the picture loaded.
 */
#include "AboutDialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "vestrano/resources/AppResManager.h"

AboutDialog::AboutDialog(const QString& firmware, const QString& bootloader, QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(tr("About Vestrano"));

  auto* picture = new QLabel(this);
  QPixmap product;
  // A missing or undecodable picture leaves the pixmap null. That null test later chooses between
  // the two grid layouts.
  product.loadFromData(vestrano::AppResManager::getInstance().getPicture(QStringLiteral("Product")));
  if (!product.isNull()) {
    picture->setPixmap(product.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  }

  QString version = QCoreApplication::applicationVersion();
  // An empty application version falls back to the version macro fixed at compile time.
  if (version.isEmpty()) version = QStringLiteral(VESTRANO_VERSION);
  appVersion = new QLabel(tr("Application version: ") + version, this);
  const QFileInfo executable(QCoreApplication::applicationFilePath());
  // The build date is the executable file's last-modified time, so copying or touching the file
  // changes what is shown.
  buildDate = new QLabel(
      tr("Build date: ") + QLocale().toString(executable.lastModified(), QLocale::ShortFormat), this);
  fwLabel = new QLabel(tr("Firmware version: ") + firmware, this);
  bootLabel = new QLabel(tr("Bootloader version: ") + bootloader, this);
  linkLabel = new QLabel(this);
  linkLabel->setText(tr("<a href=\"%1\">Copyright © 2026 Vestrano contributors</a>")
                         .arg(QString::fromLatin1(kWebSite)));
  linkLabel->setTextFormat(Qt::RichText);
  linkLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // The label does not open links itself. The handler below opens them and prints the link to
  // stdout when the desktop cannot open it.
  linkLabel->setOpenExternalLinks(false);
  connect(linkLabel, &QLabel::linkActivated, this, [](const QString& link) {
    if (!QDesktopServices::openUrl(QUrl(link))) {
      std::printf("cannot open %s\n", qPrintable(link));
      std::fflush(stdout);
    }
  });

  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  for (QLabel* label : {appVersion, buildDate, fwLabel, bootLabel}) texts->addWidget(label);
  texts->addStretch(1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(14, 14, 14, 10);
  grid->setHorizontalSpacing(16);
  if (product.isNull()) {
    // Without the picture the link starts at the picture's left edge.
    picture->hide();
    grid->addLayout(texts, 0, 0, 1, 2);
    grid->addWidget(linkLabel, 1, 0, 1, 2);
  } else {
    grid->addWidget(picture, 0, 0);
    grid->addLayout(texts, 0, 1);
    grid->addWidget(linkLabel, 1, 1);
  }
  // Row 2 holds the OK button across both columns in either layout.
  grid->addWidget(buttons, 2, 0, 1, 2);
  // layout() is the grid, created with this dialog as its parent. SetFixedSize pins the dialog to
  // its size hint, in line with the fixed-size window hint set above.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}
