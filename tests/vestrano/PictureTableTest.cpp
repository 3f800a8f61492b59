// The picture table: the program's pictures by name, nothing outside it.
#include <gtest/gtest.h>

#include "vestrano/resources/AppResManager.h"

using namespace vestrano;

// Checks that the resource manager returns PNG data for six exact picture names, and a null array
// for an empty name, an unlisted name, other letter case or a path. Also checks that getInstance
// returns one shared object.
TEST(AppResManager, PicturesByName) {
  AppResManager& res = AppResManager::getInstance();
  for (const char* name : {"Test Station 1", "Test Station 2", "green-red-LED", "red-green-LED", "off-LED", "Product"}) {
    const QByteArray picture = res.getPicture(name);
    EXPECT_TRUE(picture.startsWith("\x89PNG")) << name;
  }
  for (const char* name : {"", "Test Station 3", "green-red-led", "../green-red-LED", "/VestranoApp/off-LED"})
    EXPECT_TRUE(res.getPicture(name).isNull()) << name;
  EXPECT_EQ(&res, &AppResManager::getInstance());
}
