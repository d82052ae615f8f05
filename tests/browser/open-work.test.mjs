// A day's work in `vexhost open` with the real mouse and keyboard: the wheel zooms about the
// cursor within limits; focus comes back to the drawing after a dialog, Enter and Space press a
// focused button, coordinates are typed at the prompts, and every toolbar action has its key;
// the view widens to show a run's dimensions; lines stay visible on a drawing in metres, with a
// note while texts are smaller than a pixel; a sheet is picked part by part, a refused pick lists
// its groups to click and an empty one says so; a second pick of a view replaces or adds; nothing
// unsaved is lost by 닫기 or closing the tab, and an open page is never timed out; the picked
// views are numbered at the prompts and the dimension list points at its dimensions.
import { check, dragWindow, finish, launch, newDir, openPage, pageRows, pick, reportRows, runVexhost, screen,
         screenshots, settled, startOpen, state, test, withTimeout } from "./openPage.mjs";
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const plate = "examples/featured-plate.dxf";  // 120 x 80 from (0, 0)
const browser = await launch();

// Runs body with `vexhost open` on the drawing and a page on it; ends both.
async function withPage(drawing, body, { args = [], before } = {}) {
  const dir = newDir();
  if (before) before(dir);
  const path = typeof drawing === "function" ? drawing(dir) : drawing;
  const timeout = args.includes("--timeout") ? [] : ["--timeout", "60"];
  const run = startOpen(dir, [path, ...timeout, "-o", join(dir, "out.dxf"), "--svg", join(dir, "out.svg"), ...args]);
  const page = await openPage(browser, run);
  try {
    await body(page, run, dir);
  } finally {
    if (!page.isClosed()) await page.close();
    run.proc.kill();
    rmSync(dir, { recursive: true, force: true });
  }
}

// Types on the drawing as on a CAD command line: the characters go to the command line.
async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}
async function typedWindow(page, a, b) {
  await typeLine(page, a);
  await typeLine(page, b);
  await settled(page);
}
const drawingPointAt = (page, x, y) => page.evaluate(([x, y]) => {
  // Where the picture itself puts the page point: through the SVG's own transform.
  const svg = document.getElementById("drawing");
  const p = new DOMPoint(x, y).matrixTransform(svg.getScreenCTM().inverse());
  return [p.x + frame[0], frame[1] - p.y];
}, [x, y]);
const statusXY = async page => (await page.textContent("#coords")).match(/-?\d+\.\d+/g).map(Number);

await test("the wheel zooms about the cursor, within limits, the status bar following", async () => {
  await withPage(plate, async page => {
    const places = [[90, 20], [5, 75], [60, 40]];
    for (const [x, y] of places) {
      await page.keyboard.press("Home");
      const [px, py] = (await screen(page, x, y)).map(Math.round);
      await page.mouse.move(px, py);
      await settled(page);  // moves reach the page with the next frame
      const at = await drawingPointAt(page, px, py);
      const status = await statusXY(page);
      check(Math.abs(status[0] - at[0]) < 0.002 && Math.abs(status[1] - at[1]) < 0.002,
            `the status bar says ${status} at (${at})`);
      for (const [dy, times] of [[-240, 3], [360, 1]]) {
        for (let i = 0; i < times; ++i) {
          const s0 = await page.evaluate(() => s);
          await page.mouse.wheel(0, dy);
          await page.waitForFunction(s0 => s !== s0, s0);
          await settled(page);
        }
        // The picture itself keeps the point under the cursor, to half a pixel.
        const [ax, ay] = await drawingPointAt(page, px, py);
        const half = 0.5 / await page.evaluate(() => s);
        check(Math.abs(ax - at[0]) < half && Math.abs(ay - at[1]) < half,
              `(${at}) under the cursor went to (${ax}, ${ay}) after a wheel of ${dy}`);
        const after = await statusXY(page);
        check(Math.abs(after[0] - status[0]) <= 0.0011 && Math.abs(after[1] - status[1]) <= 0.0011,
              `the status bar says ${after} under the cursor, before ${status}`);
      }
    }
    // At the limits the zoom stops, the status bar says so, and the point stays under the cursor.
    const [px, py] = (await screen(page, 60, 40)).map(Math.round);
    await page.mouse.move(px, py);
    const at = await drawingPointAt(page, px, py);
    for (const [dy, word] of [[-2000, "최대"], [2000, "최소"]]) {
      for (let i = 0; i < 30 && !(await page.textContent("#zoom")).includes(word); ++i) {
        await page.mouse.wheel(0, dy);
        await settled(page);
      }
      const shown = await page.textContent("#zoom");
      check(shown.includes(`(${word})`), `the status bar at the limit: ${shown}`);
      const s0 = await page.evaluate(() => s);
      await page.mouse.wheel(0, dy);
      await settled(page);
      check(await page.evaluate(() => s) === s0, `the zoom went past the ${word} limit`);
      // To a pixel: there the picture's own single-precision arithmetic counts.
      const [ax, ay] = await drawingPointAt(page, px, py);
      const pixel = 1 / s0;
      check(Math.abs(ax - at[0]) < pixel && Math.abs(ay - at[1]) < pixel,
            `the point moved at the ${word} limit: ${ax}, ${ay}`);
    }
  });
});

await test("focus comes back to the drawing, Enter and Space press buttons, coordinates are typed", async () => {
  await withPage(plate, async (page, run, dir) => {
    // The settings dialog by its key, closed with its own Cancel: Enter then starts the command.
    await page.keyboard.press("Alt+o");
    const main = page.frameLocator("#dialogs").locator('[data-template="23000"]');
    await main.waitFor();
    await main.locator('[data-id="2"]').click();
    await page.waitForFunction(() => document.getElementById("dialogs").style.display === "none");
    check(await page.evaluate(() => document.activeElement.id) === "view", "the focus is not on the drawing");
    await page.keyboard.press("Enter");
    await settled(page, "picking");

    // A window typed as two corners, the second relative to the first.
    await typedWindow(page, "-6,-6", "@132,92");
    const first = await state(page);
    check(first.phase === "idle" && JSON.stringify(first.lastPick.window) === "[-6,-6,126,86]",
          `the typed window: ${JSON.stringify(first.lastPick && first.lastPick.window)}`);
    const cli = JSON.parse(runVexhost(dir, first.lastPick.dimension));
    check(JSON.stringify(await pageRows(page)) === JSON.stringify(reportRows(cli)), "the typed window's run");

    // Enter and Space on a focused button press that button (undo), they do not start the command.
    for (const key of ["Enter", " "]) {
      await page.focus("#undo");
      await page.keyboard.press(key);
      await settled(page, "idle");
      check((await state(page)).runs.length === 0, `${JSON.stringify(key)} on 되돌리기 did not undo`);
      await page.keyboard.press("Alt+d");
      await settled(page, "picking");
      await typedWindow(page, "-6,-6", "126,86");
      check((await state(page)).runs.length === 1, "the run again");
    }

    // What is not a point is said so, and the prompt stays.
    await page.keyboard.press("Enter");
    await settled(page, "picking");
    await page.focus("#cmdline");
    await typeLine(page, "1,2,3");
    check((await page.textContent("#local")).includes("좌표는 x,y 로 입력하십시오"), "the typed line was not refused");
    check((await state(page)).phase === "picking", "a wrong line ended the pick");
    await page.keyboard.press("Escape");
    await settled(page, "idle");
  });
});

await test("coordinates are typed at the reference-point prompts", async () => {
  await withPage("examples/two-views.json", async page => {
    await page.keyboard.press("Enter");
    await settled(page, "picking");
    await typedWindow(page, "-10,-10", "200,70");
    check((await state(page)).phase === "point", "no reference-point prompt");
    await typeLine(page, "0,0");
    await settled(page, "point");
    check((await page.textContent("#prompt")).startsWith("두번째 기준점지시"), "the second prompt");
    await page.keyboard.press("Enter");  // confirm: the origin
    await settled(page, "idle");
    const done = await state(page);
    check(JSON.stringify(done.lastPick.references) === '[[0,0],"confirm"]', `answers: ${JSON.stringify(done.lastPick.references)}`);
    check(done.dimensions.some(d => d.kind === "ordinate"), "ordinates made");
  }, { before: dir => { runVexhost(dir, ["reg", "set", "Method", "3"]); runVexhost(dir, ["reg", "set", "mIsMethod4OriginPt", "1"]); } });
});

await test("every toolbar action has its key", async () => {
  await withPage(plate, async (page, run, dir) => {
    const phase = async () => (await state(page)).phase;
    await page.keyboard.press("Alt+d");                    // 치수
    await settled(page, "picking");
    await page.keyboard.press("Escape");                   // 취소
    await settled(page, "idle");
    await page.keyboard.press("Alt+d");
    await settled(page, "picking");
    await typedWindow(page, "-6,-6", "126,86");
    check((await state(page)).runs.length === 1, "a run");
    await page.keyboard.press("Control+z");                // 되돌리기
    await settled(page, "idle");
    check((await state(page)).runs.length === 0, "Ctrl+Z did not undo");
    for (let i = 0; i < 2; ++i) {
      await page.keyboard.press("Alt+d");
      await settled(page, "picking");
      await typedWindow(page, "-6,-6", "126,86");
      if ((await state(page)).question) { await page.keyboard.press("a"); await settled(page, "idle"); }
    }
    check((await state(page)).runs.length === 2, "two runs");
    await page.keyboard.press("Alt+u");                    // 되돌리기
    await settled(page, "idle");
    check((await state(page)).runs.length === 1, "Alt+U did not undo");
    await page.keyboard.press("Alt+s");                    // 저장
    await settled(page);
    check((await state(page)).saved !== null && !(await state(page)).unsaved, "Alt+S did not save");
    await page.keyboard.press("Alt+e");                    // 치수 모두 지우기: asks, E clears
    await page.waitForSelector('#boxButtons [data-button="clear"]');
    await page.keyboard.press("e");
    await settled(page, "idle");
    check((await state(page)).dimensions.length === 0, "Alt+E, E did not clear");
    await page.keyboard.press("Control+s");                // 저장
    await settled(page);
    check(!(await state(page)).unsaved, "Ctrl+S did not save");
    // 전체보기 after a pan of the middle button; Home does the same.
    for (const key of ["Alt+h", "Home"]) {
      await page.keyboard.press(key);
      await settled(page);
      const home = await page.evaluate(() => [ox, oy, s]);
      const [cx, cy] = await screen(page, 60, 40);
      await page.mouse.move(cx, cy);
      await page.mouse.down({ button: "middle" });
      await page.mouse.move(cx + 150, cy + 60, { steps: 5 });
      await page.mouse.up({ button: "middle" });
      check(JSON.stringify(await page.evaluate(() => [ox, oy, s])) !== JSON.stringify(home), "the pan did not move");
      await page.keyboard.press(key);
      await settled(page);
      check(JSON.stringify(await page.evaluate(() => [ox, oy, s])) === JSON.stringify(home), `${key} did not show the whole sheet`);
    }
    // 확정 at a reference-point prompt (set in the dialog that Alt+O opens).
    runVexhost(dir, ["reg", "set", "Method", "3"]);
    runVexhost(dir, ["reg", "set", "mIsMethod4OriginPt", "1"]);
    await page.keyboard.press("Alt+d");
    await settled(page, "picking");
    await typedWindow(page, "-6,-6", "126,86");
    check(await phase() === "point", "no prompt");
    await page.keyboard.press("Alt+c");                    // 확정
    await settled(page, "idle");
    check(JSON.stringify((await state(page)).lastPick.references) === '["confirm"]', "Alt+C did not confirm");
    await page.keyboard.press("Alt+o");                    // 설정
    await page.frameLocator("#dialogs").locator('[data-template="23000"]').waitFor();
    await page.frameLocator("#dialogs").locator('[data-template="23000"] [data-id="2"]').click();
    await page.waitForFunction(() => document.getElementById("dialogs").style.display === "none");
    await page.keyboard.press("Alt+q");                    // 닫기: unsaved, so it asks; N closes
    await page.waitForSelector('#boxButtons [data-button="discard"]');
    await page.keyboard.press("n");
    check(await withTimeout(run.exited, 15000, "vexhost to end") === 0, "Alt+Q, N did not close");
  });
});

await test("a run on a view zoomed into widens the view to show its dimensions", async () => {
  await withPage(plate, async page => {
    const [cx, cy] = await screen(page, 60, 40);
    await page.mouse.move(cx, cy);
    for (let i = 0; i < 4; ++i) { await page.mouse.wheel(0, -300); await settled(page); }
    await page.keyboard.press("Enter");
    await settled(page, "picking");
    await typedWindow(page, "-6,-6", "126,86");
    await page.waitForFunction(() => document.querySelectorAll("#runs g.dimension").length === state.dimensions.length);
    const outside = await page.evaluate(() => {
      const v = document.getElementById("view").getBoundingClientRect();
      return [...document.querySelectorAll("#runs g.dimension")].filter(g => {
        const r = g.getBoundingClientRect();
        return r.left < v.left || r.right > v.right || r.top < v.top || r.bottom > v.bottom;
      }).length;
    });
    check(outside === 0, `${outside} dimensions out of sight`);
  });
});

// A plate 100 x 60 with a hole, dimensioned with texts 0.01 high (--text-height): its lines are
// drawn 0.001 wide, a hundredth of a pixel when the whole plate is in view, as the lines of a
// drawing whose header says metres over millimetre values were.
function thinPlate(dir) {
  const path = join(dir, "thin.dxf");
  const e = ["0", "SECTION", "2", "ENTITIES"];
  const line = (x1, y1, x2, y2) => e.push("0", "LINE", "8", "0", "10", x1, "20", y1, "11", x2, "21", y2);
  line(0, 0, 100, 0); line(100, 0, 100, 60); line(100, 60, 0, 60); line(0, 60, 0, 0);
  e.push("0", "CIRCLE", "8", "0", "10", 30, "20", 30, "40", 5, "0", "ENDSEC", "0", "EOF", "");
  writeFileSync(path, e.join("\n"));
  return path;
}

await test("lines stay at least a pixel wide whatever the units; texts under a pixel are noted", async () => {
  await withPage(thinPlate, async page => {
    const widths = () => page.evaluate(() => [...document.querySelectorAll("#drawing > g[data-w]")]
      .map(g => [Number(g.dataset.w) * s, Number(g.getAttribute("stroke-width")) * s]));
    const atOpen = await widths();
    check(atOpen.length > 0 && atOpen.every(([drawn, shown]) => drawn < 0.1 && shown >= 1 && shown <= 1.5),
          `line widths on screen (drawn, shown): ${JSON.stringify(atOpen)}`);
    await page.keyboard.press("Enter");
    await settled(page, "picking");
    await typedWindow(page, "-5,-5", "105,65");
    check((await state(page)).dimensions.length > 0, "no dimensions");
    check(await page.isVisible("#tiny") && (await page.textContent("#tiny")).includes("1픽셀보다 작아"),
          "no note for texts smaller than a pixel");
    const dimWidth = await page.evaluate(() => Number(document.querySelector("#runs > g").getAttribute("stroke-width")) * s);
    check(dimWidth >= 1, `dimension lines ${dimWidth} px wide`);
    // Close enough, the texts are read and the note goes; the lines stay a pixel or more.
    const width = (await state(page)).dimensions.find(d => d.kind === "linear" && d.angle === 0);
    const [cx, cy] = await screen(page, 50, width.line);  // the width's text
    await page.mouse.move(cx, cy);
    for (let i = 0; i < 12 && await page.isVisible("#tiny"); ++i) { await page.mouse.wheel(0, -1000); await settled(page); }
    check(!await page.isVisible("#tiny"), "the note stays when the texts are large enough");
    check((await widths()).every(([, shown]) => shown >= 1), "lines thinner than a pixel once zoomed");
  }, { args: ["--text-height", "0.01"] });
});

// Three separate 50 x 30 plates of a scene, 50 apart.
function threePlates(dir) {
  const path = join(dir, "three.json");
  const segments = [0, 100, 200].map(x => ({ closed: true, elements: [
    { kind: "line", from: [x, 0], to: [x + 50, 0] }, { kind: "line", from: [x + 50, 0], to: [x + 50, 30] },
    { kind: "line", from: [x + 50, 30], to: [x, 30] }, { kind: "line", from: [x, 30], to: [x, 0] }] }));
  writeFileSync(path, JSON.stringify({ textHeight: 2.5, scale: 1.0, segments }));
  return path;
}

await test("a sheet is picked part by part, as dimension reads it", async () => {
  const sheet = "tests/corpus/openscad-examples/example017-parts.dxf";  // five parts, a disc in a ring's bore
  await withPage(sheet, async (page, run, dir) => {
    const [l, t, w, h] = await page.evaluate(() => frame);
    await pick(page, [l + w * 0.01, t - h * 0.01], [l + w * 0.99, t - h * 0.99]);
    await settled(page, "idle");
    const done = await state(page);
    check(done.runs.length === 1 && done.runs[0].parts === 5, `runs: ${JSON.stringify(done.runs)}`);
    const cli = JSON.parse(runVexhost(dir, ["dimension", sheet]));
    check(JSON.stringify(await pageRows(page)) === JSON.stringify(reportRows(cli)),
          `page ${JSON.stringify(await pageRows(page))} against vexhost dimension ${JSON.stringify(reportRows(cli))}`);
    check(done.lastPick.dimension.includes("--apart"), `the command line: ${done.lastPick.dimension}`);
  });
});

await test("a refused pick lists its groups to pick one; an empty pick says so", async () => {
  await withPage(threePlates, async page => {
    // Nothing in the window: told so, the pick still armed, no box.
    await pick(page, [60, 40], [90, 60]);
    await settled(page, "picking");
    await page.waitForSelector("#toast", { state: "visible" });
    check((await page.textContent("#toast")).includes("선택된 도형이 없습니다"), "the empty pick is not told");
    check(!await page.isVisible("#box"), "a box for an empty pick");

    await dragWindow(page, [-10, -10], [260, 40]);
    await page.waitForSelector("#boxList button");
    const text = await page.textContent("#boxText");
    check(!text.includes("error=") && text.includes("도형 묶음이 3개"), `the refusal: ${text}`);
    const items = await page.$$eval("#boxList button", b => b.map(x => x.textContent));
    check(items.length === 3 && items[1].startsWith("묶음 2: 50 x 30 (100,0 ~ 150,30)"), `groups: ${JSON.stringify(items)}`);
    check(await page.$$eval("#overlay g.view", g => g.map(x => x.dataset.number).join()) === "1,2,3", "groups not marked");
    await page.screenshot({ path: join(screenshots, "open-groups.png") });
    await page.keyboard.press("2");
    await settled(page, "idle");
    const one = await state(page);
    check(one.dimensions.length === 2 && one.dimensions.every(d => d.p1[0] >= 100 && d.p2[0] <= 150),
          `the second plate alone: ${JSON.stringify(one.dimensions.map(d => [d.p1, d.p2]))}`);
  });
});

await test("a second pick of a view replaces its dimensions, or adds to them", async () => {
  await withPage(plate, async page => {
    await page.keyboard.press("Enter");
    await settled(page, "picking");
    await typedWindow(page, "-6,-6", "126,86");
    const first = await pageRows(page);
    await pick(page, [-6, -6], [126, 86]);
    await page.waitForSelector('#boxButtons [data-button="replace"]');
    await page.screenshot({ path: join(screenshots, "open-replace.png") });
    await page.keyboard.press("Enter");  // the default: replace
    await settled(page, "idle");
    const replaced = await state(page);
    check(JSON.stringify(await pageRows(page)) === JSON.stringify(first), "replacing changed the dimensions");
    check(replaced.runs.at(-1).replaced === first.length, `replaced: ${JSON.stringify(replaced.runs)}`);
    check(await page.$$eval("#runs g.dimension", g => g.length) === first.length, "the old pictures stay");
    await page.keyboard.press("Control+z");
    await settled(page, "idle");
    check((await state(page)).dimensions.every(d => d.run === 1), "undo did not bring the first run back");
    await pick(page, [-6, -6], [126, 86]);
    await page.click('#boxButtons [data-button="add"]');
    await settled(page, "idle");
    check((await state(page)).dimensions.length === 2 * first.length, "adding did not add");
  });
  // A drawing that holds an earlier run's work: replacing it draws the drawing again without it.
  await withPage(dir => {
    const earlier = join(dir, "earlier.dxf");
    runVexhost(dir, ["dimension", plate, "-o", earlier]);
    return earlier;
  }, async page => {
    const shapes = () => page.evaluate(() => document.querySelectorAll("#drawing g[id^=layer-] > *").length);
    const before = await shapes();
    await pick(page, [-6, -6], [126, 86]);
    await page.waitForSelector('#boxButtons [data-button="replace"]');
    check((await page.textContent("#boxText")).includes("도면에 있던 이전 작업"), "the earlier work is not named");
    await page.keyboard.press("Enter");
    await settled(page, "idle");
    await page.waitForFunction(() => drawingVersion === state.drawingVersion);
    const after = await shapes();
    check(after < before && (await state(page)).dimensions.length > 0, `shapes ${before} -> ${after}`);
    await page.keyboard.press("Control+z");
    await settled(page, "idle");
    await page.waitForFunction(() => drawingVersion === state.drawingVersion);
    check(await shapes() === before, "undo did not bring the earlier work back");
  });
});

await test("nothing is lost: 닫기 and the tab ask, an open page is not timed out", async () => {
  await withPage(plate, async (page, run) => {
    // --timeout 1: the page stays open well past it, with the settings dialog too.
    await page.waitForTimeout(3000);
    check(run.proc.exitCode === null, "vexhost ended with its page open");
    await page.keyboard.press("Alt+o");
    const main = page.frameLocator("#dialogs").locator('[data-template="23000"]');
    await main.waitFor();
    await page.waitForTimeout(2500);
    await main.locator('[data-id="1"]').click();
    await page.waitForFunction(() => document.getElementById("dialogs").style.display === "none");
    check(run.proc.exitCode === null, "the dialog was timed out");
    await page.keyboard.press("Enter");
    await settled(page, "picking");
    await typedWindow(page, "-6,-6", "126,86");
    check((await state(page)).unsaved, "a run is not unsaved");

    await page.click("#quit");
    await page.waitForSelector('#boxButtons [data-button="save"]');
    check((await page.textContent("#boxText")).includes("저장하지 않은"), "닫기 did not ask");
    await page.keyboard.press("Escape");
    check(!await page.isVisible("#box") && run.proc.exitCode === null, "Escape did not keep the drawing open");

    // Leaving the page, as closing its tab does, asks first (the browser's own question,
    // answered "stay" here); once saved it does not.
    let asked = null;
    page.once("dialog", d => { asked = d.type(); d.dismiss(); });
    const left = await page.goto("about:blank", { timeout: 5000 }).then(() => true, () => false);
    check(asked === "beforeunload" && !left && await page.evaluate(() => typeof state === "object"),
          `leaving the page: ${asked}, left: ${left}`);
    await page.keyboard.press("Control+s");
    await settled(page);
    check(!(await state(page)).unsaved, "not saved");
    asked = null;
    page.once("dialog", d => { asked = d.type(); d.dismiss(); });
    await page.goto("about:blank");
    check(asked === null, "a saved page asked");
    // The page gone, its silence counts.
    const code = await withTimeout(run.exited, 30000, "vexhost to end once the page is gone");
    check(code === 3 && run.output().stderr.includes("sent nothing"), `exit ${code}: ${run.output().stderr}`);
  }, { args: ["--timeout", "1"] });
});

await test("the picked views are numbered at the prompts; the list points at its dimensions", async () => {
  await withPage("examples/two-views.json", async page => {
    await page.keyboard.press("Enter");
    await settled(page, "picking");
    await typedWindow(page, "-10,-10", "200,70");
    check((await state(page)).phase === "point", "no prompt");
    const boxes = () => page.$$eval("#overlay g.view", gs => gs.map(g => {
      const r = g.querySelector("rect");
      return { number: g.dataset.number, x: Number(r.getAttribute("x")), strong: r.getAttribute("stroke-width") === "2.5" };
    }));
    const [side] = await screen(page, 140, 0);  // the front view lies left of 100, the side view right of 150
    const first = await boxes();
    const one = first.find(b => b.number === "1"), two = first.find(b => b.number === "2");
    check(one && two && one.x > side - 8 && two.x < side && one.strong && !two.strong,
          `views at the first prompt: ${JSON.stringify(first)}`);
    await page.screenshot({ path: join(screenshots, "open-prompts.png") });
    await typeLine(page, "150,0");
    await settled(page, "point");
    const second = await boxes();
    check(second.find(b => b.number === "2").strong && !second.find(b => b.number === "1").strong,
          `views at the second prompt: ${JSON.stringify(second)}`);
    await page.keyboard.press("Enter");
    await settled(page, "idle");

    const kinds = await page.$$eval("#dims tr.dim td:first-child", tds => tds.map(t => t.textContent));
    check(kinds.length > 0 && kinds.every(k => ["길이", "좌표", "모따기", "반지름", "지름", "구멍"].includes(k)),
          `kinds: ${JSON.stringify(kinds)}`);
    check((await page.textContent("#dims tr.run")).startsWith("작업 1"), "the run's row");
    const row = page.locator("#dims tr.dim").nth(1);
    const id = await row.getAttribute("data-id");
    await row.hover();
    await page.waitForSelector("#overlay #highlight");
    const lit = await page.evaluate(id => {
      const g = document.querySelector(`#runs g[data-id="${id}"]`);
      const others = document.querySelectorAll("#runs g.hl").length;
      const r = g.getBoundingClientRect(), h = document.getElementById("highlight").getBoundingClientRect();
      return { hl: g.classList.contains("hl"), others,
               around: h.left <= r.left && h.right >= r.right && h.top <= r.top && h.bottom >= r.bottom };
    }, id);
    check(lit.hl && lit.others === 1 && lit.around, `the row's dimension: ${JSON.stringify(lit)}`);
  }, { before: dir => {
    runVexhost(dir, ["reg", "set", "Method", "3"]);
    runVexhost(dir, ["reg", "set", "mIsMethod4OriginPt", "1"]);
    runVexhost(dir, ["reg", "set", "m_ProjRightSide", "1"]);  // the right (side) view first
  } });
});

await browser.close();
finish();
