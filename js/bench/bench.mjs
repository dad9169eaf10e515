// A million tshr states four ways, interleaved, in one run: the array form
// (the batch path, 65536 states a call into the module) on one thread and
// split across worker threads, a JavaScript loop of single calls, and the
// field's JavaScript peer (the npm package psychrolib,
// CalcPsychrometricsFromRelHum) where it can be loaded.
//   node bench.mjs PACKAGE_DIR [PSYCHROLIB_DIR] [STATES] [ROUNDS] [WORKERS]
// Prints each round's time a state and the ratios within the round, then
// the range over the rounds.
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [dir, peerDir, states = '1000000', rounds = '5', threads = '4'] = process.argv.slice(2);
if (!dir) throw new Error('usage: node bench.mjs PACKAGE_DIR [PSYCHROLIB_DIR] [STATES] [ROUNDS] [WORKERS]');
const workers = Number(threads);
const zyr = await import(pathToFileURL(join(resolve(dir), 'index.js')));
let peer = null;
if (peerDir) {
  peer = createRequire(import.meta.url)(resolve(peerDir));
  peer.SetUnitSystem(peer.SI);
}

const n = Number(states);
let seed = 1;
const next = () => ((seed = (seed * 48271) % 2147483647) / 2147483647);
const ts = Float64Array.from({ length: n }, () => -10 + 50 * next());
const hr = Float64Array.from({ length: n }, () => 0.05 + 0.9 * next());

let sink = 0;
const ways = {
  array() {
    const s = zyr.tshr({ ts, hr, p: 101325 });
    sink += s.th[n - 1];
  },
  workers() {
    const s = zyr.tshr({ ts, hr, p: 101325, workers });
    sink += s.th[n - 1];
  },
  single() {
    for (let i = 0; i < n; i++) sink += zyr.tshr({ ts: ts[i], hr: hr[i], p: 101325 }).th;
  },
};
// psychrolib's full state from the dry bulb and relative humidity
// (humidity ratio, wet bulb, dew point, ...): its wet bulb is an iteration,
// as the library's tshr's.
if (peer) ways.psychrolib = () => {
  for (let i = 0; i < n; i++) sink += peer.CalcPsychrometricsFromRelHum(ts[i], hr[i], 101325)[1];
};

const ns = Object.fromEntries(Object.keys(ways).map((k) => [k, []]));
for (let r = 0; r < Number(rounds); r++) {
  const line = [];
  for (const [name, run] of Object.entries(ways)) {
    const t0 = process.hrtime.bigint();
    run();
    const t = Number(process.hrtime.bigint() - t0) / n;
    ns[name].push(t);
    line.push(`${name} ${t.toFixed(0)} ns`);
  }
  const ratio = (a, b) => (ns[a][r] / ns[b][r]).toFixed(2);
  line.push(`single/array ${ratio('single', 'array')}`, `single/workers ${ratio('single', 'workers')}`);
  if (peer) line.push(`psychrolib/array ${ratio('psychrolib', 'array')}`);
  console.log(`round ${r + 1}: ${line.join(', ')}`);
}
const range = (xs) => `${Math.min(...xs).toFixed(0)} to ${Math.max(...xs).toFixed(0)}`;
console.log(`${n} tshr states, ns a state over ${rounds} rounds: ` +
  Object.entries(ns).map(([k, xs]) => `${k} ${range(xs)}`).join(', '));
for (const form of ['array', 'workers']) {
  const ratios = ns.single.map((s, r) => s / ns[form][r]);
  console.log(`single calls / ${form === 'array' ? 'array form' : `array form on ${workers} threads`}: ` +
    `${Math.min(...ratios).toFixed(2)} to ${Math.max(...ratios).toFixed(2)}`);
}
if (peer) {
  const pr = ns.psychrolib.map((s, r) => s / ns.array[r]);
  console.log(`psychrolib / array form: ${Math.min(...pr).toFixed(2)} to ${Math.max(...pr).toFixed(2)}`);
}
if (Number.isNaN(sink)) console.log('(some states had no numbers)');
