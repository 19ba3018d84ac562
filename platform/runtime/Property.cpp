#include "runtime/Property.h"

#include "runtime/KRProtocol.h"

namespace kr {

std::string PropertyDescription::attributesText() const {
  std::string text;
  switch (ownership) {
    case PropertyOwnership::Assign: text = "assign"; break;
    case PropertyOwnership::Strong: text = "strong"; break;
    case PropertyOwnership::Weak: text = "weak"; break;
    case PropertyOwnership::Copy: text = "copy"; break;
  }
  text += nonatomic ? ", nonatomic" : ", atomic";
  text += readOnly ? ", read-only" : ", read-write";
  text += ", getter " + getter;
  if (!readOnly) text += ", setter " + setter;
  if (!storage.empty()) text += ", stored in " + storage;
  return text;
}

PropertyDescription detail::describeProperty(const PropertyMember& member) {
  PropertyDescription description;
  description.name = member.name;
  description.type = member.type;
  if (member.className) description.className = member.className;
  // Realizes the protocol if it is not yet: the caller holds no lock of the runtime's.
  if (member.protocol) description.protocolName = member.protocol()->name();
  description.ownership = member.ownership;
  description.nonatomic = member.isNonatomic;
  description.readOnly = member.setter == nullptr;
  description.getter = member.getter->name();
  if (member.setter) description.setter = member.setter->name();
  if (member.storage) description.storage = member.storage;
  return description;
}

}  // namespace kr
