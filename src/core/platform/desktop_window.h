#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kivo {

// The one application window: its splash and working sizes, moving, minimising,
// maximising and closing. Every other part of the interface moves the window
// through this object. All calls return once the request has been handed to the
// platform; before init() they do nothing. Interface thread only.
class DesktopWindow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isMaximized READ isMaximized NOTIFY isMaximizedChanged)

 public:
  static constexpr QSize kSplashSize{520, 420};
  static constexpr QSize kWorkingSize{1280, 800};
  static constexpr QSize kWorkingMinimumSize{960, 620};

  // The process-wide controller, created on first use and owned by the application object.
  static DesktopWindow* instance();
  // The same controller, handed to QML as the singleton `DesktopWindow` (the engine does not own it).
  static DesktopWindow* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  // Takes control of `window` and prepares it for the splash phase: no native
  // title bar or buttons, out of full-screen, maximised or minimised state,
  // 520 × 420 and centred, no smaller than 520 × 420; then shows it and gives
  // it the keyboard focus.
  Q_INVOKABLE void init(QWindow* window);

  // Switches to the working phase: no smaller than 960 × 620, 1280 × 800,
  // centred, focused.
  Q_INVOKABLE void restoreNormalWindow();

  // Starts a window move driven by the pointer (call on a press of the title bar).
  Q_INVOKABLE void startDragging();
  Q_INVOKABLE void minimize();
  // Restores a maximised window to its size before, maximises any other.
  Q_INVOKABLE void toggleMaximize();
  // Closes the window, which ends the application.
  Q_INVOKABLE void close();

  bool isMaximized() const;

 signals:
  void isMaximizedChanged();

 private:
  explicit DesktopWindow(QObject* parent);
  void centre();

  QPointer<QWindow> window_;
};

}  // namespace kivo
