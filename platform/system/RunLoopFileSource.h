// A file-descriptor source: calls its handler on the loop's thread whenever its descriptor is
// ready for the events it waits for (EPOLLIN, EPOLLOUT, ...), for as long as it stays so.
//
//   kr::Strong<ZBRunLoopFileSource> source = ZBRunLoopFileSourceCreate(fd, EPOLLIN, handler);
//   ZBRunLoopAddSource(ZBRunLoopGetMain(), source, kZBRunLoopDefaultMode);
//
// A source serves one loop, in any number of its modes; the loop holds it while it is added.
// The descriptor stays the caller's: remove or invalidate the source before closing it. Any
// thread may add, remove or invalidate a source; a handler already called finishes.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/Closure.h"
#include "support/ThreadSafety.h"
#include "runtime/Weak.h"
#include "system/RunLoop.h"

class ZBRunLoopFileSource;
using ZBRunLoopFileSourceHandler = KRClosure<void(ZBRunLoopFileSource* source, uint32_t readyEvents)>;

class KR_EXPORT ZBRunLoopFileSource : public KRObject {
  KR_OBJECT(ZBRunLoopFileSource);

 public:
  int fileDescriptor() const { return fd_; }
  uint32_t events() const { return events_; }
  bool isValid() const { return valid_.load(std::memory_order_acquire); }

 private:
  friend struct kr::detail::RunLoopAccess;
  ZBRunLoopFileSource() = default;
  int fd_ = -1;
  uint32_t events_ = 0;
  uint64_t id_ = 0;
  std::atomic<bool> valid_{true};
  kr::Strong<ZBRunLoopFileSourceHandler> handler_;
  kr::Mutex loopMutex_;
  kr::Weak<ZBRunLoop> loop_ KR_GUARDED_BY(loopMutex_);  // the loop it was first added to
};

// A new source; null (with a message on standard error) for a negative descriptor, no events
// or no handler.
KR_EXPORT kr::Strong<ZBRunLoopFileSource> ZBRunLoopFileSourceCreate(int fd, uint32_t events,
                                                                    ZBRunLoopFileSourceHandler* handler);
KR_EXPORT void ZBRunLoopAddSource(ZBRunLoop* loop, ZBRunLoopFileSource* source, KRString* mode);
KR_EXPORT void ZBRunLoopRemoveSource(ZBRunLoop* loop, ZBRunLoopFileSource* source, KRString* mode);
// Takes the source out of every mode of its loop for good.
KR_EXPORT void ZBRunLoopSourceInvalidate(ZBRunLoopFileSource* source);
