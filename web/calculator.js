// The calculator page: the zyr_ah library with its application layer (the
// units, checks, verdicts and their words, numbers and the chart that the
// tool and the Python package share), compiled to WebAssembly and reached
// through module.js, and this script around it: the form, the table of
// states, the chart's controls, the address that holds them.  Nothing here
// computes a property or decides a verdict: every state comes from the
// layer's C interface, every number and message from the module as text.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const { Library, UNIT_FLAGS, OPTION_FLAGS, FIELDS } = window.zyrAh;
  // What the address may hold: longer ones are not read at all (a 2 MB
  // address would take seconds to parse and show), more rows are cut.
  const LIMITS = { address: 16384, rows: 100, label: 40 };
  const LINKS = ['none', 'line', 'arrow'];

  // ---- The page's state -----------------------------------------------------

  let lib = null, info = null;
  let rows = [];         // kept in the table: {pair, a, b, pmode, p, units, label, link}, each in its own units
  let cleared = null;    // the rows before Clear, until Undo or another change
  let last = null;       // the last answer for the form; null where not computed
  let precise = true;    // the precision asked for is available
  let rowAnswers = [];   // the last answers for the rows
  let rowsKey = null;    // what they were computed for: units, options, precision, rows
  let shownUnits = 0;    // the unit flags the form's values are in
  let chartTimer = null, chartKey = '', charts = 0, lastChart = null;
  // Draws asked for and begun: the chart has settled only when the last
  // one asked for is drawn, not when an older worker answer comes in.
  let chartsAsked = 0, chartsBegun = 0;
  // The form's texts as typed, by view (pair, units, pressure or altitude):
  // a view seen before, with nothing typed since, comes back exactly as it
  // was, never converted there and back.
  const views = new Map();

  const pairIndex = (name) => info.pairs.findIndex((p) => p.name === name);

  function unitFlags() {
    const ip = $('units').value === 'ip';
    return (ip ? UNIT_FLAGS.ip : 0) | ($('hr-unit').value === 'percent' ? UNIT_FLAGS.percent : 0) |
      (ip && $('om-unit').value === 'gr/lb' ? UNIT_FLAGS.grains : 0) | (ip && $('p-unit').value === 'inHg' ? UNIT_FLAGS.inhg : 0) |
      (!ip && $('om-unit').value === 'g/kg' ? UNIT_FLAGS.gkg : 0) | (!ip && $('p-unit').value === 'kPa' ? UNIT_FLAGS.kpa : 0);
  }
  // The unit lists of the system, with the flags' choice selected.
  function fillUnitLists(flags) {
    const ip = (flags & UNIT_FLAGS.ip) !== 0;
    $('units').value = ip ? 'ip' : 'si';
    $('hr-unit').value = flags & UNIT_FLAGS.percent ? 'percent' : 'fraction';
    const lists = { 'om-unit': ip ? [['lb/lb', UNIT_FLAGS.grains, 0], ['gr/lb', UNIT_FLAGS.grains, 1]]
      : [['kg/kg', UNIT_FLAGS.gkg, 0], ['g/kg', UNIT_FLAGS.gkg, 1]],
    'p-unit': ip ? [['psia', UNIT_FLAGS.inhg, 0], ['inHg', UNIT_FLAGS.inhg, 1]]
      : [['Pa', UNIT_FLAGS.kpa, 0], ['kPa', UNIT_FLAGS.kpa, 1]] };
    for (const [id, list] of Object.entries(lists)) {
      $(id).replaceChildren(...list.map(([name]) => new Option(name, name)));
      $(id).value = list.find(([, bit, on]) => ((flags & bit) !== 0) === (on === 1))[0];
    }
  }
  function optionFlags() {
    return ($('more').checked ? OPTION_FLAGS.more : 0) | ($('strict').checked ? OPTION_FLAGS.strict : 0) |
      ($('digits').checked ? OPTION_FLAGS.digits : 0);
  }
  function request() {
    return { pair: $('pair').value, a: $('a').value.trim(), b: $('b').value.trim(), pmode: $('pmode').value,
      p: $('p').value.trim(), units: shownUnits };
  }
  const viewKey = () => [$('pair').value, shownUnits, $('pmode').value].join();
  const capital = (s) => s.charAt(0).toUpperCase() + s.slice(1);
  const unitText = (unit) => (unit === 'fraction' ? 'fraction, 1 = saturation' : unit);

  // ---- Labels from the module's tables -------------------------------------

  function label() {
    info = lib.info(shownUnits);
    const pair = info.pairs[Math.max(0, pairIndex($('pair').value))];
    ['a', 'b'].forEach((id, i) => {
      const c = pair.in[i];
      $(`${id}-label`).textContent = `${capital(c.name)} ${c.sym} (${unitText(c.unit)})`;
    });
    $('p-label').textContent = $('pmode').value === 'altitude'
      ? `Altitude (${info.altitude_unit})` : `Total pressure p (${info.pressure_unit})`;
    const unit = (sym) => info.columns.find((c) => c.sym === sym).unit;
    $('tmin-label').textContent = `Dry bulb (${unit('ts')}) from`;
    $('ommax-label').textContent = `Humidity ratio (${unit('om')}) up to`;
  }

  function fillPairs() {
    for (const p of info.pairs) $('pair').append(new Option(`${p.name}: ${p.in[0].name}, ${p.in[1].name}`, p.name));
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
      th.title = col.name;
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

  // A CSV field: quoted where it holds a comma, a quote or a line end; a
  // text that a spreadsheet would take for a formula gets a ' in front.
  function csvField(text) {
    const t = /^[=+\-@\t\r]/.test(text) && !/^[+-]?[\d.]/.test(text) ? `'${text}` : text;
    return /[",\r\n]/.test(t) ? `"${t.replace(/"/g, '""')}"` : t;
  }

  // The rows in the units and with the options shown, computed again only
  // when those or the rows change (not at every key typed in the form).
  function showTable() {
    const key = JSON.stringify([shownUnits, optionFlags(), precise && $('bits53').checked, rows]);
    if (key === rowsKey) return;
    rowsKey = key;
    const answers = rowAnswers = rows.map((r) => (precise ? lib.state(r, shownUnits, optionFlags()) : null));
    // The seven properties and the pressure always, the rest with more.
    const more = $('more').checked;
    const shown = more ? [...Array(12).keys()] : [0, 1, 2, 3, 4, 5, 6, 7];
    const columns = shown.map((k) => info.columns[k]);
    const head = $('states').tHead;
    head.replaceChildren();
    const hr = head.insertRow();
    for (const text of ['#', 'label', 'process from the row before', 'given',
      ...columns.map((c) => `${c.sym} (${c.unit})`), 'status', '']) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      hr.append(th);
    }
    const body = $('states').tBodies[0];
    body.replaceChildren();
    const csv = [['#', 'label', 'pair', 'given a', 'unit of a', 'given b', 'unit of b', 'given p or altitude',
      'unit of p or altitude', ...columns.map((c) => `${c.sym} (${c.unit})`), 'status'].map(csvField).join(',')];
    rows.forEach((r, i) => {
      const answer = answers[i];
      const tr = body.insertRow();
      tr.insertCell().textContent = String(i + 1);
      const labelInput = document.createElement('input');
      labelInput.type = 'text';
      labelInput.maxLength = LIMITS.label;
      labelInput.value = r.label;
      labelInput.setAttribute('aria-label', `Label of state ${i + 1} on the chart`);
      labelInput.addEventListener('change', () => {
        r.label = labelInput.value;
        rowsChanged();
      });
      tr.insertCell().append(labelInput);
      const link = document.createElement('select');
      link.setAttribute('aria-label', `Process to state ${i + 1} from state ${i}`);
      for (const [value, text] of [['none', 'none'], ['line', 'line'], ['arrow', 'arrow']]) link.append(new Option(text, value));
      link.value = r.link;
      link.disabled = i === 0;
      link.addEventListener('change', () => {
        r.link = link.value;
        rowsChanged();
      });
      tr.insertCell().append(link);
      // What was given, as the text it was given in, quoted: a shared
      // link's text is shown as input, never as the page's own words.
      const rowInfo = lib.info(r.units);
      const rowPair = rowInfo.pairs[pairIndex(r.pair)];
      const pUnit = r.pmode === 'altitude' ? rowInfo.altitude_unit : rowInfo.pressure_unit;
      const given = tr.insertCell();
      given.className = 'given';
      given.textContent = `${r.pair}: ${rowPair.in[0].sym} ${lib.quote(r.a)} ${rowPair.in[0].unit}, ` +
        `${rowPair.in[1].sym} ${lib.quote(r.b)} ${rowPair.in[1].unit}, ` +
        `${r.pmode === 'altitude' ? 'altitude' : 'p'} ${lib.quote(r.p)} ${pUnit}`;
      const ok = answer && answer.shown;
      // The pressure of a row without more properties: the one it was given.
      const pressure = () => ({ text: answer.p_text,
        csv: lib.formatIn(lib.convert(7, answer.p, 0, shownUnits & 7), $('digits').checked ? 17 : 0, 7, shownUnits) });
      const cells = ok ? shown.map((k) => (k === 7 && !more ? pressure() : answer.columns[k])) : [];
      for (let k = 0; k < columns.length; k++) {
        const td = tr.insertCell();
        td.className = 'num';
        td.textContent = ok ? cells[k].text : '';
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
        rowsChanged();
        (body.rows[Math.min(i, rows.length - 1)]?.querySelector('button') ?? $('add')).focus();
      });
      tr.insertCell().append(remove);
      csv.push([String(i + 1), r.label, r.pair, r.a, rowPair.in[0].unit, r.b, rowPair.in[1].unit, r.p, pUnit,
        ...columns.map((c, k) => (ok ? cells[k].csv : '')), status].map(csvField).join(','));
    });
    $('states-empty').hidden = rows.length > 0;
    $('states-scroll').hidden = rows.length === 0;
    $('mixing').hidden = rows.length < 2;
    for (const id of ['mix-1', 'mix-2']) {
      const before = $(id).value;
      $(id).replaceChildren(...rows.map((r, i) => new Option(`${i + 1}${r.label ? ` (${r.label})` : ''}`, String(i))));
      if (before && Number(before) < rows.length) $(id).value = before;
    }
    if (rows.length >= 2 && $('mix-1').value === $('mix-2').value) $('mix-2').value = String(rows.length - 1);
    $('csv').value = rows.length ? `${csv.join('\n')}\n` : '';
  }

  function rowsChanged() {
    if (rows.length) {
      cleared = null;
      $('undo').hidden = true;
    }
    showTable();
    chartSoon();
  }

  function addRow(event) {
    event.preventDefault();
    compute();
    if (!last || !last.shown) {
      $('state-msg').prepend('Not added: ');
      return;
    }
    if (rows.length >= LIMITS.rows) {
      $('state-msg').textContent = `Not added: the table holds at most ${LIMITS.rows} states.`;
      return;
    }
    rows.push({ ...request(), label: String(rows.length + 1), link: 'none' });
    rowsChanged();
  }

  // The adiabatic mixture of two rows, as a row of its own (given by its
  // humidity ratio and enthalpy, in SI with all their digits), joined by a
  // line to the row before it.
  function addMixture() {
    const i = Number($('mix-1').value), j = Number($('mix-2').value);
    const f = lib.parse($('mix-f').value.trim());
    const a = rowAnswers[i], b = rowAnswers[j];
    const say = (text) => { $('mix-msg').textContent = text; $('mix-msg').className = 'msg error'; };
    if (f.problem || !(f.value > 0 && f.value < 1)) return say('The share of the first flow must be a number between 0 and 1.');
    if (i === j || !a || !b || !a.shown || !b.shown) return say('Choose two states that have numbers.');
    if (a.p !== b.p) return say('The two states are at different pressures: mixing takes one pressure.');
    const m = lib.mix({ ts: a.state[0], om: a.state[4] }, { ts: b.state[0], om: b.state[4] }, f.value, a.p);
    if (!m) return say('The library gives no mixed state for these two.');
    $('mix-msg').textContent = '';
    if (rows.length >= LIMITS.rows) return say(`The table holds at most ${LIMITS.rows} states.`);
    rows.push({ pair: 'omh', a: lib.format(m.om, 17), b: lib.format(m.h, 17), pmode: 'p', p: lib.format(a.p, 17),
      units: 0, label: `mix ${i + 1}+${j + 1}`, link: 'line' });
    rowsChanged();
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

  function clearRows() {
    if (!rows.length) return;
    cleared = rows;
    rows = [];
    showTable();
    chartSoon();
    $('undo').hidden = false;
    $('copy-msg').textContent = `Cleared ${cleared.length} state${cleared.length === 1 ? '' : 's'}.`;
    $('undo').focus();
  }
  function undoClear() {
    if (!cleared) return;
    rows = cleared.concat(rows).slice(0, LIMITS.rows);
    cleared = null;
    $('undo').hidden = true;
    $('copy-msg').textContent = '';
    rowsChanged();
    $('clear').focus();
  }

  // ---- The chart -----------------------------------------------------------

  // The chart's range from its fields, SI (null: the default), or why not.
  function chartView() {
    const view = { width: 1000, height: 700 };
    [view.width, view.height] = $('size').value.split('x').map(Number);
    const problems = [];
    for (const [id, key, q] of [['tmin', 'ts_min', 0], ['tmax', 'ts_max', 0], ['ommax', 'om_max', 4]]) {
      const text = $(id).value.trim();
      view[key] = null;
      if (!text) continue;
      const got = lib.parseIn(text, q, shownUnits);
      if (got.problem) problems.push(`${$(`${id}-label`).textContent} ${got.problem}: ${lib.quote(text)}`);
      else view[key] = lib.convert(q, got.value, shownUnits & 7, 0);
    }
    return { view, problems };
  }

  // After the numbers are on screen, once typing pauses for a moment: the
  // chart is a large drawing, and tracing its lines again (another pressure,
  // units, range or precision) takes a good part of a second, so that waits
  // longer.  The module keeps the last few tracings: going back is quick.
  function chartSoon() {
    document.body.dataset.pending = '1';
    clearTimeout(chartTimer);
    const key = last && last.p !== undefined ? [shownUnits, last.p, last.altitude, $('bits53').checked,
      $('tmin').value, $('tmax').value, $('ommax').value, $('size').value].join() : '';
    const wait = !charts ? 0 : key === chartKey ? 50 : 400;
    chartKey = key;
    const n = ++chartsAsked;
    chartTimer = setTimeout(() => requestAnimationFrame(() => setTimeout(() => {
      chartsBegun = Math.max(chartsBegun, n);
      drawChart();
    }, 0)), wait);
  }

  // A note under the chart (its notes cleared first with clear).
  function chartNote(text, kind = '', clear = false) {
    if (clear) $('chart-notes').replaceChildren();
    const li = document.createElement('li');
    li.textContent = text;
    li.className = kind;
    $('chart-notes').append(li);
  }

  function drawChart() {
    const { view, problems } = chartView();
    if (!last || last.p === undefined || problems.length) {
      lastChart = null;
      $('chart').replaceChildren();
      $('chart-notes').replaceChildren();
      if (problems.length) for (const p of problems) chartNote(`No chart: ${p}.`, 'error');
      else chartNote(precise ? 'No chart: the pressure above is not a value.' : 'No chart at 53 bits in this build.', 'error');
    } else {
      // A process from a row without numbers has no start: not drawn.
      const marks = [];
      rowAnswers.forEach((a, i) => {
        if (!a || !a.shown) return;
        const from = i > 0 && rowAnswers[i - 1] && rowAnswers[i - 1].shown;
        marks.push({ label: rows[i].label, ts: a.state[0], om: a.state[4], p: a.p, link: from ? rows[i].link : 'none' });
      });
      if (last.shown) marks.push({ label: '', ts: last.state[0], om: last.state[4], p: last.p });
      const ask = { units: shownUnits, p: last.p, altitude: last.altitude === undefined ? null : last.altitude, marks, view,
        bits: $('bits53').checked ? 53 : 64, shown: last.shown };
      if (tracer.ready) {
        tracer.send(ask);
        return;  // pending until the worker answers
      }
      showChart(ask, lib.chart(ask.units, ask.p, ask.altitude, ask.marks, ask.view));
      return;
    }
    chartDone();
  }

  // The chart's answer on the page, with its notes.
  function showChart(ask, chart) {
    $('chart-notes').replaceChildren();
    const note = chartNote;
    lastChart = null;
    const marks = ask.marks;
    // The module's own SVG, parsed as a document of its own, never as HTML.
    const doc = new DOMParser().parseFromString(chart.svg, 'image/svg+xml');
    const svg = chart.svg && doc.documentElement.nodeName === 'svg' ? document.importNode(doc.documentElement, true) : null;
    $('chart').replaceChildren(...(svg ? [svg] : []));
    if (svg) {
      lastChart = { svg: chart.svg, range: chart.range };
      svg.setAttribute('role', 'img');
      svg.setAttribute('aria-label', `${svg.querySelector('title').textContent}, with the state above` +
        (marks.length > 1 ? ' and the labelled states of the table' : ''));
      for (const n of chart.notes) note(`Not drawn: ${n}.`);
      if (!ask.shown) note('The state above is not drawn: it has no numbers.');
    } else {
      for (const n of chart.notes) note(`${capital(n)}.`, 'error');
    }
    chartDone();
  }

  function chartDone() {
    charts++;
    document.body.dataset.charts = String(charts);
    // The address follows with the chart, not at every key: browsers limit
    // how often a page may rewrite it.
    writeAddress();
    if (chartsBegun === chartsAsked) delete document.body.dataset.pending;
    if (!performance.getEntriesByName('zyr-ah:first-chart').length) performance.mark('zyr-ah:first-chart');
  }

  // The chart's lines traced in a Web Worker of their own, with a module of
  // their own, where the page may start one (not from a folder): typing
  // goes on while a new pressure or range is traced.  Until it is ready,
  // or where there is none, the page traces them itself.
  const tracer = {
    worker: null, ready: false, asked: 0,
    start() {
      try {
        this.worker = new Worker('chart-worker.js');
      } catch {
        return;  // file://: no workers
      }
      this.worker.addEventListener('message', ({ data }) => {
        if (data.ready) {
          this.ready = true;
          document.body.dataset.tracer = 'worker';
        } else if (data.id === this.asked) {
          showChart(data.ask, data.chart);
        }
      });
      this.worker.addEventListener('error', () => {
        this.ready = false;
        this.worker = null;
        if (document.body.dataset.pending) drawChart();
      });
    },
    send(ask) {
      this.worker.postMessage({ id: ++this.asked, ask });
    },
  };

  // A click on the plot: the dry bulb and humidity ratio at the pointer, as
  // a tsom state in the form.
  function pick(event) {
    const svg = $('chart').querySelector('svg');
    if (!svg || !lastChart) return;
    const rect = svg.querySelector('#plot-area rect');
    const m = svg.getScreenCTM();
    if (!rect || !m) return;
    const at = new DOMPoint(event.clientX, event.clientY).matrixTransform(m.inverse());
    const [x, y, w, h] = ['x', 'y', 'width', 'height'].map((a) => Number(rect.getAttribute(a)));
    if (at.x < x || at.x > x + w || at.y < y || at.y > y + h) return;
    const { ts_min: t0, ts_max: t1, om_max: top } = lastChart.range;
    const ts = t0 + (at.x - x) / w * (t1 - t0), om = (y + h - at.y) / h * top;
    saveView();
    $('pair').value = 'tsom';
    label();
    const u = shownUnits & 7;
    $('a').value = lib.formatIn(lib.convert(0, ts, 0, u), 4, 0, shownUnits);
    $('b').value = lib.formatIn(lib.convert(4, om, 0, u), 4, 4, shownUnits);
    views.clear();
    compute();
  }

  // The chart as a file the browser saves.
  function save(name, href) {
    const a = document.createElement('a');
    a.href = href;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
  }
  function downloadSvg() {
    if (!lastChart) return;
    const url = URL.createObjectURL(new Blob([lastChart.svg], { type: 'image/svg+xml' }));
    save('psychrometric-chart.svg', url);
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  // Drawn by the browser from the same SVG (a data: image, as the page's
  // policy allows), at twice the page size for print.
  function downloadPng() {
    if (!lastChart) return;
    const svg = $('chart').querySelector('svg');
    const w = Number(svg.getAttribute('width')), h = Number(svg.getAttribute('height'));
    const bytes = new TextEncoder().encode(lastChart.svg);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = 2 * w;
      canvas.height = 2 * h;
      canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
      canvas.toBlob((blob) => {
        const url = URL.createObjectURL(blob);
        save('psychrometric-chart.png', url);
        setTimeout(() => URL.revokeObjectURL(url), 10000);
      }, 'image/png');
    };
    image.onerror = () => { $('chart-msg').textContent = 'The browser could not draw the chart as PNG.'; };
    image.src = `data:image/svg+xml;base64,${btoa(binary)}`;
  }

  // ---- The address ---------------------------------------------------------

  const UNIT_NAMES = (flags) => [flags & UNIT_FLAGS.ip ? 'ip' : 'si',
    ...['grains', 'inhg', 'percent', 'gkg', 'kpa'].filter((n) => flags & UNIT_FLAGS[n])].join('+');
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
    for (const id of ['tmin', 'tmax', 'ommax']) if ($(id).value.trim()) q.set(id, $(id).value.trim());
    if ($('size').value !== '1000x700') q.set('size', $('size').value);
    for (const row of rows) {
      q.append('row', [row.pair, row.a, row.b, row.pmode === 'altitude' ? 'altitude' : 'p', row.p, UNIT_NAMES(row.units),
        row.link, row.label].join(','));
    }
    const hash = `#${q}`;
    if (location.hash === hash) return;
    try {
      history.replaceState(null, '', hash);
    } catch {
      location.replace(hash);
    }
  }

  // The inputs and table from the address, where it has them: within the
  // limits, or not at all, with a message.
  function readAddress() {
    const text = location.hash.slice(1) || location.search.slice(1);
    const say = (m) => { $('address-msg').textContent = m; };
    say('');
    const long = text.length > LIMITS.address;  // measured before anything is parsed
    const q = new URLSearchParams(long ? '' : text);
    if (long) {
      say(`This address is ${text.length.toLocaleString('en')} characters long; the page reads addresses of up to ` +
        `${LIMITS.address.toLocaleString('en')} characters, so it has not read this one.`);
    }
    const field = (name) => (q.has(name) ? q.get(name).slice(0, 64) : null);
    const units = UNIT_VALUE(field('units') ?? 'si');
    fillUnitLists(units);
    shownUnits = unitFlags();
    if (q.has('pair') && pairIndex(q.get('pair')) >= 0) $('pair').value = q.get('pair');
    const ip = shownUnits & UNIT_FLAGS.ip;
    $('a').value = field('a') ?? (q.has('pair') ? '' : (ip ? '68' : '20'));
    $('b').value = field('b') ?? (q.has('pair') ? '' : (shownUnits & UNIT_FLAGS.percent ? '50' : '0.5'));
    $('pmode').value = q.has('altitude') ? 'altitude' : 'p';
    $('p').value = field('altitude') ?? field('p') ?? (ip ? (shownUnits & UNIT_FLAGS.inhg ? '29.921' : '14.696')
      : (shownUnits & UNIT_FLAGS.kpa ? '101.325' : '101325'));
    for (const id of ['more', 'digits', 'strict']) $(id).checked = q.get(id) === '1';
    $('bits53').checked = q.get('bits') === '53';
    for (const id of ['tmin', 'tmax', 'ommax']) $(id).value = field(id) ?? '';
    $('size').value = [...$('size').options].some((o) => o.value === q.get('size')) ? q.get('size') : '1000x700';
    const given = q.getAll('row');
    if (given.length > LIMITS.rows) say(`The address holds ${given.length} states; the table keeps the first ${LIMITS.rows}.`);
    rows = given.slice(0, LIMITS.rows).map((t) => t.split(','))
      .filter((f) => f.length >= 6 && pairIndex(f[0]) >= 0 && f.slice(1, 6).every((x) => x.length <= 64))
      .map(([pair, a, b, pmode, p, u, link, ...label]) => ({ pair, a, b, pmode: pmode === 'altitude' ? 'altitude' : 'p', p,
        units: UNIT_VALUE(u), link: LINKS.includes(link) ? link : 'none', label: label.join(',').slice(0, LIMITS.label) }));
    views.clear();
  }

  // ---- Changes -------------------------------------------------------------

  // Remembers the form's texts in the view shown; restores a view's.
  function saveView() {
    views.set(viewKey(), ['a', 'b', 'p'].map((id) => $(id).value));
  }
  function restoreView(fields) {
    const kept = views.get(viewKey());
    if (!kept) return false;
    ['a', 'b', 'p'].forEach((id, i) => { if (fields.includes(id)) $(id).value = kept[i]; });
    return true;
  }

  // Another pair: its two values from the state shown, where there is one.
  function changePair(before) {
    const state = last && last.shown ? last.columns : null;
    views.set(before, ['a', 'b', 'p'].map((id) => $(id).value));
    label();
    if (!restoreView(['a', 'b'])) {
      const pair = info.pairs[pairIndex($('pair').value)];
      ['a', 'b'].forEach((id, i) => {
        const c = state && state.find((col) => col.sym === pair.in[i].sym);
        $(id).value = c ? c.text : '';
      });
    }
    compute();
  }

  // Other units: the values given, converted, where they are values.
  function changeUnits(system) {
    const before = request();
    views.set([before.pair, before.units, before.pmode].join(), ['a', 'b', 'p'].map((id) => $(id).value));
    if (system) fillUnitLists(($('units').value === 'ip' ? UNIT_FLAGS.ip : 0) | (shownUnits & UNIT_FLAGS.percent));
    const to = unitFlags();
    shownUnits = to;
    if (!restoreView(['a', 'b', 'p'])) {
      const answer = lib.state(before, to, optionFlags());
      ['a', 'b', 'p'].forEach((id, i) => {
        if (answer.inputs && answer.inputs[i] !== null) $(id).value = answer.inputs[i];
      });
    }
    label();
    compute();
  }

  // Pressure or altitude: the pressure of the altitude given, or sea level.
  function changePressureMode(before) {
    views.set(before, ['a', 'b', 'p'].map((id) => $(id).value));
    if (!restoreView(['p'])) {
      if ($('pmode').value === 'p') {
        $('p').value = last && last.p_text !== undefined ? last.p_text
          : (shownUnits & UNIT_FLAGS.ip ? '14.696' : '101325');
      } else {
        $('p').value = '0';
      }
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
    tracer.start();

    for (const id of ['a', 'b', 'p']) {
      $(id).addEventListener('input', () => {
        views.clear();  // typed: the views remembered are of another state
        compute();
      });
    }
    for (const id of ['more', 'digits', 'strict', 'bits53']) $(id).addEventListener('change', compute);
    // The view before a change, for the views remembered.
    let shownView = viewKey();
    const remember = () => { shownView = viewKey(); };
    $('pair').addEventListener('change', () => { changePair(shownView); remember(); });
    $('units').addEventListener('change', () => { changeUnits(true); remember(); });
    for (const id of ['hr-unit', 'om-unit', 'p-unit']) $(id).addEventListener('change', () => { changeUnits(false); remember(); });
    $('pmode').addEventListener('change', () => { changePressureMode(shownView); remember(); });
    for (const id of ['a', 'b', 'p']) $(id).addEventListener('input', remember);
    for (const id of ['tmin', 'tmax', 'ommax']) $(id).addEventListener('input', chartSoon);
    $('size').addEventListener('change', chartSoon);
    $('form').addEventListener('submit', addRow);
    $('copy').addEventListener('click', copyCsv);
    $('clear').addEventListener('click', clearRows);
    $('undo').addEventListener('click', undoClear);
    $('mix').addEventListener('click', addMixture);
    $('chart').addEventListener('click', pick);
    $('svg-download').addEventListener('click', downloadSvg);
    $('png-download').addEventListener('click', downloadPng);
    // An address pasted into this tab: its state.
    window.addEventListener('hashchange', () => {
      readAddress();
      rowsKey = null;
      label();
      compute();
      remember();
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
