// The picture table "VestranoApp": the pictures the test pages show, by name ("Test Station 1",
// "Test Station 2", "green-red-LED", "red-green-LED", "off-LED", "Product", and the status lamps
// "grey-lamp", "green-lamp", "red-lamp").
#pragma once

#include <QByteArray>
#include <QString>

namespace vestrano {

class AppResManager {
 public:
  static AppResManager& getInstance();

  // The encoded picture (PNG) of that name, ready for QPixmap::loadFromData; null when the table
  // has no such entry or the entry is not a picture.
  QByteArray getPicture(const QString& picName) const;

  AppResManager(const AppResManager&) = delete;
  AppResManager& operator=(const AppResManager&) = delete;

 private:
  AppResManager();
};

}  // namespace vestrano
