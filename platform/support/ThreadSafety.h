// Thread rules the compiler checks: clang's thread-safety annotations, and a mutex that carries them.
//
//   class Registry {
//     kr::Mutex lock_;
//     std::vector<Entry> entries_ KR_GUARDED_BY(lock_);
//     void addLocked(Entry entry) KR_REQUIRES(lock_);
//   };
//   void Registry::add(Entry entry) {
//     kr::MutexLock hold(lock_);
//     addLocked(std::move(entry));
//   }
//
// A clang build with -Wthread-safety (the `clang` preset) refuses a read or write of a guarded
// member without its lock held; other compilers see empty macros. kr::Mutex is a std::mutex
// that the analysis knows; kr::MutexLock holds it for a scope. Wait on a
// std::condition_variable_any with a loop that tests the condition in the waiting function
// itself, not in a predicate lambda, which the analysis sees as running without the lock.
#pragma once

#include <mutex>

#if defined(__clang__)
#define KR_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KR_THREAD_ANNOTATION(x)
#endif

#define KR_CAPABILITY(name) KR_THREAD_ANNOTATION(capability(name))
#define KR_SCOPED_CAPABILITY KR_THREAD_ANNOTATION(scoped_lockable)
#define KR_GUARDED_BY(lock) KR_THREAD_ANNOTATION(guarded_by(lock))
#define KR_PT_GUARDED_BY(lock) KR_THREAD_ANNOTATION(pt_guarded_by(lock))
#define KR_REQUIRES(...) KR_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define KR_EXCLUDES(...) KR_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define KR_ACQUIRE(...) KR_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define KR_RELEASE(...) KR_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define KR_TRY_ACQUIRE(...) KR_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define KR_RETURN_CAPABILITY(lock) KR_THREAD_ANNOTATION(lock_returned(lock))
#define KR_NO_THREAD_SAFETY_ANALYSIS KR_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace kr {

class KR_CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() KR_ACQUIRE() { mutex_.lock(); }
  void unlock() KR_RELEASE() { mutex_.unlock(); }
  bool try_lock() KR_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

 private:
  std::mutex mutex_;
};

// Holds a Mutex from construction to the end of the scope, unless unlock() gave it up for a
// while (lock() takes it again). It is also a lockable for std::condition_variable_any, which
// releases and retakes it while it waits.
class KR_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) KR_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() KR_RELEASE() {
    if (held_) mutex_.unlock();
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  void lock() KR_ACQUIRE() {
    mutex_.lock();
    held_ = true;
  }
  void unlock() KR_RELEASE() {
    held_ = false;
    mutex_.unlock();
  }

 private:
  Mutex& mutex_;
  bool held_ = true;
};

}  // namespace kr
