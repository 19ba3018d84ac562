// KZTPasswordManagerURL: makes the URL that opens the browser's saved-password list.
//
// The request is a dictionary of strings: who asks (sender), what to search for (query, bundle
// identifier) and whether the user has already authenticated. The URL carries every entry, in
// the dictionary's order, as a query item whose key and value are percent-escaped, so that no
// text can change the URL's structure:
//
//   passwords://list?sender=Vonna&query=Mail%20%26%20Calendar&didAuthenticate=true
//
// A dictionary with a key or value that is not a string makes no URL; the reason is written to
// standard error. The class has no instances. Any thread may ask for URLs.
#pragma once

#include <optional>
#include <string>

#include "base/KRDictionary.h"
#include "base/KRString.h"
#include "base/KRURL.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "support/Result.h"

class KR_EXPORT KZTPasswordManagerURL : public KRObject {
  KR_OBJECT(KZTPasswordManagerURL);

 public:
  // The URL text for `request`, or a failure that says why there is none.
  static kr::Result<std::string> textForDictionary(KRDictionary* request);

  // What the class was last given and last made, read weakly: tests see through these that
  // nothing keeps a request or its URL alive after the caller is done. Null once gone.
  static kr::Strong<KRDictionary> lastDictionaryReceived();
  static kr::Strong<KRURL> lastURLMade();

 protected:
  KZTPasswordManagerURL() = default;
};

// A new password-list URL for the request, autoreleased; null when the request makes none.
KR_MESSAGE(passwordManagerURLWithDictionary_, "passwordManagerURLWithDictionary:", KRURL*(KRDictionary* request));

// Keys of the request dictionary, and the fixed values that go with them.
extern "C" {
KR_EXPORT extern KRString* const KZTPasswordManagerURLSenderKey;                  // "sender"
KR_EXPORT extern KRString* const KZTPasswordManagerURLSearchQueryKey;             // "query"
KR_EXPORT extern KRString* const KZTPasswordManagerURLSearchBundleIdentifierKey;  // "bundleIdentifier"
KR_EXPORT extern KRString* const KZTPasswordManagerURLDidAuthenticateKey;         // "didAuthenticate"
KR_EXPORT extern KRString* const KZTPasswordManagerURLSenderVonna;                // "Vonna", the voice assistant
KR_EXPORT extern KRString* const KZTPasswordManagerURLTrue;                       // "true"
}
