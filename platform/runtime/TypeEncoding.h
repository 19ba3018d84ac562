// Type encodings: a short text that names the C++ type of each result and argument of a method.
//
// A method's encoding is its result code followed by one code per argument; the receiver and
// the method name are implicit and have no code. The codes:
//
//   v void        B bool          c char         C unsigned char
//   s int16       S uint16        i int32        I uint32
//   q int64       Q uint64        f float        d double
//   * C string (const char*)      : selector     # class object
//   @ object (any KRObject pointer or strong reference; also a pointer to a class that is
//     only declared where the message is)
//   @? closure    ^T pointer to T   {Name=...} a struct that declares kTypeEncoding
//   .. a variable-length argument list, as the last code
//
// "cardView" returning an object encodes as "@"; "objectForKey:" as "@@";
// "setPreferredContentSize:" as "v{KRSize=dd}".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "runtime/Selector.h"

class KRObject;
class KRClass;

namespace kr {

template <class T>
class Strong;

template <class T>
struct IsStrong : std::false_type {};
template <class T>
struct IsStrong<Strong<T>> : std::true_type {};

// Object types that want a code other than "@" (closures) declare kTypeCodeSuffix.
template <class T, class = void>
struct ObjectTypeSuffix {
  static constexpr std::string_view value = "";
};
template <class T>
struct ObjectTypeSuffix<T, std::void_t<decltype(T::kTypeCodeSuffix)>> {
  static constexpr std::string_view value = T::kTypeCodeSuffix;
};

template <class T, class = void>
struct TypeCode;

#define KR_TYPE_CODE(Type, Code)                    \
  template <>                                       \
  struct TypeCode<Type> {                           \
    static constexpr std::string_view value = Code; \
  }

KR_TYPE_CODE(void, "v");
KR_TYPE_CODE(bool, "B");
KR_TYPE_CODE(char, "c");
KR_TYPE_CODE(unsigned char, "C");
KR_TYPE_CODE(int16_t, "s");
KR_TYPE_CODE(uint16_t, "S");
KR_TYPE_CODE(int32_t, "i");
KR_TYPE_CODE(uint32_t, "I");
KR_TYPE_CODE(long, "q");
KR_TYPE_CODE(unsigned long, "Q");
KR_TYPE_CODE(long long, "q");
KR_TYPE_CODE(unsigned long long, "Q");
KR_TYPE_CODE(float, "f");
KR_TYPE_CODE(double, "d");
KR_TYPE_CODE(const char*, "*");
KR_TYPE_CODE(Selector, ":");
KR_TYPE_CODE(KRClass*, "#");
#undef KR_TYPE_CODE

// A class that is only declared where a message names it is taken for an object class: headers
// declare messages with forward-declared argument and result classes.
template <class T>
concept DeclaredOnlyClass = std::is_class_v<T> && !requires { sizeof(T); };
template <class T>
concept ObjectClass =
    !std::is_same_v<std::remove_cv_t<T>, KRClass> && (DeclaredOnlyClass<T> || std::is_base_of_v<KRObject, T>);

template <class T>
struct TypeCode<T*, std::enable_if_t<ObjectClass<T>>> {
  static constexpr std::string_view value = [] {
    if constexpr (DeclaredOnlyClass<T>)
      return std::string_view("@");
    else
      return ObjectTypeSuffix<T>::value.empty() ? std::string_view("@") : ObjectTypeSuffix<T>::value;
  }();
};
template <class T>
struct TypeCode<Strong<T>> {
  static constexpr std::string_view value = TypeCode<T*>::value;
};
template <class T>
struct TypeCode<T, std::void_t<decltype(T::kTypeEncoding)>> {
  static constexpr std::string_view value = T::kTypeEncoding;
};
template <class T>
struct TypeCode<T*, std::enable_if_t<!ObjectClass<T> && !std::is_same_v<std::remove_cv_t<T>, KRClass> &&
                                     !std::is_same_v<T, const char> && !std::is_same_v<T, const SelectorInfo>>> {
  static constexpr std::array<char, TypeCode<std::remove_const_t<T>>::value.size() + 2> chars = [] {
    std::array<char, TypeCode<std::remove_const_t<T>>::value.size() + 2> out{};
    out[0] = '^';
    for (std::size_t i = 0; i < TypeCode<std::remove_const_t<T>>::value.size(); ++i)
      out[i + 1] = TypeCode<std::remove_const_t<T>>::value[i];
    return out;
  }();
  static constexpr std::string_view value{chars.data(), chars.size() - 1};
};

// The concatenated, zero-terminated encoding of a method signature.
template <class Signature, bool Variadic = false>
struct SignatureEncoding;

template <class R, class... A, bool Variadic>
struct SignatureEncoding<R(A...), Variadic> {
 private:
  static constexpr std::size_t length =
      TypeCode<R>::value.size() + (std::size_t{0} + ... + TypeCode<A>::value.size()) + (Variadic ? 2 : 0);
  static constexpr std::array<char, length + 1> build() {
    std::array<char, length + 1> out{};
    std::size_t at = 0;
    auto append = [&](std::string_view part) {
      for (char c : part) out[at++] = c;
    };
    append(TypeCode<R>::value);
    (append(TypeCode<A>::value), ...);
    if (Variadic) append("..");
    return out;
  }

 public:
  static constexpr std::array<char, length + 1> chars = build();
  static constexpr const char* value = chars.data();
};

}  // namespace kr
