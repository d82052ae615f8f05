// The dialog page: one window per running dialog, laid out in pixels from the template's
// dialog units; the topmost window takes the input, every action is posted to the dialog
// thread and the answer redraws the windows. Between actions the page long-polls the state.
#include "Page.h"

namespace dk {

// Supplies one self-contained HTML document whose script mirrors the dialog state the server
// publishes. User actions pass through send, which chains its requests so that they reach /event
// in the order they were made, while poll keeps asking /state for anything newer than the version
// already drawn. Both kinds of answer end in apply, which discards a state older than the drawn
// one, removes windows whose serial is gone, builds new ones and refreshes the rest. These paths
// share the windows map, version, topSerial and the finished flag, and setting finished ends the
// polling loop.
const std::string& DialogPageHtml() {
    // Built on the first call and kept for later ones. The raw string hands escapes such as \n to
    // JavaScript untouched, and the page text must not contain the closing delimiter. The script
    // pairs controls with their elements by array index, so a dialog has to keep its control
    // order, kinds and count while its serial lives; caption, sizes and positions are read only
    // when the window is made. With a base height of 16, a list is round(16 * 12 / 8) + 1 = 25
    // pixels tall, and a group frame starts 8 pixels lower and is 8 shorter, leaving room for its
    // label.
    static const std::string page = R"PAGE(<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<title>VEX</title>
<style>
  html, body { margin: 0; height: 100%; }
  body { background: #5b6f85; font-family: "MS Shell Dlg", "Noto Sans CJK KR", "Noto Sans KR", sans-serif; }
  .window { position: absolute; background: #f0f0f0; border: 1px solid #2b5797;
            box-shadow: 0 6px 24px rgba(0,0,0,0.45); }
  .window.inactive { border-color: #8f9aa6; }
  .titlebar { height: 30px; background: #ffffff; display: flex; align-items: center;
              justify-content: space-between; font-size: 9pt; color: #000; user-select: none; }
  .window.inactive .titlebar { color: #8a8a8a; }
  .titlebar .caption { padding-left: 10px; }
  .titlebar .close { width: 46px; height: 30px; border: none; background: transparent; font-size: 14px; }
  .titlebar .close:hover { background: #e81123; color: #fff; }
  .client { position: relative; overflow: hidden; }
  .ctl { position: absolute; box-sizing: border-box; margin: 0; white-space: nowrap; color: #000; }
  .ctl.disabled { color: #8d8d8d; }
  button.ctl { font: inherit; background: #e1e1e1; border: 1px solid #adadad; padding: 0; }
  button.ctl:enabled:hover { background: #e5f1fb; border-color: #0078d7; }
  button.ctl.default { border: 2px solid #0078d7; }
  label.ctl { display: flex; align-items: center; gap: 3px; }
  label.ctl input { margin: 0 2px 0 0; width: 13px; height: 13px; flex: none; }
  select.ctl, input.ctl { font: inherit; border: 1px solid #7a7a7a; background: #fff; padding: 0 2px; }
  select.ctl:disabled, input.ctl:disabled { background: #f0f0f0; border-color: #cccccc; color: #8d8d8d; }
  .group { border: 1px solid #d5dfe5; border-radius: 2px; pointer-events: none; }
  .group span { position: absolute; left: 6px; top: -0.75em; background: #f0f0f0; padding: 0 2px; }
  img.ctl { image-rendering: auto; }
  .blocker { position: absolute; inset: 0; background: rgba(20,30,40,0.18); }
  #closed { position: absolute; left: 50%; top: 40%; transform: translate(-50%, -50%); background: #fff;
            padding: 24px 36px; font-size: 11pt; box-shadow: 0 6px 24px rgba(0,0,0,0.45); display: none; }
</style>
</head>
<body>
<div id="desk"></div>
<div id="closed"></div>
<script>
"use strict";
// The token arrives in the address once; it is kept for this tab (a reload finds it again) and
// dropped from the address bar and the history, where anybody could read it later.
const token = new URLSearchParams(location.search).get("t") || sessionStorage.getItem("mensor-token") || "";
try { sessionStorage.setItem("mensor-token", token); } catch (e) {}
if (location.search) history.replaceState(null, "", location.pathname);
const desk = document.getElementById("desk");
const windows = new Map();   // serial -> {el, client, controls: [element]}
let version = 0;
let finished = false;
let sending = Promise.resolve();
let topSerial = 0;

function url(path, extra) {
  return path + "?t=" + encodeURIComponent(token) + (extra || "");
}

function send(serial, id, kind, extra) {
  const body = Object.assign({serial: serial, id: id, kind: kind}, extra || {});
  sending = sending.then(() => fetch(url("/event"), {method: "POST", body: JSON.stringify(body),
                                                     headers: {"Content-Type": "application/json"}}))
    .then(r => r.ok ? r.json() : null).then(s => { if (s) apply(s); }).catch(() => {});
  return sending;
}

function place(el, px) {
  el.style.left = px[0] + "px"; el.style.top = px[1] + "px";
  el.style.width = px[2] + "px"; el.style.height = px[3] + "px";
}

function makeControl(d, c, index) {
  let el;
  const serial = d.serial;
  switch (c.kind) {
  case "button":
    el = document.createElement("button");
    el.type = "button";
    if (c.default) el.classList.add("default");
    el.addEventListener("click", () => send(serial, c.id, "click"));
    place(el, c.px);
    break;
  case "check": case "radio": {
    el = document.createElement("label");
    const box = document.createElement("input");
    box.type = c.kind === "check" ? "checkbox" : "radio";
    box.name = "c" + serial + "_" + index;
    box.addEventListener("click", e => { e.preventDefault(); send(serial, c.id, "click"); });
    el.appendChild(box);
    el.appendChild(document.createElement("span"));
    place(el, c.px);
    break;
  }
  case "list":
    el = document.createElement("select");
    el.addEventListener("change", () => send(serial, c.id, "select", {index: el.selectedIndex}));
    place(el, [c.px[0], c.px[1], c.px[2], Math.round(d.base[1] * 12 / 8) + 1]);
    break;
  case "edit":
    el = document.createElement("input");
    el.type = "text";
    el.spellcheck = false;
    el.addEventListener("input", () => send(serial, c.id, "text", {text: el.value}));
    place(el, c.px);
    break;
  case "group":
    el = document.createElement("div");
    el.classList.add("group");
    el.appendChild(document.createElement("span"));
    const half = Math.round(d.base[1] / 2);
    place(el, [c.px[0], c.px[1] + half, c.px[2], c.px[3] - half]);
    break;
  case "picture":
    el = document.createElement("img");
    el.alt = "";
    el.style.left = c.px[0] + "px"; el.style.top = c.px[1] + "px";
    break;
  default:
    el = document.createElement("div");
    place(el, c.px);
  }
  el.classList.add("ctl");
  el.dataset.id = c.id;
  el.dataset.kind = c.kind;
  const focusable = focusTarget(el, c);
  if (focusable) focusable.tabIndex = c.tabstop ? 0 : -1;
  return el;
}

// The element of a control that takes the keyboard focus, or null.
function focusTarget(el, c) {
  switch (c.kind) {
  case "button": case "list": case "edit": return el;
  case "check": case "radio": return el.firstChild;
  default: return null;
  }
}

// Radio buttons group from one that starts a group up to the next control that starts one.
// A group is one tab stop: the checked button (the first when none is) takes Tab; the others
// are reached with the arrow keys.
function radioGroups(d) {
  const groups = [];
  let current = null;
  d.controls.forEach((c, i) => {
    if (c.group) current = null;
    if (c.kind !== "radio") return;
    if (!current) { current = []; groups.push(current); }
    current.push(i);
  });
  return groups;
}

function updateRadioStops(w, d) {
  for (const group of w.groups) {
    const checked = group.find(i => d.controls[i].checked);
    const stop = checked !== undefined ? checked : group[0];
    for (const i of group) w.controls[i].firstChild.tabIndex = i === stop ? 0 : -1;
  }
}

// The arrow keys move to the next or previous radio button of the group, and choose it, as in a
// native dialog.
function moveInRadioGroup(w, serial, index, step) {
  const group = w.groups.find(g => g.includes(index));
  if (!group || group.length < 2) return;
  let at = group.indexOf(index);
  for (let tries = 0; tries < group.length - 1; ++tries) {
    at = (at + step + group.length) % group.length;
    const box = w.controls[group[at]].firstChild;
    if (box.disabled) continue;
    box.focus();
    send(serial, Number(w.controls[group[at]].dataset.id), "click");
    return;
  }
}

// The first tab stop of a dialog, in template order, that can take the focus.
function firstTabStop(w) {
  for (const el of w.client.children) {
    const target = el.dataset.kind === "check" || el.dataset.kind === "radio" ? el.firstChild : el;
    if (target.tabIndex === 0 && !target.disabled && el.dataset.kind !== "group" && el.dataset.kind !== "picture")
      return target;
  }
  return null;
}

function updateControl(el, c) {
  el.classList.toggle("disabled", !c.enabled);
  switch (c.kind) {
  case "button":
    el.textContent = c.text; el.disabled = !c.enabled; break;
  case "check": case "radio": {
    const box = el.firstChild;
    box.checked = c.checked; box.disabled = !c.enabled;
    el.lastChild.textContent = c.text;
    break;
  }
  case "list": {
    const texts = Array.from(el.options).map(o => o.text);
    if (texts.join("\n") !== c.items.join("\n")) {
      el.textContent = "";
      for (const item of c.items) { const o = document.createElement("option"); o.text = item; el.add(o); }
    }
    el.selectedIndex = c.sel;
    el.disabled = !c.enabled;
    break;
  }
  case "edit":
    // The page's own keystrokes come back a moment later; a focused box keeps what is typed.
    if (document.activeElement !== el && el.value !== c.text) el.value = c.text;
    el.disabled = !c.enabled;
    break;
  case "group":
    el.firstChild.textContent = c.text;
    el.firstChild.style.display = c.text ? "" : "none";
    break;
  case "picture":
    if (c.image) {
      if (el.dataset.src !== c.image) { el.src = c.image; el.dataset.src = c.image; }
      el.width = c.imageSize[0]; el.height = c.imageSize[1]; el.style.display = "";
    } else {
      el.removeAttribute("src"); el.dataset.src = ""; el.style.display = "none";
    }
    break;
  default:
    el.textContent = c.text;
  }
}

function makeWindow(d) {
  const el = document.createElement("div");
  el.className = "window";
  el.id = "dlg-" + d.serial;
  el.dataset.template = d.template;
  el.style.fontSize = d.points + "pt";
  const bar = document.createElement("div");
  bar.className = "titlebar";
  const caption = document.createElement("span");
  caption.className = "caption";
  caption.textContent = d.caption;
  const close = document.createElement("button");
  close.className = "close";
  close.type = "button";
  close.textContent = "\u2715";
  close.title = "닫기";
  close.addEventListener("click", () => send(d.serial, 2, "click"));
  bar.appendChild(caption); bar.appendChild(close);
  const client = document.createElement("div");
  client.className = "client";
  client.style.width = d.client[0] + "px"; client.style.height = d.client[1] + "px";
  const controls = d.controls.map((c, i) => makeControl(d, c, i));
  // Tab follows the template's order, with a radio group's buttons together at the place of
  // the one that starts it (the controls are placed absolutely, so the order shows nowhere else).
  const groups = radioGroups(d);
  const placed = new Set();
  d.controls.forEach((c, i) => {
    if (placed.has(i)) return;
    const group = c.kind === "radio" ? groups.find(g => g.includes(i)) : null;
    for (const j of group || [i]) { client.appendChild(controls[j]); placed.add(j); }
  });
  el.appendChild(bar); el.appendChild(client);
  const blocker = document.createElement("div");
  blocker.className = "blocker";
  blocker.style.display = "none";
  desk.appendChild(el);
  el.appendChild(blocker);
  const w = {el, client, controls, blocker, groups, lastFocus: null};
  el.addEventListener("focusin", e => { w.lastFocus = e.target; });
  controls.forEach((ce, i) => {
    if (d.controls[i].kind !== "radio") return;
    ce.firstChild.addEventListener("keydown", e => {
      const step = {ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1}[e.key];
      if (!step) return;
      e.preventDefault();
      moveInRadioGroup(w, d.serial, i, step);
    });
  });
  // Centred on the page, each dialog over the one that opened it.
  const left = Math.max(8, (window.innerWidth - el.offsetWidth) / 2);
  const top = Math.max(8, (window.innerHeight - el.offsetHeight) / 2);
  el.style.left = left + "px"; el.style.top = top + "px";
  return w;
}

function apply(s) {
  if (s.version < version) return;
  version = s.version;
  const alive = new Set(s.dialogs.map(d => d.serial));
  for (const [serial, w] of windows) if (!alive.has(serial)) { w.el.remove(); windows.delete(serial); }
  s.dialogs.forEach((d, level) => {
    let w = windows.get(d.serial);
    if (!w) { w = makeWindow(d); windows.set(d.serial, w); }
    w.el.style.zIndex = 10 + 2 * level;
    d.controls.forEach((c, i) => updateControl(w.controls[i], c));
    updateRadioStops(w, d);
    const isTop = level === s.dialogs.length - 1;
    w.el.classList.toggle("inactive", !isTop);
    w.blocker.style.display = isTop ? "none" : "";
    // A dialog under another takes no focus: Tab walks the top dialog only.
    w.el.inert = !isTop;
  });
  const newTop = s.dialogs.length ? s.dialogs[s.dialogs.length - 1].serial : 0;
  if (newTop !== topSerial && newTop) {
    // A new dialog starts on its first tab stop; one shown again returns to where it was.
    const w = windows.get(newTop);
    const back = w.lastFocus && w.el.contains(w.lastFocus) && !w.lastFocus.disabled ? w.lastFocus : null;
    const target = back || firstTabStop(w);
    if (target) target.focus();
  }
  topSerial = newTop;
  document.body.dataset.state = s.state;
  document.body.dataset.version = s.version;
  if (s.state === "finished" || s.state === "timeout") {
    finished = true;
    const box = document.getElementById("closed");
    box.textContent = s.message || "설정 대화상자가 닫혔습니다.";
    box.style.display = "block";
  }
}

document.addEventListener("keydown", e => {
  if (!topSerial) return;
  const w = windows.get(topSerial);
  if (e.key === "Escape") { e.preventDefault(); send(topSerial, 2, "click"); }
  if (e.key === "Enter" && !(e.target instanceof HTMLButtonElement)) {
    const def = w && w.el.querySelector("button.ctl.default");
    if (def) { e.preventDefault(); send(topSerial, Number(def.dataset.id), "click"); }
  }
});

function gone(text) {
  finished = true;
  const box = document.getElementById("closed");
  box.textContent = text;
  box.style.display = "block";
}

async function poll() {
  let failures = 0;
  while (!finished) {
    try {
      const r = await fetch(url("/state", "&since=" + version));
      if (!r.ok) { gone("이 페이지는 더 이상 유효하지 않습니다."); break; }
      apply(await r.json());
      failures = 0;
    } catch (e) {
      if (++failures >= 3) { gone("vexhost와의 연결이 끊겼습니다."); break; }
      await new Promise(ok => setTimeout(ok, 1000));
    }
  }
}
poll();
</script>
</body>
</html>
)PAGE";
    // The reference stays usable until static objects are destroyed at exit. Nothing is filled in
    // per caller: the script takes its token from the address and its dialogs from /state. That
    // state lists dialogs bottom to top, so the last entry takes the input, and entry n gets
    // z-index 10 + 2n: three dialogs stand at 10, 12 and 14. A /state answer with an error status
    // ends the page at once, while failed requests end it only after three in a row, with a second
    // between tries; one good answer resets the count.
    return page;
}

}  // namespace dk
