/*
 * Keeps a top-level window's frame inside the available area of its screen. The screen is picked
 * by the window's centre, then the window's own screen, then the primary one. The frame's extra
 * size is measured when the window manager has framed the window and estimated from allowances
 * otherwise. keepOnScreen reruns the fit on every Show event.
 */
#include "vestrano/widgets/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vestrano {

namespace {

// Before the window manager has framed a window its frame is unknown; assume a title bar and
// thin borders.
constexpr int kTitleAllowance = 32;
constexpr int kBorderAllowance = 8;

// screenAt gives null when the centre lies on no screen, as for a window dragged mostly
// off-screen.
QScreen* screenOf(const QWidget* window) {
  const QPoint centre = window->geometry().center();
  if (QScreen* screen = QGuiApplication::screenAt(centre)) return screen;
  if (QScreen* screen = window->screen()) return screen;
  return QGuiApplication::primaryScreen();
}

class KeepOnScreen : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) fitOnScreen(static_cast<QWidget*>(watched));
    // Returning false lets the Show event go on to the window.
    return false;
  }
};

}  // namespace

void fitOnScreen(QWidget* window) {
  if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen()) return;
  QScreen* screen = screenOf(window);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  // Until the window is framed, frameGeometry equals geometry.
  const bool framed = frame != inner;
  const int extraWidth = framed ? frame.width() - inner.width() : 2 * kBorderAllowance;
  const int extraHeight = framed ? frame.height() - inner.height() : kTitleAllowance + kBorderAllowance;

  // The floor of 1 keeps the room positive when the allowances exceed a tiny screen.
  const QSize room(std::max(1, area.width() - extraWidth), std::max(1, area.height() - extraHeight));
  QSize size = inner.size();
  if (size.width() > room.width() || size.height() > room.height()) {
    size = size.boundedTo(room);
    // The minimum is lowered first, or resize would stop at the old minimum.
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->resize(size);
  }
  // Top-left corner of the frame inside the area, the whole frame too when it fits.
  const int frameWidth = size.width() + extraWidth;
  const int frameHeight = size.height() + extraHeight;
  QPoint topLeft = framed ? frame.topLeft() : inner.topLeft();
  // With area x 0..1919, a frame 820 wide and x at 1500, x becomes 1100. When the frame is wider
  // than the area, max keeps the left edge in view.
  topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - frameWidth)));
  topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frameHeight)));
  if (topLeft != (framed ? frame.topLeft() : inner.topLeft())) window->move(topLeft);
}

void keepOnScreen(QWidget* window) {
  if (!window) return;
  // The filter is a child of the window, so it is deleted with it.
  window->installEventFilter(new KeepOnScreen(window));
}

}  // namespace vestrano
