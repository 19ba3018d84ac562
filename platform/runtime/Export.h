// Symbol visibility for the platform's shared libraries and for deliverables.
//
// Everything is hidden by default; KR_EXPORT marks what a library deliberately offers to the
// processes that load it. Platform libraries build with default visibility (see
// platform/CMakeLists.txt), so KR_EXPORT matters mostly in deliverables.
#pragma once

#define KR_EXPORT __attribute__((visibility("default")))
#define KR_HIDDEN __attribute__((visibility("hidden")))
