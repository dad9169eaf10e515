// Runs a wasm32-wasi program under Node.js's WASI with the current
// directory preopened, and the directory of every absolute path among the
// arguments, so that both kinds of path reach their files:
// node wasi-run.mjs prog.wasm [args...]
import { readFile } from 'node:fs/promises';
import { dirname } from 'node:path';
import { argv, env, exit } from 'node:process';
import { WASI } from 'node:wasi';

const preopens = { '.': '.' };
for (const a of argv.slice(3)) if (a.startsWith('/')) preopens[dirname(a)] = dirname(a);
const options = { version: 'preview1', args: argv.slice(2), env, preopens, returnOnExit: true };
let wasi;
try {
  wasi = new WASI(options);
} catch {  // Node.js 18 before the version option
  delete options.version;
  wasi = new WASI(options);
}
const module = await WebAssembly.compile(await readFile(argv[2]));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
exit(wasi.start(instance));
