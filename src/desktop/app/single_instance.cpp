#include "desktop/app/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace kivo {
namespace {

constexpr int kHandOverMs = 5000;
constexpr int kRetryMs = 100;

QString defaultRuntimeFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

SingleInstance::SingleInstance(const QString& vaultRoot, QString runtimeFolder, QObject* parent)
    : QObject(parent) {
  if (runtimeFolder.isEmpty()) runtimeFolder = defaultRuntimeFolder();
  const QByteArray vault = QDir::cleanPath(QDir(vaultRoot).absolutePath()).toUtf8();
  const QString name =
      QStringLiteral("kivo-") + QString::fromLatin1(QCryptographicHash::hash(vault, QCryptographicHash::Sha256).toHex().left(16));
  socketPath_ = QDir(runtimeFolder).filePath(name + QStringLiteral(".socket"));
  lock_ = std::make_unique<QLockFile>(QDir(runtimeFolder).filePath(name + QStringLiteral(".lock")));
  // Only a lock whose process is gone is stale, however old it is.
  lock_->setStaleLockTime(0);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim() {
  if (!lock_->tryLock(0)) return false;
  // A socket file left by a process that died would refuse the listen.
  QLocalServer::removeServer(socketPath_);
  return server_.listen(socketPath_);
}

bool SingleInstance::handOver(const QStringList& arguments) const {
  // The first instance may still be starting: its socket appears only once
  // it listens.
  const QDeadlineTimer deadline(kHandOverMs);
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(kRetryMs)) {
      QByteArray message;
      QDataStream out(&message, QIODevice::WriteOnly);
      out << arguments;
      socket.write(message);
      // The first instance closes the connection once it has read all.
      if (socket.waitForBytesWritten(kHandOverMs) && socket.waitForDisconnected(kHandOverMs)) return true;
      return socket.state() == QLocalSocket::UnconnectedState;
    }
    QThread::msleep(kRetryMs);
  }
  return false;
}

void SingleInstance::readConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      QDataStream in(socket);
      in.startTransaction();
      QStringList arguments;
      in >> arguments;
      if (!in.commitTransaction()) return;  // more to come
      socket->disconnectFromServer();
      emit started(arguments);
    });
  }
}

}  // namespace kivo
