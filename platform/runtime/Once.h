// A once-only guard: runs its work exactly once in the life of the process.
//
// Callers that arrive while the work runs wait for it to finish; callers after that return at
// once, after a single acquire load. The token must live in static storage and start zeroed.
//
//   static kr::OnceToken token;
//   kr::runOnce(token, [] { ... });
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "runtime/Export.h"

namespace kr {

struct OnceToken {
  std::atomic<uint32_t> state{0};
};

namespace detail {
inline constexpr uint32_t kOnceDone = 2;
KR_EXPORT void runOnceSlow(OnceToken& token, void (*work)(void*), void* context);
}  // namespace detail

template <class Work>
inline void runOnce(OnceToken& token, Work&& work) {
  if (token.state.load(std::memory_order_acquire) == detail::kOnceDone) [[likely]]
    return;
  detail::runOnceSlow(
      token, [](void* context) { (*static_cast<std::remove_reference_t<Work>*>(context))(); },
      const_cast<void*>(static_cast<const void*>(&work)));
}

}  // namespace kr
