// KRProtocol: a protocol as a run-time object — its name, base protocols and methods.
//
// Each method of a protocol is described with its name, its type encoding, whether it is
// required, whether it is a class method, whether it is one-way (the caller does not wait for
// an answer) and the classes its object arguments may be. Protocols are made when their
// library loads (KR_PROTOCOL) and live as long as the process; they never change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Property.h"

class KRProtocol;

namespace kr {

struct ProtocolMember {
  enum class Kind : unsigned char { End, Base, Method, Property };
  Kind kind = Kind::End;
  KRProtocol* (*base)() = nullptr;
  const MessageName* message = nullptr;
  bool required = false;
  bool classMethod = false;
  bool oneway = false;
  const char* const* argumentClasses = nullptr;
  std::size_t argumentClassCount = 0;
  PropertyMember property{};

  constexpr ProtocolMember markedOneway() const {
    ProtocolMember copy = *this;
    copy.oneway = true;
    return copy;
  }
  template <std::size_t N>
  constexpr ProtocolMember withArgumentClasses(const char* const (&classes)[N]) const {
    ProtocolMember copy = *this;
    copy.argumentClasses = classes;
    copy.argumentClassCount = N;
    return copy;
  }
};

constexpr ProtocolMember baseProtocol(KRProtocol* (*protocol)()) {
  return {ProtocolMember::Kind::Base, protocol};
}
constexpr ProtocolMember requiredInstanceMethod(const MessageName& message) {
  return {ProtocolMember::Kind::Method, nullptr, &message, true, false};
}
constexpr ProtocolMember optionalInstanceMethod(const MessageName& message) {
  return {ProtocolMember::Kind::Method, nullptr, &message, false, false};
}
constexpr ProtocolMember requiredClassMethod(const MessageName& message) {
  return {ProtocolMember::Kind::Method, nullptr, &message, true, true};
}
constexpr ProtocolMember optionalClassMethod(const MessageName& message) {
  return {ProtocolMember::Kind::Method, nullptr, &message, false, true};
}

// A property that the protocol declares (Property.h); its getter and setter are listed as methods.
constexpr ProtocolMember protocolProperty(PropertyMember property) {
  return {ProtocolMember::Kind::Property, nullptr, nullptr, false, false, false, nullptr, 0, property};
}

struct ProtocolMethodDescription {
  std::string name;
  std::string types;
  bool required;
  bool classMethod;
  bool oneway;
  std::vector<std::string> argumentClasses;
};

namespace detail {
KR_EXPORT KRProtocol* realizeProtocol(const char* name, const ProtocolMember* members);
}

// The protocol registered under `name`, or null.
KR_EXPORT KRProtocol* lookUpProtocol(std::string_view name);

}  // namespace kr

class KR_EXPORT KRProtocol final : public KRObject {
  KR_OBJECT(KRProtocol);

 public:
  const std::string& name() const { return name_; }
  const std::vector<KRProtocol*>& baseProtocols() const { return bases_; }
  const std::vector<kr::ProtocolMethodDescription>& methods() const { return methods_; }
  // True when this protocol is `other` or refines it, directly or through its bases.
  bool refines(const KRProtocol* other) const;
  const kr::ProtocolMethodDescription* method(std::string_view name, bool classMethod) const;
  // The properties it declares itself, in order (not those of its bases).
  const std::vector<kr::PropertyDescription>& properties() const { return properties_; }
  const kr::PropertyDescription* property(std::string_view name) const;

 private:
  friend KRProtocol* kr::detail::realizeProtocol(const char*, const kr::ProtocolMember*);
  KRProtocol() = default;
  std::string name_;
  std::vector<KRProtocol*> bases_;
  std::vector<kr::ProtocolMethodDescription> methods_;
  std::vector<kr::PropertyDescription> properties_;
};

#define KR_DECLARE_PROTOCOL(Name) KRProtocol* kr_protocol_##Name()
#define KR_PROTOCOL_GETTER(Name) kr_protocol_##Name
#define KR_PROTOCOL_OBJECT(Name) kr_protocol_##Name()

#define KR_PROTOCOL(Name, ...)                                                                  \
  namespace {                                                                                   \
  constexpr ::kr::ProtocolMember kr_protocol_members_##Name[] = {__VA_ARGS__ __VA_OPT__(, ){}}; \
  }                                                                                             \
  KRProtocol* kr_protocol_##Name() {                                                            \
    static KRProtocol* const protocol = ::kr::detail::realizeProtocol(#Name, kr_protocol_members_##Name); \
    return protocol;                                                                            \
  }                                                                                             \
  namespace {                                                                                   \
  [[maybe_unused]] KRProtocol* const kr_protocol_registration_##Name = kr_protocol_##Name();    \
  }
