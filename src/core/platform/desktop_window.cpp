/*
 * Drives a single QWindow through one shared controller: init() adopts the window and gives it its
 * frameless splash form, and restoreNormalWindow() later enlarges it. The window is held by a
 * QPointer, so the public methods do nothing before init() or once the window is destroyed.
 */
#include "desktop_window.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QScreen>

#include <algorithm>

namespace kivo {

DesktopWindow::DesktopWindow(QObject* parent) : QObject(parent) {}

DesktopWindow* DesktopWindow::instance() {
  static QPointer<DesktopWindow> controller;
  // The application object is the parent and deletes the controller; the QPointer then reads null
  // instead of dangling.
  if (!controller) controller = new DesktopWindow(QCoreApplication::instance());
  return controller;
}

DesktopWindow* DesktopWindow::create(QQmlEngine*, QJSEngine*) {
  DesktopWindow* controller = instance();
  // Keeps the QML engine from deleting an object that C++ callers share.
  QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
  return controller;
}

void DesktopWindow::init(QWindow* window) {
  // After a second init() the former window's state changes must no longer be reported here.
  if (window_) disconnect(window_, nullptr, this, nullptr);
  window_ = window;
  if (!window_) return;
  connect(window_, &QWindow::windowStateChanged, this, &DesktopWindow::isMaximizedChanged);
  window_->setFlags(window_->flags() | Qt::Window | Qt::FramelessWindowHint);
  window_->setWindowStates(Qt::WindowNoState);
  window_->resize(kSplashSize);
  // Must follow resize(), because centre() computes from the window's current size.
  centre();
  window_->setMinimumSize(kSplashSize);
  window_->show();
  window_->requestActivate();
  emit isMaximizedChanged();
}

void DesktopWindow::restoreNormalWindow() {
  if (!window_) return;
  window_->setMinimumSize(kWorkingMinimumSize);
  window_->resize(kWorkingSize);
  centre();
  window_->requestActivate();
}

void DesktopWindow::startDragging() {
  if (window_) window_->startSystemMove();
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

// Centres the window on its screen's available area; a window larger than the
// area keeps its top-left corner (and so the title bar) on screen.
void DesktopWindow::centre() {
  const QScreen* screen = window_->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window_->size();
  // A 1280 × 800 window on a 1920 × 1040 area lands 320 right and 120 down of its corner; on a
  // 1200-wide area the offset -40 becomes 0.
  window_->setPosition(area.x() + std::max(0, (area.width() - size.width()) / 2),
                       area.y() + std::max(0, (area.height() - size.height()) / 2));
}

}  // namespace kivo
