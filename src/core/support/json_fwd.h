#pragma once

// The project's JSON value type, declared through the library's forward
// header so that headers naming it stay cheap to include. A .cpp file that
// builds, reads or prints values includes "core/support/json.h", the only
// header that brings in the library's full definition.

#include <nlohmann/json_fwd.hpp>

namespace kivo {

// JSON values keep their keys in insertion (declaration) order.
using Json = nlohmann::ordered_json;

}  // namespace kivo
