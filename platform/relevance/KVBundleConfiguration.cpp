/*
 * Defines the sample data source key and registers the base configuration class with its one
 * message.
 */
#include "relevance/KVBundleConfiguration.h"

#include "runtime/ClassDefinition.h"

KRString* const KVSampleDataSourceKey = kr::constantString("sample");

KR_CLASS(KVBundleConfiguration, KRObject,
         kr::instanceMethod<&KVBundleConfiguration::dataSourceClassForKey>(sel::dataSourceClassForKey_))
