// Keeps top-level windows wholly on the screen: a size saved at another scale or on a larger
// screen, or a dialog taller than a small screen, would otherwise leave buttons out of reach.
#pragma once

class QWidget;

namespace vestrano {

// Shrinks `window` (also below its minimum size when the screen is smaller) and moves it so
// that it lies within the available area of the screen it is on, or of the primary screen.
void fitOnScreen(QWidget* window);

// Applies fitOnScreen each time `window` is shown, after the platform has placed it (dialogs,
// modeless tool windows).
void keepOnScreen(QWidget* window);

}  // namespace vestrano
