# Highway and threads for the field kernels. The native build takes Debian's
# library (the instruction set chosen at run time). The WebAssembly build compiles
# the same kernels from Debian's headers alone for Highway's EMU128 target: its
# WASM target (Highway 1.0.3) has no double-precision vectors, which the kernels
# are made of. EMU128 is 128-bit vectors as plain loops, which the compiler turns
# into WebAssembly SIMD (-msimd128). src/web/hwyruntime.cpp stands in for the few
# library functions the headers call, and there are no threads (a page served as
# plain files cannot have them).
if(TARGET hwy::hwy)
  return()
endif()
if(EMSCRIPTEN)
  # Only the headers' folder: /usr/include itself would put the system's C library
  # before emscripten's.
  set(hwy_headers ${CMAKE_BINARY_DIR}/hwy-headers)
  file(MAKE_DIRECTORY ${hwy_headers})
  if(NOT EXISTS ${hwy_headers}/hwy)
    file(CREATE_LINK /usr/include/hwy ${hwy_headers}/hwy SYMBOLIC)
  endif()
  add_library(hwy::hwy INTERFACE IMPORTED GLOBAL)
  target_include_directories(hwy::hwy SYSTEM INTERFACE ${hwy_headers})
  target_compile_definitions(hwy::hwy INTERFACE HWY_COMPILE_ONLY_EMU128=1)
  target_compile_options(hwy::hwy INTERFACE -msimd128)
  add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
  target_compile_definitions(Threads::Threads INTERFACE ZORVANE_NO_THREADS=1)
else()
  find_package(hwy REQUIRED)
  find_package(Threads REQUIRED)
endif()
