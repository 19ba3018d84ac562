# Exported-symbol checks: each deliverable exports exactly the symbols that its
# hosts look up, and nothing else leaks out of the hidden-by-default build.
#
#   kr_exported_class_symbols(<out-var> <ClassName>...)
#     Appends to <out-var> the two data symbols under which the object runtime
#     exports each class: KRClass_<ClassName> and KRMetaclass_<ClassName>.
#
#   kr_check_exported_symbols(TARGET <target> EXPECTED <symbol>...)
#     Adds the test <target>.exported_symbols, which lists the defined dynamic
#     symbols of the built file of <target> (shared library, module or
#     program), drops the ones that the toolchain adds on its own (the list is
#     in KRCheckExportedSymbols.cmake), and fails unless what remains is
#     exactly the EXPECTED set, naming every missing and every unexpected
#     symbol. An empty EXPECTED means the file must export nothing.
#
# Example:
#   kr_exported_class_symbols(lens_tile_symbols ZPHLensTile)
#   kr_check_exported_symbols(TARGET LensTile EXPECTED ${lens_tile_symbols})

set(KR_CHECK_EXPORTED_SYMBOLS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KRCheckExportedSymbols.cmake"
    CACHE INTERNAL "Script that compares the dynamic symbols of a file with an expected list")

# The toolchain's own readelf when CMake found one, so that a clang build reads
# its files with the matching tool.
if(CMAKE_READELF)
  set(KR_READELF "${CMAKE_READELF}" CACHE FILEPATH "readelf, used to list dynamic symbols and relocations")
else()
  find_program(KR_READELF NAMES readelf DOC "readelf, used to list dynamic symbols and relocations")
endif()

function(kr_exported_class_symbols out_var)
  set(symbols ${${out_var}})
  foreach(class_name IN LISTS ARGN)
    list(APPEND symbols "KRClass_${class_name}" "KRMetaclass_${class_name}")
  endforeach()
  set(${out_var} "${symbols}" PARENT_SCOPE)
endfunction()

function(kr_check_exported_symbols)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET" "EXPECTED")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kr_check_exported_symbols: unknown arguments '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  if(NOT arg_TARGET)
    message(FATAL_ERROR "kr_check_exported_symbols: TARGET is required")
  endif()
  if(NOT TARGET ${arg_TARGET})
    message(FATAL_ERROR "kr_check_exported_symbols: '${arg_TARGET}' is not a target")
  endif()
  get_target_property(type ${arg_TARGET} TYPE)
  if(NOT type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
    message(FATAL_ERROR "kr_check_exported_symbols: '${arg_TARGET}' is a ${type}; "
                        "only shared libraries, modules and programs have dynamic symbols")
  endif()
  if(NOT KR_READELF)
    message(FATAL_ERROR "kr_check_exported_symbols: readelf was not found; install binutils")
  endif()

  # One symbol a line, so that any symbol name survives the trip to the test.
  list(REMOVE_DUPLICATES arg_EXPECTED)
  list(SORT arg_EXPECTED)
  list(JOIN arg_EXPECTED "\n" expected_text)
  set(expected_file "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.exported_symbols.expected")
  file(WRITE "${expected_file}" "${expected_text}\n")

  set(test_name "${arg_TARGET}.exported_symbols")
  add_test(NAME ${test_name}
           COMMAND ${CMAKE_COMMAND}
                   "-DKR_FILE=$<TARGET_FILE:${arg_TARGET}>"
                   "-DKR_EXPECTED_FILE=${expected_file}"
                   "-DKR_READELF=${KR_READELF}"
                   -P "${KR_CHECK_EXPORTED_SYMBOLS_SCRIPT}")
  set_tests_properties(${test_name} PROPERTIES
                       LABELS "exported-symbols"
                       SKIP_REGULAR_EXPRESSION "exported-symbol check skipped:")
endfunction()
