// The page of view: the list of the set's files, and one file as a map.
// The map's coordinates are cells: a cell at row r and column c (from 1)
// covers latitudes -r .. -(r - 1) and longitudes c - 1 .. c, so that at
// zoom z a cell is 2^z pixels wide. The address's hash holds the view:
//   #file=NAME&row=R&column=C&zoom=Z[&template=K][&orientation=O]
'use strict';

const kBandRows = 64;        // the rows of a band of the API's counts
const kDigitRows = 64;       // the rows of digits fetched at once for the pointer
const kTileZoomsBelow = 10;  // the API's coarsest zoom is -10
const kFinestZoom = 6;
const kLabelSpacing = 60;    // pixels between numbers at the edges, at least
const kEdgeRoom = 16;        // pixels from a corner that a column's number needs

const state = {
  files: [],
  file: null,        // the entry of /api/files being shown
  map: null,
  tiles: null,
  chosen: null,      // the chosen template, or null
  current: null,     // the occurrence stepped to, or null
  highlight: null,
  bands: null,
  digits: new Map(), // first row of a block of kDigitRows -> its rows' digits
  settingHash: false,
};

const $ = (id) => document.getElementById(id);
const api = (file, rest) => '/api/files/' + encodeURIComponent(file) + rest;

function status(text) { $('status').textContent = text || ''; }

async function fetchJson(url) {
  const response = await fetch(url);
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

function readHash() {
  const values = new URLSearchParams(location.hash.slice(1));
  const number = (name) => (values.has(name) && values.get(name) !== '' && isFinite(Number(values.get(name))))
    ? Number(values.get(name)) : null;
  return {
    file: values.get('file'),
    row: number('row'),
    column: number('column'),
    zoom: number('zoom'),
    template: number('template'),
    orientation: values.get('orientation') || '',
  };
}

function writeHash() {
  if (!state.file || !state.map) return;
  const centre = state.map.getCenter();
  const place = cellAt(centre);
  const values = new URLSearchParams();
  values.set('file', state.file.name);
  values.set('row', place.row);
  values.set('column', place.column);
  values.set('zoom', state.map.getZoom());
  if (state.chosen) values.set('template', state.chosen);
  if ($('orientation').value) values.set('orientation', $('orientation').value);
  state.settingHash = true;
  history.replaceState(null, '', '#' + values.toString());
  state.settingHash = false;
}

// The cell under a point of the map, clamped to the picture.
function cellAt(latlng) {
  const file = state.file;
  const row = Math.min(file.rows, Math.max(1, Math.floor(-latlng.lat) + 1));
  const column = Math.min(file.columns, Math.max(1, Math.floor(latlng.lng) + 1));
  return { row, column };
}

function cellCentre(row, column) { return L.latLng(-(row - 0.5), column - 0.5); }

// ---- the set ---------------------------------------------------------

function countsText(file) {
  const lines = ['template\tupright\thalf-turned'];
  file.upright.forEach((upright, i) => lines.push(`${i + 1}\t${upright}\t${file.half_turned[i]}`));
  return lines.join('\n');
}

function showSet() {
  $('file').hidden = true;
  $('set').hidden = false;
  $('title').textContent = `${state.files.length} files`;
  document.title = 'view: the test set';
  const body = $('files').querySelector('tbody');
  body.textContent = '';
  for (const file of state.files) {
    const row = document.createElement('tr');
    row.dataset.name = file.name;
    const link = `#file=${encodeURIComponent(file.name)}`;
    const manifest = file.manifest === null ? '-' : file.manifest;
    row.innerHTML =
      `<td><a href="${link}">${escapeHtml(file.name)}</a></td>` +
      `<td class="number">${file.bytes.toLocaleString('en')}</td>` +
      `<td class="number">${file.rows} &times; ${file.columns}</td>` +
      `<td>${file.templates} of ${file.side} &times; ${file.side}</td>` +
      `<td class="verdict-${manifest}">${manifest}</td>` +
      `<td><pre></pre></td>` +
      `<td><a href="${link}"><img alt="overview of ${escapeHtml(file.name)}" ` +
      `src="${api(file.name, '/overview.png')}"></a></td>`;
    row.querySelector('pre').textContent = countsText(file);
    body.appendChild(row);
  }
}

function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// ---- a file ----------------------------------------------------------

function tileUrl() {
  const chosen = state.chosen ? `?template=${state.chosen}` : '';
  return api(state.file.name, '/tiles/{z}/{x}/{y}.png') + chosen;
}

function fittingZoom(file) {
  const box = $('map').getBoundingClientRect();
  const scale = Math.min(box.height / file.rows, box.width / file.columns);
  return Math.max(-kTileZoomsBelow, Math.min(kFinestZoom, Math.floor(Math.log2(scale))));
}

function openFile(file, place) {
  $('set').hidden = true;
  $('file').hidden = false;
  document.title = `view: ${file.name}`;
  $('title').textContent =
    `${file.name}: ${file.rows} × ${file.columns}, ${file.templates} templates of ${file.side} × ${file.side}`;
  const changed = state.file !== file;
  state.file = file;
  if (changed) {
    state.digits.clear();
    state.current = null;
    if (state.map) { state.map.remove(); state.map = null; }
  }
  state.chosen = place.template && place.template >= 1 && place.template <= file.templates
    ? place.template : null;
  $('orientation').value = ['upright', 'half-turned'].includes(place.orientation) ? place.orientation : '';
  const overall = fittingZoom(file);
  if (!state.map) {
    const bounds = L.latLngBounds([[-file.rows, 0], [0, file.columns]]);
    state.map = L.map('map', {
      crs: L.CRS.Simple,
      minZoom: Math.min(overall, 0),
      maxZoom: kFinestZoom,
      zoomSnap: 1,
      maxBounds: bounds.pad(0.5),
      attributionControl: false,
      keyboardPanDelta: 120,
    });
    state.tiles = L.tileLayer(tileUrl(), {
      tileSize: 256, minZoom: -kTileZoomsBelow, maxZoom: kFinestZoom, bounds,
      noWrap: true, keepBuffer: 1,
    }).addTo(state.map);
    state.map.on('moveend zoomend', () => { drawEdges(); drawDensity(); writeHash(); });
    state.map.on('move zoom', drawEdges);
    state.map.on('mousemove', (event) => showCell(event.latlng));
    buildTemplates(file);
  } else {
    // The map was hidden while the set was shown: its size is taken anew.
    state.map.invalidateSize();
    state.tiles.setUrl(tileUrl());
  }
  markChosen();
  const zoom = place.zoom !== null ? Math.max(-kTileZoomsBelow, Math.min(kFinestZoom, place.zoom)) : overall;
  const row = place.row !== null ? clamp(place.row, 1, file.rows) : Math.ceil(file.rows / 2);
  const column = place.column !== null ? clamp(place.column, 1, file.columns) : Math.ceil(file.columns / 2);
  state.map.setView(cellCentre(row, column), zoom, { animate: false });
  loadBands();
  drawEdges();
}

function clamp(value, least, most) { return Math.min(most, Math.max(least, Math.round(value))); }

function buildTemplates(file) {
  const list = $('templates');
  list.textContent = '';
  for (let k = 1; k <= file.templates; ++k) {
    const item = document.createElement('li');
    item.dataset.template = k;
    const scale = Math.max(1, Math.min(4, Math.floor(120 / file.side)));
    item.innerHTML = `<b>${k}</b> <span class="counts"><span class="upright">${file.upright[k - 1]} upright</span>` +
      `<span class="half-turned">${file.half_turned[k - 1]} half-turned</span></span>` +
      `<img alt="template ${k}" src="${api(file.name, `/templates/${k}.png?scale=${scale}`)}">`;
    item.addEventListener('click', () => choose(state.chosen === k ? null : k));
    list.appendChild(item);
  }
}

function choose(k) {
  state.chosen = k;
  state.current = null;
  if (state.highlight) { state.highlight.remove(); state.highlight = null; }
  $('current').textContent = k ? `template ${k}: no occurrence stepped to yet` : 'no occurrence chosen';
  state.tiles.setUrl(tileUrl());
  markChosen();
  loadBands();
  writeHash();
}

function markChosen() {
  for (const item of $('templates').children) {
    item.classList.toggle('chosen', Number(item.dataset.template) === state.chosen);
  }
}

async function step(direction) {
  if (!state.chosen) { status('choose a template first'); return; }
  const file = state.file;
  let place;
  if (state.current) {
    place = `row=${state.current.row}&column=${state.current.column}&current=${state.current.orientation}`;
  } else {
    // From the top left cell in view.
    const corner = cellAt(state.map.getBounds().getNorthWest());
    place = `row=${corner.row}&column=${corner.column}`;
  }
  const orientation = $('orientation').value ? `&orientation=${$('orientation').value}` : '';
  try {
    const found = await fetchJson(api(file.name,
      `/next?template=${state.chosen}&${place}${orientation}&direction=${direction}`));
    if (found === null) {
      status(`no ${direction} occurrence of template ${state.chosen}`);
      return;
    }
    status('');
    goToOccurrence(found);
  } catch (error) {
    status(error.message);
  }
}

function goToOccurrence(found) {
  state.current = found;
  const side = state.file.side;
  const zoom = Math.max(state.map.getZoom(), Math.min(kFinestZoom, Math.floor(Math.log2(300 / side))));
  state.map.setView(cellCentre(found.row + (side - 1) / 2, found.column + (side - 1) / 2), zoom,
    { animate: false });
  if (state.highlight) state.highlight.remove();
  state.highlight = L.rectangle(
    [[-(found.row - 1), found.column - 1], [-(found.row - 1 + side), found.column - 1 + side]],
    { color: '#00d000', weight: 3, fill: false, className: 'current-occurrence', interactive: false },
  ).addTo(state.map);
  $('current').innerHTML = `template ${found.template}, <span class="${found.orientation}">` +
    `${found.orientation}</span>, at row ${found.row}, column ${found.column}`;
  $('current').dataset.row = found.row;
  $('current').dataset.column = found.column;
  $('current').dataset.orientation = found.orientation;
}

// The row and column numbers along the left and top edges.
function drawEdges() {
  if (!state.map) return;
  const map = state.map;
  const size = map.getSize();
  const pixelsPerCell = Math.pow(2, map.getZoom());
  let step = 1;
  while (step * pixelsPerCell < kLabelSpacing) step *= (String(step)[0] === '2' ? 2.5 : 2);
  const top = cellAt(map.containerPointToLatLng([0, 0]));
  const bottom = cellAt(map.containerPointToLatLng([0, size.y]));
  const left = cellAt(map.containerPointToLatLng([0, 0]));
  const right = cellAt(map.containerPointToLatLng([size.x, 0]));
  const rows = [];
  for (let row = Math.max(1, Math.ceil(top.row / step) * step); row <= bottom.row; row += step) {
    const y = map.latLngToContainerPoint(cellCentre(row, 1)).y;
    rows.push(`<span style="top:${y}px">${row}</span>`);
  }
  if (top.row === 1 && !rows.length) rows.push('<span style="top:0">1</span>');
  $('rowlabels').innerHTML = rows.join('');
  const columns = [];
  for (let column = Math.max(1, Math.ceil(left.column / step) * step); column <= right.column; column += step) {
    const x = map.latLngToContainerPoint(cellCentre(1, column)).x;
    // Numbers that the edges would cut are left out.
    if (x < kEdgeRoom || x > size.x - kEdgeRoom) continue;
    columns.push(`<span style="left:${x}px">${column}</span>`);
  }
  $('columnlabels').innerHTML = columns.join('');
}

// The cell under the pointer, with its digit.
async function showCell(latlng) {
  const file = state.file;
  const row = Math.floor(-latlng.lat) + 1;
  const column = Math.floor(latlng.lng) + 1;
  if (row < 1 || row > file.rows || column < 1 || column > file.columns) {
    $('cell').textContent = 'cell: -';
    return;
  }
  const first = Math.floor((row - 1) / kDigitRows) * kDigitRows + 1;
  let block = state.digits.get(first);
  if (!block) {
    block = fetchJson(api(file.name,
      `/digits?rows=${first}:${Math.min(file.rows, first + kDigitRows - 1)}&columns=1:${file.columns}`));
    state.digits.set(first, block);
    if (state.digits.size > 64) state.digits.delete(state.digits.keys().next().value);
  }
  const lines = await block;
  if (file !== state.file) return;
  $('cell').textContent = `row ${row}, column ${column}: ${lines[row - first][column - 1]}`;
}

// The occurrences per band of rows, beside the map: the share of the most
// in any band, upright on the left and half-turned on the right.
async function loadBands() {
  const file = state.file;
  const chosen = state.chosen ? `?template=${state.chosen}` : '';
  try {
    state.bands = await fetchJson(api(file.name, '/bands' + chosen));
  } catch (error) {
    state.bands = null;
    status(error.message);
  }
  drawDensity();
}

function drawDensity() {
  const canvas = $('density');
  const map = state.map;
  if (!map) return;
  const height = map.getSize().y;
  canvas.width = 24;
  canvas.height = height;
  const context = canvas.getContext('2d');
  context.clearRect(0, 0, canvas.width, canvas.height);
  const bands = state.bands;
  if (!bands) return;
  const orientation = $('orientation').value;
  const lists = [['upright', 'rgba(255,128,0,', 0], ['half_turned', 'rgba(0,170,255,', 12]];
  const most = Math.max(1, ...bands.upright, ...bands.half_turned);
  for (const [name, colour, x] of lists) {
    if (orientation && orientation.replace('-', '_') !== name) continue;
    const counts = bands[name];
    for (let band = 0; band < counts.length; ++band) {
      if (counts[band] === 0) continue;
      const y0 = map.latLngToContainerPoint([-(band * bands.band_rows), 0]).y;
      const y1 = map.latLngToContainerPoint([-((band + 1) * bands.band_rows), 0]).y;
      if (y1 < 0 || y0 > height) continue;
      const share = Math.log1p(counts[band]) / Math.log1p(most);
      context.fillStyle = colour + (0.25 + 0.75 * share) + ')';
      context.fillRect(x, y0, 11, Math.max(1, y1 - y0));
    }
  }
}

// ---- start -----------------------------------------------------------

async function route() {
  if (state.settingHash) return;
  const place = readHash();
  if (!place.file) { showSet(); return; }
  const file = state.files.find((each) => each.name === place.file);
  if (!file) { status(`no file named ${place.file}`); showSet(); return; }
  openFile(file, place);
}

function keys(event) {
  if (event.target.tagName === 'INPUT' || event.target.tagName === 'SELECT') return;
  if ($('file').hidden) return;
  if (event.key === 'n') step('next');
  else if (event.key === 'p') step('previous');
  else if (event.key === 'a') choose(null);
}

async function start() {
  $('next').addEventListener('click', () => step('next'));
  $('previous').addEventListener('click', () => step('previous'));
  $('all').addEventListener('click', () => choose(null));
  $('orientation').addEventListener('change', () => { state.current = null; drawDensity(); writeHash(); });
  $('goto').addEventListener('submit', (event) => {
    event.preventDefault();
    const row = clamp(Number($('goto-row').value) || 1, 1, state.file.rows);
    const column = clamp(Number($('goto-column').value) || 1, 1, state.file.columns);
    state.map.setView(cellCentre(row, column), Math.max(state.map.getZoom(), 4), { animate: false });
  });
  document.addEventListener('keydown', keys);
  window.addEventListener('hashchange', route);
  try {
    state.files = await fetchJson('/api/files');
  } catch (error) {
    status(error.message);
    return;
  }
  await route();
}

// For scripts and tests: where a cell's top left corner lies on the page.
window.viewPage = {
  cellCorner(row, column) {
    const point = state.map.latLngToContainerPoint([-(row - 1), column - 1]);
    const box = $('map').getBoundingClientRect();
    return { x: box.left + point.x, y: box.top + point.y };
  },
  ready() {
    if (!state.map) return $('files').querySelectorAll('tbody tr').length > 0;
    return state.tiles.isLoading ? !state.tiles.isLoading() : true;
  },
};

start();
