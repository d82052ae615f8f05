// The drawing page: its markup and style; the script that works it is OpenPageScript.cpp.
#include "OpenPage.h"

namespace vexhost {

namespace {

// kHead stops right after the opening script tag, so OpenPageHtml must append the script's text
// next and kTail last. By then the browser has parsed all the body's elements above it, which is
// why the script can look them up by id in its first lines. Those ids, and class names such as
// run, dim, hl, panning and default, are shared with the script: rename them in both places. The
// PAGE delimiter is needed because the markup holds a closing parenthesis followed by a quote, in
// the title of the confirm button, and a raw string without a delimiter would end there.
const char* const kHead = R"PAGE(<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<title>VEX - Mensor</title>
<style>
  html, body { margin: 0; height: 100%; overflow: hidden; }
  body { display: grid; grid-template-rows: auto 1fr auto auto; grid-template-columns: 1fr 280px;
         font: 13px "Noto Sans CJK KR", "Noto Sans KR", sans-serif; background: #2d3640; color: #e8e8e8; }
  button { font: inherit; }
  #tools { grid-column: 1 / 3; display: flex; gap: 4px; padding: 4px 6px; background: #3b4652; align-items: center; }
  #tools button { padding: 3px 10px; background: #e1e1e1; color: #000; border: 1px solid #adadad; }
  #tools button:disabled { color: #8d8d8d; }
  #tools button:focus-visible, #box button:focus-visible, #side :focus-visible { outline: 2px solid #ffb000; outline-offset: 1px; }
  #tools .sep { width: 10px; }
  #tools a { color: #9fd0ff; margin-left: 6px; }
  u { text-decoration: underline; }
  #view { position: relative; overflow: hidden; background: #ffffff; cursor: crosshair; user-select: none; outline: none; }
  #view:focus-visible { box-shadow: inset 0 0 0 2px #ffb000; }
  #view.panning { cursor: grabbing; }
  #view svg { position: absolute; left: 0; top: 0; }
  #drawing, #runs { will-change: transform; }
  #runs { pointer-events: none; }
  #runs g.hl, #runs g.hl line { stroke: #e06000; }
  #runs g.hl, #runs g.hl text { fill: #e06000; }
  #overlay { pointer-events: none; }
  #tip { position: absolute; pointer-events: none; background: #ffffe1; color: #000; border: 1px solid #777;
         padding: 1px 4px; font-size: 12px; display: none; white-space: nowrap; }
  #toast { position: absolute; left: 50%; top: 12px; transform: translateX(-50%); background: #fff2d6; color: #6b3d00;
           border: 1px solid #d9a441; padding: 4px 12px; display: none; pointer-events: none; }
  #tiny { position: absolute; left: 8px; bottom: 8px; background: rgba(255,255,225,.95); color: #333; border: 1px solid #bbb;
          padding: 2px 8px; font-size: 12px; display: none; pointer-events: none; }
  #side { overflow: auto; background: #252d35; padding: 6px 8px; }
  #side h3 { font-size: 12px; margin: 8px 0 4px; color: #b8c4d0; }
  #layers label { display: block; }
  #dims { border-collapse: collapse; width: 100%; font-size: 12px; }
  #dims td { padding: 1px 4px; border-bottom: 1px solid #37414b; }
  #dims tr.run td { color: #b8c4d0; padding-top: 6px; border-bottom: 1px solid #4d5964; }
  #dims tr.dim { cursor: pointer; }
  #dims tr.dim:hover, #dims tr.dim:focus, #dims tr.dim.hl { background: #4a3a20; outline: none; }
  #command { grid-column: 1 / 3; height: 118px; overflow: auto; background: #1e242a; padding: 4px 8px;
             font-family: "Noto Sans Mono CJK KR", "Noto Sans CJK KR", monospace; font-size: 12px; }
  #command .error { color: #ff8f8f; }
  #command .box { color: #ffd27f; }
  #command .run, #command .note { color: #9fd0ff; }
  #command .command { color: #8a96a3; }
  #command .local { color: #ffb0b0; }
  #prompt { color: #fff; font-weight: bold; }
  #cmdline { font: inherit; background: #10151a; color: #fff; border: 1px solid #4d5964; width: 220px; padding: 0 4px; }
  #status { grid-column: 1 / 3; display: flex; gap: 18px; padding: 2px 8px; background: #3b4652; font-size: 12px; }
  #unsaved { color: #ffd27f; }
  #dialogs { position: fixed; inset: 0; width: 100%; height: 100%; border: 0; display: none; background: transparent; }
  #shade { position: fixed; inset: 0; background: rgba(20,30,40,.25); display: none; }
  #box { position: fixed; left: 50%; top: 40%; transform: translate(-50%, -50%); background: #f0f0f0; color: #000;
         border: 1px solid #2b5797; box-shadow: 0 6px 24px rgba(0,0,0,.45); padding: 16px 20px; display: none;
         min-width: 300px; max-width: 640px; max-height: 80%; overflow: auto; }
  #box.groups { top: auto; bottom: 24px; transform: translateX(-50%); }
  #box p { margin: 0 0 12px; white-space: pre-line; }
  #boxList button { display: block; width: 100%; text-align: left; margin: 2px 0; padding: 3px 8px; background: #fff;
                    border: 1px solid #adadad; }
  #boxList button:disabled { color: #8d8d8d; }
  #boxButtons { margin-top: 12px; display: flex; gap: 6px; justify-content: flex-end; }
  #boxButtons button { padding: 2px 14px; }
  #boxButtons button.default { border: 2px solid #2b5797; }
  #closed { position: fixed; inset: 0; background: rgba(20,30,40,.7); display: none; align-items: center;
            justify-content: center; font-size: 15px; }
</style>
</head>
<body>
<div id="tools">
  <button id="dimension" title="Enter, Alt+D">치수(<u>D</u>)</button>
  <button id="confirm" title="Enter, Alt+C: 확정 (원점)">확정(<u>C</u>)</button>
  <button id="cancel" title="Esc">취소(Esc)</button>
  <span class="sep"></span>
  <button id="undo" title="Ctrl+Z, Alt+U">되돌리기(<u>U</u>)</button>
  <button id="clear" title="Alt+E">치수 모두 지우기(<u>E</u>)</button>
  <span class="sep"></span>
  <button id="settings" title="Alt+O">설정(<u>O</u>)</button>
  <button id="save" title="Ctrl+S, Alt+S">저장(<u>S</u>)</button>
  <span class="sep"></span>
  <button id="extents" title="Home, Alt+H">전체보기(<u>H</u>)</button>
  <span id="downloads"></span>
  <span style="flex:1"></span>
  <button id="quit" title="Alt+Q">닫기(<u>Q</u>)</button>
</div>
<div id="view" tabindex="0" aria-label="도면">
  <svg id="overlay" xmlns="http://www.w3.org/2000/svg"></svg>
  <div id="tip"></div><div id="toast" role="status"></div><div id="tiny"></div>
</div>
<div id="side"><h3>레이어</h3><div id="layers"></div><h3>치수</h3><table id="dims"></table></div>
<div id="command"><div id="lines"></div><div id="local"></div>
  <div>명령: <span id="prompt"></span> <input id="cmdline" autocomplete="off" spellcheck="false"
       placeholder="x,y" aria-label="좌표 입력"></div></div>
<div id="status"><span id="coords">X -  Y -</span><span id="zoom"></span><span id="part"></span>
  <span id="unsaved"></span><span id="file"></span></div>
<div id="shade"></div>
<iframe id="dialogs" title="설정"></iframe>
<div id="box" role="dialog" aria-modal="true"><p id="boxText"></p><div id="boxList"></div><div id="boxButtons"></div></div>
<div id="closed"></div>
<script>
)PAGE";

// Closes the script element opened at the end of kHead. The HTML parser ends a script at the first
// closing script tag it meets, even inside a JavaScript string or comment, so the script's text
// must not contain one.
const char* const kTail = R"PAGE(
</script>
</body>
</html>
)PAGE";

}  // namespace

// The reference stays valid until the program's static objects are destroyed, and each call
// returns the same string, so a caller can keep it without copying the page.
const std::string& OpenPageHtml() {
    // Built on the first call; C++ runs this initialisation once even when several threads arrive
    // together. The std::string around kHead is needed because two plain character pointers cannot
    // be joined with a plus sign.
    static const std::string page = std::string(kHead) + OpenPageScript() + kTail;
    return page;
}

}  // namespace vexhost
