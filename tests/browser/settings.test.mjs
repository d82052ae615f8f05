// Drives `vexhost settings` as a person would: the page in Chromium on an empty store, the
// serial method chosen with one chain direction changed in its detail dialog, OK in both
// dialogs, and the values read back with `vexhost reg get`. Also checks that the page refuses
// requests without its token and that an unanswered page ends the command with an error.
// Saves a screenshot of each of the five dialogs.
import { chromium } from "playwright-core";
import { startPage } from "./vexhostPage.mjs";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const vexhost = process.env.VEXHOST;
const screenshots = process.env.SCREENSHOTS;
if (!vexhost || !screenshots) {
  console.error("VEXHOST and SCREENSHOTS must be set (tests/browser/run.sh sets them)");
  process.exit(2);
}

function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* next */ }
  }
  throw new Error("no chromium on PATH");
}

// A fresh, empty store for one test.
function newStore() {
  const dir = mkdtempSync(join(tmpdir(), "mensor-browser-"));
  return { dir, registry: join(dir, "registry.db") };
}

function regGet(store, name) {
  return execFileSync(vexhost, ["reg", "get", name], {
    encoding: "utf8", env: { ...process.env, VEX_REGISTRY: store.registry },
  }).trim();
}

// Starts `vexhost settings` and resolves the page's address once it is printed.
function startSettings(store, args) {
  return startPage(vexhost, "settings", args, { registry: store.registry });
}

function withTimeout(promise, ms, what) {
  return Promise.race([promise, new Promise((_, reject) =>
    setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms))]);
}

function check(cond, message) {
  if (!cond) throw new Error(message);
}

const results = [];
async function test(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`ok - ${name}`);
  } catch (e) {
    results.push(false);
    console.log(`not ok - ${name}\n  ${String(e && e.stack || e).split("\n").join("\n  ")}`);
  }
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync",
         "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"],
});

// A request without the page's token, or with another one, is refused with 403.
await test("requests without the token are refused", async () => {
  const store = newStore();
  const run = startSettings(store, ["--timeout", "30"]);
  try {
    const address = await withTimeout(run.address, 15000, "the page's address");
    const origin = new URL(address).origin;
    const token = new URL(address).searchParams.get("t");
    for (const path of ["/", "/?t=0123", "/state", "/state?t=", "/bitmap/1/12029/1.bmp"]) {
      const r = await fetch(origin + path);
      check(r.status === 403, `${path}: expected 403, got ${r.status}`);
    }
    const posted = await fetch(origin + "/event", { method: "POST", body: JSON.stringify({ serial: 1, id: 2, kind: "click" }) });
    check(posted.status === 403, `event without token: ${posted.status}`);
    const page = await fetch(address);
    check(page.status === 200, `with the token: ${page.status}`);
    // Cancel from the page's side ends the command normally.
    const answer = await fetch(`${origin}/event?t=${token}`, { method: "POST", body: JSON.stringify({ serial: 1, id: 2, kind: "click" }) });
    check(answer.status === 200, `cancel: ${answer.status}`);
    const code = await withTimeout(run.exited, 15000, "vexhost to end");
    check(code === 0, `exit code ${code}: ${run.output().stderr}`);
    check(regGet(store, "Method") === "0", "the default method was written when the dialog opened");
  } finally {
    run.proc.kill();
    rmSync(store.dir, { recursive: true, force: true });
  }
});

// The serial method chosen, one chain direction changed in its detail dialog, OK in both: the
// store holds the values; on the way every dialog is photographed.
await test("serial method and a chain direction reach the store", async () => {
  const store = newStore();
  const run = startSettings(store, ["--timeout", "60"]);
  const page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
  try {
    const address = await withTimeout(run.address, 15000, "the page's address");
    await page.goto(address);
    const main = page.locator('[data-template="23000"]');
    await main.waitFor();
    // The token leaves the address bar once the page has it; a reload still finds the dialogs.
    check(!page.url().includes("t="), `the token is still in the address: ${page.url()}`);
    await page.reload();
    await main.waitFor();
    check(!page.url().includes("t="), `the token is back in the address after a reload: ${page.url()}`);
    await page.waitForFunction(() => {
      const img = document.querySelector('[data-template="23000"] img[data-id="12028"]');
      return img && img.complete && img.naturalWidth > 0;
    });
    mkdirSync(screenshots, { recursive: true });
    await main.screenshot({ path: join(screenshots, "settings-main.png") });

    // Each detail dialog over the main dialog, photographed and cancelled.
    const details = [["12022", "12014", "settings-overall.png"], ["12023", "23002", "settings-step.png"],
                     ["12025", "23004", "settings-axis.png"]];
    for (const [button, template, file] of details) {
      await main.locator(`[data-id="${button}"]`).click();
      const dlg = page.locator(`[data-template="${template}"]`);
      await dlg.waitFor();
      await page.waitForFunction(t => Array.from(document.querySelectorAll(`[data-template="${t}"] img`))
        .every(img => img.complete && img.naturalWidth > 0), template);
      await dlg.screenshot({ path: join(screenshots, file) });
      await dlg.locator('[data-id="2"]').click();
      await dlg.waitFor({ state: "detached" });
    }

    await main.getByText("직렬치수", { exact: true }).click();
    await page.waitForFunction(() => document.querySelector('[data-template="23000"] [data-id="23003"] input').checked);
    await main.locator('[data-id="12024"]').click();
    const serial = page.locator('[data-template="23003"]');
    await serial.waitFor();
    check(await main.evaluate(el => el.classList.contains("inactive")), "the main dialog is inactive under the detail dialog");
    await page.waitForFunction(() => Array.from(document.querySelectorAll('[data-template="23003"] img'))
      .every(img => img.complete && img.naturalWidth > 0));
    await serial.screenshot({ path: join(screenshots, "settings-serial.png") });
    await serial.locator('[data-id="12075"]').selectOption({ label: "오른쪽->왼쪽" });
    await page.waitForFunction(() => document.querySelector('[data-template="23003"] [data-id="12075"]').selectedIndex === 1);
    check(regGet(store, "m_Method3_LeftRight_Dir_0") === "1", "a list selection is written at once");
    await serial.locator('[data-id="1"]').click();
    await serial.waitFor({ state: "detached" });
    await main.locator('[data-id="1"]').click();
    await page.waitForFunction(() => document.body.dataset.state === "finished");

    const code = await withTimeout(run.exited, 15000, "vexhost to end");
    check(code === 0, `exit code ${code}: ${run.output().stderr}`);
    check(/Settings saved/.test(run.output().stdout), "vexhost reports the OK");
    const expected = { Method: "2", m_Method3_LeftRight_Dir_0: "1", mIsAbsolutePosition: "0",
                       m_Method3_UpDown_Dir_0: "1", mDimHeight: "8", mIsCurLayer: "1" };
    for (const [name, text] of Object.entries(expected)) {
      const got = regGet(store, name);
      check(got === text, `${name}: expected "${text}", found "${got}"`);
    }
  } finally {
    await page.close();
    run.proc.kill();
    rmSync(store.dir, { recursive: true, force: true });
  }
});

// The keyboard as in a native dialog: a new dialog starts on its first tab stop, a radio group
// is one tab stop whose buttons the arrow keys choose, Tab never reaches a dialog under
// another, Escape cancels the top dialog and focus returns to where it was.
await test("dialog keyboard", async () => {
  const store = newStore();
  const run = startSettings(store, ["--timeout", "60"]);
  const page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
  const focused = () => page.evaluate(() => {
    const el = document.activeElement && document.activeElement.closest("[data-id]");
    return el ? { id: el.dataset.id, template: el.closest("[data-template]").dataset.template } : null;
  });
  try {
    const address = await withTimeout(run.address, 15000, "the page's address");
    await page.goto(address);
    const main = page.locator('[data-template="23000"]');
    await main.waitFor();
    await page.waitForFunction(() => document.activeElement && document.activeElement.closest('[data-id="23001"]'));

    await page.keyboard.press("ArrowDown");
    await page.waitForFunction(() => document.querySelector('[data-template="23000"] [data-id="23002"] input').checked);
    let at = await focused();
    check(at && at.id === "23002", `the arrow key moved the focus to 23002, not ${JSON.stringify(at)}`);
    check(regGet(store, "Method") === "1", "choosing the step method with the keyboard writes it at once");
    await page.keyboard.press("ArrowUp");
    await page.waitForFunction(() => document.querySelector('[data-template="23000"] [data-id="23001"] input').checked);

    // Tab leaves the method group at once and walks every tab stop of the dialog once; shift+Tab
    // back into the group lands on its checked button.
    const methods = ["23001", "23002", "23003", "23004"];
    const seen = [];
    for (let i = 0; i < 40; ++i) {
      await page.keyboard.press("Tab");
      at = await focused();
      if (!at) continue;
      if (methods.includes(at.id)) break;
      seen.push(at.id);
    }
    check(!seen.some(id => methods.includes(id)), "Tab entered the method group twice");
    check(seen.includes("12020") && !seen.includes("12021"), `one stop per side group: ${seen.join(" ")}`);
    check(at && at.id === "23001", `Tab comes round to the checked method button, not ${JSON.stringify(at)}`);

    await main.locator('[data-id="12023"]').click();
    const detail = page.locator('[data-template="23002"]');
    await detail.waitFor();
    await page.waitForFunction(() => {
      const el = document.activeElement;
      return el && el.closest('[data-template="23002"]');
    });
    for (let i = 0; i < 40; ++i) {
      await page.keyboard.press("Tab");
      at = await focused();
      check(!at || at.template === "23002", `Tab reached ${JSON.stringify(at)} under the detail dialog`);
    }
    await page.keyboard.press("Escape");
    await detail.waitFor({ state: "detached" });
    await page.waitForFunction(() => document.activeElement && document.activeElement.closest('[data-id="12023"]'));
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.state === "finished");
    const code = await withTimeout(run.exited, 15000, "vexhost to end");
    check(code === 0, `exit code ${code}: ${run.output().stderr}`);
  } finally {
    await page.close();
    run.proc.kill();
    rmSync(store.dir, { recursive: true, force: true });
  }
});

// A page nobody answers ends the command with a message and a non-zero exit.
await test("an unanswered page times out", async () => {
  const store = newStore();
  const started = Date.now();
  const run = startSettings(store, ["--timeout", "1"]);
  try {
    await withTimeout(run.address, 15000, "the page's address");
    const code = await withTimeout(run.exited, 15000, "vexhost to give up");
    check(code !== 0, "exit code is not 0");
    check(/not answered within 1 seconds/.test(run.output().stderr), `message: ${run.output().stderr}`);
    check(Date.now() - started < 10000, "gave up in time");
  } finally {
    run.proc.kill();
    rmSync(store.dir, { recursive: true, force: true });
  }
});

await browser.close();
const passed = results.filter(Boolean).length;
const failed = results.length - passed;
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
