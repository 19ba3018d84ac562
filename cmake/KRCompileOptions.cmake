# The options every target of the tree builds with, held by one interface target,
# KRBuildOptions: warnings as errors, clang's lock-annotation checks, the sanitizer set chosen by
# KR_SANITIZE, and a link that leaves no symbol unresolved and binds every symbol at load. Every target made after this file is
# included links it (link_libraries below), so a target sees the options in its own link
# interface, and one that must differ says so with its own target_compile_options.
add_library(KRBuildOptions INTERFACE)
target_compile_options(KRBuildOptions INTERFACE -Wall -Wextra -Werror -Wno-unused-parameter)
# clang checks the lock annotations of support/ThreadSafety.h.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(KRBuildOptions INTERFACE -Wthread-safety)
endif()

if(KR_SANITIZE STREQUAL "address")
  target_compile_options(KRBuildOptions INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(KRBuildOptions INTERFACE -fsanitize=address,undefined)
elseif(KR_SANITIZE STREQUAL "thread")
  target_compile_options(KRBuildOptions INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(KRBuildOptions INTERFACE -fsanitize=thread)
elseif(NOT KR_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KR_SANITIZE must be empty, address or thread, not '${KR_SANITIZE}'")
endif()

# Libraries must not leave symbols to be resolved by whoever loads them.
target_link_options(KRBuildOptions INTERFACE "LINKER:--no-undefined")
# Full RELRO: every symbol is bound when the program or library is loaded, and the binding
# table is then made read-only, so that nothing can redirect a call through it later and no
# first call pays for a lookup.
target_link_options(KRBuildOptions INTERFACE "LINKER:-z,relro,-z,now")

link_libraries(KRBuildOptions)
