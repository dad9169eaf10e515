// The array form (one call into the module for up to 65536 states, the
// library's batch path) against single calls: every column bit for bit, the
// status, the kind and the verdict of every state, for every pair; numbers
// that apply to every state; across the calls of a long array; under another
// precision and rounding, which end with the call; split across worker
// threads.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { bits, random, zyr } from './env.mjs';

const column = (n, f) => Float64Array.from({ length: n }, f);

// Each state of the array form as the single call gives it.
function sameAsSingles(name, args, states, label) {
  const pair = zyr.catalog.pairs.find((p) => p.name === name);
  const keys = [...pair.in.map((q) => q.sym), 'p', 'altitude'];
  const columns = zyr.catalog.columns.map((q) => q.sym).filter((k) => states[k]);
  for (let i = 0; i < states.length; i++) {
    const one = { ...args };
    for (const k of keys) if (args[k] instanceof Float64Array) one[k] = args[k][i];
    const s = zyr[name](one);
    const at = `${label} ${name} state ${i}`;
    assert.deepEqual(columns.map((k) => bits(states[k][i])), columns.map((k) => bits(s[k])), at);
    assert.equal(states.status[i] === 1, s.status, at);
    assert.equal(zyr.KINDS[states.kind[i]], s.verdict.kind, at);
    assert.deepEqual(states.verdict(i), s.verdict, at);
  }
  assert.equal(states.count, states.status.reduce((a, b) => a + b, 0));
}

test('every pair: random states of air, and beyond, as arrays and one by one', () => {
  const r = random(7), n = 300;
  const base = zyr.tshr({ ts: column(n, () => r(-30, 60)), hr: column(n, () => r(0, 1.05)), p: 101325 });
  for (const { name, in: [x, y] } of zyr.catalog.pairs) {
    // Nudged off the state by up to 2 %, some past what the model honours.
    const args = { [x.sym]: base[x.sym].map((v) => v * r(0.98, 1.02)), [y.sym]: base[y.sym].map((v) => v * r(0.98, 1.02)),
      altitude: column(n, () => r(-500, 4000)), more: true };
    sameAsSingles(name, args, zyr[name](args), 'SI');
    const ip = { ...args, units: 'IP', grains: true, strict: true, altitude: 1000 };
    sameAsSingles(name, ip, zyr[name](ip), 'I-P');
  }
});

test('a long array: the calls into the module split it, the states do not notice', () => {
  const r = random(11), n = (1 << 16) + 5;
  const args = { ts: column(n, () => r(-10, 45)), hr: column(n, () => r(0.1, 1)), p: column(n, () => r(80000, 104000)) };
  const s = zyr.tshr(args);
  assert.equal(s.length, n);
  assert.equal(s.ts.length, n);
  sameAsSingles('tshr', args, s, 'long');
});

test('numbers apply to every state; an array of none gives none', () => {
  const ts = column(5, (_, i) => 10 + 5 * i);
  const a = zyr.tstr({ ts, tr: 5, p: 90000 });
  const b = zyr.tstr({ ts, tr: new Float64Array(5).fill(5), p: new Float64Array(5).fill(90000) });
  for (const k of ['ts', 'th', 'tr', 'hr', 'om', 'v', 'h']) assert.deepEqual(a[k], b[k], k);
  const none = zyr.tshr({ ts: new Float64Array(0), hr: 0.5 });
  assert.equal(none.length, 0);
  assert.equal(none.count, 0);
  assert.equal(none.h.length, 0);
});

test('precision and rounding: arrays as single calls, and the unit as it was after', () => {
  const r = random(13), n = 200;
  const before = zyr.hrh({ hr: 0.5, h: 50 });
  for (const [precision, rounding] of [[53, undefined], [64, 'down'], [53, 'up'], [undefined, 'zero']]) {
    const args = { hr: column(n, () => r(0.05, 1)), h: column(n, () => r(-10, 90)), precision, rounding };
    sameAsSingles('hrh', args, zyr.hrh(args), `${precision}/${rounding}`);
  }
  // 53 bits or another rounding changes some last bits, and only for its call.
  const th53 = zyr.hrh({ hr: column(n, () => r(0.05, 1)), h: 50, precision: 53 });
  assert.ok(th53.count > 0);
  assert.deepEqual(zyr.hrh({ hr: 0.5, h: 50 }), before);
  const down = zyr.psat({ t: column(n, (_, i) => -40 + i * 0.5), rounding: 'down' });
  const near = zyr.psat({ t: column(n, (_, i) => -40 + i * 0.5) });
  assert.ok(down.some((v, i) => v !== near[i]), 'rounding down changes some saturation pressures');
  assert.ok(down.every((v, i) => v <= near[i] * (1 + 1e-14)));
});

test('property functions: arrays as single calls, in SI and I-P', () => {
  const r = random(17), n = 100;
  const t = column(n, () => r(-60, 90)), pv = column(n, () => r(100, 9000)), om = column(n, () => r(0, 0.03));
  const calls = [['psat', { t }], ['tsat', { pv }], ['humspe', { pv, p: 95000 }], ['humspe', { pv, altitude: t.map((x) => x * 20) }],
    ['enthalp', { ts: t, om }], ['psat', { t, units: 'IP', inhg: true }], ['enthalp', { ts: t, om, units: 'IP', grains: true }]];
  for (const [name, args] of calls) {
    const many = zyr[name](args);
    for (let i = 0; i < n; i++) {
      const one = Object.fromEntries(Object.entries(args).map(([k, v]) => [k, v instanceof Float64Array ? v[i] : v]));
      assert.equal(bits(many[i]), bits(zyr[name](one)), `${name} ${i}`);
    }
  }
  assert.equal(zyr.humspe({ pv: 2000 }), zyr.humspe({ pv: 2000, p: 101325 }));
  assert.equal(zyr.psat({ t: 25 }), 3168.3990164394713);
});

test('worker threads: the same states, verdicts and counts as one thread', () => {
  const r = random(19), n = 5000;
  const args = { hr: column(n, () => r(-0.1, 1.1)), th: column(n, () => r(-30, 40)), p: column(n, () => r(50000, 110000)), more: true };
  const one = zyr.hrth(args);
  for (const workers of [2, 3, 7]) {
    const split = zyr.hrth({ ...args, workers });
    for (const k of zyr.catalog.columns.map((q) => q.sym))
      assert.deepEqual(Array.from(split[k], bits), Array.from(one[k], bits), `${k}, ${workers} workers`);
    assert.deepEqual(split.status, one.status);
    assert.deepEqual(split.kind, one.kind);
    assert.equal(split.count, one.count);
    const flagged = one.kind.findIndex((k) => k > 0);
    assert.deepEqual(split.verdict(flagged), one.verdict(flagged));
  }
  assert.ok(one.count < n && one.count > 0, 'some states without numbers');
  // Fewer states than workers, and one.
  assert.deepEqual(zyr.tshr({ ts: column(2, (_, i) => 20 + i), hr: 0.5, workers: 4 }).th,
    zyr.tshr({ ts: column(2, (_, i) => 20 + i), hr: 0.5 }).th);
  assert.equal(zyr.tshr({ ts: column(0, () => 0), hr: 0.5, workers: 4 }).length, 0);
});
