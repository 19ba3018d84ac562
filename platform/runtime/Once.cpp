#include "runtime/Once.h"

namespace kr::detail {

namespace {
constexpr uint32_t kOnceIdle = 0;
constexpr uint32_t kOnceRunning = 1;
}  // namespace

void runOnceSlow(OnceToken& token, void (*work)(void*), void* context) {
  uint32_t state = kOnceIdle;
  if (token.state.compare_exchange_strong(state, kOnceRunning, std::memory_order_acquire)) {
    work(context);
    token.state.store(kOnceDone, std::memory_order_release);
    token.state.notify_all();
    return;
  }
  while (state != kOnceDone) {
    token.state.wait(state, std::memory_order_acquire);
    state = token.state.load(std::memory_order_acquire);
  }
}

}  // namespace kr::detail
