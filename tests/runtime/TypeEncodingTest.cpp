// Type encodings: the result code, then one code per argument, as the header documents.
#include <gtest/gtest.h>

#include <string_view>

#include "runtime/Closure.h"
#include "runtime/RootMessages.h"

namespace {

struct EncodingTestSize {
  double width, height;
  // A struct spells its own encoding: the name, then one code per field, here two doubles.
  static constexpr std::string_view kTypeEncoding = "{EncodingTestSize=dd}";
};

struct EncodingCase {
  const char* name;
  // Plain pointers, so the strings must outlive the table; the encodings are static and the
  // expected texts are literals.
  const char* actual;
  const char* expected;
};
void PrintTo(const EncodingCase& row, std::ostream* out) { *out << row.name; }

// Takes a whole function type, so encodingOf<int32_t(uint32_t)>() gives "iI", the result before
// the argument.
template <class Signature>
constexpr const char* encodingOf() {
  return kr::SignatureEncoding<Signature>::value;
}

class TypeEncodings : public testing::TestWithParam<EncodingCase> {};

// Compares the characters; equal texts may well lie at different addresses.
TEST_P(TypeEncodings, SpellEachResultAndArgument) { EXPECT_STREQ(GetParam().actual, GetParam().expected); }

// Some rows guard distinctions that are easy to lose. int64_t and long long may be different C++
// types but must both give "q". A class object is "#" while other objects, protocols included, are
// "@", and a strong reference is spelled like a plain pointer. A closure adds "?" to "@", const on
// a pointed-to struct leaves no trace, and a variadic signature ends in "..". The root message
// rows show that the receiver is not encoded: isKindOfClass: is just "B#".
INSTANTIATE_TEST_SUITE_P(
    Signatures, TypeEncodings,
    testing::Values(
        EncodingCase{"Void", encodingOf<void()>(), "v"}, EncodingCase{"Bool", encodingOf<bool()>(), "B"},
        EncodingCase{"Chars", encodingOf<char(unsigned char)>(), "cC"},
        EncodingCase{"Integers16", encodingOf<int16_t(uint16_t)>(), "sS"},
        EncodingCase{"Integers32", encodingOf<int32_t(uint32_t)>(), "iI"},
        EncodingCase{"Integers64", encodingOf<int64_t(uint64_t, long long)>(), "qQq"},
        EncodingCase{"Floats", encodingOf<float(double)>(), "fd"},
        EncodingCase{"CString", encodingOf<const char*()>(), "*"},
        EncodingCase{"Selector", encodingOf<void(kr::Selector)>(), "v:"},
        EncodingCase{"ClassObject", encodingOf<KRClass*(KRClass*)>(), "##"},
        EncodingCase{"Object", encodingOf<KRObject*(KRObject*)>(), "@@"},
        EncodingCase{"ObjectSubclass", encodingOf<KRString*(KRProtocol*)>(), "@@"},
        EncodingCase{"StrongObject", encodingOf<kr::Strong<KRString>(kr::Strong<KRObject>)>(), "@@"},
        EncodingCase{"Closure", encodingOf<void(KRClosure<void(KRObject*)>*)>(), "v@?"},
        EncodingCase{"StrongClosure", encodingOf<kr::Strong<KRClosure<bool()>>()>(), "@?"},
        EncodingCase{"Struct", encodingOf<EncodingTestSize(EncodingTestSize)>(), "{EncodingTestSize=dd}{EncodingTestSize=dd}"},
        EncodingCase{"PointerToScalar", encodingOf<void(int32_t*)>(), "v^i"},
        EncodingCase{"PointerToStruct", encodingOf<void(const EncodingTestSize*)>(), "v^{EncodingTestSize=dd}"},
        EncodingCase{"Variadic", kr::SignatureEncoding<bool(KRString*), true>::value, "B@.."},
        EncodingCase{"RootMessage", sel::isKindOfClass_.types(), "B#"},
        EncodingCase{"RootAlloc", sel::alloc.types(), "@"},
        EncodingCase{"RootRespondsToSelector", sel::respondsToSelector_.types(), "B:"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
