#include "core/support/json.h"

#include <unordered_map>
#include <vector>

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

namespace {

// Builds an ordered JSON value from parser events. The library's own builder
// checks every new key against all earlier keys of its object, which makes a
// version record with 100,000 file digests take seconds to read; here keys are
// appended and looked up through an index only when an object grows large.
class OrderedBuilder {
 public:
  explicit OrderedBuilder(Json& root) : root_(root) {}

  bool null() { return store(Json(nullptr)); }
  bool boolean(bool value) { return store(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return store(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return store(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return store(Json(value)); }
  bool string(Json::string_t& value) { return store(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return store(Json::binary(std::move(value))); }

  bool start_object(std::size_t) {
    open(place(Json::object()));
    return true;
  }
  bool start_array(std::size_t) {
    open(place(Json::array()));
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    Frame& frame = frames_.back();
    auto& members = memberList(*frame.value);
    if (members.size() >= kIndexThreshold && frame.index.empty()) {
      for (std::size_t i = 0; i < members.size(); ++i) frame.index.emplace(members[i].first, i);
    }
    std::size_t existing = members.size();
    if (!frame.index.empty()) {
      if (auto it = frame.index.find(name); it != frame.index.end()) existing = it->second;
    } else {
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == name) existing = i;
      }
    }
    if (existing == members.size()) {
      if (!frame.index.empty()) frame.index.emplace(name, existing);
      members.emplace_back(std::move(name), nullptr);
    }
    frame.pendingMember = existing;  // a repeated key keeps its place; the last value wins
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    throw FormatError(error.what());
  }

 private:
  static constexpr std::size_t kIndexThreshold = 16;
  struct Frame {
    Json* value;
    std::size_t pendingMember = 0;
    std::unordered_map<std::string, std::size_t> index;
  };

  // The members of an object as the vector they are kept in.
  static Json::object_t::Container& memberList(Json& object) {
    return object.get_ref<Json::object_t&>();
  }

  // Stores a finished value where the parser is and returns its address.
  // Addresses stay valid while the value is open: its parent only grows
  // after it is closed.
  Json* place(Json&& value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& frame = frames_.back();
    if (frame.value->is_array()) {
      auto& items = frame.value->get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    Json& slot = memberList(*frame.value)[frame.pendingMember].second;
    slot = std::move(value);
    return &slot;
  }
  bool store(Json&& value) {
    place(std::move(value));
    return true;
  }
  void open(Json* container) { frames_.push_back(Frame{container, 0, {}}); }
  bool close() {
    frames_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Frame> frames_;
};

}  // namespace

Json parseJson(std::string_view text) {
  Json root;
  OrderedBuilder builder(root);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return root;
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
