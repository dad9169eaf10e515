// Writes the package's catalog.js (a function per calculator and property
// function) and index.d.ts (their types) from the catalog of the module:
//   node generate.mjs PACKAGE_DIR      (PACKAGE_DIR holds module.js and zyr_ah.wasm)
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const dir = resolve(process.argv[2]);
const { Module } = await import(pathToFileURL(join(dir, 'module.js')));
const lib = await Module.load(pathToFileURL(join(dir, 'zyr_ah.wasm')));
const { pairs, functions, columns } = lib.catalog();
const made = 'Made by the build from the module\'s catalog (js/tools/generate.mjs).';
const unit = (q) => (q.si === q.ip ? q.si : `${q.si}; ${q.ip} with units: "IP"`);
const doc = (lines) => `/**\n${lines.map((l) => ` * ${l}`.trimEnd()).join('\n')}\n */\n`;

// ---- catalog.js --------------------------------------------------------------
let js = `// ${made}\nimport { calculator, property } from './api.js';\n\n`;
for (const c of pairs) js += `export const ${c.name} = calculator('${c.name}', ${c.ordinal}, ['${c.in[0].sym}', '${c.in[1].sym}']);\n`;
for (const f of functions) {
  const q = (x) => `{ id: ${x.id}, sym: '${x.sym}' }`;
  js += `export const ${f.name} = property('${f.name}', ${f.ordinal}, [${f.in.map(q).join(', ')}], ${q(f.out)});\n`;
}
js += `\n/** The calculators' names, in the order of the tool's help. */\n`;
js += `export const CALCULATORS = Object.freeze(${JSON.stringify(pairs.map((c) => c.name))});\n`;
js += `/** The property functions' names. */\nexport const FUNCTIONS = Object.freeze(${JSON.stringify(functions.map((f) => f.name))});\n`;
writeFileSync(join(dir, 'catalog.js'), js);

// ---- index.d.ts --------------------------------------------------------------
const state = columns.slice(0, 7), more = columns.slice(7);
let ts = `// ${made}\n\n`;
ts += `export type Units = "SI" | "IP";\nexport type Rounding = "nearest" | "down" | "up" | "zero";\n`;
ts += `export type Kind = "ok" | "suspicious" | "ambiguous" | "out-of-range" | "impossible" | "unchecked";\n\n`;
ts += `/** How a call computes and in which units it reads and gives its values. */
export interface Settings {
  /** "SI" (default) or "IP": the inputs' and results' units. */
  units?: Units;
  /** With units: "IP": humidity ratios in grains/lb. */
  grains?: boolean;
  /** With units: "IP": pressures in inches of mercury. */
  inhg?: boolean;
  /** The x87 precision of the library's arithmetic: 64 bits (default), or 53 as a 32-bit Windows host computes. */
  precision?: 53 | 64;
  /** The x87 rounding of the library's arithmetic (default "nearest"). */
  rounding?: Rounding;
}

/** The checks' options. */
export interface StateSettings extends Settings {
  /** Check the state as the tool does (default true); false: the library's numbers as they are ("unchecked"). */
  check?: boolean;
  /** A suspicious state gets no numbers either. */
  strict?: boolean;
  /** Also ${more.map((q) => `${q.sym} (${q.name})`).join(', ')}. */
  more?: boolean;
  /** The array form in Node.js: split across this many worker threads (default 1); the results do not depend on it. */
  workers?: number;
}

/** The total pressure, ${unit(columns[7])}, or the altitude (m; ft with units: "IP") whose standard atmosphere gives it; default 101325 Pa. */
export type Pressure<T> = { p?: T; altitude?: undefined } | { altitude?: T; p?: undefined };

export interface Finding {
  /** What it is (the shared table's code, as "hr_is_percent"). */
  readonly code: string;
  /** In words, in the call's units. */
  readonly text: string;
}

export interface Verdict {
  readonly kind: Kind;
  readonly findings: readonly Finding[];
  /** The findings' texts, "; " between them. */
  readonly reason: string;
}

/** A state: NaN where the verdict gives no numbers. */
export interface State {
${columns.map((q, i) => `  /** ${q.name}, ${unit(q)}${i >= 7 ? ' (with more: true)' : ''} */\n  ${q.sym}${i >= 7 ? '?' : ''}: number;`).join('\n')}
  /** Whether the state has numbers. */
  status: boolean;
  verdict: Verdict;
}

/** Many states of one calculator, column by column. */
export interface States {
  readonly length: number;
  /** How many have numbers. */
  readonly count: number;
${columns.map((q, i) => `  /** ${q.name}, ${unit(q)}${i >= 7 ? ' (with more: true)' : ''} */\n  ${q.sym}${i >= 7 ? '?' : ''}: Float64Array;`).join('\n')}
  /** 1 where state i has numbers. */
  status: Uint8Array;
  /** The index in KINDS of state i's verdict. */
  kind: Uint8Array;
  /** State i's verdict, with its findings. */
  verdict(i: number): Verdict;
}

`;
for (const c of pairs) {
  const [x, y] = c.in;
  const lines = [`The state from ${x.name} ${x.sym} (${unit(x)}) and ${y.name} ${y.sym} (${unit(y)}).`];
  lines.push('Numbers: one State; Float64Arrays (and numbers, which apply to every state): States, in one batch.');
  ts += doc(lines);
  ts += `export function ${c.name}(args: { ${x.sym}: number; ${y.sym}: number } & Pressure<number> & StateSettings): State;\n`;
  ts += `export function ${c.name}(args: { ${x.sym}: number | Float64Array; ${y.sym}: number | Float64Array } & Pressure<number | Float64Array> & StateSettings): States;\n`;
}
for (const f of functions) {
  const given = f.in.filter((q) => q.id !== 7), usesP = given.length < f.in.length;
  ts += doc([`The ${f.out.name} (${unit(f.out)}) from ${f.in.map((q) => `${q.name} ${q.sym} (${unit(q)})`).join(' and ')}.`]);
  const argsOf = (T) => `{ ${given.map((q) => `${q.sym}: ${T}`).join('; ')} }${usesP ? ` & Pressure<${T}>` : ''} & Settings`;
  ts += `export function ${f.name}(args: ${argsOf('number')}): number;\n`;
  ts += `export function ${f.name}(args: ${argsOf('number | Float64Array')}): Float64Array;\n`;
}
ts += `
/** x as the tool writes it: digits significant digits (1 to 17), or 0 (default) for the shortest that read back. */
export function format(x: number, digits?: number): string;
/** The total pressure of the standard atmosphere at the altitude (m; ft with units: "IP"), Pa (psia, inHg). */
export function standardPressure(args: { altitude: number; units?: Units; inhg?: boolean }): number;
export function standardPressure(args: { altitude: Float64Array; units?: Units; inhg?: boolean }): Float64Array;
export const KINDS: readonly Kind[];
export const ROUNDING: readonly Rounding[];
export const CALCULATORS: readonly (${pairs.map((c) => `"${c.name}"`).join(' | ')})[];
export const FUNCTIONS: readonly (${functions.map((f) => `"${f.name}"`).join(' | ')})[];
export interface Quantity { id: number; sym: string; name: string; si: string; ip: string }
/** The catalog the module was built with. */
export const catalog: {
  pairs: { name: string; ordinal: number; in: Quantity[] }[];
  functions: { name: string; ordinal: number; in: Quantity[]; out: Quantity }[];
  columns: Quantity[];
};
`;
writeFileSync(join(dir, 'index.d.ts'), ts);
