// A value or an error, for the decoder's internal results (no std::expected in our compiler).
#pragma once

#include <utility>
#include <variant>

namespace orv::anim {

// Gives an error a type of its own, so a function returning Expected can return either a plain
// value or unexpected(error) and the right constructor is chosen.
template <typename E>
struct Unexpected {
  E error;
};

template <typename E>
Unexpected<E> unexpected(E error) {
  return Unexpected<E>{error};
}

template <typename T, typename E>
class [[nodiscard]] Expected {
 public:
  // Alternatives are picked by index, so T and E may even be the same type.
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Unexpected<E> failure) : state_(std::in_place_index<1>, failure.error) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  // Check has_value() first: std::get throws std::bad_variant_access when the other side is held,
  // and error() does the same on a success.
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  E error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

}  // namespace orv::anim
