// LifecycleProbe: a test object whose destruction is observed.
//
// Each probe reports to a ProbeRecord that the test owns and that outlives the probes: how
// many were destroyed, and in which order, by name. A probe's class and teardown are those of
// any runtime object, so ownership tests watch the real paths. The record is safe to update
// from any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/ClassDefinition.h"
#include "runtime/Strong.h"

class ProbeRecord {
 public:
  void noteTeardown(std::string event) {
    std::lock_guard guard(lock_);
    events_.push_back(std::move(event));
  }
  void noteDestroyed(const std::string& name) {
    destroyed_.fetch_add(1, std::memory_order_acq_rel);
    noteTeardown("destroyed " + name);
  }
  int destroyedCount() const { return destroyed_.load(std::memory_order_acquire); }
  std::vector<std::string> events() const {
    std::lock_guard guard(lock_);
    return events_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> events_;
  std::atomic<int> destroyed_{0};
};

class LifecycleProbe : public KRObject {
  KR_OBJECT(LifecycleProbe);

 public:
  static kr::Strong<LifecycleProbe> make(ProbeRecord& record, std::string name = "probe");
  ~LifecycleProbe() override;

  // True until teardown starts; read it only while holding the probe.
  bool alive() const { return alive_.load(std::memory_order_acquire); }
  const std::string& name() const { return name_; }

 protected:
  LifecycleProbe() = default;
  void attach(ProbeRecord& record, std::string name) {
    record_ = &record;
    name_ = std::move(name);
  }
  ProbeRecord* record() const { return record_; }

 private:
  ProbeRecord* record_ = nullptr;
  std::string name_;
  std::atomic<bool> alive_{true};
};
