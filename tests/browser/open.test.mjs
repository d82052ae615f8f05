// Drives `vexhost open` as a draughtsman would: the featured plate in Chromium, a window dragged
// around it both ways, the prompts read, the dimensions compared with `vexhost dimension` for the
// same window, undo, the axis-coordinate method with a picked origin switched on in the settings
// dialog, a reference point clicked near a corner and snapped onto it, save, and the saved DXF
// compared byte for byte with the command line's; an inch drawing dimensioned as the command line
// does it. Also: the page's refusals, Escape, pan and zoom frame times on a drawing of 10 000
// entities, and on the plate of 9 999 features the time to open it and from the mouse's release
// to the dimensions on screen (printed). Screenshots of the page go to $SCREENSHOTS.
import { check, dragWindow, finish, launch, newDir, openPage, pageRows, reportRows, root, runVexhost, screen,
         screenshots, settled, startOpen, state, test, withTimeout } from "./openPage.mjs";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { join } from "node:path";

// Relative to the tree, as a user types it (and as the screenshots show it).
const plate = "examples/featured-plate.dxf";

// A raw request, so that Host and Origin can be anything.
function raw(address, path, headers, method = "GET") {
  const u = new URL(address);
  return new Promise((resolve, reject) => {
    // A connection of its own: the server ends the connection of a refused request.
    const req = request({ host: "127.0.0.1", port: u.port, path, method, headers, agent: false }, res => {
      res.resume();
      res.on("end", () => resolve(res.statusCode));
    });
    req.on("error", reject);
    req.end(method === "POST" ? '{"action":"start"}' : undefined);
  });
}

const browser = await launch();

await test("the page refuses requests without its token, from another Host or another origin", async () => {
  const dir = newDir();
  const run = startOpen(dir, [plate, "--timeout", "30", "-o", join(dir, "o.dxf")]);
  try {
    const address = await withTimeout(run.address, 15000, "the page's address");
    const u = new URL(address);
    const token = u.searchParams.get("t");
    const host = { Host: u.host };
    for (const path of ["/", "/api/state", "/api/drawing", "/api/wait", "/api/dimensions", "/dialogs", "/download/dxf", `/api/state?t=${token.slice(1)}x`])
      check(await raw(address, path, host) === 403, `${path} without the token`);
    check(await raw(address, "/api/input", host, "POST") === 403, "an input without the token");
    check(await raw(address, `/api/state?t=${token}`, { Host: "evil.example:" + u.port }) === 403, "another Host");
    check(await raw(address, `/api/input?t=${token}`, { ...host, Origin: "http://evil.example" }, "POST") === 403,
          "another origin");
    check(await raw(address, `/api/state?t=${token}`, host) === 200, "with the token");
    check(await raw(address, `/api/state?t=${token}`, { ...host, Origin: u.origin }) === 200, "from its own page");
    const quit = await fetch(`${u.origin}/api/input?t=${token}`, { method: "POST", body: '{"action":"quit"}' });
    check(quit.status === 200, `quit: ${quit.status}`);
    check(await withTimeout(run.exited, 15000, "vexhost to end") === 0, "exit 0 after 닫기");
  } finally {
    run.proc.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});

await test("window picks, prompts, settings, a snapped reference point and save match the command line", async () => {
  const dir = newDir();
  const saved = join(dir, "plate.dxf");
  const run = startOpen(dir, [plate, "--timeout", "60", "-o", saved, "--svg", join(dir, "plate.svg")]);
  const page = await openPage(browser, run, { acceptDownloads: true });
  try {
    await page.waitForFunction(() => document.querySelectorAll("#drawing g[id^=layer-] > *").length > 0);
    await page.screenshot({ path: join(screenshots, "open-drawing.png") });
    const layers = await page.$$eval("#layers input", inputs => inputs.map(i => i.dataset.layer));
    check(layers.includes("layer-OUTLINE") && layers.includes("layer-HOLE"), `layers: ${layers}`);

    // Enter starts the command: its two prompts.
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !busy && state.phase === "picking");
    check((await page.textContent("#prompt")) === "부품형상 범위지시 ::", "the window prompt");
    check((await state(page)).cursor === "부품지시", "the cursor prompt");

    // Right to left around the plate (0..120 x 0..80), photographed while dragging.
    await dragWindow(page, [126, -6], [-6, 86], "open-window-pick.png");
    await page.waitForFunction(() => !busy && state.phase === "idle" && state.dimensions.length > 0);
    await page.waitForFunction(() => document.querySelectorAll("#runs g.dimension").length === state.dimensions.length);
    const first = await state(page);
    const cli = JSON.parse(runVexhost(dir, first.lastPick.dimension));
    check(first.lastPick.dimension.includes("--window"), `the same run: ${first.lastPick.dimension}`);
    const rows = await pageRows(page);
    check(JSON.stringify(rows) === JSON.stringify(reportRows(cli)),
          `page ${JSON.stringify(rows)} against vexhost dimension ${JSON.stringify(reportRows(cli))}`);
    check(rows.some(r => r.startsWith("chamfer")) && rows.some(r => r.startsWith("hole")), "features dimensioned");
    await page.click("#extents");
    await page.screenshot({ path: join(screenshots, "open-after-run.png") });

    // Undo takes the run away; left to right gives the same dimensions again.
    await page.click("#undo");
    await page.waitForFunction(() => state.dimensions.length === 0 && !document.querySelector("#runs g.dimension"));
    await page.click("#dimension");
    await page.waitForFunction(() => !busy && state.phase === "picking");
    await dragWindow(page, [-6, 86], [126, -6]);
    await page.waitForFunction(() => !busy && state.phase === "idle" && state.dimensions.length > 0);
    const again = await pageRows(page);
    check(JSON.stringify(again) === JSON.stringify(rows), `left to right picks the same: ${JSON.stringify(again)} against ${JSON.stringify(rows)}`);

    // Escape ends a started command without a run.
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !busy && state.phase === "picking");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !busy && state.phase === "idle");
    check((await page.textContent("#lines")).includes("*취소*"), "the cancel is shown");
    check((await state(page)).runs.length === 1, "no run from the cancelled command");

    // 설정: the axis-coordinate method with a picked origin, through the plug-in's own dialogs.
    await page.click("#settings");
    const dialogs = page.frameLocator("#dialogs");
    const main = dialogs.locator('[data-template="23000"]');
    await main.waitFor();
    await main.getByText("축좌표치수", { exact: true }).click();
    await main.locator('[data-id="12025"]').click();
    const axis = dialogs.locator('[data-template="23004"]');
    await axis.waitFor();
    await axis.locator('[data-id="12119"] input').click();
    await axis.locator('[data-id="12119"] input:checked').waitFor();
    await axis.locator('[data-id="1"]').click();
    await axis.waitFor({ state: "detached" });
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(screenshots, "open-settings.png") });
    await main.locator('[data-id="1"]').click();
    await page.waitForFunction(() => document.getElementById("dialogs").style.display === "none");
    check(runVexhost(dir, ["reg", "get", "Method"]).trim() === "3", "Method stored");
    check(runVexhost(dir, ["reg", "get", "mIsMethod4OriginPt"]).trim() === "1", "picked origin stored");

    // A clean drawing, then the axis-coordinate run with the origin clicked near the corner.
    await page.click("#clear");
    await page.click('#boxButtons [data-button="clear"]');  // it asks first
    await page.waitForFunction(() => !busy && state.dimensions.length === 0);
    await page.click("#dimension");
    await page.waitForFunction(() => !busy && state.phase === "picking");
    await dragWindow(page, [126, -6], [-6, 86]);
    await page.waitForFunction(() => !busy && state.phase === "point");
    check((await page.textContent("#prompt")) === "첫번째 기준점지시 : (확정=원점)", "the reference-point prompt");
    const [cx, cy] = await screen(page, 0, 0);
    await page.mouse.move(cx + 5, cy - 4, { steps: 3 });
    await page.waitForSelector("#overlay #snap");
    await page.mouse.click(cx + 5, cy - 4);
    await page.waitForFunction(() => !busy && state.phase === "idle" && state.dimensions.length > 0);
    const axisRun = await state(page);
    check(JSON.stringify(axisRun.lastPick.references) === "[[0.0,0.0]]" ||
          JSON.stringify(axisRun.lastPick.references) === "[[0,0]]",
          `the point snapped onto the corner: ${JSON.stringify(axisRun.lastPick.references)}`);
    check(axisRun.dimensions.every(d => d.kind !== "linear") && axisRun.dimensions.some(d => d.kind === "ordinate"),
          "ordinates made");

    // 저장, both files offered; the DXF is the command line's, byte for byte.
    await page.click("#save");
    await page.waitForSelector("#download-dxf");
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-dxf")]);
    const downloaded = join(dir, "downloaded.dxf");
    await download.saveAs(downloaded);
    const reference = join(dir, "cli.dxf");
    check(JSON.stringify(axisRun.lastPick.dimension.slice(-2)) === '["--ref","0,0"]', `the same run: ${axisRun.lastPick.dimension}`);
    runVexhost(dir, [...axisRun.lastPick.dimension, "-o", reference]);
    const want = readFileSync(reference);
    check(Buffer.compare(readFileSync(saved), want) === 0, "the saved DXF differs from vexhost dimension's");
    check(Buffer.compare(readFileSync(downloaded), want) === 0, "the downloaded DXF differs from the saved one");
    check(readFileSync(join(dir, "plate.svg"), "utf8").includes('class="dimension ordinate"'), "the SVG saved");

    await page.click("#quit");
    check(await withTimeout(run.exited, 15000, "vexhost to end") === 0, `exit: ${run.output().stderr}`);
  } finally {
    await page.close();
    run.proc.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});

await test("an inch drawing is dimensioned as vexhost dimension does it, its distances in inches", async () => {
  const dir = newDir();
  const run = startOpen(dir, ["tests/corpus/own/inch-plate.dxf", "--timeout", "60", "-o", join(dir, "inch.dxf"),
                              "--svg", join(dir, "inch.svg")]);
  const page = await openPage(browser, run);
  try {
    await page.waitForFunction(() => document.querySelectorAll("#drawing g[id^=layer-] > *").length > 0);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !busy && state.phase === "picking");
    await dragWindow(page, [-0.2, -0.2], [1.8, 2.4]);  // the plate is 1.61 x 2.17 in from (0, 0)
    await page.waitForFunction(() => !busy && state.phase === "idle" && state.dimensions.length > 0);
    const s = await state(page);
    const cli = JSON.parse(runVexhost(dir, s.lastPick.dimension));
    const rows = dims => dims.map(d => `${d.kind} ${d.value} ${d.offset ?? ""}`);
    check(JSON.stringify(rows(s.dimensions)) === JSON.stringify(rows(cli.dimensions)),
          `page ${JSON.stringify(rows(s.dimensions))} against vexhost dimension ${JSON.stringify(rows(cli.dimensions))}`);
    // The first line beside the view (of the completed run, a hole's place; the height lies
    // further out) stands the settings' 8 mm off, in inches.
    const upright = s.dimensions.filter(d => d.kind === "linear" && d.angle === 90);
    const nearest = upright.reduce((a, d) => (!a || Math.abs(d.offset) < Math.abs(a.offset) ? d : a), null);
    check(nearest && Math.abs(Math.abs(nearest.offset) - 8 / 25.4) < 1e-6,
          `the first upright line stands 8 mm off: ${JSON.stringify(nearest)}`);
    check((await page.textContent("#lines")).includes("taken in inches"), "the command area notes the inch spacing");
    // 닫기 with the run unsaved asks first; closing without saving writes nothing.
    await page.click("#quit");
    await page.waitForSelector('#boxButtons [data-button="discard"]');
    await page.click('#boxButtons [data-button="discard"]');
    check(await withTimeout(run.exited, 15000, "vexhost to end") === 0, `exit: ${run.output().stderr}`);
    check(!existsSync(join(dir, "inch.dxf")), "closing without saving wrote the drawing");
  } finally {
    await page.close();
    run.proc.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});

// 2 000 plates of four lines and a hole each: 10 000 entities.
function bigDrawing(path) {
  const out = ["0", "SECTION", "2", "ENTITIES"];
  const line = (x1, y1, x2, y2) => out.push("0", "LINE", "8", "OUTLINE", "10", x1, "20", y1, "30", "0", "11", x2, "21", y2, "31", "0");
  for (let i = 0; i < 2000; ++i) {
    const x = (i % 50) * 30, y = Math.floor(i / 50) * 20;
    line(x, y, x + 24, y); line(x + 24, y, x + 24, y + 14); line(x + 24, y + 14, x, y + 14); line(x, y + 14, x, y);
    out.push("0", "CIRCLE", "8", "HOLE", "10", x + 12, "20", y + 7, "30", "0", "40", "3");
  }
  out.push("0", "ENDSEC", "0", "EOF", "");
  writeFileSync(path, out.join("\n"));
}

const stats = times => {
  const t = [...times].sort((a, b) => a - b);
  const at = q => t[Math.min(t.length - 1, Math.floor(q * t.length))];
  return { frames: t.length, median: +at(0.5).toFixed(1), p95: +at(0.95).toFixed(1), max: +t[t.length - 1].toFixed(1) };
};

await test("pan and zoom on a drawing of 10 000 entities", async () => {
  const dir = newDir();
  const big = join(dir, "big.dxf");
  bigDrawing(big);
  const run = startOpen(dir, [big, "--timeout", "60"]);
  const page = await openPage(browser, run);
  try {
    const count = await page.evaluate(() => document.querySelectorAll("#drawing g[id^=layer-] > *").length);
    check(count === 10000, `drawn: ${count}`);
    const view = await page.$eval("#view", v => { const r = v.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });

    // Middle-button pan and wheel zoom, one input per frame through the page's own handlers, so
    // that the frame times are the page's and not the test's pace.
    const gesture = kind => page.evaluate(([kind, cx, cy]) => new Promise(done => {
      const v = document.getElementById("view");
      const at = (x, y, extra) => ({ clientX: x, clientY: y, bubbles: true, ...extra });
      frameTimes = [];
      let i = 0;
      if (kind === "pan") v.dispatchEvent(new MouseEvent("mousedown", at(cx, cy, { button: 1 })));
      const step = () => {
        ++i;
        if (kind === "pan") window.dispatchEvent(new MouseEvent("mousemove", at(cx + 4 * i, cy + 2 * i)));
        else v.dispatchEvent(new WheelEvent("wheel", at(cx, cy, { deltaY: i <= 60 ? -40 : 40, cancelable: true })));
        if (i < 120) requestAnimationFrame(step);
        else requestAnimationFrame(() => {
          if (kind === "pan") window.dispatchEvent(new MouseEvent("mouseup", at(cx + 4 * i, cy + 2 * i, { button: 1 })));
          done();
        });
      };
      requestAnimationFrame(step);
    }), [kind, view[0], view[1]]);
    const before = await page.evaluate(() => [ox, oy]);
    await gesture("pan");
    const pan = await page.evaluate(() => frameTimes);
    const after = await page.evaluate(() => [ox, oy]);
    check(after[0] < before[0] && after[1] > before[1], "the view moved with the mouse");
    const scale0 = await page.evaluate(() => s);
    await gesture("zoom");
    const zoom = await page.evaluate(() => frameTimes);
    check(Math.abs(await page.evaluate(() => s) - scale0) / scale0 < 1e-6, "zoomed back to where it was");

    // A window pick over the whole sheet still answers.
    const t0 = Date.now();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !busy && state.phase === "picking");
    const [l, t, w, h] = await page.evaluate(() => frame);
    await dragWindow(page, [l + 1, t - 1], [l + w - 1, t - h + 1]);
    await page.waitForFunction(() => state.phase === "idle", null, { timeout: 60000 });
    const pick = Date.now() - t0;
    check((await state(page)).runs.length + (await state(page)).lines.length > 0, "the command answered");

    const figures = { entities: count, pan: stats(pan), zoom: stats(zoom), windowPickMs: pick };
    console.log(`  frame times (ms): ${JSON.stringify(figures)}`);
    check(pan.length > 10 && zoom.length > 10, "frames were measured");
  } finally {
    await page.close();
    run.proc.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});

// The plate of 9 999 separate features (1.9 MB): the page opens it and shows a run's dimensions
// at once, being sent the drawing once, uncompressed, and then only what each run made.
await test("the plate of 9 999 features opens and shows a run at once (figures printed)", async () => {
  const dir = newDir();
  const big = join(dir, "F.dxf");
  execFileSync(join(root, "bench/make_features_dxf.py"), [big, "9999"]);
  const run = startOpen(dir, [big, "--timeout", "60"]);
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  const answers = [];
  page.on("response", r => answers.push({ path: new URL(r.url()).pathname, encoding: r.headers()["content-encoding"] }));
  try {
    const address = await withTimeout(run.address, 15000, "the page's address");
    const t0 = Date.now();
    await page.goto(address);
    await page.waitForSelector("body[data-ready]");
    await settled(page);
    const openMs = Date.now() - t0;
    const drawn = await page.evaluate(() => document.querySelectorAll("#drawing g[id^=layer-] > *").length);
    check(drawn > 30000, `drawn: ${drawn}`);
    await page.keyboard.press("Enter");
    await settled(page, "picking");
    const [l, t, w, h] = await page.evaluate(() => frame);
    const [x0, y0] = await screen(page, l + w * 0.01, t - h * 0.01);
    const [x1, y1] = await screen(page, l + w * 0.99, t - h * 0.99);
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    await page.mouse.move(x1, y1, { steps: 5 });
    const drawings = answers.filter(a => a.path === "/api/drawing").length;
    const t1 = Date.now();
    await page.mouse.up();
    await page.waitForFunction(() => !busy && state.phase === "idle" && document.querySelectorAll("#runs g.dimension").length > 0,
                               null, { timeout: 60000 });
    await settled(page);
    const runMs = Date.now() - t1;
    check(answers.filter(a => a.path === "/api/drawing").length === drawings, "the drawing was sent again");
    check(answers.every(a => !a.encoding), `compressed answers: ${JSON.stringify(answers.filter(a => a.encoding))}`);
    const made = await page.evaluate(() => state.dimensions.length);
    console.log(`  9 999-feature plate: ${JSON.stringify({ openMs, releaseToShownMs: runMs, dimensions: made })}`);
  } finally {
    await page.close();
    run.proc.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});

await browser.close();
finish();
