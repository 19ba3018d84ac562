#include "ZPHLensTile.h"

#include "capture/RQCapturePrewarm.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Send.h"

void ZPHLensTile::didBeginInteraction() {
  kr::writeTracePoint(kLensTileInteractionBeganTraceCode, 0, 0, 0, 0);
  // Passed on unchanged, null included. The base's didBeginInteraction is not called.
  kr::Strong<KRString> identifier = kr::send(this, sel::applicationIdentifier);
  RQCapturePrewarm(identifier);
}

void ZPHLensTile::handleTapWithTouchType(int64_t touchType) {
  kr::writeTracePoint(kLensTileTapTraceCode, 0, 0, 0, 0);
  kr::sendSuper(this, ZPHLensTile::classObject(), sel::handleTapWithTouchType_, touchType);
}

KR_EXPORTED_CLASS(ZPHLensTile, ZPHAppLauncherModule, kr::conformsTo(KR_PROTOCOL_GETTER(ZPHInternalContentModule)),
                  kr::instanceMethod<&ZPHLensTile::didBeginInteraction>(sel::didBeginInteraction),
                  kr::instanceMethod<&ZPHLensTile::handleTapWithTouchType>(sel::handleTapWithTouchType_))
