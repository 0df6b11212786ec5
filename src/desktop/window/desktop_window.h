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
  // True in the working phase while the window is not maximised: its edges
  // resize it.
  Q_PROPERTY(bool isResizable READ isResizable NOTIFY isResizableChanged)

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
  // centred, focused; on a smaller screen, as large as its free area.
  Q_INVOKABLE void restoreNormalWindow();

  // Starts a window move driven by the pointer (call on a press or drag of
  // the title bar). At most one move or resize per press of the left button:
  // the window manager takes the pointer and its release, so the interface
  // may still believe the button held and ask again, which would start a
  // move that follows the pointer with no button held. True when a move
  // started.
  Q_INVOKABLE bool startDragging();
  // Starts a resize from `edges` (a combination of Qt.LeftEdge, Qt.TopEdge,
  // Qt.RightEdge and Qt.BottomEdge) driven by the pointer, under the same
  // rule, and only while isResizable. True when a resize started.
  Q_INVOKABLE bool startResizing(int edges);
  Q_INVOKABLE void minimize();
  // Restores a maximised window to its size before, maximises any other.
  Q_INVOKABLE void toggleMaximize();
  // Closes the window, which ends the application.
  Q_INVOKABLE void close();

  bool isMaximized() const;
  bool isResizable() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void isMaximizedChanged();
  void isResizableChanged();

 private:
  explicit DesktopWindow(QObject* parent);
  void centre();

  QPointer<QWindow> window_;
  bool working_ = false;  // past the splash phase
  // Whether the current press of the left button may still start a move or
  // resize: set by each press the window receives, cleared by the start.
  bool pressUnused_ = false;

  bool mayStartPointerAction();
};

}  // namespace kivo
