#include "core/support/base64.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(Base64Test, RoundTripsEveryLengthAndRefusesBrokenText) {
  std::string bytes;
  for (int length = 0; length < 8; ++length) {
    EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
    bytes.push_back(static_cast<char>(length * 37 - 3));
  }
  EXPECT_EQ(base64Encode("ab"), "YWI=");
  EXPECT_FALSE(base64Decode("YWI"));
  EXPECT_FALSE(base64Decode("Y*I="));
}

// The standard's vectors, and every byte value (the high ones are where a
// signed char would go wrong) through both directions.
TEST(Base64Test, EncodesTheStandardVectorsAndEveryByte) {
  const std::pair<std::string_view, std::string_view> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string_view("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(base64Encode(plain), encoded);
    EXPECT_EQ(base64Decode(encoded), std::string(plain));
  }
  std::string every;
  for (int value = 0; value < 256; ++value) every.push_back(static_cast<char>(value));
  for (std::size_t length : {every.size(), every.size() - 1, every.size() - 2}) {
    const std::string part = every.substr(0, length);
    EXPECT_EQ(base64Decode(base64Encode(part)), part);
  }
}

// Padding belongs only at the end, and only as much as the last group lacks;
// symbols outside the alphabet anywhere refuse the whole text.
TEST(Base64Test, RefusesPaddingInsideAndForeignSymbols) {
  for (const std::string_view broken : std::initializer_list<std::string_view>{"A===", "====", "Zg=a", "Z===", "Zg==Zg==", "Zm9v Zg==", "Zm9-", "Zm9\x80",
                                  std::string_view("Zm\0v", 4), "Zm9vYmFy\n"}) {
    SCOPED_TRACE(broken);
    EXPECT_FALSE(base64Decode(broken));
  }
}

}  // namespace
}  // namespace kivo
