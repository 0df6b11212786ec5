/*
 * Defines the box's special members where Json is a complete type, which creating, copying and
 * deleting the value through its pointer requires.
 */
#include "core/support/boxed_json.h"

#include <utility>

#include "core/support/json.h"

namespace kivo {

BoxedJson::BoxedJson() : value_(std::make_unique<Json>(Json::object())) {}
BoxedJson::BoxedJson(Json value) : value_(std::make_unique<Json>(std::move(value))) {}
BoxedJson::BoxedJson(const BoxedJson& other) : value_(std::make_unique<Json>(*other.value_)) {}
BoxedJson::BoxedJson(BoxedJson&& other) noexcept = default;
BoxedJson& BoxedJson::operator=(BoxedJson&& other) noexcept = default;
BoxedJson::~BoxedJson() = default;

BoxedJson& BoxedJson::operator=(const BoxedJson& other) {
  // The copy is built before the old value is released, so a throwing copy leaves this box
  // unchanged.
  if (this != &other) value_ = std::make_unique<Json>(*other.value_);
  return *this;
}

bool BoxedJson::operator==(const BoxedJson& other) const { return *value_ == *other.value_; }

}  // namespace kivo
