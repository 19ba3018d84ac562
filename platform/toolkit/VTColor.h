// VTColor: a colour as red, green, blue and alpha components between 0 and 1. Immutable.
#pragma once

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT VTColor : public KRObject {
  KR_OBJECT(VTColor);

 public:
  static kr::Strong<VTColor> make(double red, double green, double blue, double alpha);
  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  double alpha() const { return alpha_; }

 protected:
  VTColor() = default;

 private:
  double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 1;
};

KR_MESSAGE(colorWithRed_green_blue_alpha_, "colorWithRed:green:blue:alpha:", VTColor*(double, double, double, double));
