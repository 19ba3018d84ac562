// A lifecycle probe for ownership tests: an object whose destruction the test can observe,
// with an identity that decides its equality and a hash that the test chooses, so that a
// test can make keys collide on purpose.
#pragma once

#include <cstdint>

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

class Probe : public KRObject {
  KR_OBJECT(Probe);

 public:
  static kr::Strong<Probe> make(int identity, uint64_t hash = 0) {
    kr::Strong<Probe> probe = kr::create<Probe>();
    probe->identity_ = identity;
    probe->hash_ = hash;
    return probe;
  }
  ~Probe() override { ++destroyed; }

  int identity() const { return identity_; }
  uint64_t hashValue() const { return hash_; }

  // Destructions since the process began; tests compare counts before and after.
  static inline int destroyed = 0;

 private:
  int identity_ = 0;
  uint64_t hash_ = 0;
};
