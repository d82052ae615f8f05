// The drawing page. It draws the picture the SVG writer made, moves the view (pan, zoom, zoom to
// extents), hides layers, and turns mouse and keys into the host's inputs: start, a window,
// a point (snapped to the candidates the session sent), confirm, escape. What the command says
// and what it made come back in the session's state; the page decides nothing about picking,
// prompts or placement.
#include "OpenPage.h"

namespace vexhost {

const std::string& OpenPageHtml() {
    static const std::string page = R"PAGE(<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<title>VEX - Mensor</title>
<style>
  html, body { margin: 0; height: 100%; overflow: hidden; }
  body { display: grid; grid-template-rows: auto 1fr auto auto; grid-template-columns: 1fr 260px;
         font: 13px "Noto Sans CJK KR", "Noto Sans KR", sans-serif; background: #2d3640; color: #e8e8e8; }
  #tools { grid-column: 1 / 3; display: flex; gap: 4px; padding: 4px 6px; background: #3b4652; align-items: center; }
  #tools button { font: inherit; padding: 3px 12px; background: #e1e1e1; color: #000; border: 1px solid #adadad; }
  #tools button:disabled { color: #8d8d8d; }
  #tools .sep { width: 10px; }
  #tools a { color: #9fd0ff; margin-left: 6px; }
  #view { position: relative; overflow: hidden; background: #ffffff; cursor: crosshair; user-select: none; }
  #view.panning { cursor: grabbing; }
  #view svg { position: absolute; left: 0; top: 0; }
  #drawing { will-change: transform; }
  #overlay { pointer-events: none; }
  #tip { position: absolute; pointer-events: none; background: #ffffe1; color: #000; border: 1px solid #777;
         padding: 1px 4px; font-size: 12px; display: none; white-space: nowrap; }
  #side { overflow: auto; background: #252d35; padding: 6px 8px; }
  #side h3 { font-size: 12px; margin: 8px 0 4px; color: #b8c4d0; }
  #layers label { display: block; }
  #dims { border-collapse: collapse; width: 100%; font-size: 12px; }
  #dims td { padding: 1px 4px; border-bottom: 1px solid #37414b; }
  #command { grid-column: 1 / 3; height: 118px; overflow: auto; background: #1e242a; padding: 4px 8px;
             font-family: "Noto Sans Mono CJK KR", "Noto Sans CJK KR", monospace; font-size: 12px; }
  #command .error { color: #ff8f8f; }
  #command .box { color: #ffd27f; }
  #command .run, #command .note { color: #9fd0ff; }
  #command .command { color: #8a96a3; }
  #prompt { color: #fff; font-weight: bold; }
  #status { grid-column: 1 / 3; display: flex; gap: 18px; padding: 2px 8px; background: #3b4652; font-size: 12px; }
  #dialogs { position: fixed; inset: 0; width: 100%; height: 100%; border: 0; display: none; background: transparent; }
  #box { position: fixed; left: 50%; top: 40%; transform: translate(-50%, -50%); background: #f0f0f0; color: #000;
         border: 1px solid #2b5797; box-shadow: 0 6px 24px rgba(0,0,0,.45); padding: 16px 20px; display: none; min-width: 260px; }
  #box p { margin: 0 0 14px; }
  #box button { float: right; padding: 2px 18px; }
  #closed { position: fixed; inset: 0; background: rgba(20,30,40,.7); display: none; align-items: center;
            justify-content: center; font-size: 15px; }
</style>
</head>
<body>
<div id="tools">
  <button id="dimension" title="Enter">치수</button>
  <button id="confirm" title="Enter: 확정 (원점)">확정</button>
  <button id="cancel" title="Esc">취소</button>
  <span class="sep"></span>
  <button id="undo">되돌리기</button>
  <button id="clear">치수 모두 지우기</button>
  <span class="sep"></span>
  <button id="settings">설정</button>
  <button id="save">저장</button>
  <span class="sep"></span>
  <button id="extents" title="Home">전체보기</button>
  <span id="downloads"></span>
  <span style="flex:1"></span>
  <button id="quit">닫기</button>
</div>
<div id="view"><svg id="overlay" xmlns="http://www.w3.org/2000/svg"></svg><div id="tip"></div></div>
<div id="side"><h3>레이어</h3><div id="layers"></div><h3>치수</h3><table id="dims"></table></div>
<div id="command"><div id="lines"></div><div>명령: <span id="prompt"></span></div></div>
<div id="status"><span id="coords">X -  Y -</span><span id="zoom"></span><span id="file"></span></div>
<iframe id="dialogs" title="설정"></iframe>
<div id="box"><p id="boxText"></p><button id="boxOk">확인</button></div>
<div id="closed"></div>
<script>
"use strict";
// The token arrives in the address once; it is kept for this tab (a reload finds it again) and
// taken out of the address bar, as the dialog page does.
const token = new URLSearchParams(location.search).get("t") || sessionStorage.getItem("mensor-token") || "";
try { sessionStorage.setItem("mensor-token", token); } catch (e) {}
if (location.search) history.replaceState(null, "", location.pathname);
const $ = id => document.getElementById(id);
const view = $("view"), overlay = $("overlay"), tip = $("tip");
const NS = "http://www.w3.org/2000/svg";
let state = {phase: "idle", lines: [], dimensions: [], snaps: []};
let drawing = null;          // the <svg> of the picture
let frame = [0, 0, 100, 100];  // left, top, width, height of the sheet, drawing units
let drawingVersion = -1;
let vw = 1, vh = 1;          // view size, pixels
let ox = 0, oy = 0, s = 1;   // drawing point at the view's top left, pixels per unit
let hidden = new Set();      // layer groups hidden by the user
let boxesSeen = 0;
let busy = false, closed = false;
let mouse = null;            // last pointer position, pixels in the view
let drag = null;             // {kind: "window"|"pan", x0, y0, ...}
let spaceDown = false;
let snap = null;
let frameTimes = [];         // ms between drawn frames while the view moves (read by the test)
let lastFrame = 0;

function url(path) { return path + "?t=" + encodeURIComponent(token); }

async function send(input) {
  if (busy || closed) return;
  busy = true;
  try {
    const r = await fetch(url("/api/input"), {method: "POST", body: JSON.stringify(input)});
    if (r.status === 503) return end("vexhost가 끝났습니다.");
    if (r.ok) await take(await r.json());
  } catch (e) { end("vexhost와 연결이 끊어졌습니다."); }
  finally { busy = false; buttons(); }
}

async function take(next) {
  state = next;
  if (state.drawingVersion !== drawingVersion) await loadDrawing();
  showCommand();
  showDimensions();
  buttons();
  if (state.phase !== "point") { snap = null; drawMarks(); }
}

async function loadDrawing() {
  const r = await fetch(url("/api/drawing"));
  const pic = await r.json();
  const first = drawing === null;
  const holder = document.createElement("div");
  holder.innerHTML = pic.svg.replace(/^<\?xml[^>]*>\s*/, "");
  const svg = holder.querySelector("svg");
  svg.removeAttribute("width"); svg.removeAttribute("height");
  svg.setAttribute("preserveAspectRatio", "xMinYMin meet");
  svg.id = "drawing";
  const bg = svg.querySelector("rect");
  if (bg) bg.setAttribute("fill", "none");
  if (drawing) drawing.replaceWith(svg); else view.insertBefore(svg, overlay);
  drawing = svg;
  cs = 0;
  frame = pic.frame;
  drawingVersion = pic.drawingVersion;
  for (const id of hidden) { const g = svg.getElementById(id); if (g) g.style.display = "none"; }
  showLayers();
  if (first) extents(); else place();
}

function showLayers() {
  const box = $("layers");
  box.textContent = "";
  for (const g of drawing.querySelectorAll(":scope > g[id]")) {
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
// The picture is drawn for three times the view each way around the view (cox, coy, cs); a pan
// within that moves the drawn picture only, a zoom or a longer pan draws it again.
let cox = 0, coy = 0, cs = 0;
function place() {
  if (!drawing) return;
  const tx = (cox - ox) * s, ty = (oy - coy) * s;
  if (cs === s && Math.abs(tx) < vw && Math.abs(ty) < vh) {
    drawing.style.transform = `translate(${tx}px, ${ty}px)`;
  } else {
    cox = ox; coy = oy; cs = s;
    drawing.style.transform = "";
    drawing.style.left = -vw + "px"; drawing.style.top = -vh + "px";
    drawing.setAttribute("width", 3 * vw); drawing.setAttribute("height", 3 * vh);
    drawing.setAttribute("viewBox", `${ox - vw / s - frame[0]} ${frame[1] - oy - vh / s} ${3 * vw / s} ${3 * vh / s}`);
  }
  $("zoom").textContent = s.toPrecision(3) + " px / 도면단위";
  drawMarks();
  const now = performance.now();
  if (drag || zooming) { if (lastFrame) frameTimes.push(now - lastFrame); lastFrame = now; }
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
function extents() {
  const [l, t, w, h] = frame;
  s = 0.96 * Math.min(vw / w, vh / h);
  ox = l - (vw / s - w) / 2;
  oy = t + (vh / s - h) / 2;
  place();
}
let zooming = false, zoomTimer = 0;
view.addEventListener("wheel", e => {
  e.preventDefault();
  const [x, y] = toDrawing(e.offsetX, e.offsetY);
  s *= Math.pow(1.0015, -e.deltaY);
  ox = x - e.offsetX / s; oy = y + e.offsetY / s;
  zooming = true;
  clearTimeout(zoomTimer);
  zoomTimer = setTimeout(() => { zooming = false; lastFrame = 0; }, 200);
  schedule();
}, {passive: false});

function position(e) {
  const r = view.getBoundingClientRect();
  return [e.clientX - r.left, e.clientY - r.top];
}
view.addEventListener("mousedown", e => {
  e.preventDefault();
  const [px, py] = position(e);
  if (e.button === 1 || (e.button === 0 && spaceDown)) {
    e.preventDefault();
    drag = {kind: "pan", x0: px, y0: py, ox, oy};
    view.classList.add("panning");
  } else if (e.button === 0 && state.phase === "picking" && !busy) {
    drag = {kind: "window", x0: px, y0: py, x1: px, y1: py};
  }
});
window.addEventListener("mousemove", e => {
  const [px, py] = position(e);
  mouse = [px, py];
  const [x, y] = toDrawing(px, py);
  $("coords").textContent = `X ${x.toFixed(3)}  Y ${y.toFixed(3)}`;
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
  if (d.kind === "window") {
    drawMarks();
    if (Math.abs(d.x1 - d.x0) < 3 && Math.abs(d.y1 - d.y0) < 3) return;
    const a = toDrawing(d.x0, d.y0).map(tidy), b = toDrawing(d.x1, d.y1).map(tidy);
    send({action: "window", window: [Math.min(a[0], b[0]), Math.min(a[1], b[1]),
                                      Math.max(a[0], b[0]), Math.max(a[1], b[1])]});
  }
});
view.addEventListener("click", e => {
  if (state.phase !== "point" || busy || spaceDown) return;
  const [px, py] = position(e);
  const near = nearestSnap(px, py);
  send({action: "point", point: near ? [near[0], near[1]] : toDrawing(px, py).map(tidy)});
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

function drawMarks() {
  overlay.textContent = "";
  if (drag && drag.kind === "window") {
    const r = document.createElementNS(NS, "rect");
    r.setAttribute("x", Math.min(drag.x0, drag.x1)); r.setAttribute("y", Math.min(drag.y0, drag.y1));
    r.setAttribute("width", Math.abs(drag.x1 - drag.x0)); r.setAttribute("height", Math.abs(drag.y1 - drag.y0));
    r.setAttribute("fill", "rgba(40,120,215,0.08)"); r.setAttribute("stroke", "#2878d7");
    r.setAttribute("stroke-dasharray", "5 3");
    r.id = "rubber";
    overlay.append(r);
  }
  if (snap) {
    const [sx, sy] = toScreen(snap[0], snap[1]);
    const m = document.createElementNS(NS, snap[2] === "centre" ? "circle" : snap[2] === "mid" ? "polygon" : "rect");
    if (snap[2] === "centre") { m.setAttribute("cx", sx); m.setAttribute("cy", sy); m.setAttribute("r", 6); }
    else if (snap[2] === "mid") m.setAttribute("points", `${sx},${sy - 7} ${sx - 7},${sy + 5} ${sx + 7},${sy + 5}`);
    else { m.setAttribute("x", sx - 6); m.setAttribute("y", sy - 6); m.setAttribute("width", 12); m.setAttribute("height", 12); }
    m.setAttribute("fill", "none"); m.setAttribute("stroke", "#e06000"); m.setAttribute("stroke-width", 2);
    m.id = "snap";
    overlay.append(m);
  }
  const text = state.phase === "idle" ? "" : (state.phase === "point" ? state.prompt : state.cursor);
  if (mouse && text) {
    tip.style.display = "block";
    tip.textContent = text;
    tip.style.left = (mouse[0] + 16) + "px"; tip.style.top = (mouse[1] + 16) + "px";
  } else tip.style.display = "none";
}

// ---- the command area, the dimensions, the buttons ----
function showCommand() {
  const lines = $("lines");
  lines.textContent = "";
  for (const l of state.lines.slice(-200)) {
    const div = document.createElement("div");
    div.className = l.channel;
    div.textContent = l.text;
    lines.append(div);
  }
  $("prompt").textContent = state.prompt || "";
  $("command").scrollTop = $("command").scrollHeight;
  const boxes = state.lines.filter(l => l.channel === "box");
  if (boxes.length > boxesSeen) {
    boxesSeen = boxes.length;
    $("boxText").textContent = boxes[boxes.length - 1].text;
    $("box").style.display = "block";
  }
  if (state.error) { $("boxText").textContent = state.error; $("box").style.display = "block"; }
  $("file").textContent = state.drawing;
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
function dimensionText(d) {
  const dec = d.decimals === null ? 2 : d.decimals;
  const sign = {chamfer: "C", radius: "R", diameter: "Ø"}[d.kind] || "";
  const after = d.noteAfter || "";
  if (d.kind === "hole" || d.kind === "note") return d.note + d.label + after;
  return d.note + sign + Number(d.value).toFixed(dec) + after;
}
function showDimensions() {
  const table = $("dims");
  table.textContent = "";
  for (const d of state.dimensions) {
    const tr = table.insertRow();
    tr.dataset.kind = d.kind;
    tr.dataset.value = d.value;
    tr.insertCell().textContent = d.kind;
    tr.insertCell().textContent = dimensionText(d);
  }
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
  try { await send({action: "settings"}); } finally { frameEl.style.display = "none"; }
}

$("dimension").onclick = () => send({action: "start"});
$("confirm").onclick = () => send({action: "confirm"});
$("cancel").onclick = () => send({action: "cancel"});
$("undo").onclick = () => send({action: "undo"});
$("clear").onclick = () => send({action: "clear"});
$("settings").onclick = openSettings;
$("save").onclick = () => send({action: "save"});
$("extents").onclick = extents;
$("quit").onclick = async () => { await send({action: "quit"}); end("도면을 닫았습니다."); };
$("boxOk").onclick = () => { $("box").style.display = "none"; };

window.addEventListener("keydown", e => {
  if (e.target instanceof HTMLInputElement) return;
  if (e.key === " ") { spaceDown = true; e.preventDefault(); return; }
  if ($("box").style.display === "block" && (e.key === "Enter" || e.key === "Escape")) {
    $("box").style.display = "none"; e.preventDefault(); return;
  }
  if (e.key === "Enter") {
    e.preventDefault();
    if (state.phase === "idle") send({action: "start"});
    else if (state.phase === "point") send({action: "confirm"});
  } else if (e.key === "Escape") {
    e.preventDefault();
    drag = null; drawMarks();
    send({action: "cancel"});
  } else if (e.key === "Home") extents();
});
window.addEventListener("keyup", e => { if (e.key === " ") spaceDown = false; });

function end(text) {
  closed = true;
  const c = $("closed");
  c.textContent = text;
  c.style.display = "flex";
}

window.addEventListener("resize", resize);
resize();
(async () => {
  const r = await fetch(url("/api/state"));
  await take(await r.json());
  resize();
  extents();
  document.body.dataset.ready = "1";
})();
// Tells vexhost the page is still open, and notices when it has gone.
setInterval(async () => {
  if (closed) return;
  try {
    const r = await fetch(url("/api/state"));
    if (r.status === 503) end("vexhost가 끝났습니다.");
  } catch (e) { end("vexhost와 연결이 끊어졌습니다."); }
}, 20000);
</script>
</body>
</html>
)PAGE";
    return page;
}

}  // namespace vexhost
