#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

namespace kivo {

class Actions;
class Vault;

// Sends overdue and nearly due goals (deadlineAlerts), and the failures of
// work that runs unattended (checkpoints), to the desktop's notification
// service (org.freedesktop.Notifications on the session bus), each once per
// run of the app. While enabled it looks when it is switched
// on and every few minutes after that, since a goal becomes overdue by the
// clock alone. Without a notification service nothing is sent and nothing
// fails.
//
// Interface thread only.
class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  // `actions` derives the notifications on a worker; `vault` gives the time.
  // Both must outlive this object. Starts disabled.
  DesktopNotifier(Actions* actions, Vault& vault, QDBusConnection bus = QDBusConnection::sessionBus(),
                  QObject* parent = nullptr);

  void setEnabled(bool enabled);
  // Looks now (when enabled): derives the notifications and sends those not
  // sent before.
  void check();
  // Tells the desktop that unattended work failed (when enabled, and once
  // per text in a run, so a failure repeated every few minutes is said once).
  void notifyFailure(const QString& summary, const QString& body);

 signals:
  // One look has ended, `count` notifications sent (for tests).
  void checked(int count);

 private:
  void send(const QString& summary, const QString& body, bool urgent) const;

  Actions* actions_;
  Vault& vault_;
  QDBusConnection bus_;
  QTimer timer_;
  QSet<QString> sent_;  // what was sent in this run, by goal, kind and day
};

}  // namespace kivo
