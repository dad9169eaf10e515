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

// The page sends what it computed (or its error) back to the server: a
// dump of the page's text could be taken before the module has loaded.
const PAGE = `<!doctype html><meta charset="utf-8"><title>zyr-ah</title>
<script type="module">
const send = (body) => fetch('/result', { method: 'POST', body });
try {
  const zyr = await import('./index.js');
  const encode = ${encode.toString()};
  await send(JSON.stringify(encode(${BITS}, await (${WORK})(zyr))));
} catch (e) {
  await send(JSON.stringify({ error: String(e) }));
}
</script>`;

const TYPES = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };

test('in Chromium, as an ES module from a server, the numbers computed here', { skip: !existsSync(CHROMIUM) && 'no Chromium' },
  async () => {
    let answer;
    const answered = new Promise((resolve) => { answer = resolve; });
    const server = createServer((req, res) => {
      if (req.method === 'POST' && req.url === '/result') {
        let body = '';
        req.on('data', (chunk) => { body += chunk; });
        req.on('end', () => { res.writeHead(204).end(); answer(body); });
        return undefined;
      }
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
      const chromium = execFile(CHROMIUM, ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', `--user-data-dir=${profile}`, url],
      { maxBuffer: 1 << 24 });
      let stderr = '';
      chromium.stderr.on('data', (chunk) => { stderr += chunk; });
      const exited = new Promise((resolve) => chromium.on('exit', resolve));
      let timer;
      const ended = exited.then((code) => Promise.reject(new Error(`Chromium ended (${code})`)));
      const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error('no answer within 120 s')), 120000); });
      let body;
      try {
        body = await Promise.race([answered, ended, late]);
      } catch (e) {
        assert.fail(`no answer from the page in Chromium: ${e.message} ${stderr.slice(-2000)}`);
      } finally {
        clearTimeout(timer);
        chromium.kill();
        await exited;  // before its profile folder is removed
      }
      const inBrowser = JSON.parse(body);
      assert.equal(inBrowser.error, undefined);
      const here = encode(bits, await eval(WORK)(zyr));
      assert.deepEqual(inBrowser, here);
      assert.equal(inBrowser.one.th, bits(13.762261464264924));
    } finally {
      server.close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });  // its helpers may still be writing
    }
  });
