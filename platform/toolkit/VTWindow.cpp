#include "toolkit/VTWindow.h"

#include "runtime/ClassDefinition.h"

KR_CLASS(VTWindow, VTView, kr::instanceMethod<&VTWindow::isKeyWindow>(sel::isKeyWindow),
         kr::instanceMethod<&VTWindow::setKeyWindow>(sel::setKeyWindow_),
         kr::instanceMethod<&VTWindow::isKeyWindow>(sel::_accessibilityCanBeConsideredAsMainWindow))
