#include "toolkit/VTColor.h"

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<VTColor> VTColor::make(double red, double green, double blue, double alpha) {
  kr::Strong<VTColor> color = kr::create<VTColor>();
  color->red_ = red;
  color->green_ = green;
  color->blue_ = blue;
  color->alpha_ = alpha;
  return color;
}

namespace {
VTColor* colorWithComponents(KRClass*, double red, double green, double blue, double alpha) {
  return kr::autorelease(VTColor::make(red, green, blue, alpha));
}
}  // namespace

KR_CLASS(VTColor, KRObject, kr::classMethod<&colorWithComponents>(sel::colorWithRed_green_blue_alpha_))
