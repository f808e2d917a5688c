// The smallest WebAssembly module with a simd128 instruction, which an
// engine validates exactly when it runs simd128: one function of type
// () -> v128 whose body (no locals) is i32.const 0, i8x16.splat, end. The
// loaders test it with WebAssembly.validate to choose the engine's build.
export const simdProbe = [
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // "\0asm", version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // type section: () -> v128
  0x03, 0x02, 0x01, 0x00, // function section: one function, of type 0
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b, // code section
];

// A JavaScript expression: "simd128" where the engine runs simd128, else
// "portable".
export const buildChoice = `(function () {
  try {
    return WebAssembly.validate(new Uint8Array(${JSON.stringify(simdProbe)})) ? "simd128" : "portable";
  } catch (e) {
    return "portable";
  }
})()`;
