// The drawing page's script (see OpenPage.h). Plain script, no library: the state and the
// helpers are globals, which the browser test reads as the page does.
#include "OpenPage.h"

namespace vexhost {

// Returns a string literal, so the text lives as long as the program and no caller frees it. In
// the browser the script keeps one copy of the host's state. User input goes out through send, the
// answer comes back as a whole new state, and take replaces the old one and redraws what depends
// on it. Changes the page did not ask for arrive through watch and pass through the same take.
// View position, hidden layers, a half-given window and open boxes belong to the page alone and
// live in globals beside the state.
const char* OpenPageScript() {
    // The raw string keeps backslashes as typed, so the regular expressions reach the browser
    // unchanged. It needs the SCRIPT delimiter because the number pattern in typedPoint ends with
    // a closing parenthesis and a quote, which would end a plain raw string.
    return R"SCRIPT("use strict";
// The token arrives in the address once; it is kept for this tab (a reload finds it again) and
// taken out of the address bar, as the dialog page does.
const token = new URLSearchParams(location.search).get("t") || sessionStorage.getItem("mensor-token") || "";
try { sessionStorage.setItem("mensor-token", token); } catch (e) {}
if (location.search) history.replaceState(null, "", location.pathname);
const $ = id => document.getElementById(id);
const view = $("view"), overlay = $("overlay"), tip = $("tip"), cmdline = $("cmdline");
const NS = "http://www.w3.org/2000/svg";
let state = {version: 0, phase: "idle", lines: [], dimensions: [], snaps: [], runs: [], views: [], textHeight: 0};
let drawing = null;            // the <svg> of the drawing alone
let runsLayer = null;          // the runs' dimensions over it, one <g data-run> a run
let hasTexts = false;          // the drawing shows texts of its own
let frame = [0, 0, 100, 100];  // left, top, width, height of the sheet, drawing units
let drawingFrame = frame;      // the sheet the drawing's picture is drawn on (the same at first)
let drawingVersion = 0;        // which picture of the drawing the page shows
let runBoxes = {};             // run number -> what its dimensions cover [minX, minY, maxX, maxY]
let vw = 1, vh = 1;            // view size, pixels
let ox = 0, oy = 0, s = 1;     // drawing point at the view's top left, pixels per unit
let hidden = new Set();        // layer groups hidden by the user
let seen = {box: 0, notice: 0, question: ""};
let busy = false, closed = false;
let mouse = null;              // last pointer position, pixels in the view
let drag = null;               // {kind: "window"|"pan", x0, y0, ...}
let corner = null;             // the first corner of a window, clicked or typed (drawing units)
let lastPoint = null;          // the last point given, for @dx,dy
let spaceDown = false;
let snap = null;
let highlighted = null;        // the dimension the list points at
let modal = null;              // the box shown: {kind, buttons, list, defaultButton}
let frameTimes = [];           // ms between drawn frames while the view moves (read by the test)
let lastFrame = 0;
// The zoom stays between a twentieth of the whole sheet and ten thousand times it.
const ZOOM_OUT = 20, ZOOM_IN = 1e4;

function url(path, query) { return path + "?t=" + encodeURIComponent(token) + (query ? "&" + query : ""); }
const sleep = ms => new Promise(r => setTimeout(r, ms));

async function send(input) {
  if (busy || closed) return null;
  busy = true;
  buttons();
  try {
    const r = await fetch(url("/api/input"), {method: "POST", body: JSON.stringify(input)});
    if (r.status === 503) { end("vexhost가 끝났습니다."); return null; }
    if (r.ok) {
      const next = await r.json();
      await take(next, true);
      return next;
    }
  } catch (e) { end("vexhost와 연결이 끊어졌습니다."); }
  finally { busy = false; buttons(); }
  return null;
}

// A state from vexhost; an answer to our own input may bring the pictures of the runs it drew.
async function take(next, ours) {
  if (next.version < state.version) return;
  const before = new Set(state.runs.map(r => r.number + ":" + r.drawn));
  state = next;
  if (state.phase === "idle") corner = null;
  if (next.pictures) showRuns(next.pictures, ours ? before : null);
  // A run replaced earlier work of ours that the drawing holds, or an undo brought it back.
  if (drawing && next.drawingVersion && next.drawingVersion !== drawingVersion)
    buildDrawing(await (await fetch(url("/api/drawing"))).json(), false);
  await syncRuns();
  showCommand();
  showDimensions();
  buttons();
  if (state.phase !== "point") snap = null;
  showBoxes();
  if (runsLayer && cs) runWidth();
  drawMarks();
  tinyNote();
}

// ---- the drawing and the runs' dimensions ----
// The drawing as the page is sent it once, built apart from the page: it goes in when its view
// is set, so that it is laid out and drawn once.
function buildDrawing(pic, first) {
  const holder = document.createElement("div");
  holder.innerHTML = pic.svg.replace(/^<\?xml[^>]*>\s*/, "");
  const svg = holder.querySelector("svg");
  svg.removeAttribute("width"); svg.removeAttribute("height");
  svg.setAttribute("preserveAspectRatio", "xMinYMin meet");
  svg.id = "drawing";
  const bg = svg.querySelector("rect");
  if (bg) bg.setAttribute("fill", "none");
  const none = svg.querySelector(":scope > g#dimensions");  // the runs' dimensions are drawn apart
  if (none) none.remove();
  // Each layer's line width in drawing units: on screen it is never thinner than a pixel.
  for (const g of svg.querySelectorAll(":scope > g[stroke-width]")) g.dataset.w = g.getAttribute("stroke-width");
  hasTexts = svg.querySelector("text") !== null;
  for (const id of hidden) { const g = svg.querySelector(`:scope > g[id="${id}"]`); if (g) g.style.display = "none"; }
  drawingFrame = pic.frame;
  drawingVersion = pic.drawingVersion;
  if (!first) {  // drawn again: it takes the old one's place
    drawing.replaceWith(svg);
    drawing = svg;
    cs = 0;
    place();
    showLayers();
    return;
  }
  drawing = svg;
  runsLayer = document.createElementNS(NS, "svg");
  runsLayer.id = "runs";
  runsLayer.setAttribute("preserveAspectRatio", "xMinYMin meet");
  const dims = document.createElementNS(NS, "g");
  dims.id = "dimensions";  // each dimension comes in its own colours
  runsLayer.append(dims);
}

function runGroup(number) { return runsLayer.querySelector(`:scope > g > g[data-run="${number}"]`); }

// Puts each run's picture in its group; the view widens to show what a new one added.
function showRuns(pictures, before) {
  const dims = runsLayer.firstChild;
  for (const [number, p] of Object.entries(pictures)) {
    let g = runGroup(number);
    if (!g) {
      g = document.createElementNS(NS, "g");
      g.dataset.run = number;
      dims.append(g);
    }
    g.innerHTML = p.svg;
    g.dataset.drawn = p.drawn;
    if (p.box) runBoxes[number] = p.box; else delete runBoxes[number];
    if (before && p.box && !before.has(number + ":" + p.drawn)) reveal(p.box);
  }
}

// Drops the runs that are gone and fetches those the page does not have as drawn now.
async function syncRuns() {
  if (!runsLayer) return;
  const want = new Map(state.runs.map(r => [String(r.number), String(r.drawn)]));
  for (const g of [...runsLayer.querySelectorAll(":scope > g > g[data-run]")])
    if (!want.has(g.dataset.run)) { g.remove(); delete runBoxes[g.dataset.run]; }
  const have = [...runsLayer.querySelectorAll(":scope > g > g[data-run]")].map(g => g.dataset.run + ":" + g.dataset.drawn);
  const missing = [...want].some(([n, d]) => !have.includes(n + ":" + d));
  if (!missing) return;
  const r = await fetch(url("/api/dimensions", "seen=" + encodeURIComponent(have.join(","))));
  if (r.ok) showRuns(await r.json(), null);
}

function showLayers() {
  const box = $("layers");
  box.textContent = "";
  const groups = [...drawing.querySelectorAll(":scope > g[id]"), runsLayer.firstChild];
  for (const g of groups) {
    const label = document.createElement("label");
    const check = document.createElement("input");
    check.type = "checkbox";
    check.checked = !hidden.has(g.id);
    check.dataset.layer = g.id;
    check.onchange = () => {
      if (check.checked) hidden.delete(g.id); else hidden.add(g.id);
      g.style.display = check.checked ? "" : "none";
    };
    const name = g.id === "dimensions" ? "Mensor 치수" : g.id.replace(/^layer-/, "");
    const swatch = document.createElement("span");
    swatch.textContent = " ■ ";
    swatch.style.color = g.getAttribute("stroke") || "#000";
    label.append(check, swatch, name);
    box.append(label);
  }
}

// ---- the view ----
function resize() {
  vw = view.clientWidth; vh = view.clientHeight;
  overlay.setAttribute("width", vw); overlay.setAttribute("height", vh);
  cs = 0;
  place();
}
// The whole sheet: the drawing's, grown by what the runs' dimensions cover.
function sheet() {
  let l = frame[0], r = frame[0] + frame[2], t = frame[1], b = frame[1] - frame[3];
  for (const box of Object.values(runBoxes)) {
    const m = 0.02 * Math.max(box[2] - box[0], box[3] - box[1]);
    l = Math.min(l, box[0] - m); r = Math.max(r, box[2] + m);
    b = Math.min(b, box[1] - m); t = Math.max(t, box[3] + m);
  }
  return [l, t, r - l, t - b];
}
function fitScale(area) { return 0.96 * Math.min(vw / area[2], vh / area[3]); }
function fit(area) {
  const [l, t, w, h] = area;
  s = fitScale(area);
  ox = l - (vw / s - w) / 2;
  oy = t + (vh / s - h) / 2;
}
// The picture is drawn for three times the view each way around the view (cox, coy, cs); a pan
// within that moves the drawn picture only, a zoom or a longer pan draws it again.
let cox = 0, coy = 0, cs = 0;
function place() {
  if (!drawing) return;
  const tx = (cox - ox) * s, ty = (oy - coy) * s;
  if (cs === s && Math.abs(tx) < vw && Math.abs(ty) < vh) {
    drawing.style.transform = runsLayer.style.transform = `translate(${tx}px, ${ty}px)`;
  } else {
    cox = ox; coy = oy; cs = s;
    for (const [svg, f] of [[drawing, drawingFrame], [runsLayer, frame]]) {
      svg.style.transform = "";
      svg.style.left = -vw + "px"; svg.style.top = -vh + "px";
      svg.setAttribute("width", 3 * vw); svg.setAttribute("height", 3 * vh);
      svg.setAttribute("viewBox", `${ox - vw / s - f[0]} ${f[1] - oy - vh / s} ${3 * vw / s} ${3 * vh / s}`);
    }
    if (!zooming) widths();  // during a zoom, once it ends
  }
  showZoom();
  drawMarks();
  tinyNote();
  const now = performance.now();
  if (drag || zooming) { if (lastFrame) frameTimes.push(now - lastFrame); lastFrame = now; }
}
// Lines are hairlines: as drawn, but never thinner than a pixel on screen, whatever the units.
function widths() {
  for (const g of drawing.querySelectorAll(":scope > g[data-w]")) setWidth(g, Number(g.dataset.w));
  runWidth();
}
function runWidth() { setWidth(runsLayer.firstChild, 0.05 * (state.textHeight || 0)); }
// A new width restyles every line of the layer: it is set when a zoom ends, and while a width
// drawn thinner than a pixel stays between one pixel and one and a half it is left as it is.
function setWidth(g, drawn) {
  const now = Number(g.getAttribute("stroke-width"));
  let w = drawn;
  if (drawn * cs < 1) w = now * cs >= 1 && now * cs <= 1.5 && now > drawn ? now : 1.2 / cs;
  if (w !== now) g.setAttribute("stroke-width", w);
}
function showZoom() {
  const fitS = fitScale(sheet());
  const share = s / fitS;
  let text = "배율 " + (share * 100).toPrecision(3) + "%";
  if (share >= ZOOM_IN * 0.999) text += " (최대)";
  else if (share <= 1.001 / ZOOM_OUT) text += " (최소)";
  $("zoom").textContent = text;
  $("zoom").dataset.scale = s;
}
// Texts smaller than a pixel cannot be read: the page says so until the view is close enough.
function tinyNote() {
  const h = state.textHeight || 0;
  const texts = hasTexts || state.dimensions.length > 0;
  const note = $("tiny");
  if (texts && h > 0 && h * s < 1) {
    note.textContent = `문자 높이 ${Number(h.toPrecision(3))}: 이 배율에서는 1픽셀보다 작아 보이지 않습니다. 확대하면 보입니다.`;
    note.style.display = "block";
  } else note.style.display = "none";
}
let pending = false;
function schedule() {
  if (pending) return;
  pending = true;
  requestAnimationFrame(() => { pending = false; place(); });
}
function toDrawing(px, py) { return [ox + px / s, oy - py / s]; }
// A mouse position to 1e-4 drawing units: far below a pixel, and short on the command line.
function tidy(v) { return Math.round(v * 1e4) / 1e4; }
function toScreen(x, y) { return [(x - ox) * s, (oy - y) * s]; }
function extents() { fit(sheet()); place(); }
// Zooms out, if need be, until the view holds box as well as what it shows now.
function reveal(box) {
  const [l, t] = toDrawing(0, 0), [r, b] = toDrawing(vw, vh);
  if (box[0] >= l && box[2] <= r && box[1] >= b && box[3] <= t) return;
  const m = 0.02 * Math.max(box[2] - box[0], box[3] - box[1]);
  const L = Math.min(l, box[0] - m), R = Math.max(r, box[2] + m), B = Math.min(b, box[1] - m), T = Math.max(t, box[3] + m);
  fit([L, T, R - L, T - B]);
  place();
}
function coords(px, py) {
  const [x, y] = toDrawing(px, py);
  $("coords").textContent = `X ${x.toFixed(3)}  Y ${y.toFixed(3)}`;
}
let zooming = false, zoomTimer = 0;
view.addEventListener("wheel", e => {
  e.preventDefault();
  const [px, py] = position(e);
  const [x, y] = toDrawing(px, py);
  const fitS = fitScale(sheet());
  s = Math.min(fitS * ZOOM_IN, Math.max(fitS / ZOOM_OUT, s * Math.pow(1.0015, -e.deltaY)));
  ox = x - px / s; oy = y + py / s;
  mouse = [px, py];
  coords(px, py);
  zooming = true;
  clearTimeout(zoomTimer);
  zoomTimer = setTimeout(() => { zooming = false; lastFrame = 0; widths(); }, 200);
  schedule();
}, {passive: false});

function position(e) {
  const r = view.getBoundingClientRect();
  return [e.clientX - r.left, e.clientY - r.top];
}
function pickWindow(a, b, mode) {
  corner = null;
  send({action: "window", mode: mode || "ask",
        window: [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[0], b[0]), Math.max(a[1], b[1])]});
}
view.addEventListener("mousedown", e => {
  e.preventDefault();
  view.focus({preventScroll: true});
  if (modal) return;
  const [px, py] = position(e);
  if (e.button === 1 || (e.button === 0 && spaceDown)) {
    drag = {kind: "pan", x0: px, y0: py, ox, oy};
    view.classList.add("panning");
  } else if (e.button === 0 && state.phase === "picking" && !busy) {
    drag = {kind: "window", x0: px, y0: py, x1: px, y1: py};
  }
});
window.addEventListener("mousemove", e => {
  const [px, py] = position(e);
  mouse = [px, py];
  coords(px, py);
  if (drag && drag.kind === "pan") {
    ox = drag.ox - (px - drag.x0) / s; oy = drag.oy + (py - drag.y0) / s;
    schedule();
    return;
  }
  if (drag && drag.kind === "window") { drag.x1 = px; drag.y1 = py; }
  snap = state.phase === "point" ? nearestSnap(px, py) : null;
  drawMarks();
});
window.addEventListener("mouseup", e => {
  if (!drag) return;
  const d = drag;
  drag = null; lastFrame = 0;
  view.classList.remove("panning");
  if (d.kind !== "window") return;
  const b = toDrawing(d.x1, d.y1).map(tidy);
  if (Math.abs(d.x1 - d.x0) >= 3 || Math.abs(d.y1 - d.y0) >= 3) {
    pickWindow(toDrawing(d.x0, d.y0).map(tidy), b);
  } else if (!corner) {
    corner = b;  // a click: the first corner; the next click or typed point is the other
    lastPoint = b;
    showPrompt();
  } else {
    lastPoint = b;
    pickWindow(corner, b);
  }
  drawMarks();
});
view.addEventListener("click", e => {
  if (state.phase !== "point" || busy || spaceDown || modal) return;
  const [px, py] = position(e);
  const near = nearestSnap(px, py);
  const p = near ? [near[0], near[1]] : toDrawing(px, py).map(tidy);
  lastPoint = p;
  send({action: "point", point: p});
});
view.addEventListener("contextmenu", e => e.preventDefault());

// The nearest candidate within 12 pixels: [x, y, kind].
function nearestSnap(px, py) {
  let best = null, bestD = 144;
  for (const c of state.snaps || []) {
    const [sx, sy] = toScreen(c[0], c[1]);
    const d = (sx - px) * (sx - px) + (sy - py) * (sy - py);
    if (d < bestD) { best = c; bestD = d; }
  }
  return best;
}

function mark(kind, attrs, parent) {
  const m = document.createElementNS(NS, kind);
  for (const [k, v] of Object.entries(attrs)) m.setAttribute(k, v);
  (parent || overlay).append(m);
  return m;
}
// A box of the drawing on screen, with a number in a disc at its upper left corner.
function numberedBox(box, number, strong, id) {
  const [x0, y0] = toScreen(box[0], box[3]), [x1, y1] = toScreen(box[2], box[1]);
  const g = mark("g", {class: "view", "data-number": number === null ? "" : number});
  if (id) g.id = id;
  mark("rect", {x: x0 - 4, y: y0 - 4, width: x1 - x0 + 8, height: y1 - y0 + 8,
                fill: strong ? "rgba(224,96,0,0.10)" : "rgba(224,96,0,0.04)", stroke: "#e06000",
                "stroke-width": strong ? 2.5 : 1.2, "stroke-dasharray": strong ? "" : "6 4"}, g);
  if (number !== null && number !== undefined) {
    mark("circle", {cx: x0 - 4, cy: y0 - 4, r: 11, fill: strong ? "#e06000" : "#f0a060"}, g);
    const t = mark("text", {x: x0 - 4, y: y0, "text-anchor": "middle", fill: "#fff", "font-size": 13,
                            "font-weight": "bold", "font-family": "sans-serif"}, g);
    t.textContent = number;
  }
}
function drawMarks() {
  overlay.textContent = "";
  // The views of the pick at the reference-point prompts: the one the prompt asks for stands out.
  if (state.phase === "point") {
    const asked = /두번째/.test(state.prompt || "") ? 2 : 1;
    (state.views || []).forEach((v, i) => numberedBox(v.box, v.number, v.number === asked || v.number === null, "view-" + (i + 1)));
  }
  if (modal && modal.kind === "groups")
    modal.groups.forEach(g => numberedBox(g.box, g.number, false, "group-" + g.number));
  if (drag && drag.kind === "window" || corner && mouse && state.phase === "picking") {
    const [x0, y0] = drag ? [drag.x0, drag.y0] : toScreen(corner[0], corner[1]);
    const [x1, y1] = drag ? [drag.x1, drag.y1] : mouse;
    mark("rect", {id: "rubber", x: Math.min(x0, x1), y: Math.min(y0, y1), width: Math.abs(x1 - x0),
                  height: Math.abs(y1 - y0), fill: "rgba(40,120,215,0.08)", stroke: "#2878d7", "stroke-dasharray": "5 3"});
  }
  if (snap) {
    const [sx, sy] = toScreen(snap[0], snap[1]);
    const common = {id: "snap", fill: "none", stroke: "#e06000", "stroke-width": 2};
    if (snap[2] === "centre") mark("circle", {...common, cx: sx, cy: sy, r: 6});
    else if (snap[2] === "mid") mark("polygon", {...common, points: `${sx},${sy - 7} ${sx - 7},${sy + 5} ${sx + 7},${sy + 5}`});
    else mark("rect", {...common, x: sx - 6, y: sy - 6, width: 12, height: 12});
  }
  if (highlighted !== null && runsLayer) {
    const g = runsLayer.querySelector(`g[data-id="${highlighted}"]`);
    if (g) {
      const r = g.getBoundingClientRect(), v = view.getBoundingClientRect();
      mark("rect", {id: "highlight", x: r.left - v.left - 6, y: r.top - v.top - 6, width: r.width + 12, height: r.height + 12,
                    fill: "none", stroke: "#e06000", "stroke-width": 2, rx: 4});
    }
  }
  const text = state.phase === "idle" ? "" : (state.phase === "point" ? state.prompt : corner ? "반대쪽 구석" : state.cursor);
  if (mouse && text && !modal) {
    tip.style.display = "block";
    tip.textContent = text;
    tip.style.left = (mouse[0] + 16) + "px"; tip.style.top = (mouse[1] + 16) + "px";
  } else tip.style.display = "none";
}

// ---- the command area, the dimensions, the buttons ----
function showPrompt() {
  let text = state.prompt || "";
  if (state.phase === "picking" && corner) text += ` 반대쪽 구석 지시 (첫 구석 ${corner[0]},${corner[1]})`;
  if (state.phase === "point" && (state.views || []).length === 2 && state.views.every(v => v.number))
    text += ` [투영면 ${/두번째/.test(state.prompt || "") ? 2 : 1}]`;
  $("prompt").textContent = text;
  $("part").textContent = state.part ? `부품 ${state.part.index}/${state.part.count}` : "";
}
function say(text) {
  const div = document.createElement("div");
  div.className = "local";
  div.textContent = text;
  $("local").append(div);
  $("command").scrollTop = $("command").scrollHeight;
}
function showCommand() {
  const lines = $("lines");
  lines.textContent = "";
  $("local").textContent = "";
  for (const l of state.lines) {
    const div = document.createElement("div");
    div.className = l.channel;
    div.textContent = l.text;
    lines.append(div);
  }
  showPrompt();
  $("command").scrollTop = $("command").scrollHeight;
  $("file").textContent = state.drawing;
  $("unsaved").textContent = state.unsaved ? "저장하지 않은 치수작업이 있습니다" : "";
  const dl = $("downloads");
  dl.textContent = "";
  if (state.saved) {
    for (const kind of ["dxf", "svg"]) {
      const a = document.createElement("a");
      a.href = url("/download/" + kind);
      a.download = state.saved[kind].split("/").pop();
      a.textContent = a.download;
      a.id = "download-" + kind;
      dl.append(a);
    }
  }
}
function showDimensions() {
  const table = $("dims");
  table.textContent = "";
  let run;
  for (const d of state.dimensions) {
    if (d.run !== run) {
      run = d.run;
      const r = state.runs.find(x => x.number === run);
      const head = table.insertRow();
      head.className = "run";
      const cell = head.insertCell();
      cell.colSpan = 2;
      cell.textContent = run === null ? "그 밖의 치수" :
        `작업 ${run}: 치수 ${r ? r.dimensions : 0}개` + (r && r.parts ? `, 부품 ${r.parts}개` : "");
    }
    const tr = table.insertRow();
    tr.className = "dim";
    tr.tabIndex = 0;
    tr.dataset.kind = d.kind;
    if (d.value !== undefined) tr.dataset.value = d.value;  // a note callout measures nothing
    tr.dataset.id = d.id;
    tr.insertCell().textContent = d.kindName;
    tr.insertCell().textContent = d.shown;
    tr.onmouseenter = tr.onfocus = () => highlight(d.id);
    tr.onmouseleave = tr.onblur = () => highlight(null);
    tr.onclick = () => { tr.focus(); bringIntoView(d.id); };
    tr.onkeydown = e => { if (e.key === "Enter") { bringIntoView(d.id); e.preventDefault(); e.stopPropagation(); } };
  }
}
function highlight(id) {
  highlighted = id;
  for (const g of runsLayer.querySelectorAll("g.hl")) g.classList.remove("hl");
  for (const tr of document.querySelectorAll("#dims tr.hl")) tr.classList.remove("hl");
  if (id !== null) {
    const g = runsLayer.querySelector(`g[data-id="${id}"]`);
    if (g) g.classList.add("hl");
    const tr = document.querySelector(`#dims tr[data-id="${id}"]`);
    if (tr) tr.classList.add("hl");
  }
  drawMarks();
}
// Pans the view so that the dimension stands in its middle when it is out of sight.
function bringIntoView(id) {
  const g = runsLayer.querySelector(`g[data-id="${id}"]`);
  if (!g) return;
  const r = g.getBoundingClientRect(), v = view.getBoundingClientRect();
  const inside = r.left >= v.left && r.right <= v.right && r.top >= v.top && r.bottom <= v.bottom;
  if (!inside) {
    const [x, y] = toDrawing((r.left + r.right) / 2 - v.left, (r.top + r.bottom) / 2 - v.top);
    ox = x - vw / 2 / s; oy = y + vh / 2 / s;
    place();
  }
  highlight(id);
}
function buttons() {
  const p = state.phase;
  $("dimension").disabled = busy || p !== "idle";
  $("confirm").disabled = busy || p !== "point";
  $("cancel").disabled = busy || p === "idle";
  $("undo").disabled = busy || p !== "idle" || state.runs.length === 0;
  $("clear").disabled = busy || p !== "idle" || state.dimensions.length === 0;
  $("settings").disabled = busy || p === "point";
  $("save").disabled = busy;
  view.dataset.phase = p;
  document.body.dataset.busy = busy ? "1" : "";
}

// ---- boxes: the command's message boxes, its refusals, questions ----
// spec: {kind, text, list: [{label, disabled, pick}], buttons: [{label, key, act, cancel}], byDefault}
function openBox(spec) {
  modal = spec;
  $("boxText").textContent = spec.text;
  const list = $("boxList"), row = $("boxButtons");
  list.textContent = ""; row.textContent = "";
  (spec.list || []).forEach((item, i) => {
    const b = document.createElement("button");
    b.textContent = item.label;
    b.disabled = !!item.disabled;
    b.dataset.item = i + 1;
    b.onclick = () => { closeBox(); item.pick(); };
    list.append(b);
  });
  spec.buttons.forEach((button, i) => {
    const b = document.createElement("button");
    b.textContent = button.label;
    b.dataset.button = button.name;
    if (i === spec.byDefault) b.className = "default";
    b.onclick = () => { closeBox(); if (button.act) button.act(); };
    row.append(b);
  });
  $("shade").style.display = "block";
  $("box").className = spec.kind;  // the groups' list stands low, clear of the groups it names
  $("box").style.display = "block";
  row.children[spec.byDefault || 0].focus();
  drawMarks();
}
function closeBox() {
  modal = null;
  $("box").style.display = "none";
  $("shade").style.display = "none";
  view.focus({preventScroll: true});
  drawMarks();
}
function boxKey(e) {
  if (e.key === "Escape") {
    const cancel = modal.buttons.find(b => b.cancel) || modal.buttons[modal.buttons.length - 1];
    closeBox();
    if (cancel.act) cancel.act();
  } else if (e.key === "Enter" || e.key === " ") {
    if (e.target instanceof HTMLButtonElement && $("box").contains(e.target)) return;  // the button itself
    $("boxButtons").children[modal.byDefault || 0].click();
  } else if (/^[1-9]$/.test(e.key) && modal.list && modal.list[Number(e.key) - 1]) {
    const b = $("boxList").children[Number(e.key) - 1];
    if (!b.disabled) b.click();
  } else {
    const hit = modal.buttons.findIndex(b => b.key && e.code === b.key);
    if (hit < 0) return;
    $("boxButtons").children[hit].click();
  }
  e.preventDefault();
}
const ok = {label: "확인", name: "ok"};
function showBoxes() {
  if (state.box && state.box.serial > seen.box) {
    seen.box = state.box.serial;
    const groups = state.box.groups;
    if (groups) {
      openBox({kind: "groups", groups, text: state.box.text, byDefault: 0,
               list: groups.map(g => ({
                 label: `묶음 ${g.number}: ${g.size} (${g.from} ~ ${g.to}), 세그먼트 ${g.segments}개` +
                        (g.window ? "" : " — 안에 다른 묶음이 있어 혼자 고를 수 없습니다"),
                 disabled: !g.window,
                 pick: () => pickWindow([g.window[0], g.window[1]], [g.window[2], g.window[3]])})),
               buttons: [{...ok, cancel: true}]});
    } else openBox({kind: "message", text: state.box.text, buttons: [ok], byDefault: 0});
  }
  if (state.error) openBox({kind: "message", text: state.error, buttons: [ok], byDefault: 0});
  const q = state.question ? JSON.stringify(state.question) : "";
  if (q && q !== seen.question && !modal) {
    seen.question = q;
    const w = state.question.window;
    const whose = state.question.runs.map(n => "작업 " + n);
    if (state.question.inDrawing) whose.push(`도면에 있던 이전 작업 ${state.question.inDrawing}개`);
    const again = mode => () => pickWindow([w[0], w[1]], [w[2], w[3]], mode);
    openBox({kind: "replace", byDefault: 0,
             text: `이 범위에는 이미 치수를 넣은 투영면이 있습니다 (${whose.join(", ")}).\n그 치수를 새 치수로 바꿀까요, 새 치수를 더할까요?`,
             buttons: [{label: "바꾸기(R)", name: "replace", key: "KeyR", act: again("replace")},
                       {label: "더하기(A)", name: "add", key: "KeyA", act: again("add")},
                       {label: "취소", name: "cancel", cancel: true}]});
  }
  if (!q) seen.question = "";
  if (state.notice && state.notice.serial > seen.notice) {
    seen.notice = state.notice.serial;
    toast(state.notice.text);
  }
}
let toastTimer = 0;
function toast(text) {
  const t = $("toast");
  t.textContent = text;
  t.style.display = "block";
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { t.style.display = "none"; }, 4000);
}

async function openSettings() {
  const frameEl = $("dialogs");
  if (!frameEl.src) {
    frameEl.src = url("/dialogs");
    frameEl.addEventListener("load", () => {
      frameEl.contentDocument.body.style.background = "rgba(20,30,40,0.35)";
    });
  }
  frameEl.style.display = "block";
  frameEl.focus();
  try { await send({action: "settings"}); } finally {
    frameEl.style.display = "none";
    view.focus({preventScroll: true});  // the keys go to the drawing again
  }
}
async function quit() {
  await send({action: "quit"});
  end("도면을 닫았습니다.");
}
function askQuit() {
  if (!state.unsaved) return quit();
  openBox({kind: "quit", byDefault: 0, text: "저장하지 않은 치수작업이 있습니다. 닫기 전에 저장할까요?",
           buttons: [{label: "저장하고 닫기(S)", name: "save", key: "KeyS",
                      act: async () => { const a = await send({action: "save"}); if (a && !a.unsaved) quit(); }},
                     {label: "저장하지 않고 닫기(N)", name: "discard", key: "KeyN", act: quit},
                     {label: "취소", name: "cancel", cancel: true}]});
}
function askClear() {
  openBox({kind: "clear", byDefault: 1, text: "Mensor 치수를 모두 지울까요? 지운 치수는 되돌릴 수 없습니다.",
           buttons: [{label: "지우기(E)", name: "clear", key: "KeyE", act: () => send({action: "clear"})},
                     {label: "취소", name: "cancel", cancel: true}]});
}

$("dimension").onclick = () => send({action: "start"});
$("confirm").onclick = () => send({action: "confirm"});
$("cancel").onclick = () => { corner = null; send({action: "cancel"}); };
$("undo").onclick = () => send({action: "undo"});
$("clear").onclick = askClear;
$("settings").onclick = openSettings;
$("save").onclick = () => send({action: "save"});
$("extents").onclick = extents;
$("quit").onclick = askQuit;

// ---- the keyboard ----
// "x,y", or "@dx,dy" from the last point given, as a CAD command line takes them.
function typedPoint(text) {
  const n = "([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)";
  const m = new RegExp(`^\\s*(@?)\\s*${n}\\s*,\\s*${n}\\s*$`).exec(text);
  if (!m) return null;
  let x = Number(m[2]), y = Number(m[3]);
  if (m[1]) {
    if (!lastPoint) return null;
    x += lastPoint[0]; y += lastPoint[1];
  }
  return [x, y];
}
function submitLine() {
  const text = cmdline.value.trim();
  cmdline.value = "";
  if (!text) return enterKey();
  const p = typedPoint(text);
  if (state.phase === "idle") return say(`${text}: 명령이 실행 중이 아닙니다. 치수(D) 또는 Enter로 시작하십시오.`);
  if (!p) return say(`${text}: 좌표는 x,y 로 입력하십시오 (예: 10,20 또는 @5,0).`);
  lastPoint = p;
  if (state.phase === "point") return send({action: "point", point: p});
  if (!corner) { corner = p; showPrompt(); drawMarks(); return; }
  pickWindow(corner, p);
}
function enterKey() {
  if (state.phase === "idle") send({action: "start"});
  else if (state.phase === "point") send({action: "confirm"});
}
function press(id) {
  const b = $(id);
  if (!b.disabled) b.click();
}
const altKeys = {KeyD: "dimension", KeyC: "confirm", KeyU: "undo", KeyE: "clear", KeyO: "settings",
                 KeyS: "save", KeyH: "extents", KeyQ: "quit"};
cmdline.addEventListener("keydown", e => {
  if (e.key === "Enter") { e.preventDefault(); e.stopPropagation(); submitLine(); }
  else if (e.key === "Escape") { e.preventDefault(); e.stopPropagation(); cmdline.value = ""; corner = null; send({action: "cancel"}); view.focus(); }
});
window.addEventListener("keydown", e => {
  if (closed) return;
  if (modal) return boxKey(e);
  if (e.altKey && !e.ctrlKey && altKeys[e.code]) { e.preventDefault(); return press(altKeys[e.code]); }
  if (e.ctrlKey && !e.altKey && e.code === "KeyZ") { e.preventDefault(); return press("undo"); }
  if (e.ctrlKey && !e.altKey && e.code === "KeyS") { e.preventDefault(); return press("save"); }
  if (e.target === cmdline) return;
  const onControl = e.target instanceof HTMLButtonElement || e.target instanceof HTMLInputElement ||
                    e.target instanceof HTMLAnchorElement || e.target instanceof HTMLTableRowElement;
  // Enter and Space press the focused button (or tick the box) as everywhere else.
  if (onControl && (e.key === "Enter" || e.key === " ")) return;
  if (e.key === " ") { spaceDown = true; e.preventDefault(); return; }
  if (e.key === "Enter") { e.preventDefault(); enterKey(); }
  else if (e.key === "Escape") {
    e.preventDefault();
    drag = null; corner = null; drawMarks();
    send({action: "cancel"});
  } else if (e.key === "Home") { e.preventDefault(); extents(); }
  else if (!e.ctrlKey && !e.altKey && !e.metaKey && /^[-+0-9.,@]$/.test(e.key) && state.phase !== "idle") {
    // Typing a coordinate goes to the command line, wherever the focus is.
    e.preventDefault();
    cmdline.focus();
    cmdline.value += e.key;
  }
});
window.addEventListener("keyup", e => { if (e.key === " ") spaceDown = false; });

// Nothing is lost by closing the tab: the browser asks first while runs are unsaved.
window.addEventListener("beforeunload", e => {
  if (state.unsaved && !closed) { e.preventDefault(); e.returnValue = ""; }
});

function end(text) {
  closed = true;
  const c = $("closed");
  c.textContent = text;
  c.style.display = "flex";
}

// The page waits on vexhost for the next change: while it waits, vexhost knows it is open, and
// it notices at once when vexhost has ended.
async function watch() {
  while (!closed) {
    try {
      const r = await fetch(url("/api/wait", "since=" + state.version));
      if (r.status === 503) return end("vexhost가 끝났습니다.");
      if (!r.ok) { await sleep(1000); continue; }
      const next = await r.json();
      if (!busy && next.version > state.version) await take(next, false);
    } catch (e) {
      if (!closed) end("vexhost와 연결이 끊어졌습니다.");
      return;
    }
  }
}

window.addEventListener("resize", resize);
(async () => {
  const get = async path => (await fetch(url(path))).json();
  const [pic, first] = await Promise.all([get("/api/drawing"), get("/api/state")]);
  buildDrawing(pic, true);
  frame = first.frame || pic.frame;
  state.textHeight = first.textHeight;
  vw = view.clientWidth; vh = view.clientHeight;
  overlay.setAttribute("width", vw); overlay.setAttribute("height", vh);
  fit(sheet());
  place();
  view.insertBefore(drawing, overlay);
  view.insertBefore(runsLayer, overlay);
  showLayers();
  await take(first, false);
  if (state.runs.length) extents();  // a page opened again: the runs' dimensions too
  view.focus({preventScroll: true});
  document.body.dataset.ready = "1";
  watch();
})();
)SCRIPT";
}

}  // namespace vexhost
