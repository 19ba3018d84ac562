# Installs the build into a fresh prefix and runs the installed tools there, as a user would
# after `cmake --install build/default --prefix <dir>`: each must find the installed tree, not
# the build's staging tree.
#
#   cmake -DKR_BUILD_DIR=<build> -DKR_PREFIX=<scratch prefix> -P installed_tree_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS KR_BUILD_DIR KR_PREFIX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "installed_tree_test.cmake needs -D${variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${KR_PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${KR_BUILD_DIR}" --prefix "${KR_PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

# Runs an installed tool; it must exit 0 and print what `expected` says on standard output.
function(expect_installed_run expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status EQUAL 0 OR NOT out MATCHES "${expected}")
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "installed ${command} (status ${status}) did not print \"${expected}\":\n${out}${err}")
  endif()
endfunction()

set(bin "${KR_PREFIX}/bin")
expect_installed_run("every component is loaded from ${KR_PREFIX} .*Tour complete: [0-9]+ sections, 0 failures"
                     "${bin}/kr-tour")
expect_installed_run("bundle ${KR_PREFIX}/accessibility/VoicePrefs.bundle loaded"
                     "${bin}/kr-accessibility-host" --module "${KR_PREFIX}/lib/libVoicePreferences.so"
                     --module "${KR_PREFIX}/lib/libCapturio.so" --module "${KR_PREFIX}/lib/libMarquelle.so")
expect_installed_run("Loaded ${KR_PREFIX}/plugins/voice-assistant/.*URL requested: passwords://list"
                     "${bin}/kr-voice-host" --name Mail)
expect_installed_run("^com.quorvane.horoland\n$" "${bin}/kr-info" "${KR_PREFIX}/daemon/horoland" identifier)
message("the installed tools found the tree at ${KR_PREFIX}")
