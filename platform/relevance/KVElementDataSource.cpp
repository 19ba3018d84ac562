/*
 * Registers the base data source class, binding both messages to the class object, not to
 * instances.
 */
#include "relevance/KVElementDataSource.h"

#include "runtime/ClassDefinition.h"

KR_CLASS(KVElementDataSource, KRObject,
         kr::classMethod<&KVElementDataSource::bundleIdentifier>(sel::bundleIdentifier),
         kr::classMethod<&KVElementDataSource::minimumSupportedSystemVersion>(sel::minimumSupportedSystemVersion))
