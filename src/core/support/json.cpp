#include "core/support/json.h"

#include "core/support/errors.h"

namespace kivo {

namespace {

std::string dumpChecked(const Json& value, int indent) {
  try {
    return value.dump(indent);
  } catch (const Json::type_error& error) {
    throw GeneralError(std::string("Text is not valid UTF-8 and cannot be stored: ") + error.what());
  }
}

const Json* member(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw FormatError(std::string("\"") + key + "\" must be " + expected);
}

}  // namespace

std::string toPrettyJson(const Json& value) { return dumpChecked(value, 2); }
std::string toCompactJson(const Json& value) { return dumpChecked(value, -1); }

Json parseJson(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& error) {
    throw FormatError(error.what());
  }
}

namespace json_field {

const Json& requireObject(const Json& value, std::string_view what) {
  if (!value.is_object()) throw FormatError(std::string(what) + " must be a JSON object");
  return value;
}

std::optional<std::string> optionalString(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) wrongType(key, "text");
  return value->get<std::string>();
}

std::string requiredString(const Json& object, const char* key) {
  auto value = optionalString(object, key);
  if (!value) throw FormatError(std::string("missing required key \"") + key + "\"");
  return *value;
}

std::optional<LocalDateTime> optionalDate(const Json& object, const char* key) {
  auto text = optionalString(object, key);
  if (!text) return std::nullopt;
  auto date = LocalDateTime::tryParse(*text);
  if (!date) throw FormatError(std::string("\"") + key + "\" is not a valid date-time: " + *text);
  return date;
}

LocalDateTime requiredDate(const Json& object, const char* key) {
  auto value = optionalDate(object, key);
  if (!value) throw FormatError(std::string("missing required key \"") + key + "\"");
  return *value;
}

std::int64_t optionalInt(const Json& object, const char* key, std::int64_t fallback) {
  const Json* value = member(object, key);
  if (value == nullptr) return fallback;
  if (!value->is_number_integer()) wrongType(key, "an integer");
  return value->get<std::int64_t>();
}

bool optionalBool(const Json& object, const char* key, bool fallback) {
  const Json* value = member(object, key);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) wrongType(key, "true or false");
  return value->get<bool>();
}

std::vector<std::string> optionalStringList(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) return {};
  if (!value->is_array()) wrongType(key, "a list of texts");
  std::vector<std::string> items;
  items.reserve(value->size());
  for (const auto& item : *value) {
    if (!item.is_string()) wrongType(key, "a list of texts");
    items.push_back(item.get<std::string>());
  }
  return items;
}

Json stringOrNull(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json dateOrNull(const std::optional<LocalDateTime>& value) {
  return value ? Json(value->toIso()) : Json(nullptr);
}

}  // namespace json_field
}  // namespace kivo
