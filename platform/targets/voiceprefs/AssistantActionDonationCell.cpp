/*
 * Defines the cell's runtime class, so that its card view can be read and replaced by message.
 */
#include "targets/voiceprefs/AssistantActionDonationCell.h"

#include "runtime/ClassDefinition.h"

KR_CLASS(AssistantActionDonationCell, VTView, kr::instanceMethod<&AssistantActionDonationCell::cardView>(sel::cardView),
         kr::instanceMethod<&AssistantActionDonationCell::setCardView>(sel::setCardView_))
