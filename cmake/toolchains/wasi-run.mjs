// Runs a wasm32-wasi program under Node.js's WASI with the current
// directory and the root preopened, so that relative and absolute paths
// both reach files: node wasi-run.mjs prog.wasm [args...]
import { readFile } from 'node:fs/promises';
import { argv, env, exit } from 'node:process';
import { WASI } from 'node:wasi';

const options = { version: 'preview1', args: argv.slice(2), env, preopens: { '.': '.', '/': '/' }, returnOnExit: true };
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
