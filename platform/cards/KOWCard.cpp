#include "cards/KOWCard.h"

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<KOWCard> KOWCard::make(std::string_view title, std::string_view text) {
  kr::Strong<KOWCard> card = kr::create<KOWCard>();
  card->title_ = KRString::make(title);
  card->text_ = KRString::make(text);
  return card;
}

KRString* KOWCard::description() {
  return kr::autorelease(KRString::make(title_->text() + ": " + text_->text()));
}

KR_CLASS(KOWCard, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(DQCard)),
         kr::instanceMethod<&KOWCard::cardTitle>(sel::cardTitle), kr::instanceMethod<&KOWCard::cardText>(sel::cardText),
         kr::instanceMethod<&KOWCard::description>(sel::description))
