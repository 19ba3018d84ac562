# Warnings as errors everywhere, and the sanitizer set chosen by KR_SANITIZE.
add_compile_options(-Wall -Wextra -Werror -Wno-unused-parameter)
# clang checks the lock annotations of runtime/ThreadSafety.h.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-Wthread-safety)
endif()

if(KR_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(KR_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT KR_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KR_SANITIZE must be empty, address or thread, not '${KR_SANITIZE}'")
endif()

# Libraries must not leave symbols to be resolved by whoever loads them.
add_link_options("LINKER:--no-undefined")
