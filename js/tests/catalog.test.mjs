// The package's functions are the catalog's: the calculators and property
// functions that the build made from the module's catalog against those of
// the native catalog program, each exported and declared for TypeScript.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { CATALOG, PACKAGE, zyr } from './env.mjs';

const native = JSON.parse(execFileSync(CATALOG, { encoding: 'utf8' }));
const declarations = readFileSync(join(PACKAGE, 'index.d.ts'), 'utf8');

test('the calculators: the native catalog\'s pairs, in its order, with its inputs', () => {
  assert.deepEqual(zyr.CALCULATORS, native.pairs.map((p) => p.name));
  assert.deepEqual(zyr.catalog.pairs.map((p) => [p.name, p.ordinal, p.in.map((q) => q.sym)]),
    native.pairs.map((p) => [p.name, p.ordinal, p.in]));
});

test('the property functions: the native catalog\'s, with its inputs and result', () => {
  assert.deepEqual(zyr.FUNCTIONS, native.functions.map((f) => f.name));
  assert.deepEqual(zyr.catalog.functions.map((f) => [f.name, f.ordinal, f.in.map((q) => q.sym), f.out.sym]),
    native.functions.map((f) => [f.name, f.ordinal, f.in, f.out]));
});

test('the columns of a state: the catalog\'s seven with their names and units', () => {
  assert.deepEqual(zyr.catalog.columns.slice(0, 7).map((q) => [q.sym, q.name, q.si]),
    native.quantities.map((q) => [q.sym, q.name, q.unit]));
});

test('every one exported as a function and declared, once for numbers and once for arrays', () => {
  for (const name of [...zyr.CALCULATORS, ...zyr.FUNCTIONS]) {
    assert.equal(typeof zyr[name], 'function', name);
    assert.equal(zyr[name].name, name);
    assert.equal(declarations.split(`export function ${name}(`).length - 1, 2, name);
  }
  const exported = Object.keys(zyr).sort();
  const declared = [...declarations.matchAll(/^export (?:function|const) (\w+)/gm)].map((m) => m[1]);
  assert.deepEqual([...new Set(declared)].sort(), exported);
});
