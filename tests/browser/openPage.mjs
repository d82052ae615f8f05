// What the tests of `vexhost open` share: the environment run.sh sets, Chromium, a tiny test
// runner, `vexhost open` and `vexhost dimension` in a fresh folder with its own store, and the
// page's helpers (drawing coordinates on screen, a window dragged with the real mouse).
import { chromium } from "playwright-core";
import { startPage } from "./vexhostPage.mjs";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const vexhost = process.env.VEXHOST;
export const screenshots = process.env.SCREENSHOTS;
if (!vexhost || !screenshots) {
  console.error("VEXHOST and SCREENSHOTS must be set (tests/browser/run.sh sets them)");
  process.exit(2);
}
mkdirSync(screenshots, { recursive: true });
export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* next */ }
  }
  throw new Error("no chromium on PATH");
}

export function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync",
           "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"],
  });
}

export function check(cond, message) {
  if (!cond) throw new Error(message);
}

export function withTimeout(promise, ms, what) {
  return Promise.race([promise, new Promise((_, reject) =>
    setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms))]);
}

const results = [];
export async function test(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`ok - ${name}`);
  } catch (e) {
    results.push(false);
    console.log(`not ok - ${name}\n  ${String(e && e.stack || e).split("\n").join("\n  ")}`);
  }
}
export function finish() {
  const passed = results.filter(Boolean).length;
  const failed = results.length - passed;
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

export function newDir() { return mkdtempSync(join(tmpdir(), "mensor-open-")); }

export function runVexhost(dir, args) {
  return execFileSync(vexhost, args, { cwd: root, encoding: "utf8", env: { ...process.env, VEX_REGISTRY: join(dir, "registry.db") } });
}

// Starts `vexhost open` in the tree (paths as a user types them) with the folder's store.
export function startOpen(dir, args) {
  return startPage(vexhost, "open", args, { registry: join(dir, "registry.db"), cwd: root });
}

// A page on the run's address, once it has drawn the drawing.
export async function openPage(browser, run, options = {}) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 }, ...options });
  page.on("pageerror", e => console.log(`  page error: ${e.message}`));
  await page.goto(await withTimeout(run.address, 15000, "the page's address"));
  await page.waitForSelector("body[data-ready]");
  return page;
}

export const state = page => page.evaluate(() => state);
// The page has answered and drawn what it was given.
export async function settled(page, phase) {
  await page.waitForFunction(p => !busy && (p === undefined || state.phase === p), phase);
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
}
// A drawing point on the screen, in page pixels.
export const screen = (page, x, y) => page.evaluate(([x, y]) => {
  const [sx, sy] = toScreen(x, y);
  const r = document.getElementById("view").getBoundingClientRect();
  return [r.left + sx, r.top + sy];
}, [x, y]);

export async function dragWindow(page, from, to, photo) {
  const [x0, y0] = await screen(page, from[0], from[1]);
  const [x1, y1] = await screen(page, to[0], to[1]);
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await page.mouse.move((x0 + x1) / 2, (y0 + y1) / 2, { steps: 4 });
  await page.mouse.move(x1, y1, { steps: 4 });
  if (photo) await page.screenshot({ path: join(screenshots, photo) });
  await page.mouse.up();
}

// Starts the command with Enter on the drawing and drags a window (drawing units).
export async function pick(page, from, to, photo) {
  await page.keyboard.press("Enter");
  await settled(page, "picking");
  await dragWindow(page, from, to, photo);
}

// What a page's dimension list holds, and what a report lists, as comparable rows.
// A row of the page's list and of the report: kind and value (none for a note callout).
export const pageRows = page => page.$$eval("#dims tr.dim", rows =>
  rows.map(r => `${r.dataset.kind} ${r.dataset.value === undefined ? "" : Number(r.dataset.value)}`));
export const reportRows = report => report.dimensions.map(d => `${d.kind} ${d.value ?? ""}`);
