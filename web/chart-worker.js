// The calculator page's chart tracer: a Web Worker with a module of its own
// (module.js), which draws the chart the page asks for, so that tracing its
// lines never holds up typing.  It says {ready} once loaded, then answers
// each {id, ask} with {id, ask, chart}.
'use strict';
importScripts('zyr_ah.wasm.js', 'module.js');

globalThis.zyrAh.Library.load().then((lib) => {
  self.addEventListener('message', ({ data: { id, ask } }) => {
    lib.setPrecision(ask.bits);
    const chart = lib.chart(ask.units, ask.p, ask.altitude, ask.marks, ask.view);
    self.postMessage({ id, ask, chart });
  });
  self.postMessage({ ready: true });
});
