// A reader's working memory, of a fixed size that the format's reading rules give.
#pragma once

#include <memory>
#include <new>

namespace orv::imglib {

// Null when the memory is not available (the reader then gives no_memory); never throws.
template <typename T>
std::unique_ptr<T> working_memory() {
  return std::unique_ptr<T>(new (std::nothrow) T);
}

}  // namespace orv::imglib
