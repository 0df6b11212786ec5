#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kivo {

// What an integrity check found, as QML reads it: `summary`, "Integrity OK
// — …" or "Integrity problems: …", and `valid`, whether every snapshot
// verifies.
struct IntegrityOutcome {
  Q_GADGET
  QML_VALUE_TYPE(integrityOutcome)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(bool valid MEMBER valid)

 public:
  QString summary;
  bool valid = false;
};

// What a repair did, as QML reads it: `summary`, "Repaired <n> files."
// and/or "<m> files could not be repaired: …", and `remaining`, the
// integrity summary of what is still damaged, empty when every snapshot
// verifies.
struct RepairOutcome {
  Q_GADGET
  QML_VALUE_TYPE(repairOutcome)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(QString remaining MEMBER remaining)

 public:
  QString summary;
  QString remaining;
};

}  // namespace kivo
