/*
 * Covers small support pieces: error display text, JSON reading and writing, boxed JSON values,
 * SHA-256 digests and UUIDs. The JSON tests run parseJson beside the library's own parser and
 * expect the same values, number types, key order and error positions. Nesting is the exception:
 * parseJson sets a limit of its own. Unreadable text comes out as FormatError, led by the name of
 * its source when one is given.
 */
#include <filesystem>

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/support/boxed_json.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/sha256.h"
#include "core/support/uuid.h"
#include "test_support.h"

namespace kivo {
namespace {

TEST(ErrorsTest, DisplayTextCarriesTheKindPrefix) {
  EXPECT_EQ(displayText(StateError("There are no selected changes to commit.")),
            "Bad state: There are no selected changes to commit.");
  EXPECT_EQ(displayText(GeneralError("x")), "Exception: x");
  EXPECT_EQ(displayText(FormatError("Invalid semantic version: 1.2")),
            "FormatException: Invalid semantic version: 1.2");
  const std::filesystem::filesystem_error fsError(
      "open", "/nope", std::make_error_code(std::errc::no_such_file_or_directory));
  // The operation, "open", is left out and no kind prefix is added: the reason and the path are
  // enough.
  EXPECT_EQ(displayText(fsError), "No such file or directory: /nope");
}

TEST(JsonTest, PrettyAndCompactFormsKeepDeclarationOrder) {
  // Keys go in as z, a, m, so that insertion order can be told from alphabetical order.
  Json value = Json::object();
  value["z"] = 1;
  value["a"] = Json::array();
  value["m"] = nullptr;
  EXPECT_EQ(toPrettyJson(value), "{\n  \"z\": 1,\n  \"a\": [],\n  \"m\": null\n}");
  EXPECT_EQ(toCompactJson(value), "{\"z\":1,\"a\":[],\"m\":null}");
  // The byte 0xFF cannot occur in UTF-8, so this value has no JSON text. Failing to write is a
  // GeneralError, failing to read a FormatError.
  EXPECT_THROW(toCompactJson(Json("\xff")), GeneralError);
  EXPECT_THROW(parseJson("{\"a\":"), FormatError);
}

TEST(JsonTest, FieldReadersNameTheProblem) {
  const Json object = parseJson(R"({"s":"x","n":3,"b":true,"l":["a"],"bad":[1],"d":"2024-01-02","z":null})");
  EXPECT_EQ(json_field::requiredString(object, "s"), "x");
  EXPECT_EQ(json_field::optionalInt(object, "n", 0), 3);
  // A null field counts as absent and gives the fallback, 7.
  EXPECT_EQ(json_field::optionalInt(object, "z", 7), 7);
  EXPECT_TRUE(json_field::optionalBool(object, "b", false));
  EXPECT_EQ(json_field::optionalStringList(object, "l"), std::vector<std::string>{"a"});
  EXPECT_EQ(json_field::requiredDate(object, "d"), LocalDateTime::fromParts(2024, 1, 2));
  // Caught by hand because the message matters here: it has to quote the name of the missing
  // field.
  try {
    json_field::requiredString(object, "missing");
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("\"missing\""), std::string::npos);
  }
  // Wrong types are refused, not converted: the number 3 is not read as "3", nor the list [1] as
  // strings.
  EXPECT_THROW(json_field::requiredString(object, "n"), FormatError);
  EXPECT_THROW(json_field::optionalStringList(object, "bad"), FormatError);
  // Here the type is right, a string, but its text "x" is no date.
  EXPECT_THROW(json_field::requiredDate(object, "s"), FormatError);
  EXPECT_THROW(json_field::requireObject(Json::array(), "record"), FormatError);
}

TEST(BoxedJsonTest, CopiesAreDeepAndCompareByValue) {
  BoxedJson original;
  // A new box holds an empty object, not JSON null.
  EXPECT_EQ(*original, Json::object());
  (*original)["version"] = "1.0.0";

  BoxedJson copy = original;
  BoxedJson assigned;
  assigned = original;
  (*original)["version"] = "2.0.0";
  EXPECT_EQ(copy->at("version"), "1.0.0") << "a copy shares nothing with its source";
  EXPECT_EQ(assigned->at("version"), "1.0.0");
  EXPECT_EQ(copy, assigned);
  // Both copies were made before `original` changed to 2.0.0, so they equal each other but not
  // their source.
  EXPECT_FALSE(copy == original);

  BoxedJson moved = std::move(copy);
  EXPECT_EQ(moved->at("version"), "1.0.0");
  copy = original;  // a moved-from box takes a new value
  EXPECT_EQ(copy, original);
}

TEST(Sha256Test, KnownDigestsAndStreamingOverChunkBoundaries) {
  EXPECT_EQ(sha256Text(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Text("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  test::TempDir dir;
  // Two full chunks and 17 bytes more take the file reader over chunk boundaries and end in a
  // partly filled chunk; the digest must equal that of the text hashed whole.
  const std::string big(kFileChunkSize * 2 + 17, 'k');
  test::writeFile(dir / "big", big);
  EXPECT_EQ(sha256File(dir / "big"), sha256Text(big));
  EXPECT_THROW(sha256File(dir / "missing"), std::filesystem::filesystem_error);
}

TEST(UuidTest, VersionFourTextForm) {
  const std::string a = uuidV4();
  ASSERT_EQ(a.size(), 36u);
  // Groups of 8 and 4 digits with their hyphens put the version digit at index 14. Index 19 holds
  // the variant, whose top bits 10 leave 8, 9, a or b.
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
  EXPECT_NE(a, uuidV4());
}

}  // namespace
}  // namespace kivo

namespace kivo {
namespace {

TEST(JsonTest, ParsingKeepsKeyOrderAndLastDuplicateWins) {
  std::string text = "{\"b\":1,\"a\":{\"y\":[1,{\"k\":null}],\"x\":2.5},\"b\":3";
  for (int i = 0; i < 40; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
  text += ",\"k7\":\"again\"}";
  const Json value = parseJson(text);
  // A repeated key keeps its first place but takes its last value: b still leads the object, now
  // with 3.
  EXPECT_EQ(value.begin().key(), "b");
  EXPECT_EQ(value["b"], 3);
  EXPECT_EQ(value["k7"], "again");
  // b, a and k0 to k39 make 42; the second b and the second k7 add no entry.
  EXPECT_EQ(value.size(), 42u);
  EXPECT_EQ(toCompactJson(value["a"]), "{\"y\":[1,{\"k\":null}],\"x\":2.5}");
  EXPECT_EQ(parseJson("[]"), Json::array());
  EXPECT_EQ(parseJson(" 7 "), 7);
  EXPECT_THROW(parseJson("{\"a\":1,}"), FormatError);
  EXPECT_THROW(parseJson(""), FormatError);
}

// Equal values with equal number types and key orders.
bool sameJson(const Json& a, const Json& b) {
  // The library's == compares numbers across types, so without the type check 1 and 1.0 would pass
  // as the same.
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    // Walking both objects in step is what compares key order. The sizes are equal by now, so y
    // needs no end test of its own.
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
      if (x.key() != y.key() || !sameJson(*x, *y)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameJson(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

// parseJson reads common texts itself and leaves the rest to the library;
// either way values and errors are the library's (up to kMaxJsonDepth levels
// of nesting, which the library does not limit).
TEST(JsonTest, ReadsEveryTextAsTheLibraryDoes) {
  std::string large = "{";
  // i % 70 repeats keys: i = 70 writes k0 again, and so on up to k29, so the large text also tests
  // duplicates.
  for (int i = 0; i < 100; ++i) large += "\"k" + std::to_string(i % 70) + "\":[" + std::to_string(i) + "],";
  large += "\"last\":{}}";
  std::string deep(kMaxJsonDepth, '[');
  deep += std::string(kMaxJsonDepth, ']');
  // The numbers sit at the edges of the integer types. 18446744073709551615 still fits an unsigned
  // 64-bit integer; one more, or one below the signed minimum, becomes a floating-point number in
  // the library and must do so here.
  const std::string texts[] = {
      large, deep, "  {\"a\" : [ 1 , -2 , 0 , -0 , 18446744073709551615 , -9223372036854775808 ] }\n",
      R"({"s":"tab\t quote\" slash\/ back\\ \u00e9\u20ac\ud83d\ude00 \u0000","e":"","t":true,"f":false,"n":null})",
      "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", "[[],{},[{}],\"\"]", "\xEF\xBB\xBF{\"bom\":1}",
      "[1.5, 2e3, -0.0, 18446744073709551616, -9223372036854775809]",
      // Malformed: refused where the library refuses them, at the same place.
      "", " ", "{", "[1,]", "{\"a\" 1}", "{\"a\":1}}", "[01]", "[-]", "[1x]", "tru", "\"\\x\"", "\"\\ud800\"",
      "\"\\udc00x\"", "\"a\nb\"", "\"\xC3\"", "\"\xED\xA0\x80\"", "\"unterminated", "{\"k\":1,\"k\"}", "[1] 2"};
  for (const std::string& text : texts) {
    // Stays empty when the library refuses the text; expectedError then holds its message.
    std::optional<Json> expected;
    std::string expectedError;
    try {
      expected = Json::parse(text);
    } catch (const Json::exception& error) {
      expectedError = error.what();
    }
    try {
      const Json value = parseJson(text);
      // Reaching this line means parseJson accepted the text, so the library must have accepted it
      // too.
      ASSERT_TRUE(expected.has_value()) << text << ": read, but the library fails with " << expectedError;
      EXPECT_TRUE(sameJson(value, *expected)) << text << ": " << value.dump();
    } catch (const FormatError& error) {
      EXPECT_FALSE(expected.has_value()) << text << ": " << error.message();
      const std::size_t at = expectedError.find("line ");
      EXPECT_EQ(error.message(), "not valid JSON (" + expectedError.substr(at, expectedError.find(':', at) - at) + ")")
          << text;
    }
  }
}

// Deeper nesting is refused by both readers: the fast one, and the library's,
// which reads what the fast one gives up on (here a fraction at the bottom).
TEST(JsonTest, NestingDeeperThanTheLimitIsRefused) {
  // arrays(2, "1") gives [[1]].
  const auto arrays = [](std::size_t depth, const std::string& bottom) {
    return std::string(depth, '[') + bottom + std::string(depth, ']');
  };
  // objects(2) gives {"a":{"a":1}}.
  const auto objects = [](std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(depth, '}');
  };
  struct Case {
    const char* label;
    std::string text;
    bool accepted;
  };
  // The limit itself is allowed: 128 levels are read, 129 are not, even when the innermost array
  // is empty. Inside a record, the outer object counts as a level too. The unclosed text must fail
  // for its depth and not for its missing brackets, so reading has to stop at the limit. Texts of
  // 100,000 levels could exhaust the stack of a reader that went all the way down.
  const Case cases[] = {
      {"arrays at the limit", arrays(kMaxJsonDepth, "1"), true},
      {"arrays one above", arrays(kMaxJsonDepth + 1, "1"), false},
      {"empty arrays one above", arrays(kMaxJsonDepth + 1, ""), false},
      {"arrays at the limit around a fraction", arrays(kMaxJsonDepth, "1.5"), true},
      {"arrays one above around a fraction", arrays(kMaxJsonDepth + 1, "1.5"), false},
      {"objects at the limit", objects(kMaxJsonDepth), true},
      {"objects one above", objects(kMaxJsonDepth + 1), false},
      {"100,000 arrays", arrays(100'000, ""), false},
      {"100,000 objects", objects(100'000), false},
      {"100,000 arrays never closed", std::string(100'000, '['), false},
      {"100,000 arrays inside a record",
       R"({"version":"1.0.0","message":"m","created_at":"2024-01-01","tags":)" + arrays(100'000, "") + "}", false},
  };
  for (const Case& c : cases) {
    try {
      const Json value = parseJson(c.text, "p/meta.json");
      EXPECT_TRUE(c.accepted) << c.label;
      // The accepted texts have no spaces, so compact output must give them back character for
      // character.
      EXPECT_EQ(toCompactJson(value), c.text) << c.label;
    } catch (const FormatError& error) {
      EXPECT_FALSE(c.accepted) << c.label;
      // Both readers must word the refusal alike, so a caller cannot tell which one met the limit.
      EXPECT_EQ(error.message(), "p/meta.json: arrays and objects nested deeper than 128 levels") << c.label;
    }
  }
}

TEST(JsonTest, ErrorsNameTheSourceWhenGivenOne) {
  // The message without a source is taken first, so that the later check is about the prefix and
  // does not depend on the wording.
  std::string plain;
  try {
    parseJson("[1,");
  } catch (const FormatError& error) {
    plain = error.message();
  }
  // Still empty would mean that the unfinished array was read without an error.
  ASSERT_FALSE(plain.empty());
  try {
    parseJson("[1,", "goals.json");
    ADD_FAILURE() << "read";
  } catch (const FormatError& error) {
    EXPECT_EQ(error.message(), "goals.json: " + plain);
  }
  // Naming a source changes nothing when the text is good.
  EXPECT_EQ(parseJson("[1]", "goals.json"), Json::array({1}));
}

}  // namespace
}  // namespace kivo
