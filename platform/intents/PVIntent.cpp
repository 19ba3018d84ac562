/*
 * Builds intent responses and carries them to and from JSON. An encoded response has two members,
 * a code written as "success" or "failure" and a summary. decodeResponse checks both and then
 * builds the object through PVIntentResponse::make, as other callers do.
 */
#include "intents/PVIntent.h"

#include "extensions/ValueCodec.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<PVIntentResponse> PVIntentResponse::make(Code code, KRString* summary) {
  kr::Strong<KRObject> object = kr::send(PVIntentResponse::classObject(), sel::alloc);
  kr::Strong<PVIntentResponse> response = kr::objectCast<PVIntentResponse>(std::move(object));
  response->code_ = code;
  response->summary_ = summary;
  return response;
}

KR_CLASS(PVIntent, KRObject)
KR_CLASS(PVIntentResponse, KRObject)
KR_DESCRIBABLE_CLASS(PVIntent)

namespace {

constexpr const char* codeName(PVIntentResponse::Code code) {
  return code == PVIntentResponse::Code::Success ? "success" : "failure";
}

kr::Strong<KRObject> decodeResponse(const nlohmann::json& description, kr::ValueReader& reader) {
  if (!reader.checkMembers(description, {"code", "summary"})) return nullptr;
  auto code = description.find("code");
  // The find result is tested before it is read, since a missing code leaves nothing to compare.
  // Case counts, so "Success" is refused.
  if (code == description.end() || (*code != "success" && *code != "failure")) {
    reader.failAt("code", "expected \"success\" or \"failure\"");
    return nullptr;
  }
  kr::Strong<KRString> summary = reader.readMemberOf<KRString>(description, "summary");
  // The reader's own failure state decides here, not a null summary.
  if (reader.failed()) return nullptr;
  return PVIntentResponse::make(*code == "success" ? PVIntentResponse::Code::Success : PVIntentResponse::Code::Failure,
                                summary);
}

nlohmann::json encodeResponse(const KRObject* object, kr::ValueWriter& writer) {
  const auto* response = static_cast<const PVIntentResponse*>(object);
  return {{"code", codeName(response->code())}, {"summary", writer.write(response->summary())}};
}

}  // namespace

KR_OBJECT_KIND(intentResponse, {"intentResponse", &decodeResponse, &PVIntentResponse::classObject, &encodeResponse})
