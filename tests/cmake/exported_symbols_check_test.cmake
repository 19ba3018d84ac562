# Runs the exported-symbol check on the sample library against a table of
# expected lists, and checks its verdict and the differences that it names.
#
#   cmake -DKR_FILE=<sample library> -DKR_READELF=<readelf> -DKR_CHECK_SCRIPT=<check>
#         -DKR_WORK_DIR=<folder for the lists> -P exported_symbols_check_test.cmake
cmake_minimum_required(VERSION 3.25)

set(sample_exports
  KRSampleLibraryAnswer KRClass_KRSampleGreeter KRMetaclass_KRSampleGreeter
  com_example_SampleLibraryVersionString com_example_SampleLibraryVersionNumber)
set(failures "")

# Names listed under a heading of the check's report, up to the next heading.
function(names_under heading report out_var)
  string(REPLACE "\n" ";" lines "${report}")
  set(inside FALSE)
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^ *(missing|unexpected) \\(")
      if(CMAKE_MATCH_1 STREQUAL heading)
        set(inside TRUE)
      else()
        set(inside FALSE)
      endif()
    elseif(inside AND line MATCHES "^ +([A-Za-z_][A-Za-z0-9_]*)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    else()
      set(inside FALSE)
    endif()
  endforeach()
  list(SORT names)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

function(check_case name)
  cmake_parse_arguments(PARSE_ARGV 1 case "" "" "EXPECTED;MISSING;UNEXPECTED")
  set(list_file "${KR_WORK_DIR}/${name}.expected")
  list(JOIN case_EXPECTED "\n" text)
  file(WRITE "${list_file}" "${text}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DKR_FILE=${KR_FILE}" "-DKR_EXPECTED_FILE=${list_file}"
                          "-DKR_READELF=${KR_READELF}" -P "${KR_CHECK_SCRIPT}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
  set(problems "")
  if(case_MISSING OR case_UNEXPECTED)
    if(result EQUAL 0)
      string(APPEND problems "    the check passed, but should have failed\n")
    endif()
  elseif(NOT result EQUAL 0)
    string(APPEND problems "    the check failed, but should have passed\n")
  endif()
  foreach(heading IN ITEMS missing unexpected)
    string(TOUPPER "${heading}" key)
    set(wanted ${case_${key}})
    list(SORT wanted)
    names_under(${heading} "${report}" named)
    if(NOT "${named}" STREQUAL "${wanted}")
      string(APPEND problems "    ${heading}: named '${named}', should name '${wanted}'\n")
    endif()
  endforeach()
  if(problems)
    set(failures "${failures}  case '${name}':\n${problems}  report:\n${report}\n" PARENT_SCOPE)
  endif()
endfunction()

check_case(exact_list EXPECTED ${sample_exports})
check_case(list_names_a_symbol_the_file_lacks
           EXPECTED ${sample_exports} KRSampleNotExported
           MISSING KRSampleNotExported)
check_case(list_forgets_a_symbol
           EXPECTED KRClass_KRSampleGreeter KRMetaclass_KRSampleGreeter
                    com_example_SampleLibraryVersionString com_example_SampleLibraryVersionNumber
           UNEXPECTED KRSampleLibraryAnswer)
check_case(list_both_lacks_and_adds
           EXPECTED KRSampleLibraryAnswer KRSampleNotExported
                    com_example_SampleLibraryVersionString com_example_SampleLibraryVersionNumber
           MISSING KRSampleNotExported
           UNEXPECTED KRClass_KRSampleGreeter KRMetaclass_KRSampleGreeter)
check_case(empty_list EXPECTED UNEXPECTED ${sample_exports})

if(failures)
  message(FATAL_ERROR "The exported-symbol check gave wrong verdicts:\n${failures}")
endif()
