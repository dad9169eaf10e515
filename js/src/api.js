// The package's API over the module: a function per calculator and per
// property function (catalog.js, made by the build from the module's own
// catalog), their arguments read and refused here, the states and verdicts
// read back from the module.  Nothing here computes a property or decides a
// verdict: the application layer in the module does, as for the tool.
import { C, Module } from './module.js';

const lib = await Module.load();
const w = lib.w;
const CATALOG = lib.catalog();
const COLUMNS = CATALOG.columns.map((q) => q.sym);  // ts ... h, then p pv mu rho dv

/** The kinds of verdict, worst last but "unchecked" (check: false). */
export const KINDS = Object.freeze(['ok', 'suspicious', 'ambiguous', 'out-of-range', 'impossible', 'unchecked']);
export const ROUNDING = Object.freeze(['nearest', 'down', 'up', 'zero']);
const UNITS = { SI: 0, IP: 1 }, GRAINS = 2, INHG = 4;
const POLICY = { checked: 0, strict: 1, raw: 2 };
const OPTIONS = ['units', 'grains', 'inhg', 'check', 'strict', 'more', 'precision', 'rounding', 'workers'];
// States to a call into the module in the array form: bounds the module's
// memory (about 100 bytes a state) whatever the length of the arrays.
const CHUNK = 1 << 16;

// ---- Arguments -------------------------------------------------------------

function what(v) {
  if (v === null || v === undefined) return String(v);
  if (Array.isArray(v)) return 'an Array (give a Float64Array: Float64Array.from(array))';
  if (ArrayBuffer.isView(v)) return `a ${v.constructor.name} (give a Float64Array)`;
  if (typeof v === 'string') return `the string ${JSON.stringify(v.length > 40 ? `${v.slice(0, 40)}…` : v)}`;
  return typeof v === 'object' ? `an object (${v.constructor?.name ?? 'Object'})` : `${typeof v} ${String(v)}`;
}

function flag(name, key, v) {
  if (v === undefined) return false;
  if (typeof v !== 'boolean') throw new TypeError(`${name}: ${key} must be true or false, not ${what(v)}`);
  return v;
}

// The call's settings from its options: units flags, policy, --more, and the
// control word (0: the module's own, 64 bits, to nearest).
function settings(name, args, known, usage) {
  if (args === null || typeof args !== 'object' || Array.isArray(args) || ArrayBuffer.isView(args))
    throw new TypeError(`${name}: give its inputs by name, as ${usage}, not ${what(args)}`);
  for (const key of Object.keys(args))
    if (!known.has(key)) throw new TypeError(`${name}: no input or option ${JSON.stringify(key)}; it takes ${[...known].join(', ')}`);
  const units = args.units ?? 'SI';
  if (!(units in UNITS) || typeof units !== 'string') throw new TypeError(`${name}: units must be "SI" or "IP", not ${what(units)}`);
  const grains = flag(name, 'grains', args.grains), inhg = flag(name, 'inhg', args.inhg);
  if ((grains || inhg) && units !== 'IP') throw new TypeError(`${name}: grains and inhg go with units: "IP"`);
  const check = args.check === undefined ? true : flag(name, 'check', args.check);
  const strict = flag(name, 'strict', args.strict);
  if (strict && !check) throw new TypeError(`${name}: strict checks: it does not go with check: false`);
  const { precision, rounding } = args;
  if (precision !== undefined && precision !== 53 && precision !== 64)
    throw new TypeError(`${name}: precision must be 64 or 53 (bits), not ${what(precision)}`);
  if (rounding !== undefined && !ROUNDING.includes(rounding))
    throw new TypeError(`${name}: rounding must be one of ${ROUNDING.map((r) => `"${r}"`).join(', ')}, not ${what(rounding)}`);
  const cw = precision === undefined && rounding === undefined ? 0
    : 0x007F | (precision === 53 ? 0x200 : 0x300) | (ROUNDING.indexOf(rounding ?? 'nearest') << 10);
  return {
    units: UNITS[units] | (grains ? GRAINS : 0) | (inhg ? INHG : 0),
    policy: !check ? POLICY.raw : strict ? POLICY.strict : POLICY.checked,
    more: flag(name, 'more', args.more),
    cw,
  };
}

// An input: a number, or a Float64Array (the array form).
function input(name, key, v) {
  if (typeof v === 'number' || v instanceof Float64Array) return v;
  if (v === undefined) throw new TypeError(`${name}: ${key} is missing`);
  throw new TypeError(`${name}: ${key} must be a number or a Float64Array, not ${what(v)}`);
}

// The pressure: p, or the altitude, or neither (sea level: 101325 Pa, as the
// altitude 0 gives it exactly in either units).
function pressure(name, args) {
  if (args.p !== undefined && args.altitude !== undefined)
    throw new TypeError(`${name}: give p or altitude, not both`);
  if (args.altitude !== undefined) return { p: input(name, 'altitude', args.altitude), altitude: true };
  if (args.p !== undefined) return { p: input(name, 'p', args.p), altitude: false };
  return { p: 0, altitude: true };
}

// The length of the array form's arrays (all one length), or -1 for none.
function length(name, keys, values) {
  let n = -1, first;
  keys.forEach((key, i) => {
    const v = values[i];
    if (!(v instanceof Float64Array)) return;
    if (n >= 0 && v.length !== n)
      throw new RangeError(`${name}: ${first} has ${n} values and ${key} ${v.length}: the arrays must be of one length`);
    if (n < 0) n = v.length, first = key;
  });
  return n;
}

// ---- Verdicts --------------------------------------------------------------

const codeNames = new Map();
function codeName(code) {
  if (!codeNames.has(code)) codeNames.set(code, lib.text(w.zyr_app_code_name, code));
  return codeNames.get(code);
}
const PLAIN = KINDS.map((kind) => Object.freeze({ kind, findings: Object.freeze([]), reason: '' }));

// The verdict in lib.verdict, its words in the units of the flags.
function verdict(units) {
  lib.views();
  const at = lib.verdict >> 2, kind = lib.i32[at], count = lib.i32[at + 1];
  if (count === 0) return PLAIN[kind];
  const findings = [];
  for (let i = 0; i < count; i++) {
    const code = lib.i32[(lib.verdict + C.FINDINGS_AT + C.FINDING * i) >> 2];
    findings.push(Object.freeze({ code: codeName(code), text: lib.text(w.zyr_app_word, lib.verdict, i, units) }));
  }
  return Object.freeze({ kind: KINDS[kind], findings: Object.freeze(findings),
    reason: findings.map((f) => f.text).join('; ') });
}

// ---- Calculators ----------------------------------------------------------

function one(ordinal, a, b, p, altitude, s) {
  lib.setOptions(s.units, s.policy, altitude, s.more);
  const status = lib.under(s.cw, () => w.zyr_app_state(ordinal, a, b, p, lib.options, lib.values, lib.verdict));
  const f = lib.f64, at = lib.values >> 3, state = {};
  for (let k = 0, n = s.more ? C.VALUES : 7; k < n; k++) state[COLUMNS[k]] = f[at + k];
  state.status = status === C.OK;
  state.verdict = verdict(s.units);
  return state;
}

// States from..to of the inputs (numbers, or arrays of n) into the outputs:
// value c of state i at values[c * n + i], status[i], kind[i].  Returns how
// many have numbers.
export function compute(ordinal, inputs, n, from, to, altitude, s, { values, status, kind }) {
  const columns = s.more ? C.VALUES : 7;
  const m = Math.min(to - from, CHUNK);
  // One block: the three inputs, the values, the statuses and kinds.
  const block = m && w.malloc(8 * (3 + columns) * m + 8 * m);
  if (m && !block) throw new RangeError(`no memory for ${m} states in the module`);
  let count = 0;
  try {
    for (let at = from; at < to; at += CHUNK) {
      const k = Math.min(CHUNK, to - at);
      lib.views();
      const ins = block >> 3, out = ins + 3 * k, st = (block + 8 * (3 + columns) * k) >> 2, kd = st + k;
      inputs.forEach((v, i) => {
        if (typeof v === 'number') lib.f64.fill(v, ins + i * k, ins + (i + 1) * k);
        else lib.f64.set(v.subarray(at, at + k), ins + i * k);
      });
      lib.setOptions(s.units, s.policy, altitude, s.more);
      count += lib.under(s.cw, () => w.zyr_app_states(ordinal, k, 8 * ins, 8 * (ins + k), 8 * (ins + 2 * k),
        lib.options, 8 * out, 4 * st, 4 * kd));
      lib.views();
      for (let c = 0; c < columns; c++) values.set(lib.f64.subarray(out + c * k, out + (c + 1) * k), c * n + at);
      for (let i = 0; i < k; i++) status[at + i] = lib.i32[st + i] === C.OK ? 1 : 0, kind[at + i] = lib.i32[kd + i];
    }
  } finally {
    if (block) w.free(block);
  }
  return count;
}

function many(name, ordinal, inputs, n, altitude, s, workers) {
  const columns = s.more ? C.VALUES : 7;
  const shared = workers > 1 && n > 1;
  const buffer = (bytes) => (shared ? new SharedArrayBuffer(bytes) : new ArrayBuffer(bytes));
  const out = { values: new Float64Array(buffer(8 * columns * n)), status: new Uint8Array(buffer(n)),
    kind: new Uint8Array(buffer(n)) };
  const count = shared ? split(ordinal, inputs, n, altitude, s, out, workers)
    : compute(ordinal, inputs, n, 0, n, altitude, s, out);
  const { status, kind } = out;
  const states = { length: n, count, status, kind };
  for (let c = 0; c < columns; c++) states[COLUMNS[c]] = out.values.subarray(c * n, (c + 1) * n);
  // State i's verdict with its findings: the state again, alone.
  const at = (v, i) => (typeof v === 'number' ? v : v[i]);
  states.verdict = (i) => {
    if (!Number.isInteger(i) || i < 0 || i >= n) throw new RangeError(`${name}: no state ${i} of ${n}`);
    if (kind[i] === 0 || kind[i] === 5) return PLAIN[kind[i]];
    return one(ordinal, at(inputs[0], i), at(inputs[1], i), at(inputs[2], i), altitude, s).verdict;
  };
  return states;
}

// ---- Threads (Node.js) --------------------------------------------------------
// The array form split across worker threads, each with a module of its
// own; the caller waits (Atomics.wait) until all have written their part of
// the shared outputs, so the call stays synchronous.

const threads = typeof process === 'object' && process.versions?.node ? await import('node:worker_threads') : null;
const pool = [];

function workerPool(n) {
  // Started together and then awaited: each thread's start (a Node.js
  // instance and the module, compiled once here) then overlaps the others'.
  const starting = [];
  while (pool.length + starting.length < n) {
    const ready = new Int32Array(new SharedArrayBuffer(4));
    const worker = new threads.Worker(new URL('./worker.js', import.meta.url),
      { workerData: { ready, compiled: Module.compiled } });
    worker.unref();
    starting.push({ worker, ready });
  }
  for (const { worker, ready } of starting) {
    Atomics.wait(ready, 0, 0);
    if (ready[0] !== 1) throw new Error('zyr-ah: a worker thread could not load the module');
    pool.push(worker);
  }
  return pool.slice(0, n);
}

function split(ordinal, inputs, n, altitude, s, out, workers) {
  if (!threads) throw new TypeError('workers: worker threads are Node.js\'s; in a browser leave it out');
  const team = workerPool(Math.min(workers, n));
  // [finished, states with numbers, failed]
  const done = new Int32Array(new SharedArrayBuffer(12));
  team.forEach((worker, t) => {
    const from = Math.floor((n * t) / team.length), to = Math.floor((n * (t + 1)) / team.length);
    worker.postMessage({ ordinal, inputs: inputs.map((v) => (typeof v === 'number' ? v : v.slice(from, to))),
      n, from, to, altitude, s, out, done });
  });
  for (let f; (f = Atomics.load(done, 0)) < team.length;) Atomics.wait(done, 0, f);
  if (done[2]) throw new Error('zyr-ah: a worker thread failed');
  return done[1];
}

/** A calculator of the catalog: its name, ordinal and its inputs' symbols. */
export function calculator(name, ordinal, [x, y]) {
  const known = new Set([x, y, 'p', 'altitude', ...OPTIONS]);
  const usage = `${name}({ ${x}: …, ${y}: …, p: … })`;
  const f = (args) => {
    const s = settings(name, args, known, usage);
    const a = input(name, x, args[x]), b = input(name, y, args[y]);
    const { p, altitude } = pressure(name, args);
    const n = length(name, [x, y, altitude ? 'altitude' : 'p'], [a, b, p]);
    const workers = args.workers ?? 1;
    if (!Number.isInteger(workers) || workers < 1 || workers > 256)
      throw new TypeError(`${name}: workers must be a whole number from 1 to 256, not ${what(workers)}`);
    return n < 0 ? one(ordinal, a, b, p, altitude, s) : many(name, ordinal, [a, b, p], n, altitude, s, workers);
  };
  Object.defineProperty(f, 'name', { value: name });
  return f;
}

// ---- Property functions -----------------------------------------------------

const P = C.P;
/** A property function of the catalog: name, ordinal, its inputs' and result's quantities. */
export function property(name, ordinal, inputs, output) {
  const syms = inputs.map((q) => q.sym);
  const usesP = inputs.some((q) => q.id === P);
  const given = syms.filter((sym) => !(usesP && sym === 'p'));
  const known = new Set([...syms, ...(usesP ? ['altitude'] : []), 'units', 'grains', 'inhg', 'precision', 'rounding']);
  const usage = `${name}({ ${given.map((sym) => `${sym}: …`).join(', ')}${usesP ? ', p: …' : ''} })`;
  const f = (args) => {
    const s = settings(name, args, known, usage);
    // Into SI here, as the C interface converts; sea level exactly by default.
    const values = given.map((sym) => input(name, sym, args[sym]));
    const keys = [...given];
    let convert = inputs.filter((q) => q.id !== P).map((q) => q.id);
    if (usesP) {
      const pr = pressure(name, args);
      values.push(pr.p), keys.push(pr.altitude ? 'altitude' : 'p');
      convert.push(pr.altitude ? C.ALTITUDE : P);
    }
    const n = length(name, keys, values);
    const si = (k, i) => {
      const v = typeof values[k] === 'number' ? values[k] : values[k][i];
      const x = w.zyr_app_convert(convert[k], v, s.units, 0);
      return convert[k] === C.ALTITUDE ? w.zyr_app_standard_pressure(x, 0) : x;
    };
    const value = (i) => w.zyr_app_convert(output.id,
      w.zyr_app_function_value(ordinal, si(0, i), values.length > 1 ? si(1, i) : 0, 0), 0, s.units);
    return lib.under(s.cw, () => {
      if (n < 0) return value(0);
      const out = new Float64Array(n);
      for (let i = 0; i < n; i++) out[i] = value(i);
      return out;
    });
  };
  Object.defineProperty(f, 'name', { value: name });
  return f;
}

// ---- Numbers ----------------------------------------------------------------

/** x as the tool writes it: digits significant digits (1 to 17), or 0 for the shortest that read back. */
export function format(x, digits = 0) {
  if (typeof x !== 'number') throw new TypeError(`format: x must be a number, not ${what(x)}`);
  if (!Number.isInteger(digits) || digits < 0 || digits > 17)
    throw new TypeError(`format: digits must be an integer from 0 to 17, not ${what(digits)}`);
  return lib.text(w.zyr_app_format, x, digits);
}

/** The total pressure of the standard atmosphere at an altitude (m, or ft with units: "IP"), in Pa (psia, inHg). */
export function standardPressure(args) {
  const s = settings('standardPressure', args, new Set(['altitude', 'units', 'inhg']), 'standardPressure({ altitude: … })');
  const z = input('standardPressure', 'altitude', args.altitude);
  if (typeof z === 'number') return w.zyr_app_standard_pressure(z, s.units);
  return z.map((x) => w.zyr_app_standard_pressure(x, s.units));
}

/** The catalog the module was built with: pairs, functions, the columns of a state. */
export const catalog = CATALOG;
