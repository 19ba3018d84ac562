# Installs the build into a fresh prefix, with the bundle fixtures, and checks that the prefix
# holds every file of the staging tree at the same place, and that installed programs run.
#
#   cmake -DKR_BUILD_DIR=<build> -DKR_STAGING_DIR=<staging> -DKR_FIXTURE_LAYOUT=<fixture layout>
#         -DKR_PREFIX=<scratch prefix> -P install_layout_test.cmake

cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS KR_BUILD_DIR KR_STAGING_DIR KR_FIXTURE_LAYOUT KR_PREFIX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "install_layout_test.cmake needs -D${variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${KR_PREFIX}")
foreach(component IN ITEMS "" bundle-fixtures)
  set(component_arguments)
  if(component)
    set(component_arguments --component ${component})
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${KR_BUILD_DIR}" --prefix "${KR_PREFIX}" ${component_arguments}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install ${component_arguments} failed: ${errors}")
  endif()
endforeach()

set(missing)
file(GLOB_RECURSE staged RELATIVE "${KR_STAGING_DIR}" LIST_DIRECTORIES false "${KR_STAGING_DIR}/*")
foreach(file IN LISTS staged)
  if(NOT EXISTS "${KR_PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
# The fixtures that the layout helpers made (the fault bundles are written by hand, not installed).
foreach(file IN ITEMS
        plugins/fixtures/BundleFixtureGood.bundle/BundleFixtureGood
        plugins/fixtures/BundleFixtureGood.bundle/Info.json
        plugins/fixtures/BundleFixtureGood.bundle/resources/en/Localizable.json
        plugins/fixtures/BundleFixtureGood.bundle/resources/de/Localizable.json
        extensions/BundleFixtureExtension.extension/BundleFixtureExtension
        extensions/BundleFixtureExtension.extension/Info.json
        daemon/BundleFixtureDaemon)
  if(NOT EXISTS "${KR_FIXTURE_LAYOUT}/${file}")
    list(APPEND missing "(not built) ${file}")
  elseif(NOT EXISTS "${KR_PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "the install prefix ${KR_PREFIX} lacks files that the build lays out:\n  ${text}")
endif()

# Installed programs find the platform through their own run paths, not the build folder's.
foreach(program IN ITEMS extensions/BundleFixtureExtension.extension/BundleFixtureExtension daemon/BundleFixtureDaemon)
  execute_process(COMMAND "${KR_PREFIX}/${program}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "loaded=1 bundleForClass=same classNamed=found")
    message(FATAL_ERROR "installed ${program} did not run as laid out (status ${result}): ${output}${errors}")
  endif()
endforeach()
list(LENGTH staged staged_count)
message("the install prefix holds all ${staged_count} staged files, and the installed programs run")
