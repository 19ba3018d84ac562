// Kernel trace points: a 32-bit trace code and four 64-bit arguments that code writes at a
// moment worth watching, at next to no cost when no one watches.
//
//   kr::writeTracePoint(kr::traceCode(0x2B, 0x90, 9), 0, 0, 0, 0);
//
// Each write fires the USDT probe kestrel:trace_point of the system library (arguments: the
// code, then the four arguments), so that perf, bpftrace or SystemTap can watch a running
// process:  bpftrace -e 'usdt:<staging>/lib/libKRSystem.so:kestrel:trace_point { printf("%x\n", arg0); }'
// It also reaches the in-process observers (hosts and tests), on the writing thread, in the
// order of writing, one call at a time. With no observer and no tracer attached a write is a
// call, a no-op instruction and one atomic load.
//
// A trace code packs, from the top: the class (8 bits), the subclass (8 bits), the event code
// (14 bits) and two qualifier bits that mark the start or the end of an interval; with both
// clear the point marks a single moment. Any thread may write; an observer must not write a
// trace point itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Export.h"
#include "support/ThreadSafety.h"

namespace kr {

enum class TraceQualifier : uint32_t { None = 0, Start = 1, End = 2 };

constexpr uint32_t traceCode(uint32_t traceClass, uint32_t subclass, uint32_t eventCode,
                             TraceQualifier qualifier = TraceQualifier::None) {
  return (traceClass & 0xFFu) << 24 | (subclass & 0xFFu) << 16 | (eventCode & 0x3FFFu) << 2 |
         static_cast<uint32_t>(qualifier);
}
constexpr uint32_t traceClassOf(uint32_t code) { return code >> 24; }
constexpr uint32_t traceSubclassOf(uint32_t code) { return (code >> 16) & 0xFFu; }
constexpr uint32_t traceEventCodeOf(uint32_t code) { return (code >> 2) & 0x3FFFu; }
constexpr TraceQualifier traceQualifierOf(uint32_t code) { return static_cast<TraceQualifier>(code & 3u); }

struct TracePoint {
  uint32_t code = 0;
  uint64_t arguments[4] = {};
};

KR_EXPORT void writeTracePoint(uint32_t code, uint64_t argument1, uint64_t argument2, uint64_t argument3,
                               uint64_t argument4);

using TracePointObserver = std::function<void(const TracePoint&)>;

// Registers an observer; the number hands it back to removeTracePointObserver, which returns
// once no call of it is under way.
KR_EXPORT uint64_t addTracePointObserver(TracePointObserver observer);
KR_EXPORT void removeTracePointObserver(uint64_t observerNumber);

// Records every trace point written while it lives, for tests. Thread-safe.
class KR_EXPORT TracePointRecorder {
 public:
  TracePointRecorder();
  ~TracePointRecorder();
  TracePointRecorder(const TracePointRecorder&) = delete;
  TracePointRecorder& operator=(const TracePointRecorder&) = delete;

  std::vector<TracePoint> points() const;
  std::vector<uint32_t> codes() const;

 private:
  struct Record {
    mutable kr::Mutex lock;
    std::vector<TracePoint> points KR_GUARDED_BY(lock);
  };
  std::shared_ptr<Record> record_;
  uint64_t observer_ = 0;
};

}  // namespace kr
