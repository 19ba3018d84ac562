// Describing objects as text: what "%@" in a format shows, and what collections show of their items.
//
// kr::describe gives an object's `description` as a std::string ("(null)" for null) and opens
// its own autorelease scope for it, so it may be called where no scope is open. Collections
// describe themselves on one line, "(a, b)" and "{key = value; other = 2}", with strings in
// double quotes unless they are plain words. Safe on any thread.
#pragma once

#include <string>

#include "runtime/Export.h"

class KRObject;

namespace kr {

KR_EXPORT std::string describe(const KRObject* object);

// The text of an object as an item of a collection: a string is quoted unless it is a plain
// word (letters, digits and "_./:-"), with backslash escapes for quote, backslash and controls.
KR_EXPORT std::string describeAsItem(const KRObject* object);

}  // namespace kr
