#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kivo {

// Where the file and folder choosers open, as the QML singleton
// `DialogFolders`: the home folder for choosing a project folder or an
// archive to import, and for exports the folder of the last export of this
// session (the Documents folder until then). Interface thread only.
class DialogFolders : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QUrl home READ home CONSTANT)
  Q_PROPERTY(QUrl exportFolder READ exportFolder NOTIFY exportFolderChanged)

 public:
  explicit DialogFolders(QObject* parent = nullptr);

  QUrl home() const;
  QUrl exportFolder() const { return exportFolder_; }

  // Remembers the folder of `file`, an export's chosen file.
  Q_INVOKABLE void rememberExport(const QUrl& file);

 signals:
  void exportFolderChanged();

 private:
  QUrl exportFolder_;
};

}  // namespace kivo
