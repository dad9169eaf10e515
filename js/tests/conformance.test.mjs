// The conformance cases through the package, where they lie beside the
// source tree (../shared/conformance, or ZYR_AH_CONFORMANCE): every case the
// package can express (the states unchecked, at the case's precision; not
// those whose outputs share a variable), every value bit for bit.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { CONFORMANCE, bits, zyr } from './env.mjs';

const double = (hex) => new Float64Array(new BigUint64Array([BigInt(`0x${hex}`)]).buffer)[0];

test('the conformance cases', { skip: !CONFORMANCE && 'no conformance cases beside the source tree' }, (t) => {
  const cases = JSON.parse(readFileSync(join(CONFORMANCE, 'vectors.json'), 'utf8')).filter((c) => c.fn);
  const slots = ['ts', 'th', 'tr', 'hr', 'om', 'v', 'h'];
  let run = 0;
  const wrong = [];
  for (const c of cases) {
    const name = c.fn.replace(/^zyr_/, '');
    const x = c.args.map(([hex]) => double(hex));
    const settings = { precision: c.pc, rounding: 'nearest' };
    assert.ok(c.cw === (c.pc === 53 ? '027F' : '037F'), `case ${c.id}: control word ${c.cw}`);
    if (zyr.FUNCTIONS.includes(name)) {
      const f = zyr.catalog.functions.find((g) => g.name === name);
      const given = Object.fromEntries(f.in.map((q, i) => [q.sym, x[i]]));
      const got = zyr[name]({ ...given, ...settings });
      if (bits(got) !== (Number.isNaN(double(c.ret[0])) ? 'nan' : c.ret[0])) wrong.push(`${c.id} ${name}: ${got}`);
    } else {
      if (c.alias && c.alias.some((v, i) => v !== i)) continue;  // outputs that share a variable
      const pair = zyr.catalog.pairs.find((p) => p.name === name);
      const s = zyr[name]({ [pair.in[0].sym]: x[0], [pair.in[1].sym]: x[1], p: x[2], check: false, ...settings });
      if (s.status !== (c.status === -1)) wrong.push(`${c.id} ${name}: status ${s.status}`);
      else if (s.status) {
        slots.forEach((k, i) => {
          const [hex] = c.vars[i];
          if (bits(s[k]) !== (Number.isNaN(double(hex)) ? 'nan' : hex)) wrong.push(`${c.id} ${name} ${k}: ${s[k]}`);
        });
      }
    }
    run++;
  }
  assert.deepEqual(wrong, []);
  assert.ok(run > 600, `${run} cases run`);
  t.diagnostic(`${run} of ${cases.length} conformance cases exact (the others' outputs share a variable)`);
});
