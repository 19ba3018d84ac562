#include "Probe.h"

namespace {
bool probeIsEqual(Probe* self, KRObject* other) {
  auto* probe = kr::objectCast<Probe>(other);
  return probe && probe->identity() == self->identity();
}
uint64_t probeHash(Probe* self) { return self->hashValue(); }
}  // namespace

KR_CLASS(Probe, KRObject, kr::instanceMethod<&probeIsEqual>(sel::isEqual_), kr::instanceMethod<&probeHash>(sel::hash))
