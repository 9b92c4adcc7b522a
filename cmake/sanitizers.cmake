# Sanitizer builds live in their own build folders (scripts/sanitize.sh, scripts/fuzz.sh).
# Division by zero is a model event read from the IEEE flags, so the float-divide-by-zero
# check stays off; neither compiler's "undefined" group includes it.
if(FEX_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FEX_BUILD_FUZZ needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  if(FEX_SANITIZE STREQUAL "")
    set(FEX_SANITIZE address CACHE STRING "" FORCE)
  elseif(NOT FEX_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "FEX_BUILD_FUZZ goes with FEX_SANITIZE=address only")
  endif()
  # Coverage for the libraries; the fuzzer's own main is linked into the fuzz targets only.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(FEX_SANITIZE STREQUAL "address")
  set(FEX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(FEX_SANITIZE STREQUAL "thread")
  set(FEX_SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT FEX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "FEX_SANITIZE must be empty, address or thread, not '${FEX_SANITIZE}'")
endif()
if(FEX_SANITIZER_FLAGS)
  add_compile_options(${FEX_SANITIZER_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${FEX_SANITIZER_FLAGS})
endif()
