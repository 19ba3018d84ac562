// An older Marquelle module: its grid cell keeps its title as a plain string, not in a label.
#include "base/KRString.h"
#include "runtime/ClassDefinition.h"
#include "toolkit/VTView.h"

namespace {

class MarquelleGridCollectionViewCell : public VTView {
  KR_OBJECT(MarquelleGridCollectionViewCell);

 public:
  kr::Strong<KRString> title_;
};

}  // namespace

KR_CLASS(MarquelleGridCollectionViewCell, VTView,
         kr::instanceVariable<&MarquelleGridCollectionViewCell::title_>("_titleLabel"))
