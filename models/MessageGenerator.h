// Placeholder substitution of the report previews.
#pragma once

#include <QString>

namespace vestrano {

// Finds the first "%" [width] keyword in buffer and replaces every occurrence of exactly that
// form by value (cut to width characters when a width above 0 is given). Nothing changes when
// the keyword has no placeholder. A width is 0..255 in at most three digits.
void replaceTag(QString& buffer, const QString& keyword, const QString& value);

}  // namespace vestrano
