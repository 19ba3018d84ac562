// libFuzzer target: one line of the extension channel, decoded as the runtime decodes it.
//
// The request's form is checked, every argument is read into platform objects (the kinds of
// the base and notification libraries included), and what was read is written back and turned
// into an answer line. Nothing of it may crash, leak or read out of bounds, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extensions/ChannelMessage.h"
#include "extensions/ValueCodec.h"
#include "notifications/HQNotification.h"
#include "runtime/Autorelease.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > kr::kMaximumMessageSize) return 0;  // the channel never hands on a longer line
  kr::AutoreleaseScope scope;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  kr::ChannelError error;
  std::optional<kr::ChannelRequest> request = kr::decodeRequest(line, error);
  if (!request) {
    kr::messageLine(kr::errorAnswer(error));
    return 0;
  }
  kr::ValueReader reader("params");
  kr::ValueWriter writer;
  nlohmann::json written = nlohmann::json::array();
  for (std::size_t index = 0; index < request->arguments.size() && !reader.failed(); ++index) {
    reader.enter("[" + std::to_string(index) + "]");
    kr::Strong<KRObject> value = reader.read(request->arguments[index]);
    reader.leave();
    if (kr::objectCast<HQNotification>(value.get())) written.push_back("notification");
    written.push_back(writer.write(value));
  }
  if (reader.failed()) {
    kr::messageLine(kr::errorAnswer({request->id, kr::channel_error::kWrongArgumentKind, reader.error()}));
  } else {
    kr::messageLine(kr::resultAnswer(request->id, std::move(written)));
  }
  return 0;
}
