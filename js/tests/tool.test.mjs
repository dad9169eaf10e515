// Random states of every pair through the package and through the tool
// (zyr-ah PAIR - --csv), in SI and in I-P: the same numbers bit for bit, the
// same verdicts; each pair given the two values of a random state of air.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { bits, random, tool, zyr } from './env.mjs';

const N = 200;
const SYSTEMS = [
  { units: 'SI', tool: ['--units', 'si'], ts: [-20, 50], p: [70000, 105000] },
  { units: 'IP', tool: ['--units', 'ip', '--more'], more: true, ts: [-4, 122], p: [10, 15.3] },
];

for (const sys of SYSTEMS) {
  test(`${N} random states of each pair in ${sys.units}, as the tool gives them`, () => {
    const r = random(sys.units === 'SI' ? 29 : 2929);
    const pressures = Float64Array.from({ length: N }, () => r(...sys.p));
    const base = zyr.tshr({
      ts: Float64Array.from({ length: N }, () => r(...sys.ts)), hr: Float64Array.from({ length: N }, () => r(0.02, 1)),
      p: pressures, units: sys.units,
    });
    assert.equal(base.count, N);
    for (const pair of zyr.catalog.pairs) {
      const [x, y] = pair.in.map((q) => q.sym);
      const s = zyr[pair.name]({ [x]: base[x], [y]: base[y], p: pressures, units: sys.units, more: sys.more });
      const lines = Array.from({ length: N }, (_, i) => `${base[x][i]},${base[y][i]},${pressures[i]}`);
      const rows = tool(pair.name, lines, ...sys.tool);
      const columns = Object.keys(rows[0]).filter((k) => k !== 'line' && k !== 'status');
      assert.equal(columns.length, sys.more ? 12 : 7);
      rows.forEach((row, i) => {
        assert.equal(zyr.KINDS[s.kind[i]], row.status, `${pair.name} ${lines[i]}`);
        assert.deepEqual(columns.map((k) => bits(s[k][i])), columns.map((k) => bits(row[k])), `${pair.name} ${lines[i]}`);
      });
    }
  });
}
