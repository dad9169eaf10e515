// A worker thread of the array form (api.js, workers: N): a module of its
// own, states from..to into the caller's shared outputs.  Inputs come as
// the slice from..to, so they are read from index 0.
import { parentPort, workerData } from 'node:worker_threads';
import { Module } from './module.js';

let compute;
try {
  Module.compiled = workerData.compiled;
  ({ compute } = await import('./api.js'));
  Atomics.store(workerData.ready, 0, 1);
} catch (e) {
  Atomics.store(workerData.ready, 0, 2);
  throw e;
} finally {
  Atomics.notify(workerData.ready, 0);
}

parentPort.on('message', ({ ordinal, inputs, n, from, to, altitude, s, out, done }) => {
  try {
    // The slice's states at from..to of the outputs: shift the outputs' views.
    const shifted = {
      values: { set: (v, at) => out.values.set(v, at + from) },
      status: out.status.subarray(from, to),
      kind: out.kind.subarray(from, to),
    };
    Atomics.add(done, 1, compute(ordinal, inputs, n, 0, to - from, altitude, s, shifted));
  } catch {
    Atomics.store(done, 2, 1);
  } finally {
    Atomics.add(done, 0, 1);
    Atomics.notify(done, 0);
  }
});
