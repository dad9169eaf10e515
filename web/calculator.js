// The calculator page: the zyr_ah library with its application layer (the
// units, checks, verdicts and their words, numbers and the chart that the
// tool and the Python package share), compiled to WebAssembly
// (zyr_ah.wasm.js holds the module), and this script around it: the form,
// the table of states, the address that holds both.  Nothing here computes
// a property or decides a verdict: every state comes from the layer's C
// interface (app/zyr_app.h), every number and message from the module as
// text.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const UNIT_FLAGS = { ip: 1, grains: 2, inhg: 4 };
  const OPTION_FLAGS = { more: 1, strict: 2, digits: 4 };
  const FIELDS = ['a', 'b', 'p', 'pair', 'state'];
  // The C interface's quantities and layout (app/zyr_app.h), as the
  // module's memory holds them (little-endian, int32 and double).
  const C = {
    P: 7, ALTITUDE: 19, STATE_COLUMNS: [0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18],
    VALUES: 12, OPTIONS: 24, FINDING: 56, FINDINGS_AT: 16, FINDINGS: 16, GIVEN: 0, STRICT: 1,
  };

  // ---- The module ----------------------------------------------------------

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
      const text = atob(window.zyrAhWasm);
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
    convert(q, x, from, to) { return this.w.zyr_app_convert(q, x, from, to); }

    // The names and units the page shows, in the units of the flags: the
    // pairs with their inputs, the columns of a state, the pressure's and the
    // altitude's units; the module's version and whether it computes at 53 bits.
    info(units) {
      if (!this.infos.has(units)) {
        const w = this.w;
        const quantity = (q) => ({ q, sym: this.text(w.zyr_app_quantity_symbol, q),
          name: this.text(w.zyr_app_quantity_name, q), unit: this.text(w.zyr_app_quantity_unit, q, units) });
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
      const w = this.w, info = this.info(out), pair = info.pairs[pairIndex(r.pair)];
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
        const got = this.parse(text);
        if (got.problem) messages.push({ at: FIELDS[i], kind: 'error', text: `${syms[i]} ${got.problem}: ${this.quote(text)}` });
        v[i] = got.value;
        return !got.problem;
      });
      const answer = { status: 'unread', shown: false, messages,
        inputs: read.map((ok, i) => (ok ? this.format(this.convert(quantities[i], v[i], r.units, out), digits) : null)) };
      if (read[2]) {
        // The pressure in Pa as the layer forms it from what was given.
        const z = altitude ? this.convert(C.ALTITUDE, v[2], r.units, 0) : null;
        answer.p = altitude ? w.zyr_app_standard_pressure(z, 0) : this.convert(C.P, v[2], r.units, 0);
        answer.p_text = this.format(this.convert(C.P, answer.p, 0, out), digits);
        if (altitude) answer.altitude = z;
      }
      if (!read.every(Boolean)) return answer;

      const strict = (options & OPTION_FLAGS.strict) !== 0, more = (options & OPTION_FLAGS.more) !== 0;
      const o = this.view();
      [r.units, out, strict ? C.STRICT : 0, altitude ? 1 : 0, more ? 1 : 0, 0]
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
          text: this.text(w.zyr_app_word, this.verdict, i, out) });
      }
      if (answer.shown) {
        const values = [...Array(more ? C.VALUES : 7).keys()].map((i) => d.getFloat64(this.values + 8 * i, true));
        answer.columns = values.map((x, i) => ({ sym: info.columns[i].sym, text: this.format(x, digits),
          csv: this.format(x, all ? 17 : 0) }));
        answer.state = values.slice(0, 7).map((x, i) => this.convert(C.STATE_COLUMNS[i], x, out, 0));
      }
      return answer;
    }

    // The chart at pressure p (Pa) with marks [{label, ts, om, p}].
    chart(units, p, altitude, marks) {
      this.w.zyr_web_chart_clear();
      for (const m of marks) {
        this.pass(this.w.zyr_web_chart_add, [m.label], ([l]) => [...l, m.ts, m.om, m.p]);
      }
      return this.call(this.w.zyr_web_chart, [], () => [units, p, altitude === null ? 0 : 1, altitude ?? 0]);
    }
  }

  // ---- The page's state -----------------------------------------------------

  let lib = null, info = null;
  let rows = [];         // requests kept in the table, each in its own units
  let last = null;       // the last answer for the form; null where not computed
  let precise = true;    // the precision asked for is available
  let rowAnswers = [];   // the last answers for the rows
  let shownUnits = 0;    // the unit flags the form's values are in
  let chartTimer = null, chartKey = '', charts = 0;

  const pairIndex = (name) => info.pairs.findIndex((p) => p.name === name);

  function unitFlags() {
    if ($('units').value !== 'ip') return 0;
    return UNIT_FLAGS.ip | ($('grains').checked ? UNIT_FLAGS.grains : 0) | ($('inhg').checked ? UNIT_FLAGS.inhg : 0);
  }
  function optionFlags() {
    return ($('more').checked ? OPTION_FLAGS.more : 0) | ($('strict').checked ? OPTION_FLAGS.strict : 0) |
      ($('digits').checked ? OPTION_FLAGS.digits : 0);
  }
  function request() {
    return { pair: $('pair').value, a: $('a').value.trim(), b: $('b').value.trim(), pmode: $('pmode').value,
      p: $('p').value.trim(), units: shownUnits };
  }
  const capital = (s) => s.charAt(0).toUpperCase() + s.slice(1);
  const unitText = (unit) => (unit === 'fraction' ? 'fraction, 1 = saturation' : unit);

  // ---- Labels from the module's tables -------------------------------------

  function label() {
    info = lib.info(shownUnits);
    document.body.classList.toggle('ip', (shownUnits & UNIT_FLAGS.ip) !== 0);
    const pair = info.pairs[Math.max(0, pairIndex($('pair').value))];
    ['a', 'b'].forEach((id, i) => {
      const c = pair.in[i];
      $(`${id}-label`).textContent = `${capital(c.name)} ${c.sym} (${unitText(c.unit)})`;
    });
    $('p-label').textContent = $('pmode').value === 'altitude'
      ? `Altitude (${info.altitude_unit})` : `Total pressure p (${info.pressure_unit})`;
  }

  function fillPairs() {
    const select = $('pair');
    for (const p of info.pairs) {
      const option = document.createElement('option');
      option.value = p.name;
      option.textContent = `${p.name}: ${p.in[0].name}, ${p.in[1].name}`;
      select.append(option);
    }
  }

  // ---- The form's state ----------------------------------------------------

  // Each field's messages beside it, a finding of the verdict each in an
  // element of its own that names its code; the state's below the form.
  function showMessages(answer) {
    $('result').dataset.verdict = answer ? answer.status : '';
    for (const at of FIELDS.slice(0, 4)) {
      const mine = answer ? answer.messages.filter((m) => m.at === at) : [];
      const span = $(`${at}-msg`);
      const error = mine.some((m) => m.kind === 'error');
      span.replaceChildren(...message(mine));
      span.className = `msg ${error ? 'error' : mine.length ? 'warning' : ''}`;
      const input = $(at);
      if (error) input.setAttribute('aria-invalid', 'true');
      else input.removeAttribute('aria-invalid');
    }
  }

  // Messages as nodes, "; " between them: a warning says so.
  function message(list, prefix = '') {
    const nodes = prefix ? [prefix] : [];
    list.forEach((m, i) => {
      if (i) nodes.push('; ');
      if (m.kind === 'warning') nodes.push('Warning: ');
      const span = document.createElement('span');
      span.textContent = m.text;
      if (m.code) {
        span.className = 'finding';
        span.dataset.code = m.code;
      }
      nodes.push(span);
    });
    return nodes;
  }

  // The state's numbers, or why there are none: every error, those beside
  // the fields too, and the state's own findings.
  function showState(answer, why) {
    const body = $('properties').tBodies[0];
    body.replaceChildren();
    $('properties').hidden = !answer || !answer.shown;
    const msg = $('state-msg');
    if (!answer || !answer.shown) {
      // Why: every error (those beside the fields again, without their
      // codes), then the state's own warnings.
      const messages = answer ? answer.messages : [];
      const errors = messages.filter((m) => m.kind === 'error').map((m) => (m.at === 'state' ? m : { ...m, code: null }));
      const warnings = messages.filter((m) => m.kind === 'warning' && m.at === 'state');
      if (why || !errors.length) msg.replaceChildren(`No state: ${why || 'the values above are incomplete'}.`);
      else msg.replaceChildren(...message([...errors, ...warnings], 'No state: '), '.');
      msg.className = 'msg error';
      return;
    }
    const notes = answer.messages.filter((m) => m.at === 'state');
    msg.replaceChildren(...message(notes));
    msg.className = `msg ${notes.length ? 'warning' : ''}`;
    answer.columns.forEach((c, i) => {
      const tr = body.insertRow();
      tr.dataset.sym = c.sym;
      const col = info.columns[i];
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = c.sym;
      tr.append(th);
      tr.insertCell().textContent = col.name;
      const value = tr.insertCell();
      value.className = 'num';
      value.textContent = c.text;
      tr.insertCell().textContent = col.unit;
    });
  }

  // Computes the form's state and everything that shows it.
  function compute() {
    precise = lib.setPrecision($('bits53').checked ? 53 : 64);
    $('bits53-msg').textContent = precise ? ''
      : '53-bit precision is not available in this build: its WebAssembly library cannot set the precision yet.';
    $('bits53-msg').className = `msg ${precise ? '' : 'error'}`;
    last = precise ? lib.state(request(), shownUnits, optionFlags()) : null;
    showMessages(last);
    showState(last, precise ? '' : '53-bit precision is not available in this build');
    showTable();
    chartSoon();
    if (!performance.getEntriesByName('zyr-ah:first-result').length) performance.mark('zyr-ah:first-result');
  }

  // ---- The table of states -------------------------------------------------

  // Each row computed again, in the units and with the options shown.
  function showTable() {
    const answers = rowAnswers = rows.map((r) => (precise ? lib.state(r, shownUnits, optionFlags()) : null));
    const columns = info.columns.slice(0, $('more').checked ? 12 : 7);
    const head = $('states').tHead;
    head.replaceChildren();
    const hr = head.insertRow();
    for (const text of ['#', 'given', ...columns.map((c) => `${c.sym} (${c.unit})`), 'status', '']) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      hr.append(th);
    }
    const body = $('states').tBodies[0];
    body.replaceChildren();
    const csv = [['pair', ...columns.map((c) => c.sym), 'status'].join(',')];
    rows.forEach((r, i) => {
      const answer = answers[i];
      const tr = body.insertRow();
      tr.insertCell().textContent = String(i + 1);
      const pair = info.pairs[pairIndex(r.pair)];
      const rowInfo = lib.info(r.units);
      const rowPair = rowInfo.pairs[pairIndex(r.pair)];
      tr.insertCell().textContent = `${r.pair} ${pair.in[0].sym} = ${r.a} ${rowPair.in[0].unit}, ` +
        `${pair.in[1].sym} = ${r.b} ${rowPair.in[1].unit}, ` +
        (r.pmode === 'altitude' ? `at ${r.p} ${rowInfo.altitude_unit}` : `p = ${r.p} ${rowInfo.pressure_unit}`);
      const ok = answer && answer.shown;
      for (let k = 0; k < columns.length; k++) {
        const td = tr.insertCell();
        td.className = 'num';
        td.textContent = ok ? answer.columns[k].text : '';
      }
      const status = answer ? answer.status : 'unread';
      const notes = answer ? answer.messages.map((m) => m.text) : ['not computed at 53 bits in this build'];
      tr.insertCell().textContent = status + (notes.length ? `: ${notes.join('; ')}` : '');
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.setAttribute('aria-label', `Remove state ${i + 1}`);
      remove.addEventListener('click', () => {
        rows.splice(i, 1);
        showTable();
        chartSoon();
        (body.rows[Math.min(i, rows.length - 1)]?.querySelector('button') ?? $('add')).focus();
      });
      tr.insertCell().append(remove);
      csv.push([r.pair, ...columns.map((c, k) => (ok ? answer.columns[k].csv : '')), status].join(','));
    });
    $('states-empty').hidden = rows.length > 0;
    $('states-scroll').hidden = rows.length === 0;
    $('csv').value = rows.length ? `${csv.join('\n')}\n` : '';
  }

  function addRow(event) {
    event.preventDefault();
    compute();
    if (!last || !last.shown) {
      $('state-msg').prepend('Not added: ');
      return;
    }
    rows.push(request());
    showTable();
    chartSoon();
  }

  async function copyCsv() {
    const text = $('csv').value;
    const done = `Copied ${rows.length} state${rows.length === 1 ? '' : 's'} as CSV.`;
    try {
      await navigator.clipboard.writeText(text);
      $('copy-msg').textContent = done;
    } catch {
      $('csv').select();
      $('copy-msg').textContent = document.execCommand('copy') ? done : 'Select the CSV below and copy it.';
    }
  }

  // ---- The chart -----------------------------------------------------------

  // After the numbers are on screen, once typing pauses for a moment: the
  // chart is a large drawing, and tracing its lines again (another pressure,
  // units or precision) takes most of a second, so that waits longer.
  function chartSoon() {
    document.body.dataset.pending = '1';
    clearTimeout(chartTimer);
    const key = last && last.p !== undefined ? [shownUnits, last.p, last.altitude, $('bits53').checked].join() : '';
    const wait = !charts ? 0 : key === chartKey ? 50 : 400;
    chartKey = key;
    chartTimer = setTimeout(() => requestAnimationFrame(() => setTimeout(drawChart, 0)), wait);
  }

  function drawChart() {
    const notes = $('chart-notes');
    notes.replaceChildren();
    const note = (text, kind = '') => {
      const li = document.createElement('li');
      li.textContent = text;
      li.className = kind;
      notes.append(li);
    };
    if (!last || last.p === undefined) {
      $('chart').replaceChildren();
      note(precise ? 'No chart: the pressure above is not a value.' : 'No chart at 53 bits in this build.', 'error');
    } else {
      const marks = [];
      rowAnswers.forEach((a, i) => {
        if (a && a.shown) marks.push({ label: String(i + 1), ts: num(a.state[0]), om: num(a.state[4]), p: num(a.p) });
      });
      if (last.shown) marks.push({ label: '', ts: num(last.state[0]), om: num(last.state[4]), p: num(last.p) });
      const chart = lib.chart(shownUnits, num(last.p), last.altitude === undefined ? null : num(last.altitude), marks);
      $('chart').innerHTML = chart.svg.replace(/^<\?xml[^>]*>\s*/, '');
      const svg = $('chart').querySelector('svg');
      if (svg) {
        svg.setAttribute('role', 'img');
        svg.setAttribute('aria-label', `${svg.querySelector('title').textContent}, with the state above` +
          (marks.length > 1 ? ' and the numbered states of the table' : ''));
        for (const n of chart.notes) note(`Not drawn: ${n}.`);
        if (!last.shown) note('The state above is not drawn: it has no numbers.');
      } else {
        for (const n of chart.notes) note(`${capital(n)}.`, 'error');
      }
    }
    charts++;
    document.body.dataset.charts = String(charts);
    // The address follows with the chart, not at every key: browsers limit
    // how often a page may rewrite it.
    writeAddress();
    delete document.body.dataset.pending;
    if (!performance.getEntriesByName('zyr-ah:first-chart').length) performance.mark('zyr-ah:first-chart');
  }
  const num = (x) => Number(x);

  // ---- The address ---------------------------------------------------------

  const UNIT_NAMES = (flags) => (flags & UNIT_FLAGS.ip ? ['ip', ...(flags & UNIT_FLAGS.grains ? ['grains'] : []),
    ...(flags & UNIT_FLAGS.inhg ? ['inhg'] : [])].join('+') : 'si');
  const UNIT_VALUE = (name) => name.split('+').reduce((f, n) => f | (UNIT_FLAGS[n] ?? 0), 0);

  function writeAddress() {
    const q = new URLSearchParams();
    const r = request();
    q.set('pair', r.pair);
    q.set('a', r.a);
    q.set('b', r.b);
    q.set(r.pmode === 'altitude' ? 'altitude' : 'p', r.p);
    q.set('units', UNIT_NAMES(shownUnits));
    for (const id of ['more', 'digits', 'strict']) if ($(id).checked) q.set(id, '1');
    if ($('bits53').checked) q.set('bits', '53');
    for (const row of rows) {
      q.append('row', [row.pair, row.a, row.b, row.pmode === 'altitude' ? 'altitude' : 'p', row.p, UNIT_NAMES(row.units)].join(','));
    }
    const hash = `#${q}`;
    if (location.hash === hash) return;
    try {
      history.replaceState(null, '', hash);
    } catch {
      location.replace(hash);
    }
  }

  // The inputs and table from the address, where it has them.
  function readAddress() {
    const q = new URLSearchParams(location.hash.slice(1) || location.search.slice(1));
    const units = UNIT_VALUE(q.get('units') ?? 'si');
    $('units').value = units & UNIT_FLAGS.ip ? 'ip' : 'si';
    $('grains').checked = (units & UNIT_FLAGS.grains) !== 0;
    $('inhg').checked = (units & UNIT_FLAGS.inhg) !== 0;
    shownUnits = unitFlags();
    if (q.has('pair') && pairIndex(q.get('pair')) >= 0) $('pair').value = q.get('pair');
    $('a').value = q.get('a') ?? (q.has('pair') ? '' : (shownUnits & UNIT_FLAGS.ip ? '68' : '20'));
    $('b').value = q.get('b') ?? (q.has('pair') ? '' : '0.5');
    $('pmode').value = q.has('altitude') ? 'altitude' : 'p';
    $('p').value = q.get('altitude') ?? q.get('p') ?? (shownUnits & UNIT_FLAGS.ip ? '14.696' : '101325');
    for (const id of ['more', 'digits', 'strict']) $(id).checked = q.get(id) === '1';
    $('bits53').checked = q.get('bits') === '53';
    rows = q.getAll('row').map((text) => text.split(',')).filter((f) => f.length === 6 && pairIndex(f[0]) >= 0)
      .map(([pair, a, b, pmode, p, u]) => ({ pair, a, b, pmode: pmode === 'altitude' ? 'altitude' : 'p', p, units: UNIT_VALUE(u) }));
  }

  // ---- Changes -------------------------------------------------------------

  // Another pair: its two values from the state shown, where there is one.
  function changePair() {
    label();
    const state = last && last.shown ? last.columns : null;
    const pair = info.pairs[pairIndex($('pair').value)];
    ['a', 'b'].forEach((id, i) => {
      const c = state && state.find((col) => col.sym === pair.in[i].sym);
      $(id).value = c ? c.text : '';
    });
    compute();
  }

  // Other units: the values given, converted, where they are values.
  function changeUnits() {
    const before = request();
    const to = unitFlags();
    const answer = lib.state(before, to, optionFlags());
    ['a', 'b', 'p'].forEach((id, i) => {
      if (answer.inputs && answer.inputs[i] !== null) $(id).value = answer.inputs[i];
    });
    shownUnits = to;
    label();
    compute();
  }

  // Pressure or altitude: the pressure of the altitude given, or sea level.
  function changePressureMode() {
    if ($('pmode').value === 'p') {
      $('p').value = last && last.p_text !== undefined ? last.p_text : (shownUnits & UNIT_FLAGS.ip ? '14.696' : '101325');
    } else {
      $('p').value = '0';
    }
    label();
    compute();
  }

  async function start() {
    try {
      lib = await Library.load();
    } catch (e) {
      $('build').textContent = `The library could not be loaded: ${e}`;
      return;
    }
    info = lib.info(0);
    fillPairs();
    readAddress();
    label();
    $('build').textContent = `zyr_ah ${info.version}, compiled to WebAssembly. ` +
      "It gives the x87 unit's bits, as the library's DLL does.";
    document.body.dataset.precision53 = info.precision53 ? '1' : '0';
    compute();

    for (const id of ['a', 'b', 'p']) $(id).addEventListener('input', compute);
    for (const id of ['more', 'digits', 'strict', 'bits53']) $(id).addEventListener('change', compute);
    $('pair').addEventListener('change', changePair);
    $('units').addEventListener('change', changeUnits);
    $('grains').addEventListener('change', changeUnits);
    $('inhg').addEventListener('change', changeUnits);
    $('pmode').addEventListener('change', changePressureMode);
    $('form').addEventListener('submit', addRow);
    $('copy').addEventListener('click', copyCsv);
    $('clear').addEventListener('click', () => {
      rows = [];
      showTable();
      chartSoon();
    });
    // An address pasted into this tab: its state.
    window.addEventListener('hashchange', () => {
      readAddress();
      label();
      compute();
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
