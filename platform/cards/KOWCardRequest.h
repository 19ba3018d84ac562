// KOWCardRequest: a card request that carries a query ("weather in Lyon"). Immutable once made,
// so it may be shared between threads.
//
//   kr::Strong<KOWCardRequest> request = KOWCardRequest::make("weather");
#pragma once

#include <string_view>

#include "cards/VLQCardServing.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"

class KR_EXPORT KOWCardRequest : public KRObject {
  KR_OBJECT(KOWCardRequest);

 public:
  static kr::Strong<KOWCardRequest> make(std::string_view query);
  KRString* query() { return query_; }

 protected:
  KOWCardRequest() = default;

 private:
  kr::Strong<KRString> query_;
};
