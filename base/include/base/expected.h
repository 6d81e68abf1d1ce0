// A value or an error: the one result type inside the libraries (no std::expected in our
// compiler). Exports turn it into the results their callers expect.
#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace orv::base {

// Marks a value as an error, so that Expected can tell the two apart even when T and E are the
// same type.
template <typename E>
struct Unexpected {
  E error;
};

// The error type is deduced: a bare string literal gives Unexpected<const char*>, which does not
// convert to an Expected whose error is std::string, so pass a std::string there.
template <typename E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
  return Unexpected<std::decay_t<E>>{std::forward<E>(error)};
}

template <typename T, typename E>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Unexpected<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  // std::get throws std::bad_variant_access when the object holds an error; error() does the same
  // on a value.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const E& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

// With no value to hold, success is an empty error_, so a default-constructed object means
// success.
template <typename E>
class [[nodiscard]] Expected<void, E> {
 public:
  Expected() = default;
  Expected(Unexpected<E> failure) : error_(std::move(failure.error)) {}

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }
  // Call only after has_value() gave false: unlike in the general form, nothing is checked here.
  const E& error() const { return *error_; }

 private:
  std::optional<E> error_;
};

}  // namespace orv::base
