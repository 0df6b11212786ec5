#include "core/support/json.h"

#include <charconv>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/support/errors.h"
#include "core/support/utf8_text.h"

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
// Nesting deeper than kMaxJsonDepth fails with FormatError as soon as the
// parser opens the first level too many.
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

  // Says where the text stops being JSON ("not valid JSON (line 1, column
  // 3)") without the library's codes and parser states.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    const std::string text = error.what();
    const std::size_t at = text.find("line ");
    const std::size_t end = at == std::string::npos ? at : text.find(':', at);
    throw FormatError(at == std::string::npos || end == std::string::npos
                          ? std::string("not valid JSON")
                          : "not valid JSON (" + text.substr(at, end - at) + ")");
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
  void open(Json* container) {
    if (frames_.size() == kMaxJsonDepth) {
      throw FormatError("arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    frames_.push_back(Frame{container, 0, {}});
  }
  bool close() {
    frames_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Frame> frames_;
};

// A reader for the JSON the vault holds, several times faster than the
// library's: strings are copied in runs between escapes, and keys of large
// objects are indexed by position instead of copied into a map. It gives up
// (nullopt) on anything it does not handle exactly like the library (a byte
// order mark, fractions and exponents, integers out of range, nesting deeper
// than kMaxJsonDepth) and on every error, so that the library reads those
// texts and reports their errors; on everything it accepts, both give equal
// values with equal number types.
class FastReader {
 public:
  explicit FastReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Json> read() {
    Json root;
    skipSpace();
    if (!value(root)) return std::nullopt;
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      skipSpace();
      if (at_ == end_) return std::nullopt;
      const char c = *at_++;
      if (c == (frame.isObject ? '}' : ']')) {
        close(frame);
        continue;
      }
      if (c != ',') return std::nullopt;
      skipSpace();
      if (!(frame.isObject ? member(frame) : value(frame.value->get_ref<Json::array_t&>().emplace_back()))) {
        return std::nullopt;
      }
    }
    skipSpace();
    if (at_ != end_) return std::nullopt;
    return root;
  }

 private:
  static constexpr std::size_t kIndexThreshold = 16;

  // An array or object being read. An object's members are gathered with
  // keys that can move, and handed to the object when it closes (the
  // object's own members have constant keys, so growing it copies them).
  struct Frame {
    Json* value;
    bool isObject;
    std::vector<std::pair<std::string, Json>> members{};
    std::vector<std::uint32_t> slots{};  // open addressing over member positions + 1, once the object is large
  };

  void close(Frame& frame) {
    if (frame.isObject) {
      Json::object_t::Container& members = frame.value->get_ref<Json::object_t&>();
      members.reserve(frame.members.size());
      for (auto& [key, value] : frame.members) members.emplace_back(std::move(key), std::move(value));
    }
    frames_.pop_back();
  }

  static std::size_t slotOf(std::string_view key, std::size_t size) {
    return std::hash<std::string_view>{}(key) & (size - 1);
  }

  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) {
      return false;
    }
    at_ += word.size();
    return true;
  }

  // Reads one value into `out`; an array or object is opened (its first
  // element read) and left on the frame stack.
  bool value(Json& out) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '"': {
        std::string text;
        if (!string(text)) return false;
        out = std::move(text);
        return true;
      }
      case '{':
      case '[': {
        const bool isObject = *at_++ == '{';
        if (frames_.size() == kMaxJsonDepth) return false;
        out = isObject ? Json::object() : Json::array();
        skipSpace();
        if (at_ != end_ && *at_ == (isObject ? '}' : ']')) {
          ++at_;
          return true;
        }
        frames_.push_back(Frame{&out, isObject});
        Frame& frame = frames_.back();
        return isObject ? member(frame) : value(out.get_ref<Json::array_t&>().emplace_back());
      }
      case 't':
        return literal("true") && (out = true, true);
      case 'f':
        return literal("false") && (out = false, true);
      case 'n':
        return literal("null") && (out = nullptr, true);
      default:
        return number(out);
    }
  }

  // Reads `"key": value` into the object of `frame`. A repeated key keeps its
  // first place and takes the last value, as the library's reader does here.
  bool member(Frame& frame) {
    std::string key;
    if (at_ == end_ || *at_ != '"' || !string(key)) return false;
    skipSpace();
    if (at_ == end_ || *at_++ != ':') return false;
    skipSpace();
    auto& members = frame.members;
    std::size_t index = members.size();
    if (members.size() < kIndexThreshold) {
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == key) index = i;
      }
    } else {
      if (2 * members.size() >= frame.slots.size()) {
        frame.slots.assign(std::max<std::size_t>(64, 4 * members.size()), 0);
        for (std::size_t i = 0; i < members.size(); ++i) place(frame, members[i].first, i);
      }
      std::size_t slot = slotOf(key, frame.slots.size());
      for (; frame.slots[slot] != 0; slot = (slot + 1) & (frame.slots.size() - 1)) {
        if (members[frame.slots[slot] - 1].first == key) {
          index = frame.slots[slot] - 1;
          break;
        }
      }
      if (index == members.size()) frame.slots[slot] = static_cast<std::uint32_t>(index + 1);
    }
    if (index == members.size()) members.emplace_back(std::move(key), nullptr);
    // A later value of a repeated key replaces the earlier one in place; the
    // frame of an array or object being read points at its slot.
    return value(members[index].second);
  }

  static void place(Frame& frame, std::string_view key, std::size_t index) {
    std::size_t slot = slotOf(key, frame.slots.size());
    while (frame.slots[slot] != 0) slot = (slot + 1) & (frame.slots.size() - 1);
    frame.slots[slot] = static_cast<std::uint32_t>(index + 1);
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool hex4(unsigned& code) {
    if (end_ - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexDigit(*at_++);
      if (digit < 0) return false;
      code = code << 4 | static_cast<unsigned>(digit);
    }
    return true;
  }

  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Reads a string starting at its opening quote.
  bool string(std::string& out) {
    ++at_;
    for (;;) {
      const char* run = at_;
      bool ascii = true;
      while (at_ != end_ && *at_ != '"' && *at_ != '\\') {
        const auto byte = static_cast<unsigned char>(*at_);
        if (byte < 0x20) return false;
        ascii = ascii && byte < 0x80;
        ++at_;
      }
      if (at_ == end_) return false;
      const std::string_view piece(run, static_cast<std::size_t>(at_ - run));
      if (!ascii && !isValidUtf8(piece)) return false;
      out.append(piece);
      if (*at_++ == '"') return true;
      if (at_ == end_) return false;
      switch (*at_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!hex4(code)) return false;
          if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
          if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
            at_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
  }

  // Integers only: what has a fraction or an exponent, or does not fit,
  // goes to the library.
  bool number(Json& out) {
    const char* start = at_;
    if (at_ != end_ && *at_ == '-') ++at_;
    if (at_ == end_ || *at_ < '0' || *at_ > '9') return false;
    if (*at_ == '0' && at_ + 1 != end_ && at_[1] >= '0' && at_[1] <= '9') return false;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
    if (*start == '-') {
      Json::number_integer_t number = 0;
      if (std::from_chars(start, at_, number).ec != std::errc()) return false;
      out = number;
    } else {
      Json::number_unsigned_t number = 0;
      if (std::from_chars(start, at_, number).ec != std::errc()) return false;
      out = number;
    }
    return true;
  }

  const char* at_;
  const char* end_;
  std::vector<Frame> frames_;
};

// An OrderedBuilder that does not build the value of one member of the
// top-level object when that value is an object: the member decodes as an
// empty object, and each of its members is handed to a visitor instead, with
// the parser's own key and text buffers, so that skipping costs no
// allocation per member. Nesting inside the skipped value counts towards
// kMaxJsonDepth as it would if it were built.
class SkippingBuilder {
 public:
  SkippingBuilder(Json& root, std::string_view key, const SkippedMemberVisitor& visit)
      : builder_(root), key_(key), visit_(visit) {}

  bool null() { return scalar([&] { return builder_.null(); }); }
  bool boolean(bool value) { return scalar([&] { return builder_.boolean(value); }); }
  bool number_integer(Json::number_integer_t value) { return scalar([&] { return builder_.number_integer(value); }); }
  bool number_unsigned(Json::number_unsigned_t value) {
    return scalar([&] { return builder_.number_unsigned(value); });
  }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return scalar([&] { return builder_.number_float(value, text); });
  }
  bool binary(Json::binary_t& value) { return scalar([&] { return builder_.binary(value); }); }
  bool string(Json::string_t& value) {
    if (skipping_ == 1) {
      visit_(memberKey_, &value);
      return true;
    }
    return scalar([&] { return builder_.string(value); });
  }

  bool start_object(std::size_t size) { return open(true, size); }
  bool start_array(std::size_t size) { return open(false, size); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    if (skipping_ == 1) {
      memberKey_.swap(name);  // the parser's buffer is cleared before its next token
      return true;
    }
    if (skipping_ > 1) return true;
    armed_ = depth_ == 1 && name == key_;
    return builder_.key(name);
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
    return builder_.parse_error(position, token, error);
  }

 private:
  template <class Build>
  bool scalar(Build build) {
    armed_ = false;
    if (skipping_ == 1) visit_(memberKey_, nullptr);
    if (skipping_ > 0) return true;
    return build();
  }

  bool open(bool isObject, std::size_t size) {
    if (depth_ == kMaxJsonDepth) {
      throw FormatError("arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    ++depth_;
    if (skipping_ > 0) {
      if (skipping_ == 1) visit_(memberKey_, nullptr);
      ++skipping_;
      return true;
    }
    if (armed_ && isObject) {
      armed_ = false;
      skipping_ = 1;
      return builder_.start_object(0);
    }
    armed_ = false;
    return isObject ? builder_.start_object(size) : builder_.start_array(size);
  }

  bool close() {
    --depth_;
    if (skipping_ > 1) {
      --skipping_;
      return true;
    }
    skipping_ = 0;
    return builder_.end_object();  // the builder closes arrays and objects alike
  }

  OrderedBuilder builder_;
  std::string_view key_;
  const SkippedMemberVisitor& visit_;
  std::size_t depth_ = 0;     // containers open, skipped ones included
  std::size_t skipping_ = 0;  // 1 inside the skipped object, more inside containers within it
  bool armed_ = false;        // the next value is that of the top-level member `key_`
  std::string memberKey_;
};

}  // namespace

Json parseJson(std::string_view text) {
  if (std::optional<Json> fast = FastReader(text).read()) return std::move(*fast);
  Json root;
  OrderedBuilder builder(root);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return root;
}

Json parseJson(std::string_view text, std::string_view source) {
  try {
    return parseJson(text);
  } catch (const FormatError& error) {
    throw FormatError(std::string(source) + ": " + error.message());
  }
}

Json parseJsonSkippingMember(std::string_view text, std::string_view source, std::string_view key,
                              const SkippedMemberVisitor& visit) {
  try {
    Json root;
    SkippingBuilder builder(root, key, visit);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return root;
  } catch (const FormatError& error) {
    throw FormatError(std::string(source) + ": " + error.message());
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
