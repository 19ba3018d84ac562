#include "LifecycleProbe.h"

#include "runtime/RootMessages.h"

kr::Strong<LifecycleProbe> LifecycleProbe::make(ProbeRecord& record, std::string name) {
  kr::Strong<LifecycleProbe> probe = kr::create<LifecycleProbe>();
  probe->attach(record, std::move(name));
  return probe;
}

LifecycleProbe::~LifecycleProbe() {
  alive_.store(false, std::memory_order_release);
  if (record_) record_->noteDestroyed(name_);
}

KR_CLASS(LifecycleProbe, KRObject)
