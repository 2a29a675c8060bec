// The test point of the selected row, under the rows of the record panel: its history in a table
// of its own (the row and its earlier tests, newest first) and its two charts, the trend (tg δ
// on the left axis and C on the right one against the date) and the tip-up of the row's day (tg δ
// against the test voltage), drawn as SVG from the charts' model (src/form/chart.h). A screen
// reader reads each chart as the table of its points. The module computes it all while the panel
// is shown, each time the selection or the rows change; the focus stays where it is.

const kSvg = 'http://www.w3.org/2000/svg';
// A chart's drawing in its own units (the CSS pixels of a panel of the record window's width);
// the SVG scales it to the width it is given.
const kChart = { width: 440, height: 250, top: 22, bottom: 40, left: 52, font: 11 };
const kSeriesColours = ['#0a246a', '#b03000'];

// The row whose point is shown: the row with the keyboard focus while it is selected; -1: none.
function pointRow() {
  const i = recordState.current;
  if (i < 0 || i >= recordState.rows.length) return -1;
  return recordState.selected.has(recordState.rows.at(i)[idColumn()]) ? i : -1;
}

function showPoint() {
  if (!recordState.opened) return;
  const row = pointRow();
  const start = performance.now();
  const view = recordCall('tg_record_point', row < 0 ? '' : String(row));
  performance.measure('tgdelta-point-computed', { start });
  drawHistory(view.history);
  drawChart(document.getElementById('TrendChart'), view.trend);
  drawChart(document.getElementById('TipUpChart'), view.tipUp);
  performance.measure('tgdelta-point-drawn', { start });
  // The charts' tables of points are read, not seen: put in just after the drawing is painted,
  // the figures busy till then; the row is the one shown once they hold its points.
  const waiting = pointTables.view === null;
  pointTables.view = view;
  pointTables.row = row;
  pointTables.start = start;
  if (waiting) requestAnimationFrame(() => setTimeout(fillPointTables));
}

const pointTables = { view: null, row: -1, start: 0 };

function fillPointTables() {
  const { view, row, start } = pointTables;
  pointTables.view = null;
  fillPointTable(document.getElementById('TrendChart'), view.trend);
  fillPointTable(document.getElementById('TipUpChart'), view.tipUp);
  document.getElementById('PointView').dataset.row = String(row);
  performance.measure('tgdelta-point-read', { start });
}

const kSvgTags = new Set(['svg', 'g', 'line', 'rect', 'text', 'polyline', 'circle']);

function element(tag, attributes = {}, text = undefined) {
  const e = kSvgTags.has(tag) ? document.createElementNS(kSvg, tag) : document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, String(value));
  if (text !== undefined) e.textContent = text;
  return e;
}

// The history shows the rows in and around the page's view only (a point tested for years has
// hundreds of rows), with room kept above and below for the others at the height of a drawn row;
// the table tells a screen reader its full size and each row's place, and the rows drawn follow
// the view as it scrolls. A short history is drawn whole.
const kHistoryAround = 20;
// The top of the rows (under the headings) in the view, as measured when the page last scrolled
// or was drawn: drawing a row's history reads no layout of its own (it would lay the page out).
const historyState = { rows: [], kinds: [], rowHeight: 16, top: Infinity, first: 0, last: 0 };

function drawHistory(history) {
  const table = document.getElementById('HistoryTable');
  const label = document.getElementById('HistoryLabel');
  label.textContent = history.name;
  const heads = table.querySelector('thead tr');
  if (heads.cells.length === 0) {
    heads.setAttribute('aria-rowindex', '1');
    for (const column of history.columns) {
      const kind = [column.right ? 'number' : '', column.derived ? 'derived' : ''].join(' ').trim();
      const th = element('th', { scope: 'col', title: column.toolTip }, column.heading);
      if (kind !== '') th.className = kind;
      heads.appendChild(th);
    }
  }
  historyState.kinds = [...heads.cells].map((th) => th.className);
  historyState.rows = history.rows;
  table.setAttribute('aria-rowcount', String(history.rows.length + 1));
  renderHistory(historyRange());
  onHistoryView();
  const empty = document.getElementById('HistoryEmpty');
  empty.textContent = history.empty;
  empty.hidden = history.empty === '';
}

// The rows to draw: those in the page's view, and as many again around them; at least the first
// 2 × kHistoryAround when none is in view.
function historyRange() {
  const count = historyState.rows.length;
  if (count <= 2 * kHistoryAround) return [0, count];
  const top = historyState.top;
  const height = historyState.rowHeight;
  const clamp = (i) => Math.max(0, Math.min(count, i));
  const from = clamp(Math.floor(-top / height));
  const to = clamp(Math.ceil((innerHeight - top) / height));
  const first = Math.max(0, from - kHistoryAround);
  return [first, Math.min(count, Math.max(to + kHistoryAround, first + 2 * kHistoryAround))];
}

function historyRowHtml(r, index) {
  // Each word kept whole: a line breaks only between them (a date from its time).
  const cells = r.cells.map((cell, i) => {
    const kind = historyState.kinds[i];
    const words = cell.split(' ').map((word) => `<span>${escapeHtml(word)}</span>`).join(' ');
    return `<td${kind !== '' ? ` class="${kind}"` : ''}>${words}</td>`;
  }).join('');
  return `<tr data-row="${r.row}" aria-rowindex="${index + 2}">${cells}</tr>`;
}

function renderHistory([first, last]) {
  const rows = historyState.rows;
  const room = (count) => count === 0 ? ''
    : `<tr class="room" aria-hidden="true" style="height: ${count * historyState.rowHeight}px"></tr>`;
  document.getElementById('HistoryTable').tBodies[0].innerHTML = room(first) +
    rows.slice(first, last).map((r, i) => historyRowHtml(r, first + i)).join('') + room(rows.length - last);
  historyState.first = first;
  historyState.last = last;
}

// As the page scrolls or changes its size: the height of the rows drawn taken for the others,
// and the rows around the view drawn where they are not yet.
let historyPending = false;
function onHistoryView() {
  if (historyPending || !recordState.opened || historyState.rows.length <= 2 * kHistoryAround) return;
  historyPending = true;
  requestAnimationFrame(() => {
    historyPending = false;
    historyState.top = document.getElementById('HistoryTable').tHead.getBoundingClientRect().bottom;
    const drawn = [...document.getElementById('HistoryTable').tBodies[0].rows].filter((tr) => !tr.classList.contains('room'));
    if (drawn.length === 0) return;
    const height = (drawn.at(-1).getBoundingClientRect().bottom - drawn[0].getBoundingClientRect().top) / drawn.length;
    const resized = Math.abs(height - historyState.rowHeight) > 0.5;
    if (resized) historyState.rowHeight = height;
    const [first, last] = historyRange();
    if (resized || first !== historyState.first || last !== historyState.last) renderHistory([first, last]);
  });
}

// A chart: its caption, the SVG of its axes, points and lines, or the text of its empty state in
// their place; the table of its points comes after (fillPointTable).
function drawChart(figure, chart) {
  figure.setAttribute('aria-label', chart.name);
  figure.querySelector('figcaption').textContent = chart.name;
  figure.setAttribute('aria-busy', 'true');
  const empty = figure.querySelector('.empty');
  empty.textContent = chart.empty;
  empty.hidden = chart.empty === '';
  const svg = figure.querySelector('svg');
  svg.replaceChildren();
  svg.hidden = chart.empty !== '';
  if (chart.empty === '') drawAxesAndSeries(svg, chart);
}

// The table of a chart's points, for screen readers.
function fillPointTable(figure, chart) {
  const table = figure.querySelector('table');
  table.setAttribute('aria-label', chart.name);
  const row = (cells, open, close) => `<tr>${cells.map((c) => open + escapeHtml(c) + close).join('')}</tr>`;
  table.tHead.innerHTML = row(chart.headings, '<th scope="col">', '</th>');
  table.tBodies[0].innerHTML = chart.table.map((cells) => row(cells, '<td>', '</td>')).join('');
  figure.removeAttribute('aria-busy');
}

function drawAxesAndSeries(svg, chart) {
  const { width, height, top, bottom, left, font } = kChart;
  const twoAxes = chart.y2.title !== '';
  const right = width - (twoAxes ? left + 8 : 16);
  const base = height - bottom;
  const px = (x) => left + ((x - chart.x.min) / (chart.x.max - chart.x.min || 1)) * (right - left);
  const py = (axis, y) => top + ((axis.max - y) / (axis.max - axis.min || 1)) * (base - top);
  const round = (v) => Math.round(v * 10) / 10;
  // The drawing is written as the SVG's markup and put in at once: hundreds of marks made one
  // by one cost the browser several times more.
  const out = [];
  const tag = (name, attributes) =>
    `<${name}${Object.entries(attributes).map(([a, v]) => ` ${a}="${escapeHtml(String(v))}"`).join('')}`;
  const add = (group, name, attributes, text) => {
    group.push(text === undefined ? `${tag(name, attributes)}/>` : `${tag(name, attributes)}>${escapeHtml(text)}</${name}>`);
  };
  const axes = [];

  // The value axes: a grid line and a label at each tick, the left axis's titled above it.
  chart.y.ticks.forEach((t) => {
    const y = round(py(chart.y, t.value));
    add(axes, 'line', { x1: left, x2: right, y1: y, y2: y, stroke: '#d8d8d8' });
    add(axes, 'text', { x: left - 4, y: y + font / 3, 'text-anchor': 'end' }, t.label);
  });
  add(axes, 'text', { x: 2, y: top - 8, fill: kSeriesColours[0] }, chart.y.title);
  if (twoAxes) {
    chart.y2.ticks.forEach((t) => {
      const y = round(py(chart.y2, t.value));
      add(axes, 'line', { x1: right, x2: right + 4, y1: y, y2: y, stroke: '#000000' });
      add(axes, 'text', { x: right + 6, y: y + font / 3 }, t.label);
    });
    add(axes, 'text', { x: width - 2, y: top - 8, 'text-anchor': 'end', fill: kSeriesColours[1] }, chart.y2.title);
  }
  // The date or voltage axis: a mark at each tick; a label at each tick that leaves room for the
  // one before it (a date's label is wider than the step between ticks on a narrow chart).
  let lastEnd = -Infinity;
  chart.x.ticks.forEach((t) => {
    const x = round(px(t.value));
    add(axes, 'line', { x1: x, x2: x, y1: base, y2: base + 4, stroke: '#000000' });
    const half = (t.label.length * font * 0.56) / 2;
    if (x - half < lastEnd + 4) return;
    lastEnd = x + half;
    add(axes, 'text', { x, y: base + 4 + font, 'text-anchor': 'middle' }, t.label);
  });
  add(axes, 'text', { x: (left + right) / 2, y: height - 4, 'text-anchor': 'middle' }, chart.x.title);
  add(axes, 'rect', { x: left, y: top, width: right - left, height: base - top, fill: 'none', stroke: '#000000' });
  out.push(`${tag('g', { 'font-size': font, fill: '#000000' })}>${axes.join('')}</g>`);

  // The points and the lines between them, each series in its colour, on its axis.
  chart.series.forEach((s, k) => {
    const axis = s.axis === 1 ? chart.y2 : chart.y;
    const colour = kSeriesColours[k % kSeriesColours.length];
    const g = [];
    const points = s.points.map((p) => [round(px(p.x)), round(py(axis, p.y))]);
    if (points.length > 1) {
      add(g, 'polyline', {
        points: points.map((p) => p.join(',')).join(' '), fill: 'none', 'stroke-width': 1.5,
        ...(k === 1 ? { 'stroke-dasharray': '5 3' } : {}),
      });
    }
    // The marks: figures only, written as they are.
    for (const [x, y] of points) {
      if (k === 1) g.push(`<rect x="${x - 3}" y="${y - 3}" width="6" height="6" fill="#ffffff"/>`);
      else g.push(`<circle cx="${x}" cy="${y}" r="3"/>`);
    }
    out.push(`${tag('g', { 'data-series': s.name, stroke: colour, fill: colour })}>${g.join('')}</g>`);
  });
  svg.innerHTML = out.join('');
}

// The section under the rows, put together with the panel; filled in when the panel opens.
function buildPoint() {
  const section = element('section', { id: 'PointView', class: 'point' });
  const label = element('div', { id: 'HistoryLabel', class: 'table-label' });
  const box = element('div', { class: 'history-box' });
  const table = element('table', { id: 'HistoryTable', 'aria-labelledby': 'HistoryLabel' });
  table.append(element('thead'), element('tbody'));
  table.tHead.appendChild(element('tr'));
  box.appendChild(table);
  const empty = element('p', { id: 'HistoryEmpty', class: 'empty' });
  const charts = element('div', { class: 'charts' });
  for (const id of ['TrendChart', 'TipUpChart']) {
    const figure = element('figure', { id, class: 'chart' });
    const points = element('table', { class: 'unseen' });
    points.append(element('thead'), element('tbody'));
    const svg = element('svg', {
      viewBox: `0 0 ${kChart.width} ${kChart.height}`, 'aria-hidden': 'true', focusable: 'false',
    });
    figure.append(element('figcaption'), svg, element('p', { class: 'empty' }), points);
    charts.appendChild(figure);
  }
  section.append(label, box, empty, charts);
  tableBox().after(section);
  document.addEventListener('scroll', onHistoryView, { capture: true, passive: true });
  addEventListener('resize', onHistoryView);
}
