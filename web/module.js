// The zyr_ah module for the calculator page: the WebAssembly build of the
// library with its application layer (zyr_ah.wasm.js holds it, base64),
// instantiated with the WASI functions it imports, and its C interface
// (app/zyr_app.h, and web/calculator.cpp's zyr_web_* for memory, precision
// and the chart) as one class.  The page reaches the module only through
// this file, so that another build of the module (an npm package's, say)
// needs another loader here and nothing else.
//
// Units are the C interface's flags (1 I-P, 2 grains, 4 inHg) and the
// page's own, which move a decimal point in the text and nothing else: 8
// relative humidity in %, 16 humidity ratio in g/kg (SI), 32 pressures in
// kPa (SI).  A value typed in them is read as the same digits with the
// point moved, so "33.3" % is exactly the fraction "0.333".
'use strict';
(() => {
  const UNIT_FLAGS = { ip: 1, grains: 2, inhg: 4, percent: 8, gkg: 16, kpa: 32 };
  const OPTION_FLAGS = { more: 1, strict: 2, digits: 4 };
  const FIELDS = ['a', 'b', 'p', 'pair', 'state'];
  // The C interface's quantities and layout (app/zyr_app.h), as the
  // module's memory holds them (little-endian, int32 and double).
  const C = {
    HR: 3, OM: 4, P: 7, PV: 8, ALTITUDE: 19, STATE_COLUMNS: [0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18],
    VALUES: 12, OPTIONS: 24, FINDING: 56, FINDINGS_AT: 16, FINDINGS: 16, GIVEN: 0, STRICT: 1, RAW: 2,
  };
  const LINKS = { none: 0, line: 1, arrow: 2 };

  // The page's units: the power of ten a quantity's text is shifted by from
  // the module's units, and the unit's name.
  function scaling(q, units) {
    const si = (units & UNIT_FLAGS.ip) === 0;
    if (q === C.HR && units & UNIT_FLAGS.percent) return { k: 2, unit: '%' };
    if (q === C.OM && si && units & UNIT_FLAGS.gkg) return { k: 3, unit: 'g/kg' };
    if ((q === C.P || q === C.PV) && si && units & UNIT_FLAGS.kpa) return { k: -3, unit: 'kPa' };
    return { k: 0, unit: null };
  }
  const moduleUnits = (units) => units & 7;

  // A decimal text with its point moved k places right (the value times
  // 10^k, exactly); null where the text is no plain decimal.
  function shiftText(text, k) {
    const m = /^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$/.exec(text);
    if (!m || (m[2] === '' && !m[3])) return null;
    if (k === 0) return text;
    if (m[4] !== undefined) return `${m[1]}${m[2]}${m[3] !== undefined ? `.${m[3]}` : ''}e${Number(m[4]) + k}`;
    let digits = m[2] + (m[3] ?? ''), point = m[2].length + k;
    if (point <= 0) {
      digits = '0'.repeat(1 - point) + digits;
      point = 1;
    }
    if (point > digits.length) digits += '0'.repeat(point - digits.length);
    const whole = digits.slice(0, point).replace(/^0+(?=\d)/, ''), fraction = digits.slice(point);
    return `${m[1]}${whole}${fraction ? `.${fraction}` : ''}`;
  }

  // The WASI functions the module imports: its C library writes to standard
  // error (an abort's message) and may seek or close it; nothing else.
  function wasi(memory) {
    const decoder = new TextDecoder();
    return {
      fd_write(fd, iovs, count, written) {
        const view = new DataView(memory().buffer);
        let text = '', total = 0;
        for (let i = 0; i < count; i++) {
          const at = view.getUint32(iovs + 8 * i, true), size = view.getUint32(iovs + 8 * i + 4, true);
          text += decoder.decode(new Uint8Array(memory().buffer, at, size));
          total += size;
        }
        view.setUint32(written, total, true);
        console.warn(`zyr_ah (fd ${fd}): ${text}`);
        return 0;
      },
      fd_seek() { return 70; },  // ESPIPE: standard error is no file
      fd_close() { return 0; },
    };
  }

  class Library {
    static async load() {
      const text = atob(globalThis.zyrAhWasm);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      let exports = null;
      const { instance } = await WebAssembly.instantiate(bytes, {
        wasi_snapshot_preview1: wasi(() => exports.memory),
      });
      exports = instance.exports;
      exports._initialize();
      return new Library(exports);
    }

    constructor(exports) {
      this.w = exports;
      this.encoder = new TextEncoder();
      this.decoder = new TextDecoder();
      this.size = 1024;
      this.buffer = exports.zyr_web_alloc(this.size);
      this.verdict = exports.zyr_web_alloc(C.FINDINGS_AT + C.FINDINGS * C.FINDING);
      this.values = exports.zyr_web_alloc(8 * C.VALUES);
      this.options = exports.zyr_web_alloc(C.OPTIONS);
      this.number = exports.zyr_web_alloc(8);
      this.infos = new Map();
    }

    // The module's memory now (it may have grown since the last call).
    view() { return new DataView(this.w.memory.buffer); }

    // A text the module writes into our buffer: f(...args, buffer, size)
    // gives its whole length, and is called again with room for it.
    text(f, ...args) {
      let n = f(...args, this.buffer, this.size);
      if (n >= this.size) {
        this.w.zyr_web_free(this.buffer);
        this.size = n + 1;
        this.buffer = this.w.zyr_web_alloc(this.size);
        n = f(...args, this.buffer, this.size);
      }
      return this.decoder.decode(new Uint8Array(this.w.memory.buffer, this.buffer, n));
    }

    // Calls f with texts as (pointer, length) pairs in the module's memory.
    pass(f, texts, build) {
      const held = texts.map((t) => {
        const bytes = this.encoder.encode(t);
        const at = this.w.zyr_web_alloc(bytes.length);
        new Uint8Array(this.w.memory.buffer, at, bytes.length).set(bytes);
        return [at, bytes.length];
      });
      try {
        return f(...build(held));
      } finally {
        held.forEach(([at]) => this.w.zyr_web_free(at));
      }
    }
    // The same for a function that answers: its JSON, parsed.
    call(f, texts, build) {
      const at = this.pass(f, texts, build);
      return JSON.parse(this.decoder.decode(new Uint8Array(this.w.memory.buffer, at, this.w.zyr_web_result_size())));
    }

    // A field's text as a number: {value}, or {problem: "is not a number"}.
    parse(text) {
      const problem = this.pass(this.w.zyr_app_parse, [text], ([t]) => [...t, this.number]);
      return problem ? { problem: this.text(this.w.zyr_app_parse_problem, problem) }
        : { value: this.view().getFloat64(this.number, true) };
    }
    quote(text) { return this.pass((at, n) => this.text(this.w.zyr_app_quote, at, n), [text], ([t]) => t); }
    format(x, digits) { return this.text(this.w.zyr_app_format, x, digits); }
    // A field's text in the page's units of quantity q: its value in the
    // module's units, the point moved back where the text is a decimal.
    parseIn(text, q, units) {
      const { k } = scaling(q, units);
      const shifted = k ? shiftText(text, -k) : text;
      if (shifted !== null) return this.parse(shifted);
      const got = this.parse(text);  // inf, nan or not a number: as typed
      return got.problem ? got : { value: got.value / 10 ** k };
    }
    // A value in the module's units as text in the page's units.
    formatIn(x, digits, q, units) {
      const text = this.format(x, digits), { k } = scaling(q, units);
      return k ? shiftText(text, k) ?? text : text;
    }
    convert(q, x, from, to) { return this.w.zyr_app_convert(q, x, from, to); }

    // The names and units the page shows, in the units of the flags: the
    // pairs with their inputs, the columns of a state, the pressure's and the
    // altitude's units; the module's version and whether it computes at 53 bits.
    info(units) {
      if (!this.infos.has(units)) {
        const w = this.w;
        const quantity = (q) => ({ q, sym: this.text(w.zyr_app_quantity_symbol, q),
          name: this.text(w.zyr_app_quantity_name, q),
          unit: scaling(q, units).unit ?? this.text(w.zyr_app_quantity_unit, q, moduleUnits(units)) });
        const pairs = [];
        for (let i = 0; i < w.zyr_app_pairs(); i++) {
          const ordinal = w.zyr_app_pair(i);
          pairs.push({ name: this.text(w.zyr_app_pair_name, ordinal), ordinal,
            in: [0, 1].map((k) => quantity(w.zyr_app_pair_input(ordinal, k))) });
        }
        const module = this.call(w.zyr_web_info, [], () => []);
        this.infos.set(units, { ...module, pairs, columns: C.STATE_COLUMNS.map(quantity),
          pressure_unit: quantity(C.P).unit, altitude_unit: quantity(C.ALTITUDE).unit });
      }
      return this.infos.get(units);
    }
    setPrecision(bits) { return this.w.zyr_web_set_precision(bits) !== 0; }

    // The state of a request {pair, a, b, pmode, p, units} shown in the units
    // `out` with the options' flags:
    // {status: the verdict's kind, or "unread" (a field is not a value),
    //  shown: whether it has numbers,
    //  messages: [{at: "a" | "b" | "p" | "pair" | "state", kind: "error" | "warning", text, code}],
    //  inputs: [a, b, p or altitude as text in out, or null where unread],
    //  p: the pressure in Pa, p_text in out, altitude: m, where read,
    //  columns: [{sym, text, csv}], state: [ts, th, tr, hr, om, v, h] in SI, where shown}
    state(r, out, options) {
      const w = this.w, info = this.info(out), pair = info.pairs[info.pairs.findIndex((p) => p.name === r.pair)];
      const mu = moduleUnits(r.units), mo = moduleUnits(out);
      const all = (options & OPTION_FLAGS.digits) !== 0, digits = all ? 17 : 6;
      const altitude = r.pmode === 'altitude';
      const quantities = [pair.in[0].q, pair.in[1].q, altitude ? C.ALTITUDE : C.P];
      const syms = [pair.in[0].sym, pair.in[1].sym, altitude ? 'altitude' : 'p'];
      const messages = [], v = [];
      const read = [r.a, r.b, r.p].map((text, i) => {
        if (text === '') {
          messages.push({ at: FIELDS[i], kind: 'error', text: `missing value for ${syms[i]}` });
          return false;
        }
        const got = this.parseIn(text, quantities[i], r.units);
        if (got.problem) messages.push({ at: FIELDS[i], kind: 'error', text: `${syms[i]} ${got.problem}: ${this.quote(text)}` });
        v[i] = got.value;
        return !got.problem;
      });
      const answer = { status: 'unread', shown: false, messages,
        inputs: read.map((ok, i) => (ok ? this.formatIn(this.convert(quantities[i], v[i], mu, mo), digits, quantities[i], out)
          : null)) };
      if (read[2]) {
        // The pressure in Pa as the layer forms it from what was given.
        const z = altitude ? this.convert(C.ALTITUDE, v[2], mu, 0) : null;
        answer.p = altitude ? w.zyr_app_standard_pressure(z, 0) : this.convert(C.P, v[2], mu, 0);
        answer.p_text = this.formatIn(this.convert(C.P, answer.p, 0, mo), digits, C.P, out);
        if (altitude) answer.altitude = z;
      }
      if (!read.every(Boolean)) return answer;

      const strict = (options & OPTION_FLAGS.strict) !== 0, more = (options & OPTION_FLAGS.more) !== 0;
      const o = this.view();
      [mu, mo, strict ? C.STRICT : 0, altitude ? 1 : 0, more ? 1 : 0, 0]
        .forEach((x, k) => o.setInt32(this.options + 4 * k, x, true));
      answer.shown = w.zyr_app_state(pair.ordinal, v[0], v[1], v[2], this.options, this.values, this.verdict) !== 0;
      const d = this.view();
      answer.status = this.text(w.zyr_app_kind_name, d.getInt32(this.verdict, true));
      for (let i = 0; i < d.getInt32(this.verdict + 4, true); i++) {
        const f = this.verdict + C.FINDINGS_AT + i * C.FINDING;
        const code = this.text(w.zyr_app_code_name, d.getInt32(f, true));
        const quantity = d.getInt32(f + 4, true), given = d.getInt32(f + 12, true) === C.GIVEN;
        const kind = this.text(w.zyr_app_kind_name, w.zyr_app_code_kind(d.getInt32(f, true)));
        // Beside the field of the value it is about; the library's failure
        // with the pair; the rest with the state.
        const at = code === 'library_failed' ? 'pair'
          : given && quantity === quantities[0] ? 'a' : given && quantity === quantities[1] ? 'b'
            : given && (quantity === C.P || quantity === C.ALTITUDE) ? 'p' : 'state';
        messages.push({ at, kind: kind === 'suspicious' && !strict ? 'warning' : 'error', code,
          text: this.text(w.zyr_app_word, this.verdict, i, mo) });
      }
      if (answer.shown) {
        const values = [...Array(more ? C.VALUES : 7).keys()].map((i) => d.getFloat64(this.values + 8 * i, true));
        answer.columns = values.map((x, i) => ({ sym: info.columns[i].sym,
          text: this.formatIn(x, digits, C.STATE_COLUMNS[i], out), csv: this.formatIn(x, all ? 17 : 0, C.STATE_COLUMNS[i], out) }));
        answer.state = values.slice(0, 7).map((x, i) => this.convert(C.STATE_COLUMNS[i], x, mo, 0));
      }
      return answer;
    }

    // The chart at pressure p (Pa) with marks [{label, ts, om, p, link}]
    // (link: 'line' or 'arrow' from the mark before), in the view {ts_min,
    // ts_max, om_max (SI; null: the default), width, height}.
    chart(units, p, altitude, marks, view) {
      const w = this.w;
      w.zyr_web_chart_clear();
      for (const m of marks) {
        this.pass(w.zyr_web_chart_add, [m.label], ([l]) => [...l, m.ts, m.om, m.p]);
        if (m.link) w.zyr_web_chart_link(LINKS[m.link] ?? 0);
      }
      const si = (units & UNIT_FLAGS.ip) === 0;
      w.zyr_web_chart_view(view.ts_min ?? NaN, view.ts_max ?? NaN, view.om_max ?? NaN, view.width, view.height,
        si && units & UNIT_FLAGS.gkg ? 1 : 0);
      return this.call(w.zyr_web_chart, [], () => [moduleUnits(units), p, altitude === null ? 0 : 1, altitude ?? 0]);
    }

    // The adiabatic mixture of two states (SI ts, om) at pressure p (Pa),
    // with the fraction f of the first's dry-air flow: its {om, h}, SI.
    mix(s1, s2, f, p) {
      const o = this.view();
      [0, 0, C.RAW, 0, 0, 0].forEach((x, k) => o.setInt32(this.options + 4 * k, x, true));
      const tsom = 4;  // the ordinal of zyr_tsom
      const ok = this.w.zyr_app_mix(tsom, s1.ts, s1.om, f, tsom, s2.ts, s2.om, 1 - f, p, this.options, this.values,
        this.verdict) !== 0;
      const d = this.view();
      return ok ? { om: d.getFloat64(this.values + 8 * 4, true), h: d.getFloat64(this.values + 8 * 6, true) } : null;
    }
  }

  globalThis.zyrAh = { Library, UNIT_FLAGS, OPTION_FLAGS, FIELDS, scaling, shiftText };
})();
