// The WebAssembly module (zyr_ah.wasm, the calculator page's): the library
// with its software x87 unit and the application layer's C interface
// (app/zyr_app.h), loaded once, in Node.js from the file beside this one and
// in a browser by its URL.  Everything here speaks the C interface: memory,
// text in and out, the struct layouts.

// The C interface's layout (app/zyr_app.h): int32 and double, little-endian.
export const C = {
  VALUES: 12, OPTIONS: 24, VERDICT: 16 + 16 * 56, FINDING: 56, FINDINGS_AT: 16,
  STATE_COLUMNS: [0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18],
  P: 7, ALTITUDE: 19, NONE: 12, OK: -1,
};

// The WASI functions the module imports: its C library may write to
// standard error (an abort's message), seek or close it; nothing else.
function wasi(memory) {
  return {
    fd_write(fd, iovs, count, written) {
      const view = new DataView(memory().buffer);
      let text = '', total = 0;
      for (let i = 0; i < count; i++) {
        const at = view.getUint32(iovs + 8 * i, true), size = view.getUint32(iovs + 8 * i + 4, true);
        text += new TextDecoder().decode(new Uint8Array(memory().buffer, at, size));
        total += size;
      }
      view.setUint32(written, total, true);
      console.warn(`zyr-ah (fd ${fd}): ${text}`);
      return 0;
    },
    fd_seek() { return 70; },  // ESPIPE: standard error is no file
    fd_close() { return 0; },
  };
}

async function bytes(url) {
  if (url.protocol === 'file:' && typeof process === 'object' && process.versions?.node) {
    const { readFile } = await import('node:fs/promises');
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`zyr-ah: cannot load ${url}: ${response.status} ${response.statusText}`);
  return response.arrayBuffer();
}

export class Module {
  // The compiled module, once per thread: a worker thread is given the one
  // its parent compiled (api.js) and only instantiates it.
  static compiled = null;

  // The module at url (default: zyr_ah.wasm beside this file).
  static async load(url = new URL('./zyr_ah.wasm', import.meta.url)) {
    let exports = null;
    Module.compiled ??= await WebAssembly.compile(await bytes(url));
    const instance = await WebAssembly.instantiate(Module.compiled, {
      wasi_snapshot_preview1: wasi(() => exports.memory),
    });
    exports = instance.exports;
    exports._initialize();
    return new Module(exports);
  }

  constructor(exports) {
    this.w = exports;
    this.encoder = new TextEncoder();
    this.decoder = new TextDecoder();
    this.size = 256;
    this.text_at = exports.malloc(this.size);
    this.options = exports.malloc(C.OPTIONS);
    this.values = exports.malloc(8 * C.VALUES);
    this.verdict = exports.malloc(C.VERDICT);
    this.views();
  }

  // Views of the module's memory, made again when it has grown.
  views() {
    const buffer = this.w.memory.buffer;
    if (this.buffer !== buffer) {
      this.buffer = buffer;
      this.i32 = new Int32Array(buffer);
      this.f64 = new Float64Array(buffer);
    }
  }

  // A text the module writes: f(...args, text, size) gives its whole
  // length, and is called again with room for it.
  text(f, ...args) {
    let n = f(...args, this.text_at, this.size);
    if (n >= this.size) {
      this.w.free(this.text_at);
      this.size = n + 1;
      this.text_at = this.w.malloc(this.size);
      n = f(...args, this.text_at, this.size);
    }
    return this.decoder.decode(new Uint8Array(this.w.memory.buffer, this.text_at, n));
  }

  // f(...args, pointer, length) with a text in the module's memory.
  withText(f, text, ...args) {
    const bytes = this.encoder.encode(text);
    const at = this.w.malloc(bytes.length || 1);
    try {
      new Uint8Array(this.w.memory.buffer, at, bytes.length).set(bytes);
      return f(...args, at, bytes.length);
    } finally {
      this.w.free(at);
    }
  }

  // The options struct: units of inputs and values, policy, altitude, more.
  setOptions(units, policy, altitude, more) {
    this.views();
    const o = this.options >> 2;
    this.i32[o] = units, this.i32[o + 1] = units, this.i32[o + 2] = policy;
    this.i32[o + 3] = altitude ? 1 : 0, this.i32[o + 4] = more ? 1 : 0, this.i32[o + 5] = 0;
  }

  // The software unit's control word for the calls in f (0 keeps it).
  under(cw, f) {
    if (!cw) return f();
    const before = this.w.zyr_ah_get_control_word();
    this.w.zyr_ah_set_control_word(cw);
    try {
      return f();
    } finally {
      this.w.zyr_ah_set_control_word(before);
    }
  }

  // The catalog as the module has it: pairs and functions with their
  // inputs' and results' symbols, names and units (SI and I-P).
  catalog() {
    const w = this.w;
    const quantity = (q) => ({
      id: q, sym: this.text(w.zyr_app_quantity_symbol, q), name: this.text(w.zyr_app_quantity_name, q),
      si: this.text(w.zyr_app_quantity_unit, q, 0), ip: this.text(w.zyr_app_quantity_unit, q, 1),
    });
    const pairs = [], functions = [];
    for (let i = 0; i < w.zyr_app_pairs(); i++) {
      const ordinal = w.zyr_app_pair(i);
      pairs.push({ name: this.text(w.zyr_app_pair_name, ordinal), ordinal,
        in: [0, 1].map((k) => quantity(w.zyr_app_pair_input(ordinal, k))) });
    }
    for (let i = 0; i < w.zyr_app_functions(); i++) {
      const ordinal = w.zyr_app_function(i);
      const inputs = [0, 1].map((k) => w.zyr_app_function_input(ordinal, k)).filter((q) => q !== C.NONE);
      functions.push({ name: this.text(w.zyr_app_function_name, ordinal), ordinal, in: inputs.map(quantity),
        out: quantity(w.zyr_app_function_output(ordinal)) });
    }
    return { pairs, functions, columns: C.STATE_COLUMNS.map(quantity) };
  }
}
