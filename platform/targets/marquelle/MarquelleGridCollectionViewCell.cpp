/*
 * Gives the grid cell its runtime class: accessors for the label and the artwork flag, an init
 * that makes the label, and traits worked out from the flag each time they are asked for.
 */
#include "targets/marquelle/MarquelleGridCollectionViewCell.h"

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "toolkit/AccessibilityTraits.h"

struct MarquelleGridCollectionViewCellMembers {
  static constexpr auto titleLabel = &MarquelleGridCollectionViewCell::titleLabel_;

  static KRObject* init(MarquelleGridCollectionViewCell* self) {
    // The superclass goes first; if its init gives null, no label is made and null is passed on.
    if (!kr::sendSuper(self, sel::init)) return nullptr;
    self->titleLabel_ = kr::create<VTLabel>();
    return self;
  }

  static uint64_t accessibilityTraits(MarquelleGridCollectionViewCell* self) {
    // The qualified call reaches VTView's own traits; sending the message to self would come back
    // here. The OR keeps the inherited bits.
    return self->VTView::accessibilityTraits() | (self->hasArtwork_ ? VTAccessibilityTraitImage : 0);
  }
};

KR_CLASS(MarquelleGridCollectionViewCell, VTView,
         kr::instanceMethod<&MarquelleGridCollectionViewCellMembers::init>(sel::init),
         kr::instanceMethod<&MarquelleGridCollectionViewCell::titleLabel>(sel::titleLabel),
         kr::instanceMethod<&MarquelleGridCollectionViewCell::setTitleLabel>(sel::setTitleLabel_),
         kr::instanceMethod<&MarquelleGridCollectionViewCell::hasArtwork>(sel::hasArtwork),
         kr::instanceMethod<&MarquelleGridCollectionViewCell::setHasArtwork>(sel::setHasArtwork_),
         kr::instanceMethod<&MarquelleGridCollectionViewCellMembers::accessibilityTraits>(sel::accessibilityTraits),
         kr::instanceVariable<MarquelleGridCollectionViewCellMembers::titleLabel>("_titleLabel"))
