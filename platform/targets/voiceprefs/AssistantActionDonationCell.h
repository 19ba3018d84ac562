// AssistantActionDonationCell: a cell of the voice-assistant preference screen that shows one
// action the assistant may suggest, drawn in its card view. Part of the voice preferences
// module. Cells belong to the interface thread.
#pragma once

#include "runtime/Strong.h"
#include "toolkit/VTView.h"

KR_MESSAGE(cardView, "cardView", VTView*());
KR_MESSAGE(setCardView_, "setCardView:", void(VTView*));

class KR_EXPORT AssistantActionDonationCell : public VTView {
  KR_OBJECT(AssistantActionDonationCell);

 public:
  VTView* cardView() const { return cardView_; }
  void setCardView(VTView* cardView) { cardView_ = cardView; }

 protected:
  AssistantActionDonationCell() = default;

 private:
  kr::Strong<VTView> cardView_;
};
