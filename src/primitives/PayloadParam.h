#pragma once
#include <type_traits>

namespace driftline {

// How a channel payload value is passed to raises and responses: small plain values (numbers,
// flags, vectors, BigDouble, pointers) by value, everything else (strings, records) by const
// reference, so that raising copies nothing that could allocate.
template <class T>
using PayloadParam = std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void*), T, const T&>;

}  // namespace driftline
