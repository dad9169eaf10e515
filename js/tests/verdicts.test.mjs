// The shared table of verdicts (tests/verdicts/cases.json) through the
// package: each state's kind, every finding's code and words, its numbers or
// none; the numbers the tool's for the same state, bit for bit; and each case
// again as an element of an array of its pair's states.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CASES, bits, tool, zyr } from './env.mjs';

// The case's arguments: its values as numbers, its units and policy as options.
function args(c) {
  const [units, extra] = c.units.split('+');
  const pair = zyr.catalog.pairs.find((p) => p.name === c.pair);
  const a = { [pair.in[0].sym]: Number(c.a), [pair.in[1].sym]: Number(c.b), units: units.toUpperCase() };
  if (extra) a[extra] = true;
  if (c.policy === 'raw') a.check = false;
  if (c.policy === 'strict') a.strict = true;
  if (c.p !== undefined) a.p = Number(c.p);
  if (c.altitude !== undefined) a.altitude = Number(c.altitude);
  return a;
}

function toolOptions(c) {
  const [units, extra] = c.units.split('+');
  const o = ['--units', units, '--digits', '17'];
  if (extra) o.push(`--${extra}`);
  if (c.policy !== 'checked') o.push(`--${c.policy}`);
  if (c.p !== undefined) o.push(`-p=${c.p}`);
  if (c.altitude !== undefined) o.push(`--altitude=${c.altitude}`);
  return o;
}

const SEVEN = ['ts', 'th', 'tr', 'hr', 'om', 'v', 'h'];

test('the table has every kind and policy', () => {
  assert.deepEqual(new Set(CASES.map((c) => c.kind)), new Set(zyr.KINDS));
  assert.deepEqual(new Set(CASES.map((c) => c.policy)), new Set(['checked', 'strict', 'raw']));
});

for (const c of CASES) {
  test(c.name, () => {
    const s = zyr[c.pair](args(c));
    assert.equal(s.verdict.kind, c.kind);
    assert.deepEqual(s.verdict.findings.map((f) => [f.code, f.text]), c.findings);
    assert.equal(s.verdict.reason, c.findings.map(([, text]) => text).join('; '));
    assert.equal(s.status, c.numbers);
    const [row] = tool(c.pair, [`${c.a},${c.b}`], ...toolOptions(c));
    assert.equal(row.status, c.kind, "the tool's verdict");
    assert.deepEqual(SEVEN.map((k) => bits(s[k])), SEVEN.map((k) => bits(row[k])), "the tool's numbers");
    if (!c.numbers) assert.ok(SEVEN.every((k) => Number.isNaN(s[k])));
  });
}

test('the table as arrays of states, each element as its case alone', () => {
  const groups = new Map();
  for (const c of CASES) {
    const key = JSON.stringify([c.pair, c.units, c.p, c.altitude, c.policy]);
    groups.set(key, [...(groups.get(key) ?? []), c]);
  }
  for (const cases of groups.values()) {
    const a = args(cases[0]), [x, y] = zyr.catalog.pairs.find((p) => p.name === cases[0].pair).in.map((q) => q.sym);
    const twice = [...cases, ...cases];
    a[x] = Float64Array.from(twice, (c) => Number(c.a));
    a[y] = Float64Array.from(twice, (c) => Number(c.b));
    const s = zyr[cases[0].pair](a);
    twice.forEach((c, i) => {
      const v = s.verdict(i);
      assert.deepEqual([zyr.KINDS[s.kind[i]], v.kind, v.findings.map((f) => [f.code, f.text])],
        [c.kind, c.kind, c.findings], c.name);
      assert.equal(s.status[i] === 1, c.numbers, c.name);
    });
  }
});
