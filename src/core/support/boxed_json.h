#pragma once

#include <memory>

#include "core/support/json_fwd.h"

namespace kivo {

// A JSON value owned through a pointer, so that a record can hold one while
// its header sees only the forward declaration of Json. Behaves as a value:
// a copy is deep, comparison is by value, and a default box holds an empty
// object. A moved-from box may only be assigned to or destroyed.
class BoxedJson {
 public:
  BoxedJson();
  BoxedJson(Json value);  // implicit, so records are built from plain values
  BoxedJson(const BoxedJson& other);
  BoxedJson(BoxedJson&& other) noexcept;
  BoxedJson& operator=(const BoxedJson& other);
  BoxedJson& operator=(BoxedJson&& other) noexcept;
  ~BoxedJson();

  const Json& operator*() const { return *value_; }
  Json& operator*() { return *value_; }
  const Json* operator->() const { return value_.get(); }
  Json* operator->() { return value_.get(); }

  bool operator==(const BoxedJson& other) const;

 private:
  std::unique_ptr<Json> value_;
};

}  // namespace kivo
