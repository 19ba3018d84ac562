# pertiva_member(<Name> CONFIGURATION <class> DATA_SOURCE <class>)
#   One Pertiva relevance bundle: the plug-in bundle <Name> for the relevance service, from
#   <Name>.cpp and Info.json in the calling folder, with the shared design of
#   plugins/Pertiva/SampleDataSourceMember.h; its version data (PROGRAM <Name>, PROJECT
#   Pertiva-1), exported as <Name>VersionString and <Name>VersionNumber; and the check that the
#   bundle exports exactly its two classes and those two symbols.
function(pertiva_member name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONFIGURATION;DATA_SOURCE" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_CONFIGURATION OR NOT arg_DATA_SOURCE)
    message(FATAL_ERROR "pertiva_member(${name}): CONFIGURATION and DATA_SOURCE are required")
  endif()
  kr_add_plugin_bundle(${name} HOST relevance
    SOURCES ${name}.cpp
    LINKS KRRelevance KRFoundation
    INFO Info.json)
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
  kr_version_data(TARGET ${name} EXPORTED PROGRAM ${name} PROJECT_NAME Pertiva PROJECT_VERSION 1)
  kr_exported_class_symbols(symbols ${arg_CONFIGURATION} ${arg_DATA_SOURCE})
  kr_check_exported_symbols(TARGET ${name} EXPECTED ${symbols} ${name}VersionString ${name}VersionNumber)
endfunction()
