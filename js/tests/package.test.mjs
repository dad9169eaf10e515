// The package as a user gets it: npm pack, then npm install of the tarball
// in a fresh folder with no network; there the five-line script of the
// manual prints the state of 20 °C and 50 % with the tool's 17 digits, and
// a typed example compiles against the declarations (tsc --noEmit).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { NPM, PACKAGE, TSC, tool } from './env.mjs';

const work = mkdtempSync(join(tmpdir(), 'zyr-ah-js-'));
const app = join(work, 'app');
// npm offline, with its cache and its notices kept out of the way.
const env = { ...process.env, npm_config_cache: join(work, 'cache'), npm_config_offline: 'true',
  npm_config_audit: 'false', npm_config_fund: 'false', npm_config_update_notifier: 'false' };
const npm = (args, cwd) => execFileSync(NPM, args, { cwd, env, encoding: 'utf8' });

before(() => {
  if (!NPM) return;
  npm(['pack', PACKAGE, '--pack-destination', work], work);
  mkdirSync(app);
  writeFileSync(join(app, 'package.json'), JSON.stringify({ name: 'app', private: true, type: 'module' }));
});
after(() => rmSync(work, { recursive: true, force: true }));

const SCRIPT = `import { tshr, format } from 'zyr-ah';
const s = tshr({ ts: 20, hr: 0.5, p: 101325 });
for (const sym of ['ts', 'th', 'tr', 'hr', 'om', 'v', 'h']) {
  console.log(sym, format(s[sym], 17));
}
`;

test('npm install of the tarball in a fresh folder, then the five-line script', { skip: !NPM && 'no npm' }, () => {
  const [tarball] = readdirSync(work).filter((f) => /^zyr-ah-\d+\.\d+\.\d+\.tgz$/.test(f));
  assert.ok(tarball, 'npm pack made zyr-ah-<version>.tgz');
  npm(['install', join(work, tarball)], app);
  assert.equal(SCRIPT.trim().split('\n').length, 5);
  writeFileSync(join(app, 'state.mjs'), SCRIPT);
  const printed = execFileSync(process.execPath, ['state.mjs'], { cwd: app, encoding: 'utf8' });
  const [row] = tool('tshr', ['20,0.5,101325'], '--digits', '17');
  const lines = execFileSync(process.env.ZYR_AH_TOOL, ['tshr', '20', '0.5', '--digits', '17'], { encoding: 'utf8' })
    .trim().split('\n').map((l) => l.split(/\s{2,}/));
  assert.equal(printed, lines.map(([sym, , value]) => `${sym} ${value}\n`).join(''));
  assert.equal(Number(printed.split('\n')[1].split(' ')[1]), row.th);
});

test('the declarations: a typed example compiles, and what it marks does not', { skip: (!NPM || !TSC) && 'no npm or tsc' }, () => {
  copyFileSync(fileURLToPath(new URL('typed.ts', import.meta.url)), join(app, 'typed.ts'));
  execFileSync(TSC, ['--noEmit', '--strict', '--target', 'es2022', '--module', 'nodenext', '--moduleResolution', 'nodenext',
    'typed.ts'], { cwd: app, encoding: 'utf8' });
});
