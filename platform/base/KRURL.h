// KRURL: an immutable URL, checked against the generic syntax when it is made.
//
// A URL is made from its text (`URLWithString:`), which must be a URI reference: an optional
// scheme, an optional authority (user, host, port), a path, an optional query and fragment,
// using only the characters that URLs allow, with "%XX" escapes for everything else. Text that
// is not a URL makes no URL; KRURL::make says why. File URLs are made from a path. The text is
// kept exactly as given; `host` and `path` answer with their escapes decoded, `query` and
// `fragment` as written. URLs are immutable and may be shared between threads freely.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/KRNumber.h"
#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "support/Result.h"

class KR_EXPORT KRURL : public KRObject {
  KR_OBJECT(KRURL);

 public:
  // The URL of `text`, or a failure that names the text and says where and why it is not one.
  static kr::Result<kr::Strong<KRURL>> parse(std::string_view text);
  // The same, null when `text` is not a URL.
  static kr::Strong<KRURL> make(std::string_view text);
  // A "file://" URL for `path`; a relative path is taken from the current directory.
  static kr::Strong<KRURL> makeFileURL(std::string_view path);

  const std::string& text() const { return text_; }
  // Each part is absent (std::nullopt) when the URL does not have it, which differs from empty:
  // "a:?" has an empty query, "a:" none.
  const std::optional<std::string>& scheme() const { return scheme_; }
  const std::optional<std::string>& user() const { return user_; }
  const std::optional<std::string>& host() const { return host_; }
  std::optional<uint16_t> port() const { return port_; }
  const std::string& path() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  bool isFileURL() const { return scheme_ && *scheme_ == "file"; }

 protected:
  KRURL() = default;

 private:
  friend struct KRURLParser;
  std::string text_;
  std::optional<std::string> scheme_, user_, host_, query_, fragment_;
  std::optional<uint16_t> port_;
  std::string path_;
};

KR_MESSAGE(URLWithString_, "URLWithString:", KRURL*(KRString*));
KR_MESSAGE(fileURLWithPath_, "fileURLWithPath:", KRURL*(KRString*));
KR_MESSAGE(absoluteString, "absoluteString", KRString*());
KR_MESSAGE(scheme, "scheme", KRString*());
KR_MESSAGE(host, "host", KRString*());
KR_MESSAGE(port, "port", KRNumber*());
KR_MESSAGE(path, "path", KRString*());
KR_MESSAGE(query, "query", KRString*());
KR_MESSAGE(fragment, "fragment", KRString*());
KR_MESSAGE(isFileURL, "isFileURL", bool());

namespace kr {
// `text` with every byte but letters, digits and "-._~" written as "%XX": safe in any part of a
// URL, a query value included.
KR_EXPORT std::string percentEncoded(std::string_view text);
// `text` with its "%XX" escapes decoded; std::nullopt when an escape is malformed.
KR_EXPORT std::optional<std::string> percentDecoded(std::string_view text);
}  // namespace kr
