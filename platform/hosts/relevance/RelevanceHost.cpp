/*
 * Questions a configuration object and writes its answers down as text. askConfiguration makes the
 * object, sends it five keys in turn and passes each class it gets to describeDataSource, which
 * asks that class through class methods. A null or unsuitable answer becomes part of a line; only
 * a configuration that cannot be made is a failure.
 */
#include "hosts/relevance/RelevanceHost.h"

#include <cctype>

#include "relevance/KVBundleConfiguration.h"
#include "relevance/KVElementDataSource.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace kr::relevance {

namespace {

std::string quoted(KRString* key) { return key ? "\"" + key->text() + "\"" : "no key (null)"; }

std::string describeDataSource(KRClass* dataSource) {
  // A class is an instance of its metaclass, so the kind is tested against the base's metaclass.
  // This comes before the sends below, which rely on KVElementDataSource's class methods.
  if (!kr::isKindOf(dataSource, KVElementDataSource::classObject()->metaclass()))
    return std::string(dataSource->name()) + ", which is not a KVElementDataSource";
  KRString* identifier = kr::send(dataSource, sel::bundleIdentifier);
  KVSystemVersion version = kr::send(dataSource, sel::minimumSupportedSystemVersion);
  // The method's owner shows where the answer comes from: an owner other than this class's own
  // metaclass means that the class inherits it.
  auto answering = kr::findMethod(dataSource->metaclass(), sel::minimumSupportedSystemVersion.selector());
  bool inherited = answering && answering->owner != dataSource->metaclass();
  return std::string(dataSource->name()) + ", which serves " + (identifier ? identifier->text() : "no app (null)") +
         " from system version " + version.text() + " on" + (inherited ? " (its base class's answer)" : "");
}

}  // namespace

kr::hosts::ClassRequirement configurationRequirement() { return {KVBundleConfiguration::classObject(), nullptr}; }

kr::Result<std::vector<std::string>> askConfiguration(KRClass* configurationClass) {
  kr::AutoreleaseScope scope;
  kr::Result<kr::Strong<KRObject>> made = kr::hosts::makePrincipalObject(configurationClass);
  // The class may be null here, which makePrincipalObject reports as a failure, so its name is
  // read only when there is one.
  if (!made) return kr::Failure{configurationClass ? configurationClass->name() : "", made.error().reason};
  std::string upper = KVSampleDataSourceKey->text();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  std::vector<std::string> lines{std::string("A new ") + configurationClass->name() + " is asked for its data sources:"};
  // Held here for the whole loop, since the list of keys below has only plain pointers.
  kr::Strong<KRString> otherCase = KRString::make(upper);
  for (KRString* key : {KVSampleDataSourceKey, otherCase.get(), KR_STR("music"), KR_STR(""),
                        static_cast<KRString*>(nullptr)}) {
    // Compares pointers, not text: only the constant itself gets the label.
    std::string line = "  under " + quoted(key) + (key == KVSampleDataSourceKey ? " (KVSampleDataSourceKey)" : "") + ": ";
    KRClass* dataSource = kr::send(made->get(), sel::dataSourceClassForKey_, key);
    lines.push_back(line + (dataSource ? describeDataSource(dataSource) : "no class (null)"));
  }
  return lines;
}

}  // namespace kr::relevance
