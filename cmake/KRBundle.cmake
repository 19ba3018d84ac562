# Deliverables laid out as their hosts find them, in the staging tree of the build folder
# (${KR_STAGING_DIR}) and, through `cmake --install`, in the same layout below the prefix:
#
#   lib/                                  platform libraries
#   plugins/<host>/<Name>.bundle/         Info.json, the shared library <Name>, resources/
#   accessibility/<Name>.bundle/          Info.json, the shared library <Name>, resources/
#   extensions/<Name>.extension/          Info.json, the program <Name>, resources/
#   daemon/<Name>                         a program, its property list embedded in the file
#
#   kr_add_plugin_bundle(<Name> HOST <host> SOURCES <file>... [LINKS <target>...]
#                        INFO <Info.json> [RESOURCES <folder>])
#     Makes the module library target <Name>, built as the file <Name> (no prefix, no suffix)
#     in plugins/<host>/<Name>.bundle/, beside a copy of INFO and of the RESOURCES folder's
#     contents (as resources/, e.g. resources/en/Localizable.json).
#
#   kr_add_accessibility_bundle(<Name> SOURCES ... [LINKS ...] INFO <Info.json> [RESOURCES <folder>])
#     The same, in accessibility/<Name>.bundle/.
#
#   kr_add_extension_program(<Name> SOURCES ... [LINKS ...] INFO <Info.json> [RESOURCES <folder>]
#                            [RIGHTS <Name>.rights.json])
#     Makes the program target <Name> in extensions/<Name>.extension/, beside INFO, resources/
#     and a copy of its rights manifest (docs/rights-manifest.md), when given.
#
#   kr_add_daemon_program(<Name> SOURCES ... [LINKS ...] [INFO <Info.json>] [RIGHTS <Name>.rights.json])
#     Makes the program target <Name> in daemon/, beside a copy of RIGHTS; INFO, when given, is
#     embedded in the program file (kr_embed_property_list).
#
#   kr_embed_property_list(TARGET <target> INFO <Info.json>)
#     Puts the bytes of INFO into the section "kr_property_list" of the target's file, where
#     KRBundle's mainBundle and kr::readEmbeddedPropertyList find it.
#
# Each file finds the platform libraries through a run path relative to itself ($ORIGIN), in
# the staging tree and after installation alike.
#
# Test samples of the layout set, in their own folder, KR_BUNDLE_LAYOUT_ROOT (a folder to lay
# out in instead of ${KR_STAGING_DIR}) and KR_BUNDLE_INSTALL_COMPONENT (an install component,
# left out of a plain `cmake --install`), so that no host of the real tree finds them. At configure time the helpers check that the
# property list is an object whose "kind" fits the helper and whose "executable" is <Name>;
# every other rule is checked by the bundle tests (tests/base/bundle) and, at run time, by
# KRBundle.

set(KR_PROPERTY_LIST_SECTION "kr_property_list" CACHE INTERNAL "ELF section that holds an embedded property list")

function(_kr_layout_root out_var)
  if(KR_BUNDLE_LAYOUT_ROOT)
    set(${out_var} "${KR_BUNDLE_LAYOUT_ROOT}" PARENT_SCOPE)
  else()
    set(${out_var} "${KR_STAGING_DIR}" PARENT_SCOPE)
  endif()
endfunction()

# install(), into KR_BUNDLE_INSTALL_COMPONENT when it is set.
function(_kr_install)
  if(KR_BUNDLE_INSTALL_COMPONENT)
    install(${ARGN} COMPONENT "${KR_BUNDLE_INSTALL_COMPONENT}" EXCLUDE_FROM_ALL)
  else()
    install(${ARGN})
  endif()
endfunction()

# Checks INFO against what the helper makes of it; stops with the reason otherwise.
function(_kr_check_property_list name info kind)
  if(NOT IS_ABSOLUTE "${info}")
    set(info "${CMAKE_CURRENT_SOURCE_DIR}/${info}")
  endif()
  if(NOT EXISTS "${info}")
    message(FATAL_ERROR "${name}: property list ${info} does not exist")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${info}")
  file(READ "${info}" text)
  string(JSON type ERROR_VARIABLE failure TYPE "${text}")
  if(failure OR NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "${name}: property list ${info} is not a JSON object ${failure}")
  endif()
  string(JSON listed_kind ERROR_VARIABLE failure GET "${text}" kind)
  if(failure OR NOT listed_kind STREQUAL "${kind}")
    message(FATAL_ERROR "${name}: property list ${info} must have \"kind\": \"${kind}\"")
  endif()
  if(NOT kind STREQUAL "service")
    string(JSON executable ERROR_VARIABLE failure GET "${text}" executable)
    if(failure OR NOT executable STREQUAL "${name}")
      message(FATAL_ERROR "${name}: property list ${info} must have \"executable\": \"${name}\"")
    endif()
  endif()
  set(_kr_info "${info}" PARENT_SCOPE)
endfunction()

# Copies INFO and the RESOURCES folder into <folder>, and installs them into <install_folder>.
function(_kr_lay_out_folder name folder install_folder info resources)
  configure_file("${info}" "${folder}/Info.json" COPYONLY)
  _kr_install(FILES "${info}" DESTINATION "${install_folder}" RENAME Info.json)
  if(resources)
    if(NOT IS_ABSOLUTE "${resources}")
      set(resources "${CMAKE_CURRENT_SOURCE_DIR}/${resources}")
    endif()
    if(NOT IS_DIRECTORY "${resources}")
      message(FATAL_ERROR "${name}: resources folder ${resources} does not exist")
    endif()
    file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS RELATIVE "${resources}" "${resources}/*")
    foreach(resource IN LISTS resource_files)
      configure_file("${resources}/${resource}" "${folder}/resources/${resource}" COPYONLY)
    endforeach()
    _kr_install(DIRECTORY "${resources}/" DESTINATION "${install_folder}/resources")
  endif()
endfunction()

# The run path from <folder> (relative to the staging root) to lib/.
function(_kr_run_path out_var folder)
  string(REGEX REPLACE "[^/]+" ".." up "${folder}")
  set(${out_var} "$ORIGIN/${up}/lib" PARENT_SCOPE)
endfunction()

function(_kr_set_run_path target folder)
  _kr_run_path(run_path "${folder}")
  set_target_properties(${target} PROPERTIES
                        BUILD_WITH_INSTALL_RPATH ON
                        INSTALL_RPATH "${run_path}")
endfunction()

function(_kr_add_bundle name kind folder)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "INFO;RESOURCES" "SOURCES;LINKS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "${name}: SOURCES are required")
  endif()
  if(NOT arg_INFO)
    message(FATAL_ERROR "${name}: INFO (the path of its Info.json) is required")
  endif()
  _kr_check_property_list(${name} "${arg_INFO}" ${kind})

  _kr_layout_root(root)
  add_library(${name} MODULE ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  set_target_properties(${name} PROPERTIES
                        PREFIX "" SUFFIX "" OUTPUT_NAME "${name}"
                        LIBRARY_OUTPUT_DIRECTORY "${root}/${folder}")
  _kr_set_run_path(${name} "${folder}")
  _kr_install(TARGETS ${name} LIBRARY DESTINATION "${folder}")
  _kr_lay_out_folder(${name} "${root}/${folder}" "${folder}" "${_kr_info}" "${arg_RESOURCES}")
endfunction()

function(kr_add_plugin_bundle name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HOST" "")
  if(NOT arg_HOST)
    message(FATAL_ERROR "${name}: HOST (the host that loads the plug-in) is required")
  endif()
  if(NOT arg_HOST MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "${name}: HOST '${arg_HOST}' may hold only letters, digits, '_' and '-'")
  endif()
  _kr_add_bundle(${name} plugin "plugins/${arg_HOST}/${name}.bundle" ${arg_UNPARSED_ARGUMENTS})
endfunction()

function(kr_add_accessibility_bundle name)
  _kr_add_bundle(${name} accessibility "accessibility/${name}.bundle" ${ARGN})
endfunction()

# The program's rights manifest (docs/rights-manifest.md) beside it, in the staging tree and
# once installed.
function(_kr_lay_out_rights rights root folder)
  get_filename_component(file_name "${rights}" NAME)
  configure_file("${rights}" "${root}/${folder}/${file_name}" COPYONLY)
  _kr_install(FILES "${rights}" DESTINATION "${folder}")
endfunction()

function(kr_add_extension_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "INFO;RESOURCES;RIGHTS" "SOURCES;LINKS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  if(NOT arg_SOURCES OR NOT arg_INFO)
    message(FATAL_ERROR "${name}: SOURCES and INFO (the path of its Info.json) are required")
  endif()
  _kr_check_property_list(${name} "${arg_INFO}" extension)
  set(folder "extensions/${name}.extension")
  _kr_layout_root(root)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  set_target_properties(${name} PROPERTIES
                        OUTPUT_NAME "${name}"
                        RUNTIME_OUTPUT_DIRECTORY "${root}/${folder}")
  _kr_set_run_path(${name} "${folder}")
  _kr_install(TARGETS ${name} RUNTIME DESTINATION "${folder}")
  _kr_lay_out_folder(${name} "${root}/${folder}" "${folder}" "${_kr_info}" "${arg_RESOURCES}")
  if(arg_RIGHTS)
    _kr_lay_out_rights("${arg_RIGHTS}" "${root}" "${folder}")
  endif()
endfunction()

function(kr_add_daemon_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "INFO;RIGHTS" "SOURCES;LINKS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "${name}: SOURCES are required")
  endif()
  _kr_layout_root(root)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  set_target_properties(${name} PROPERTIES
                        OUTPUT_NAME "${name}"
                        RUNTIME_OUTPUT_DIRECTORY "${root}/daemon")
  _kr_set_run_path(${name} daemon)
  _kr_install(TARGETS ${name} RUNTIME DESTINATION daemon)
  if(arg_INFO)
    kr_embed_property_list(TARGET ${name} INFO "${arg_INFO}")
  endif()
  if(arg_RIGHTS)
    _kr_lay_out_rights("${arg_RIGHTS}" "${root}" daemon)
  endif()
endfunction()

function(kr_embed_property_list)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;INFO" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_TARGET OR NOT arg_INFO)
    message(FATAL_ERROR "kr_embed_property_list: TARGET and INFO are required")
  endif()
  _kr_check_property_list(${arg_TARGET} "${arg_INFO}" service)
  # Written as bytes, so that no character of the list needs quoting in C++.
  file(READ "${_kr_info}" bytes HEX)
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${bytes}")
  set(section "${KR_PROPERTY_LIST_SECTION}")
  set(content [==[
// Generated by kr_embed_property_list() for @arg_TARGET@ from @_kr_info@.
// "used" keeps the bytes although no code refers to them; readers find them by section name.
__attribute__((used, section("@section@"))) static const unsigned char kEmbeddedPropertyList[] = {@bytes@};
]==])
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.property_list/EmbeddedPropertyList.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "${content}" @ONLY)
  target_sources(${arg_TARGET} PRIVATE "${source}")
endfunction()
