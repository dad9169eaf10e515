// What the tests are given (js/CMakeLists.txt sets it): the built package,
// the tool, the catalog program, the source tree; and what they share.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const need = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set: run the tests through ctest (ctest -L js)`);
  return v;
};
export const PACKAGE = need('ZYR_AH_JS');
export const TOOL = need('ZYR_AH_TOOL');
export const SOURCE = need('ZYR_AH_SOURCE');
export const CATALOG = process.env.ZYR_AH_CATALOG;
export const NPM = process.env.ZYR_AH_NPM;
export const TSC = process.env.ZYR_AH_TSC;
// The conformance cases beside the source tree, where they are.
export const CONFORMANCE = process.env.ZYR_AH_CONFORMANCE
  ?? [resolve(SOURCE, '../shared/conformance')].find((d) => existsSync(join(d, 'vectors.json')));

export const zyr = await import(pathToFileURL(join(PACKAGE, 'index.js')));
export const CASES = JSON.parse(readFileSync(join(SOURCE, 'tests/verdicts/cases.json'), 'utf8')).cases;

// A double's bits, NaN as one: what "the same number" means here.
const f64 = new Float64Array(1), u64 = new BigUint64Array(f64.buffer);
export function bits(x) {
  if (Number.isNaN(x)) return 'nan';
  f64[0] = x;
  return u64[0].toString(16).padStart(16, '0');
}

// A number as the tool writes it: empty where the state has none.
const number = (cell) => ({ '': NaN, nan: NaN, inf: Infinity, '-inf': -Infinity })[cell] ?? Number(cell);

// The tool's CSV for lines of inputs (a,b[,p]) of one pair: rows of
// {values by column, status}.  (It exits 1 when a state has no numbers, and
// says why on standard error.)
export function tool(pair, lines, ...options) {
  const run = spawnSync(TOOL, [pair, '-', '--csv', ...options], { input: lines.join('\n') + '\n', encoding: 'utf8',
    maxBuffer: 1 << 28 });
  if (run.error || !run.stdout) throw new Error(`zyr-ah ${pair}: ${run.error ?? run.stderr}`);
  const [head, ...rows] = run.stdout.trim().split('\n');
  const names = head.split(',');
  return rows.map((row) => {
    const cells = row.split(',');
    const r = {};
    names.forEach((n, i) => { r[n] = n === 'status' || n === 'line' ? cells[i] : number(cells[i]); });
    return r;
  });
}

// A generator of uniform numbers in [lo, hi), seeded: the same states each run.
export function random(seed) {
  let s = BigInt(seed);
  return (lo, hi) => {
    s = (s * 6364136223846793005n + 1442695040888963407n) & ((1n << 64n) - 1n);
    return lo + (hi - lo) * Number(s >> 11n) / 2 ** 53;
  };
}
