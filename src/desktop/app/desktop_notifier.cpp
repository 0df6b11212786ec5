/*
 * Polls the vault for deadline alerts and passes new ones to the notification service over D-Bus.
 * check() builds the alerts as plain variants on a worker, then its callback filters them against
 * sent_ before send() posts them. notifyFailure() needs no worker but shares sent_ and send(). The
 * running timer doubles as the enabled flag, so there is no separate field to keep in step.
 */
#include "desktop/app/desktop_notifier.h"

#include <QDBusMessage>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/workflows/deadline_alerts.h"
#include "desktop/providers/engine_texts.h"

namespace kivo {
namespace {

constexpr std::chrono::minutes kInterval{5};

}  // namespace

DesktopNotifier::DesktopNotifier(Actions* actions, Vault& vault, QDBusConnection bus, QObject* parent)
    : QObject(parent), actions_(actions), vault_(vault), bus_(std::move(bus)) {
  timer_.setInterval(kInterval);
  connect(&timer_, &QTimer::timeout, this, &DesktopNotifier::check);
}

void DesktopNotifier::setEnabled(bool enabled) {
  // Enabling twice would otherwise restart the countdown and run an extra look.
  if (enabled == timer_.isActive()) return;
  if (!enabled) {
    timer_.stop();
    return;
  }
  timer_.start();
  // Must follow start(), because check() returns at once while the timer is inactive. Without this
  // call the first look would come five minutes later.
  check();
}

void DesktopNotifier::check() {
  if (!timer_.isActive()) return;
  Vault& vault = vault_;
  actions_->run(
      [&vault] {
        const LocalDateTime now = vault.now();
        QVariantList alerts;
        for (const AppNotification& alert : deadlineAlerts(deriveNotifications(ProjectRepository(vault), now), now)) {
          // The key joins project, title, kind and date with newlines. A changed date or kind
          // gives a new key, so a goal announced as nearly due is announced again once it is
          // overdue.
          alerts.append(QVariantMap{
              {"key", toQString(alert.projectId + "\n" + alert.title + "\n" + std::string(name(alert.kind)) + "\n" +
                                alert.date.toIso())},
              {"summary", engineText(label(alert.kind)) + QStringLiteral(": ") + toQString(alert.title)},
              {"body", toQString(alert.projectName + " \u2014 " + alert.message)},
              {"urgent", alert.kind == NotificationKind::overdue}});
        }
        return QVariant(alerts);
      },
      this, [this](const QString& error, const QVariant& result) {
        // The notifier may have been disabled while the worker ran, so the timer is tested again
        // below; count then stays 0 and checked is still emitted.
        int count = 0;
        // A vault that cannot be read now is read again at the next look.
        if (error.isEmpty() && timer_.isActive()) {
          for (const QVariant& item : result.toList()) {
            const QVariantMap alert = item.toMap();
            if (sent_.contains(alert.value("key").toString())) continue;
            // Recorded whether or not the service shows it, so an undelivered alert is not
            // repeated in this run.
            sent_.insert(alert.value("key").toString());
            send(alert.value("summary").toString(), alert.value("body").toString(), alert.value("urgent").toBool());
            ++count;
          }
        }
        emit checked(count);
      });
}

void DesktopNotifier::notifyFailure(const QString& summary, const QString& body) {
  if (!timer_.isActive()) return;
  const QString key = QStringLiteral("failure\n") + summary + QStringLiteral("\n") + body;
  if (sent_.contains(key)) return;
  sent_.insert(key);
  send(summary, body, true);
}

void DesktopNotifier::send(const QString& summary, const QString& body, bool urgent) const {
  QDBusMessage notify =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                     QStringLiteral("/org/freedesktop/Notifications"),
                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // The notification specification types urgency as a byte, hence the explicit uchar: 2 is
  // critical, 1 is normal.
  const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("io.kivo.kivo")},
                          {QStringLiteral("urgency"), QVariant::fromValue<uchar>(urgent ? 2 : 1)}};
  // The order is fixed by Notify: application name, id to replace (0 for a new notification),
  // icon, summary, body, actions, hints, and timeout, where -1 leaves the duration to the service.
  notify << QStringLiteral("Kivo Project Manager") << 0u << QStringLiteral("io.kivo.kivo") << summary << body
         << QStringList() << hints << -1;
  // NoBlock returns without waiting for a reply, so a slow or absent service cannot stall the
  // interface.
  bus_.call(notify, QDBus::NoBlock);
}

}  // namespace kivo
