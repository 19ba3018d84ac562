// MarquelleGridCollectionViewCell: a cell of the Marquelle library's grid, which shows an
// item's title in its title label (the instance variable _titleLabel, made with the cell) and,
// for items that have one, its artwork. Part of the Marquelle module. A cell with artwork adds
// VTAccessibilityTraitImage to the traits it inherits. Cells belong to the interface thread.
#pragma once

#include "runtime/Strong.h"
#include "toolkit/VTLabel.h"
#include "toolkit/VTView.h"

KR_MESSAGE(titleLabel, "titleLabel", VTLabel*());
KR_MESSAGE(setTitleLabel_, "setTitleLabel:", void(VTLabel*));
KR_MESSAGE(hasArtwork, "hasArtwork", bool());
KR_MESSAGE(setHasArtwork_, "setHasArtwork:", void(bool));

class KR_EXPORT MarquelleGridCollectionViewCell : public VTView {
  KR_OBJECT(MarquelleGridCollectionViewCell);

 public:
  VTLabel* titleLabel() const { return titleLabel_; }
  void setTitleLabel(VTLabel* label) { titleLabel_ = label; }
  bool hasArtwork() const { return hasArtwork_; }
  void setHasArtwork(bool hasArtwork) { hasArtwork_ = hasArtwork; }

 protected:
  MarquelleGridCollectionViewCell() = default;

 private:
  friend struct MarquelleGridCollectionViewCellMembers;
  kr::Strong<VTLabel> titleLabel_;
  bool hasArtwork_ = false;
};
