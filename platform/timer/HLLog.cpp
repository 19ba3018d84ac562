#include "timer/HLLog.h"

#include <cstdio>
#include <string>

#include "runtime/Autorelease.h"

KRLog* HLLogForCategory(long category) {
  if (category < 0) {
    std::fprintf(stderr, "<4>HLLogForCategory: %ld is not a category of the timer library; using the default log\n",
                 category);
    return kr::retainAutorelease(kr::defaultLog());
  }
  return kr::autorelease(kr::logCreate(kHLLogSubsystem, std::to_string(category)));
}
