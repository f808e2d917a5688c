# WebAssembly build with the system's Emscripten (Debian's emscripten, or any
# emcc on the PATH): this file finds emcc's own toolchain description and
# hands over to it, then mends what the old release (3.1.6) needs. The
# programs it makes run under Node.
find_program(KOLVAT_EM_CONFIG em-config)
if(NOT KOLVAT_EM_CONFIG)
  message(FATAL_ERROR "emcc and em-config not found (Debian: apt-get install emscripten)")
endif()
execute_process(COMMAND ${KOLVAT_EM_CONFIG} EMSCRIPTEN_ROOT
  OUTPUT_VARIABLE _kolvat_emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _kolvat_em_config_status)
set(_kolvat_emscripten_toolchain
  "${_kolvat_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT _kolvat_em_config_status EQUAL 0 OR NOT EXISTS "${_kolvat_emscripten_toolchain}")
  message(FATAL_ERROR "Emscripten's toolchain file not found under '${_kolvat_emscripten_root}'")
endif()
include("${_kolvat_emscripten_toolchain}")

# What this Emscripten's libc++ lacks of C++20 (std::bit_cast, to_chars and
# from_chars for double) comes from one header, included before every
# source file. (The toolchain file is read more than once.)
set(_kolvat_libcxx_compat "-include ${CMAKE_CURRENT_LIST_DIR}/emscripten_libcxx_compat.hpp")
if(NOT CMAKE_CXX_FLAGS_INIT MATCHES "emscripten_libcxx_compat")
  string(APPEND CMAKE_CXX_FLAGS_INIT " ${_kolvat_libcxx_compat}")
endif()

# emcc's linker runs Node scripts that need the acorn parser. Debian's
# package puts it in /usr/share/nodejs, which Debian's node searches and a
# node from elsewhere (nodesource, nvm) does not: the link is then run with
# that folder on NODE_PATH.
execute_process(COMMAND ${KOLVAT_EM_CONFIG} NODE_JS
  OUTPUT_VARIABLE _kolvat_emscripten_node OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${_kolvat_emscripten_node}" -e "require('acorn')"
  RESULT_VARIABLE _kolvat_acorn_missing OUTPUT_QUIET ERROR_QUIET)
if(_kolvat_acorn_missing AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()
