// Bad arguments: refused before the module sees them, with a message that
// names the function, the argument and what it should be; NaN, a value, gets
// the verdict that says so, alone in its array.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { zyr } from './env.mjs';

const f64 = (...x) => Float64Array.from(x);
const REFUSED = [
  ['no object', () => zyr.tshr(), TypeError, /^tshr: give its inputs by name, as tshr\(\{ ts: …, hr: …, p: … \}\), not undefined$/],
  ['positional', () => zyr.tshr(20, 0.5), TypeError, /not number 20/],
  ['a string', () => zyr.tshr({ ts: '20', hr: 0.5 }), TypeError, /^tshr: ts must be a number or a Float64Array, not the string "20"$/],
  ['an Array', () => zyr.hrh({ hr: [0.5], h: 50 }), TypeError, /^hrh: hr must be .*not an Array \(give a Float64Array: Float64Array.from\(array\)\)$/],
  ['a Float32Array', () => zyr.tshr({ ts: new Float32Array(2), hr: 0.5 }), TypeError, /not a Float32Array \(give a Float64Array\)/],
  ['a BigInt', () => zyr.tshr({ ts: 20n, hr: 0.5 }), TypeError, /ts must be .*not bigint 20/],
  ['null', () => zyr.tshr({ ts: null, hr: 0.5 }), TypeError, /ts must be .*not null/],
  ['missing', () => zyr.tshr({ ts: 20 }), TypeError, /^tshr: hr is missing$/],
  ['a typo', () => zyr.tshr({ ts: 20, hr: 0.5, altitde: 300 }), TypeError, /^tshr: no input or option "altitde"; it takes ts, hr, p, altitude, units, /],
  ['the other pair\'s input', () => zyr.tshr({ ts: 20, om: 0.01 }), TypeError, /no input or option "om"/],
  ['lengths that differ', () => zyr.tshr({ ts: f64(1, 2, 3), hr: f64(0.5, 0.5) }), RangeError, /^tshr: ts has 3 values and hr 2: the arrays must be of one length$/],
  ['a pressure array of another length', () => zyr.omh({ om: f64(0.01), h: 50, p: f64(1e5, 1e5) }), RangeError, /om has 1 values and p 2/],
  ['p and altitude', () => zyr.tshr({ ts: 20, hr: 0.5, p: 101325, altitude: 0 }), TypeError, /give p or altitude, not both/],
  ['units', () => zyr.tshr({ ts: 20, hr: 0.5, units: 'si' }), TypeError, /units must be "SI" or "IP", not the string "si"/],
  ['grains in SI', () => zyr.tshr({ ts: 20, hr: 0.5, grains: true }), TypeError, /grains and inhg go with units: "IP"/],
  ['a flag that is no boolean', () => zyr.tshr({ ts: 20, hr: 0.5, more: 1 }), TypeError, /more must be true or false, not number 1/],
  ['precision', () => zyr.tshr({ ts: 20, hr: 0.5, precision: 24 }), TypeError, /precision must be 64 or 53 \(bits\), not number 24/],
  ['rounding', () => zyr.tshr({ ts: 20, hr: 0.5, rounding: 'even' }), TypeError, /rounding must be one of "nearest", "down", "up", "zero"/],
  ['strict unchecked', () => zyr.tshr({ ts: 20, hr: 0.5, check: false, strict: true }), TypeError, /strict checks: it does not go with check: false/],
  ['workers', () => zyr.tshr({ ts: f64(20), hr: 0.5, workers: 0 }), TypeError, /workers must be a whole number from 1 to 256, not number 0/],
  ['a function\'s input', () => zyr.psat({ ts: 20 }), TypeError, /^psat: no input or option "ts"; it takes t, units/],
  ['a function\'s pressure', () => zyr.humspe({ pv: 2000, p: '1e5' }), TypeError, /humspe: p must be a number/],
  ['check on a function', () => zyr.enthalp({ ts: 20, om: 0.01, check: false }), TypeError, /no input or option "check"/],
  ['format', () => zyr.format('1'), TypeError, /format: x must be a number/],
  ['format\'s digits', () => zyr.format(1, 18), TypeError, /digits must be an integer from 0 to 17/],
  ['standardPressure', () => zyr.standardPressure({ altitude: '0' }), TypeError, /standardPressure: altitude must be a number/],
];

for (const [what, call, type, message] of REFUSED) {
  test(`refused: ${what}`, () => assert.throws(call, (e) => e instanceof type && message.test(e.message)
    || assert.fail(`${e.constructor.name}: ${e.message}`)));
}

test('a state verdict\'s index out of range', () => {
  const s = zyr.tshr({ ts: f64(20, 25), hr: 0.5 });
  assert.throws(() => s.verdict(2), /tshr: no state 2 of 2/);
  assert.throws(() => s.verdict(-1), RangeError);
});

test('NaN is a value the verdict refuses, in its own state only', () => {
  const s = zyr.tshr({ ts: NaN, hr: 0.5 });
  assert.equal(s.status, false);
  assert.equal(s.verdict.kind, 'impossible');
  assert.deepEqual(s.verdict.findings.map((f) => f.code), ['not_finite']);
  assert.match(s.verdict.reason, /ts = nan/);
  const p = zyr.tshr({ ts: 20, hr: 0.5, p: NaN });
  assert.deepEqual([p.verdict.kind, p.verdict.findings[0].code], ['impossible', 'not_finite']);
  const many = zyr.tshr({ ts: f64(20, NaN, 25), hr: f64(0.5, 0.5, NaN) });
  assert.deepEqual([...many.status], [1, 0, 0]);
  assert.deepEqual([0, 1, 2].map((i) => many.verdict(i).kind), ['ok', 'impossible', 'impossible']);
  assert.ok(Number.isNaN(many.th[1]) && Number.isNaN(many.th[2]) && many.th[0] > 13);
  // Unchecked, the library's own numbers for it: NaN through.
  const raw = zyr.tshr({ ts: NaN, hr: 0.5, check: false });
  assert.equal(raw.verdict.kind, 'unchecked');
  assert.ok(Number.isNaN(raw.th));
});
