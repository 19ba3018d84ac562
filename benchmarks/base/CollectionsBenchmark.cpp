// The hot paths of the base types: keyed reads, which every component makes on dictionaries
// it is handed, filling a request dictionary, searching arrays, and formatting a log line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/KRArray.h"
#include "base/KRMutableDictionary.h"
#include "base/KRNumber.h"
#include "base/StringFormat.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

std::vector<kr::Strong<KRObject>> makeKeys(int count) {
  std::vector<kr::Strong<KRObject>> keys;
  for (int i = 0; i < count; ++i) keys.push_back(KRString::make("someDictionaryKey" + std::to_string(i)));
  return keys;
}

kr::Strong<KRDictionary> makeDictionary(const std::vector<kr::Strong<KRObject>>& keys) {
  kr::Strong<KRMutableDictionary> dictionary = KRMutableDictionary::make();
  for (std::size_t i = 0; i < keys.size(); ++i) dictionary->setObjectForKey(KRNumber::make(int64_t(i)).get(), keys[i]);
  return dictionary;
}

// A key equal to the stored one but another object: the lookup must hash and compare text.
void objectForKeyWithEqualString(benchmark::State& state) {
  std::vector<kr::Strong<KRObject>> keys = makeKeys(static_cast<int>(state.range(0)));
  kr::Strong<KRDictionary> dictionary = makeDictionary(keys);
  kr::Strong<KRString> probe = KRString::make("someDictionaryKey" + std::to_string(state.range(0) / 2));
  for (auto _ : state) benchmark::DoNotOptimize(kr::send(dictionary, sel::objectForKey_, probe.get()));
}
BENCHMARK(objectForKeyWithEqualString)->Arg(4)->Arg(16)->Arg(256);

void objectForKeyWithTheStoredKey(benchmark::State& state) {
  std::vector<kr::Strong<KRObject>> keys = makeKeys(16);
  kr::Strong<KRDictionary> dictionary = makeDictionary(keys);
  for (auto _ : state) benchmark::DoNotOptimize(kr::send(dictionary, sel::objectForKey_, keys[8].get()));
}
BENCHMARK(objectForKeyWithTheStoredKey);

void fillRequestDictionary(benchmark::State& state) {
  KRString* keys[] = {KR_STR("sender"), KR_STR("query"), KR_STR("bundleIdentifier"), KR_STR("didAuthenticate")};
  for (auto _ : state) {
    kr::Strong<KRMutableDictionary> dictionary = kr::create<KRMutableDictionary>();
    for (KRString* key : keys) kr::send(dictionary, sel::setObject_forKeyedSubscript_, key, key);
    benchmark::DoNotOptimize(dictionary.get());
  }
}
BENCHMARK(fillRequestDictionary);

void indexOfObjectInArray(benchmark::State& state) {
  std::vector<kr::Strong<KRObject>> items = makeKeys(static_cast<int>(state.range(0)));
  kr::Strong<KRArray> array = KRArray::make(items);
  kr::Strong<KRString> last = KRString::make("someDictionaryKey" + std::to_string(state.range(0) - 1));
  for (auto _ : state) benchmark::DoNotOptimize(kr::send(array, sel::indexOfObject_, last.get()));
}
BENCHMARK(indexOfObjectInArray)->Arg(16)->Arg(256);

void formatLogLine(benchmark::State& state) {
  kr::Strong<KRDictionary> info = KRDictionary::make({{KR_STR("weeklyReportData"), KR_STR("report")}});
  for (auto _ : state) benchmark::DoNotOptimize(kr::formatText("Parsing info for notification %@", info.get()));
}
BENCHMARK(formatLogLine);

}  // namespace
