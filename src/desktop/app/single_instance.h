#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kivo {

// One running app per user and vault. The first start holds a lock file and
// listens on a local socket beside it (both in the user's runtime folder,
// named after the vault's folder); a later start of the same vault hands its
// arguments to the first over that socket and ends, so that the first window
// comes to the front. A lock left by a process that died is taken over.
//
// Interface thread only.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // `vaultRoot` names the vault; `runtimeFolder` is where the lock and the
  // socket live (default: the user's runtime folder, XDG_RUNTIME_DIR).
  explicit SingleInstance(const QString& vaultRoot, QString runtimeFolder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is now the one instance: it holds the lock and
  // listens for later starts. False when another live process holds it.
  bool claim();

  // Hands `arguments` to the instance that holds the lock and waits until it
  // has read them. False when it could not be reached within a few seconds
  // (then this start should run on its own).
  bool handOver(const QStringList& arguments) const;

 signals:
  // A later start handed over its arguments (absolute folder paths, or none
  // for a plain start).
  void started(const QStringList& arguments);

 private:
  void readConnection();

  QString socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace kivo
