#pragma once
// Writing a text of a map needs memory in proportion to the map, and a map
// can be larger than what is left: running out must be an error text for the
// status line or the command line, never an abort that takes the document
// with it. Every writer's or copy's entry point runs through guard_memory.

#include <exception>
#include <expected>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace io {

namespace detail {
template <class R>
struct AsExpected {
    using type = std::expected<R, std::string>;
};
template <class T>
struct AsExpected<std::expected<T, std::string>> {
    using type = std::expected<T, std::string>;
};
}  // namespace detail

inline constexpr std::string_view OUT_OF_MEMORY = "Nicht genug Arbeitsspeicher: ";

// OUT_OF_MEMORY and the library's own text.
[[nodiscard]] inline std::string out_of_memory_text(const std::exception& e) { return std::string(OUT_OF_MEMORY) + e.what(); }

// What `produce` returns, as an expected (an expected stays as it is), or the
// error text when it ran out of memory or asked for a string longer than any.
template <class F>
[[nodiscard]] auto guard_memory(F&& produce) -> typename detail::AsExpected<std::invoke_result_t<F&>>::type {
    using Result = typename detail::AsExpected<std::invoke_result_t<F&>>::type;
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            produce();
            return Result();
        } else {
            return Result(produce());
        }
    } catch (const std::bad_alloc& e) {
        return Result(std::unexpect, out_of_memory_text(e));
    } catch (const std::length_error& e) {
        return Result(std::unexpect, out_of_memory_text(e));
    }
}

}  // namespace io
