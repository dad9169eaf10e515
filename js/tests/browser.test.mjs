// The package in a browser with no bundler: headless Chromium loads a page
// that imports index.js as a module from a local server, which fetches
// zyr_ah.wasm by its URL; the states it computes there (single calls, an
// array, I-P at 53 bits, a verdict) are those computed here, bit for bit.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { test } from 'node:test';

import { PACKAGE, bits, zyr } from './env.mjs';

const CHROMIUM = process.env.ZYR_AH_CHROMIUM ?? '/usr/bin/chromium';

// What the page computes, written so that Node.js computes it too.
const WORK = `async (zyr) => {
  const one = zyr.tshr({ ts: 20, hr: 0.5 });
  const ip = zyr.hrh({ hr: 0.4, h: 30, units: 'IP', precision: 53, more: true });
  const many = zyr.tsom({ ts: Float64Array.from([-5, 10, 25, 40]), om: 0.008, altitude: 800 });
  const bad = zyr.tshr({ ts: 20, hr: 50 }).verdict;
  const cols = (s, n) => Object.fromEntries(zyr.catalog.columns.slice(0, n).map((q) => [q.sym, s[q.sym]]));
  return { one: cols(one, 7), ip: cols(ip, 12), many: Object.fromEntries(Object.entries(cols(many, 7)).map(([k, v]) => [k, [...v]])),
    bad: bad.findings.map((f) => [f.code, f.text]), psat: zyr.psat({ t: 25 }) };
}`;
// Numbers as their bits, so that NaN and every last bit survive JSON.
const BITS = `(x) => { const b = new BigUint64Array(Float64Array.of(x).buffer)[0];
  return Number.isNaN(x) ? 'nan' : b.toString(16).padStart(16, '0'); }`;
const encode = (bitsOf, v) => (typeof v === 'number' ? bitsOf(v) : Array.isArray(v) ? v.map((x) => encode(bitsOf, x))
  : typeof v === 'string' ? v : Object.fromEntries(Object.entries(v).map(([k, x]) => [k, encode(bitsOf, x)])));

const PAGE = `<!doctype html><meta charset="utf-8"><title>zyr-ah</title><pre id="out">loading</pre>
<script type="module">
import * as zyr from './index.js';
const encode = ${encode.toString()};
document.getElementById('out').textContent = JSON.stringify(encode(${BITS}, await (${WORK})(zyr)));
</script>`;

const TYPES = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };

test('in Chromium, as an ES module from a server, the numbers computed here', { skip: !existsSync(CHROMIUM) && 'no Chromium' },
  async () => {
    const server = createServer((req, res) => {
      const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^\/+/, '');
      if (path === 'test.html') return res.writeHead(200, { 'content-type': TYPES['.html'] }).end(PAGE);
      const file = join(PACKAGE, path);
      if (path.includes('..') || !existsSync(file)) return res.writeHead(404).end();
      res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const profile = mkdtempSync(join(tmpdir(), 'zyr-ah-chromium-'));
    try {
      const url = `http://127.0.0.1:${server.address().port}/test.html`;
      const run = await new Promise((resolve) => {
        // Chromium runs while this process's server answers it: not execFileSync.
        execFile(CHROMIUM, ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
          '--disable-background-networking', '--disable-component-update', `--user-data-dir=${profile}`,
          '--virtual-time-budget=20000', '--dump-dom', url],
        { timeout: 120000, maxBuffer: 1 << 24 }, (error, stdout, stderr) => resolve({ error, stdout, stderr }));
      });
      const m = /<pre id="out">([^<]*)<\/pre>/.exec(run.stdout);
      assert.ok(m, `no page from Chromium: ${run.error ?? ''} ${run.stderr.slice(-2000)}`);
      const inBrowser = JSON.parse(m[1].replace(/&quot;/g, '"').replace(/&amp;/g, '&'));
      const here = encode(bits, await eval(WORK)(zyr));
      assert.deepEqual(inBrowser, here);
      assert.equal(inBrowser.one.th, bits(13.762261464264924));
    } finally {
      server.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });
