# Compares the defined dynamic symbols of one built file with an expected list.
# Run by the tests that kr_check_exported_symbols() adds:
#
#   cmake -DKR_FILE=<file> -DKR_EXPECTED_FILE=<one symbol a line>
#         -DKR_READELF=<readelf> -P KRCheckExportedSymbols.cmake
#
# Fails, naming the missing and the unexpected symbols, unless the file exports
# exactly the expected ones once the toolchain's own symbols are set aside.

cmake_minimum_required(VERSION 3.25)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  message(FATAL_ERROR "KRCheckExportedSymbols.cmake is a script: run it with cmake -P")
endif()
foreach(variable IN ITEMS KR_FILE KR_EXPECTED_FILE KR_READELF)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "KRCheckExportedSymbols.cmake needs -D${variable}=...")
  endif()
endforeach()
if(NOT EXISTS "${KR_FILE}")
  message(FATAL_ERROR "${KR_FILE}: no such file; build it first")
endif()

# Symbols that the toolchain puts into a file whatever its sources say. They are
# set aside before the comparison, so that an expected list names only what the
# file's own code exports.
set(toolchain_symbol_patterns
  # Start-up code and layout marks that the C runtime and the linker define.
  "^_init$" "^_fini$" "^_start$" "^_edata$" "^_end$" "^__end__$" "^__bss_start$"
  "^_IO_stdin_used$" "^__data_start$" "^data_start$" "^__dso_handle$" "^__TMC_END__$"
  "^__libc_csu_init$" "^__libc_csu_fini$" "^_DYNAMIC$" "^_GLOBAL_OFFSET_TABLE_$"
  # Bounds that the linker defines for a section whose name is a C identifier.
  "^__start_" "^__stop_"
  # Sanitizer runtimes: their entry points and callbacks, and the records that
  # instrumented code emits for each global (ODR indicators, registration marks).
  "^__asan_" "^___asan_" "^__odr_asan[._]" "^__ubsan_" "^__tsan_" "^__lsan_"
  "^__msan_" "^__hwasan_" "^__sanitizer_" "^__sancov_" "^___?interceptor_"
)
# Also set aside: data objects of another library that the linker copied into a
# program (copy relocations). The program defines them, but they belong to the
# library; readelf's relocation list names them.

execute_process(COMMAND "${KR_READELF}" --wide --dyn-syms --relocs "${KR_FILE}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${KR_READELF} could not read ${KR_FILE}: ${errors}")
endif()

# No symbol name holds brackets or semicolons; keep readelf's decorations from
# being read as list syntax.
string(REGEX REPLACE "[][;]" " " listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(defined)
set(copied)
foreach(line IN LISTS lines)
  if(line MATCHES "R_[A-Z0-9_]+_COPY +[0-9a-f]+ +([^ @]+)")
    list(APPEND copied "${CMAKE_MATCH_1}")
    continue()
  endif()
  # Num: Value Size Type Bind Vis [other] Ndx Name [(version index)]
  if(NOT line MATCHES "^ *[0-9]+: +[0-9a-f]+ ")
    continue()
  endif()
  string(STRIP "${line}" line)
  string(REGEX REPLACE " +" ";" fields "${line}")
  list(GET fields -1 last)
  if(last MATCHES "^\\([0-9]+\\)$")
    list(POP_BACK fields)
  endif()
  list(LENGTH fields field_count)
  if(field_count LESS 8)
    continue() # the null entry: no name
  endif()
  list(GET fields 4 binding)
  list(GET fields -2 section_index)
  list(GET fields -1 name)
  if(binding STREQUAL "LOCAL" OR section_index STREQUAL "UND")
    continue()
  endif()
  string(REGEX REPLACE "@.*" "" name "${name}")
  list(APPEND defined "${name}")
endforeach()
list(REMOVE_DUPLICATES defined)

# A sanitizer runtime linked into the file itself (clang's default for programs)
# exports its interceptors under the names of the functions that they replace,
# so the file's own exports cannot be told apart.
foreach(name IN LISTS defined)
  if(name MATCHES "^__(asan|tsan|msan|hwasan)_init$")
    message("exported-symbol check skipped: ${KR_FILE} carries its own sanitizer "
            "runtime, whose interceptors are exported; link the runtime as a shared library")
    return()
  endif()
endforeach()

set(exported)
foreach(name IN LISTS defined)
  if(name IN_LIST copied)
    continue()
  endif()
  set(from_toolchain FALSE)
  foreach(pattern IN LISTS toolchain_symbol_patterns)
    if(name MATCHES "${pattern}")
      set(from_toolchain TRUE)
      break()
    endif()
  endforeach()
  if(NOT from_toolchain)
    list(APPEND exported "${name}")
  endif()
endforeach()

file(STRINGS "${KR_EXPECTED_FILE}" expected)
list(FILTER expected EXCLUDE REGEX "^$")

set(missing ${expected})
if(exported)
  list(REMOVE_ITEM missing ${exported})
endif()
set(unexpected ${exported})
if(expected)
  list(REMOVE_ITEM unexpected ${expected})
endif()
list(SORT missing)
list(SORT unexpected)

if(missing OR unexpected)
  set(report "${KR_FILE} does not export exactly the expected symbols.\n")
  if(missing)
    list(JOIN missing "\n    " text)
    string(APPEND report "  missing (expected, not exported):\n    ${text}\n")
  endif()
  if(unexpected)
    list(JOIN unexpected "\n    " text)
    string(APPEND report "  unexpected (exported, not expected):\n    ${text}\n")
  endif()
  message(FATAL_ERROR "${report}")
endif()
list(LENGTH exported exported_count)
message("${KR_FILE} exports exactly the expected symbols (${exported_count}).")
