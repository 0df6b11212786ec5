/*
 * Drives one frameless window through two phases and starts its moves and resizes. init() takes
 * the window and puts it in the splash phase; restoreNormalWindow() then gives it its working size
 * and allows resizing. Since the window has no native frame, the interface asks for moves and
 * resizes itself, and the event filter grants one for each press of the left button.
 */
#include "desktop_window.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QScreen>

#include <algorithm>

namespace kivo {

DesktopWindow::DesktopWindow(QObject* parent) : QObject(parent) {}

DesktopWindow* DesktopWindow::instance() {
  // The application object owns the controller and may destroy it before this static goes;
  // QPointer then reads null instead of dangling.
  static QPointer<DesktopWindow> controller;
  if (!controller) controller = new DesktopWindow(QCoreApplication::instance());
  return controller;
}

DesktopWindow* DesktopWindow::create(QQmlEngine*, QJSEngine*) {
  DesktopWindow* controller = instance();
  // Without this the engine could delete an object that belongs to the application.
  QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
  return controller;
}

void DesktopWindow::init(QWindow* window) {
  // Drops the connections of an earlier call, so that a second init(), even with the same window,
  // does not announce each state change twice.
  if (window_) disconnect(window_, nullptr, this, nullptr);
  window_ = window;
  if (!window_) return;
  connect(window_, &QWindow::windowStateChanged, this, &DesktopWindow::isMaximizedChanged);
  connect(window_, &QWindow::windowStateChanged, this, &DesktopWindow::isResizableChanged);
  window_->installEventFilter(this);
  working_ = false;
  window_->setFlags(window_->flags() | Qt::Window | Qt::FramelessWindowHint);
  window_->setWindowStates(Qt::WindowNoState);
  window_->resize(kSplashSize);
  // Needs the new size in place, as centre() computes the position from it.
  centre();
  window_->setMinimumSize(kSplashSize);
  window_->show();
  window_->requestActivate();
  emit isMaximizedChanged();
  emit isResizableChanged();
}

void DesktopWindow::restoreNormalWindow() {
  if (!window_) return;
  // On a screen smaller than the working size the window takes the screen's
  // free area, and its minimum never exceeds it.
  const QScreen* screen = window_->screen();
  const QSize area = screen ? screen->availableGeometry().size() : kWorkingSize;
  // On a free area of 1024 × 600 the minimum becomes 960 × 600 and the window 1024 × 600.
  window_->setMinimumSize(kWorkingMinimumSize.boundedTo(area));
  window_->resize(kWorkingSize.boundedTo(area));
  centre();
  window_->requestActivate();
  // Set before the signal, because listeners read isResizable() again and it depends on this flag.
  working_ = true;
  emit isResizableChanged();
}

bool DesktopWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only takes note of the press; the event still goes on to the window.
  if (watched == window_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    pressUnused_ = true;
  }
  return QObject::eventFilter(watched, event);
}

bool DesktopWindow::mayStartPointerAction() {
  // Also asks for the real state of the button, since a press may have ended without having been
  // used.
  if (!pressUnused_ || !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) return false;
  pressUnused_ = false;
  return true;
}

bool DesktopWindow::startDragging() {
  // The window is tested first, so a call without one does not use up the press.
  return window_ && mayStartPointerAction() && window_->startSystemMove();
}

bool DesktopWindow::startResizing(int edges) {
  // isResizable() comes first: it proves the window exists, and a refused resize leaves the press
  // for a move.
  return isResizable() && mayStartPointerAction() && window_->startSystemResize(Qt::Edges(edges));
}

void DesktopWindow::minimize() {
  if (window_) window_->showMinimized();
}

void DesktopWindow::toggleMaximize() {
  if (!window_) return;
  if (isMaximized()) {
    window_->showNormal();
  } else {
    window_->showMaximized();
  }
}

void DesktopWindow::close() {
  if (window_) window_->close();
}

bool DesktopWindow::isMaximized() const {
  return window_ && window_->windowStates().testFlag(Qt::WindowMaximized);
}

bool DesktopWindow::isResizable() const {
  return window_ && working_ && !window_->windowStates().testAnyFlags(Qt::WindowMaximized | Qt::WindowFullScreen);
}

// Centres the window on its screen's available area; a window larger than the
// area keeps its top-left corner (and so the title bar) on screen.
void DesktopWindow::centre() {
  const QScreen* screen = window_->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window_->size();
  // In a free area of 1920 × 1040 at (0, 0), a 1280 × 800 window goes to (320, 120).
  window_->setPosition(area.x() + std::max(0, (area.width() - size.width()) / 2),
                       area.y() + std::max(0, (area.height() - size.height()) / 2));
}

}  // namespace kivo
