#pragma once

#include <QMetaType>

#include <memory>

#include "domain/services/change_detection_service.h"

namespace kivo {

// A scan result handed between the project screen's C++ objects through QML
// without copying its (possibly thousands of) entries. Null: no scan yet.
using SharedChangeSummary = std::shared_ptr<const ChangeSummary>;

}  // namespace kivo

Q_DECLARE_METATYPE(kivo::SharedChangeSummary)
