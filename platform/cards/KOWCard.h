// KOWCard: a card of the suggestion card service, with a title and a text. Immutable once made,
// so it may be shared between threads.
#pragma once

#include <string_view>

#include "cards/VLQCardServing.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"

class KR_EXPORT KOWCard : public KRObject {
  KR_OBJECT(KOWCard);

 public:
  static kr::Strong<KOWCard> make(std::string_view title, std::string_view text);
  KRString* cardTitle() { return title_; }
  KRString* cardText() { return text_; }
  // "Title: text".
  KRString* description();

 protected:
  KOWCard() = default;

 private:
  kr::Strong<KRString> title_;
  kr::Strong<KRString> text_;
};
