// Symbols of libArdel that its users may reach; everything else stays hidden.
#pragma once

#include <QtCore/qglobal.h>

#if defined(ARDEL_BUILDING)
#define ARDEL_API Q_DECL_EXPORT
#else
#define ARDEL_API Q_DECL_IMPORT
#endif
