// VTLabel: a view that shows one piece of text; assistive technology reads the text as its label.
#pragma once

#include "toolkit/VTView.h"

KR_MESSAGE(text, "text", KRString*());
KR_MESSAGE(setText_, "setText:", void(KRString*));

class KR_EXPORT VTLabel : public VTView {
  KR_OBJECT(VTLabel);

 public:
  KRString* text() const { return text_; }
  void setText(KRString* text) { text_ = text; }

 protected:
  VTLabel() = default;

 private:
  kr::Strong<KRString> text_;
};
