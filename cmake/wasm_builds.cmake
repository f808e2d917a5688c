# The WebAssembly build makes each engine twice, with simd128 vectors (this
# build tree) and portable (a second tree, build/wasm/portable, configured
# with KOLVAT_WASM_SIMD=OFF), and joins the two into one script each:
# kolvat.js and src/web/kolvat-engine.js, which choose the build when they
# load (web/tools/make-loaders.mjs). KOLVAT_JS and KOLVAT_ENGINE_JS name the
# joined scripts, which the tests use; the page takes the builds' engines
# apart (KOLVAT_ENGINE_BUILDS), so that a browser loads one.
if(KOLVAT_WASM_SIMD)
  set(_kolvat_wasm_build simd128)
else()
  set(_kolvat_wasm_build portable)
endif()
set_target_properties(kolvat PROPERTIES OUTPUT_NAME kolvat-${_kolvat_wasm_build})

# The second tree builds its two engines and nothing else.
option(KOLVAT_WASM_PORTABLE_PART "Internal: the portable engines of a simd128 WebAssembly build" OFF)
if(KOLVAT_WASM_PORTABLE_PART)
  return()
endif()

set(_kolvat_loaders ${PROJECT_SOURCE_DIR}/web/tools/make-loaders.mjs)
set(KOLVAT_JS ${CMAKE_BINARY_DIR}/kolvat.js)
set(KOLVAT_ENGINE_JS ${CMAKE_BINARY_DIR}/src/web/kolvat-engine.js)
if(KOLVAT_WASM_SIMD)
  include(ExternalProject)
  set(_kolvat_portable_dir ${CMAKE_BINARY_DIR}/portable)
  set(_kolvat_portable_js ${_kolvat_portable_dir}/kolvat-portable.js)
  set(_kolvat_portable_engine ${_kolvat_portable_dir}/src/web/kolvat-engine-portable.js)
  ExternalProject_Add(kolvat_portable_engines
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${_kolvat_portable_dir}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DKOLVAT_BUILD_TESTS=OFF -DKOLVAT_WASM_SIMD=OFF -DKOLVAT_WASM_PORTABLE_PART=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${_kolvat_portable_dir} --target kolvat kolvat_engine
    BUILD_BYPRODUCTS ${_kolvat_portable_js} ${_kolvat_portable_engine}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  set(_kolvat_simd_js $<TARGET_FILE:kolvat>)
  set(_kolvat_simd_engine $<TARGET_FILE:kolvat_engine>)
  set(_kolvat_portable_target kolvat_portable_engines)
else()
  set(_kolvat_portable_js $<TARGET_FILE:kolvat>)
  set(_kolvat_portable_engine $<TARGET_FILE:kolvat_engine>)
  set(_kolvat_simd_js "")
  set(_kolvat_simd_engine "")
  set(_kolvat_portable_target "")
endif()
set(KOLVAT_PORTABLE_JS ${_kolvat_portable_js})
set(KOLVAT_PORTABLE_ENGINE_JS ${_kolvat_portable_engine})
# Each build's engine by name, for the page, which loads one of them.
set(KOLVAT_ENGINE_BUILDS "portable=${_kolvat_portable_engine}")
if(KOLVAT_WASM_SIMD)
  string(APPEND KOLVAT_ENGINE_BUILDS ",simd128=${_kolvat_simd_engine}")
endif()
# Each joined script: its kind for make-loaders.mjs, its builds, and the
# target of the simd128 build.
foreach(joined IN ITEMS "cli;KOLVAT_JS;_kolvat_portable_js;_kolvat_simd_js;kolvat"
                        "engine;KOLVAT_ENGINE_JS;_kolvat_portable_engine;_kolvat_simd_engine;kolvat_engine")
  list(GET joined 0 kind)
  list(GET joined 1 out)
  list(GET joined 2 portable)
  list(GET joined 3 simd)
  list(GET joined 4 target)
  add_custom_command(
    OUTPUT ${${out}}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${_kolvat_loaders} ${kind} ${${out}}
            ${${portable}} ${${simd}}
    DEPENDS ${_kolvat_loaders} ${PROJECT_SOURCE_DIR}/web/tools/simd-probe.mjs ${target}
            ${_kolvat_portable_target} ${${portable}}
    COMMENT "Joining the engine's builds into ${${out}}"
    VERBATIM)
endforeach()
add_custom_target(kolvat_js ALL DEPENDS ${KOLVAT_JS})
add_custom_target(kolvat_engine_js ALL DEPENDS ${KOLVAT_ENGINE_JS})
