/*
 * Builds the saved-password list URL from a request dictionary. The message's function records the
 * request, has textForDictionary check and escape the entries, parses that text into a KRURL,
 * records it and returns it autoreleased. A failure in either step is reported and gives null. The
 * last request and the last URL sit behind one lock as weak references, so recording them extends
 * no lifetime.
 */
#include "passwordurl/KZTPasswordManagerURL.h"

#include <cstdio>
#include <mutex>

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "support/ProcessLifetime.h"
#include "support/ThreadSafety.h"
#include "runtime/Weak.h"
#include "support/Diagnostics.h"

KRString* const KZTPasswordManagerURLSenderKey = kr::constantString("sender");
KRString* const KZTPasswordManagerURLSearchQueryKey = kr::constantString("query");
KRString* const KZTPasswordManagerURLSearchBundleIdentifierKey = kr::constantString("bundleIdentifier");
KRString* const KZTPasswordManagerURLDidAuthenticateKey = kr::constantString("didAuthenticate");
KRString* const KZTPasswordManagerURLSenderVonna = kr::constantString("Vonna");
KRString* const KZTPasswordManagerURLTrue = kr::constantString("true");

namespace {

constexpr const char* kURLPrefix = "passwords://list";

// The last request and URL: any thread may make URLs.
struct LastSeen {
  kr::Mutex lock;
  kr::Weak<KRDictionary> dictionary KR_GUARDED_BY(lock);
  kr::Weak<KRURL> url KR_GUARDED_BY(lock);
};

LastSeen& lastSeen() {
  static kr::ProcessLifetime<LastSeen> seen;
  return *seen;
}

const char* describeClass(KRObject* object) { return object ? object->isa()->name() : "null"; }

// The lock is released while the text is built and parsed, so with several threads the recorded
// request and URL can come from different calls. A refused request still replaces the last
// dictionary, while the last URL stays as it was.
KRURL* passwordManagerURLWithDictionary(KRClass*, KRDictionary* request) {
  {
    kr::MutexLock guard(lastSeen().lock);
    lastSeen().dictionary = request;
  }
  kr::Result<std::string> text = KZTPasswordManagerURL::textForDictionary(request);
  // Both arms need one type, so a text failure is rewrapped and meets parse failures in the single
  // check below.
  kr::Result<kr::Strong<KRURL>> made = text ? KRURL::parse(*text) : kr::Result<kr::Strong<KRURL>>(text.error());
  if (!made) {
    kr::reportDiagnostic("KZTPasswordManagerURL passwordManagerURLWithDictionary: " + made.error().message() +
                         "; no URL is made");
    return nullptr;
  }
  kr::Strong<KRURL> url = std::move(*made);
  kr::MutexLock guard(lastSeen().lock);
  // Recorded while url still holds the object; the move below gives that hold away.
  lastSeen().url = url.get();
  return kr::autorelease(std::move(url));
}

}  // namespace

kr::Result<std::string> KZTPasswordManagerURL::textForDictionary(KRDictionary* request) {
  auto refuse = [](std::string why) { return kr::Failure{"", std::move(why)}; };
  if (!request) return refuse("the request dictionary is null");
  std::string text = kURLPrefix;
  // The first item follows '?', later ones '&'; an empty dictionary gives the bare prefix.
  char separator = '?';
  for (const KRDictionary::Entry& entry : request->entries()) {
    auto* key = kr::objectCast<KRString>(entry.key.get());
    if (!key) return refuse(std::string("a key is a ") + describeClass(entry.key) + ", not a string");
    auto* value = kr::objectCast<KRString>(entry.value.get());
    if (!value)
      return refuse("the value for \"" + key->text() + "\" is a " + describeClass(entry.value) + ", not a string");
    text += separator;
    text += kr::percentEncoded(key->text());
    text += '=';
    text += kr::percentEncoded(value->text());
    separator = '&';
  }
  return text;
}

kr::Strong<KRDictionary> KZTPasswordManagerURL::lastDictionaryReceived() {
  kr::MutexLock guard(lastSeen().lock);
  return lastSeen().dictionary.load();
}

kr::Strong<KRURL> KZTPasswordManagerURL::lastURLMade() {
  kr::MutexLock guard(lastSeen().lock);
  return lastSeen().url.load();
}

KR_CLASS(KZTPasswordManagerURL, KRObject,
         kr::classMethod<&passwordManagerURLWithDictionary>(sel::passwordManagerURLWithDictionary_))
