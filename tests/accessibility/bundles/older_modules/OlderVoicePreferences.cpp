// An older voice preferences module: its action cell has no card view yet.
#include "runtime/ClassDefinition.h"
#include "toolkit/VTView.h"

namespace {

class AssistantActionDonationCell : public VTView {
  KR_OBJECT(AssistantActionDonationCell);
};

}  // namespace

KR_CLASS(AssistantActionDonationCell, VTView)
