// How each C++ argument and result type of a method travels on the extension channel.
//
// ChannelType<T>::decode turns a JSON argument into a value of T, held in a Holder for the
// length of the call; ChannelType<T>::encode turns a result into JSON. Objects go through the
// value codec (ValueCodec.h) and must be of the declared class; closures are made by the
// runtime (see closureArgument below); sizes, points and rectangles are JSON objects of their
// fields. A method whose types have no ChannelType cannot be registered as a request: the
// static_assert in the primary template says which type to add.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "system/Effect.h"
#include "extensions/ValueCodec.h"
#include "runtime/Closure.h"
#include "runtime/KRClass.h"
#include "runtime/Strong.h"
#include "base/Geometry.h"

namespace kr {

// Converts method arguments from JSON to C++ values and results back to JSON, with the conversion
// chosen by type at compile time. For an argument, decode checks the JSON and fills a Holder, or
// reports the problem to the ValueReader and returns false; get then takes the method's value out
// of the Holder. A Holder's content counts only after decode returned true, since a structure can
// be left half filled. Objects and classes pass through the reader and writer, while numbers,
// booleans and structures are converted here.
template <class T, class = void>
struct ChannelType {
  // The condition depends on T, so the assertion fires only when a type without its own
  // specialization is used, not whenever the header is included.
  static_assert(sizeof(T) == 0, "this type cannot travel on the extension channel: add a ChannelType for it");
};

namespace detail {
// The article is part of the text because callers append it directly: "expected a boolean, got a
// string". Integers and fractions both read as "a number".
inline const char* jsonKind(const nlohmann::json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "an array";
  return "an object";
}
}  // namespace detail

// Platform objects of class T (or null).
template <class T>
struct ChannelType<T*, std::enable_if_t<std::is_base_of_v<KRObject, T> && !std::is_base_of_v<KRClosureObject, T> &&
                                        !std::is_same_v<T, KRClass>>> {
  using Holder = Strong<T>;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    Strong<KRObject> object = reader.read(value);
    if (reader.failed()) return false;
    // Null skips the class check and reaches the method as a null pointer. For any other object
    // this check is what makes the static_cast below valid.
    if (object && !isKindOf(object, T::classObject())) {
      reader.fail("expected " + ValueReader::article(T::kClassName) + ", got " +
                  ValueReader::article(object->isa()->name()));
      return false;
    }
    holder = Strong<T>(static_cast<T*>(object.get()));
    return true;
  }
  static T* get(Holder& holder) { return holder.get(); }
  static nlohmann::json encode(const T* value, ValueWriter& writer) { return writer.write(value); }
};

// An owned object handed back by the method.
template <class T>
struct ChannelType<Strong<T>> {
  // There is no decode or Holder here, so Strong<T> works as a result type but not as an argument
  // type.
  static nlohmann::json encode(const Strong<T>& value, ValueWriter& writer) { return writer.write(value.get()); }
};

template <>
struct ChannelType<KRClass*> {
  using Holder = KRClass*;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    Strong<KRObject> object = reader.read(value);
    if (reader.failed()) return false;
    // A class is itself an object, and what marks it as one is that its own isa is a metaclass. An
    // ordinary instance has a plain class there and is refused.
    if (object && !object->isa()->isMetaclass()) {
      reader.fail("expected a class, got " + ValueReader::article(object->isa()->name()));
      return false;
    }
    holder = static_cast<KRClass*>(object.get());
    return true;
  }
  static KRClass* get(Holder& holder) { return holder; }
  static nlohmann::json encode(const KRClass* value, ValueWriter& writer) { return writer.write(value); }
};

template <>
struct ChannelType<bool> {
  using Holder = bool;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    // Numbers are not converted: 0 and 1 are refused like any other non-boolean.
    if (!value.is_boolean()) {
      reader.fail(std::string("expected a boolean, got ") + detail::jsonKind(value));
      return false;
    }
    holder = value.get<bool>();
    return true;
  }
  static bool get(Holder& holder) { return holder; }
  static nlohmann::json encode(bool value, ValueWriter&) { return value; }
};

template <class T>
struct ChannelType<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  using Holder = T;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    bool fits = false;
    // The unsigned test has to come first, because is_number_integer is also true for unsigned
    // values. Reading those as int64_t would spoil numbers above its maximum, such as
    // 18446744073709551615 for a uint64_t argument. For an int8_t, 200 is compared with 127 and
    // does not fit.
    if (value.is_number_unsigned()) {
      fits = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
    } else if (value.is_number_integer()) {
      int64_t number = value.get<int64_t>();
      // Signed and unsigned targets need separate comparisons: converting -1 straight to uint64_t
      // would give a huge positive number. For an unsigned T the test number >= 0 rejects it
      // before the cast.
      if constexpr (std::is_signed_v<T>)
        fits = number >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               number <= static_cast<int64_t>(std::numeric_limits<T>::max());
      else
        fits = number >= 0 && static_cast<uint64_t>(number) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
    } else {
      // A number written with a fraction lands here even when it is whole, so 3.0 is refused for
      // an integer argument.
      reader.fail(std::string("expected an integer, got ") + detail::jsonKind(value));
      return false;
    }
    if (!fits) {
      reader.fail("the integer does not fit the argument's type");
      return false;
    }
    holder = value.get<T>();
    return true;
  }
  static T get(Holder& holder) { return holder; }
  static nlohmann::json encode(T value, ValueWriter&) { return value; }
};

template <class T>
struct ChannelType<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  using Holder = T;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    // Integers are accepted as well, so 3 decodes to 3.0.
    if (!value.is_number()) {
      reader.fail(std::string("expected a number, got ") + detail::jsonKind(value));
      return false;
    }
    holder = value.get<T>();
    return true;
  }
  static T get(Holder& holder) { return holder; }
  static nlohmann::json encode(T value, ValueWriter&) {
    // JSON has no literal for infinity or NaN, so these become a tagged object, for example
    // {"$object": "number", "double": "-inf"}.
    if (std::isfinite(value)) return value;
    return {{"$object", "number"}, {"double", std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf"}};
  }
};

namespace detail {
// Names and fields are paired by position, so both lists must have the same length and order.
// Fields are written as they are found, so a failure on the second name leaves the first field
// already set.
inline bool decodeFields(const nlohmann::json& value, ValueReader& reader, std::initializer_list<const char*> names,
                  std::initializer_list<double*> fields) {
  if (!value.is_object()) {
    reader.fail(std::string("expected an object, got ") + jsonKind(value));
    return false;
  }
  auto field = fields.begin();
  for (const char* name : names) {
    auto found = value.find(name);
    if (found == value.end() || !found->is_number()) {
      reader.failAt(name, "expected a number");
      return false;
    }
    **field++ = found->get<double>();
  }
  // Every name has been found by now, so a different size can only mean extra members: {"width":
  // 3, "height": 4, "depth": 5} has three members against two names.
  if (value.size() != names.size()) {
    reader.fail("unexpected members: only the fields of the structure may appear");
    return false;
  }
  return true;
}
}  // namespace detail

template <>
struct ChannelType<KRSize> {
  using Holder = KRSize;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    return detail::decodeFields(value, reader, {"width", "height"}, {&holder.width, &holder.height});
  }
  static KRSize get(Holder& holder) { return holder; }
  static nlohmann::json encode(KRSize value, ValueWriter&) { return {{"width", value.width}, {"height", value.height}}; }
};

template <>
struct ChannelType<KRPoint> {
  using Holder = KRPoint;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    return detail::decodeFields(value, reader, {"x", "y"}, {&holder.x, &holder.y});
  }
  static KRPoint get(Holder& holder) { return holder; }
  static nlohmann::json encode(KRPoint value, ValueWriter&) { return {{"x", value.x}, {"y", value.y}}; }
};

template <>
struct ChannelType<KRRect> {
  using Holder = KRRect;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    // The rectangle is flat on the channel: x and y go into origin, width and height into size,
    // with no nested objects.
    return detail::decodeFields(value, reader, {"x", "y", "width", "height"},
                                        {&holder.origin.x, &holder.origin.y, &holder.size.width, &holder.size.height});
  }
  static KRRect get(Holder& holder) { return holder; }
  static nlohmann::json encode(KRRect value, ValueWriter&) {
    return {{"x", value.origin.x}, {"y", value.origin.y}, {"width", value.size.width}, {"height", value.size.height}};
  }
};

// A closure that the host asks for: {"$object": "closure", "label": "acknowledgement"}. The
// runtime makes a closure of the method's own type; each call of it posts a "closureCall"
// effect with the label and the call's arguments. Null passes no closure.
template <class... A>
struct ChannelType<KRClosure<void(A...)>*> {
  using Holder = Strong<KRClosure<void(A...)>>;
  static bool decode(const nlohmann::json& value, ValueReader& reader, Holder& holder) {
    if (value.is_null()) return true;
    // is_object is tested first because value() throws on anything that is not an object.
    if (!value.is_object() || value.value("$object", nlohmann::json()) != "closure") {
      reader.fail(std::string("expected a closure ({\"$object\": \"closure\", \"label\": ...}), got ") +
                  detail::jsonKind(value));
      return false;
    }
    if (!reader.checkMembers(value, {"label"})) return false;
    auto label = value.find("label");
    if (label == value.end() || !label->is_string()) {
      reader.failAt("label", "a closure needs a label, a string");
      return false;
    }
    // The closure owns a copy of the label, since it may be called after the JSON argument is
    // gone. This specialization has no encode, so a closure cannot be a result or an argument of
    // another closure.
    holder = makeClosure<void(A...)>([label = label->get<std::string>()](A... arguments) {
      postEffect("closureCall", [&] {
        ValueWriter writer;
        // array() forces a list. A plain braced list could turn into a JSON object when its
        // elements look like pairs of a string and a value. A closure without arguments gives [].
        nlohmann::json encoded = nlohmann::json::array({ChannelType<A>::encode(arguments, writer)...});
        return nlohmann::json{{"label", label}, {"arguments", std::move(encoded)}};
      });
    });
    return true;
  }
  static KRClosure<void(A...)>* get(Holder& holder) { return holder.get(); }
};

}  // namespace kr
