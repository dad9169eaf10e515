// zyr-ah: moist-air (psychrometric) properties from the zyr_ah library,
// compiled to WebAssembly with its software x87 unit: the bits of the
// library's DLL and of the zyr-ah tool, in Node.js and in browsers.
// catalog.js, the calculators and property functions, is made by the build
// from the module's own catalog.
export * from './catalog.js';
export { KINDS, ROUNDING, catalog, format, standardPressure } from './api.js';
