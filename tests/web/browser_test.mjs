// The page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core (no browser is downloaded). The page is opened from
// file:// and from a static web server; runs are made through the form as a
// user makes them, and the files it downloads are compared with kolvat's
// bytes (the golden outputs, and kolvat.js run on the downloaded parameter
// file).
//
// Environment: KOLVAT_SOURCE_DIR, KOLVAT_PAGE_DIR, KOLVAT_NODE_MODULES,
// KOLVAT_JS (kolvat.js), and optionally KOLVAT_NATIVE (a native kolvat, for
// the speed figure and one more comparison) and KOLVAT_CHROMIUM (default
// /usr/bin/chromium).

import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createServer } from "node:http";
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { launchHeadlessChromium } from "../../web/tools/headless-chromium.mjs";
import { expectedOutput, readCases } from "./golden_cases.mjs";

const sourceDir = resolve(process.env.KOLVAT_SOURCE_DIR);
const pageDir = resolve(process.env.KOLVAT_PAGE_DIR);
const kolvatJs = resolve(process.env.KOLVAT_JS);
const native =
  process.env.KOLVAT_NATIVE && existsSync(process.env.KOLVAT_NATIVE)
    ? resolve(process.env.KOLVAT_NATIVE)
    : null;
const chromium = process.env.KOLVAT_CHROMIUM || "/usr/bin/chromium";
const puppeteer = createRequire(
  join(resolve(process.env.KOLVAT_NODE_MODULES), "puppeteer-core", "package.json"),
)("puppeteer-core");

const scratch = mkdtempSync(join(tmpdir(), "kolvat-browser-"));
const downloads = join(scratch, "downloads");
const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;
let browser;
let cdp;
let server;
let serverUrl;

// --- the browser, a static server and downloads ---------------------------

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".txt": "text/plain",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};

function startServer() {
  return new Promise((ready) => {
    const http = createServer((request, response) => {
      const path = join(pageDir, decodeURIComponent(new URL(request.url, "http://host").pathname));
      if (!path.startsWith(pageDir) || !existsSync(path) || path.endsWith("/")) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": TYPES[extname(path)] || "application/octet-stream" });
      response.end(readFileSync(path));
    });
    http.listen(0, "127.0.0.1", () => ready(http));
  });
}

before(async () => {
  browser = await launchHeadlessChromium(puppeteer, chromium, join(scratch, "profile"));
  cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", {
    behavior: "allowAndName",
    downloadPath: downloads,
    eventsEnabled: true,
  });
  server = await startServer();
  serverUrl = `http://127.0.0.1:${server.address().port}/index.html`;
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  rmSync(scratch, { recursive: true, force: true });
});

// A new tab. Whatever its page reports on the console, its failed requests
// and its uncaught errors are collected in `problems`; every postMessage to
// the engine's worker asking for a run (not for its input checks, a
// typed value's conversion or a storm table's reading) is
// counted in window.engineRequests, and the last run's request kept in
// window.lastRunRequest.
async function newPage() {
  const page = await browser.newPage();
  const problems = [];
  page.on("console", (message) => {
    if (["error", "warn", "assert"].includes(message.type()))
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  await page.evaluateOnNewDocument(() => {
    window.engineRequests = 0;
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (...args) {
      if (args[0] && !["check", "inSi", "readStorm"].includes(args[0].kind)) window.engineRequests += 1;
      if (args[0] && [undefined, "storm"].includes(args[0].kind) && !args[0].numerics) {
        // A single-time run asks for its table's curve next, the same
        // request without its time: the run is the single time's.
        const last = window.lastRunRequest;
        const curveOfLast =
          last && args[0].setim === undefined &&
          JSON.stringify({ ...last, id: 0, setim: undefined }) === JSON.stringify({ ...args[0], id: 0 });
        if (!curveOfLast) window.lastRunRequest = args[0];
      }
      return post.apply(this, args);
    };
  });
  await page.setViewport({ width: 1100, height: 1400 });
  return { page, problems };
}

// Opens the page at `url` in a new tab and waits for its first results.
async function openPage(url) {
  const opened = await newPage();
  await opened.page.goto(url);
  await opened.page.waitForFunction(
    () => document.body.dataset.shown === "1" && document.body.dataset.idle === "true",
    { timeout: 30000 },
  );
  return opened;
}

const shown = (page) => page.evaluate(() => Number(document.body.dataset.shown));

// Does `action` and waits until the page has shown one more result and
// nothing is left to run (the page runs its inputs as they change).
async function runBy(page, action) {
  const before = await shown(page);
  await action();
  await page.waitForFunction(
    (count) => Number(document.body.dataset.shown) > count && document.body.dataset.idle === "true",
    { timeout: 30000 },
    before,
  );
}

const settled = (page) =>
  page.waitForFunction(() => document.body.dataset.idle === "true", { timeout: 30000 });

async function fill(page, id, text) {
  await page.focus(`#${id}`);
  await page.$eval(`#${id}`, (input) => input.select());
  await page.keyboard.press("Backspace");
  if (text !== "") await page.keyboard.type(text);
}

// Runs through the form: a shipped soil (or "entered", with its curve and
// fields), the water table, the rain with its unit and an optional time.
async function runForm(page, { soil, curve, values = {}, wtd, rain, rainUnit, time = "", timeUnit = "s" }) {
  await page.select("#soil", soil);
  if (curve) await page.click(`input[name="curve"][value="${curve}"]`);
  if (Object.keys(values).length > 0 && (await page.$("#option-details:not([open])")))
    await page.click("#option-details summary");
  for (const [name, text] of Object.entries(values)) await fill(page, `field-${name}`, text);
  await fill(page, "field-wtd", wtd);
  await fill(page, "field-rain", rain);
  await page.select("#field-rain-unit", rainUnit);
  await fill(page, "field-time", time);
  await page.select("#field-time-unit", timeUnit);
  await runBy(page, () => page.click("#run"));
}

// Clicks a download link and gives the file the browser saved.
async function download(page, selector) {
  const begun = new Promise((resolve) => cdp.once("Browser.downloadWillBegin", resolve));
  const done = new Promise((resolve) => {
    const listener = (event) => {
      if (event.state === "completed") {
        cdp.off("Browser.downloadProgress", listener);
        resolve(event.guid);
      }
    };
    cdp.on("Browser.downloadProgress", listener);
  });
  await page.click(selector);
  const { suggestedFilename } = await begun;
  const guid = await done;
  return { name: suggestedFilename, bytes: readFileSync(join(downloads, guid)) };
}

// kolvat.js run on a parameter file in a folder of its own.
function kolvatOn(parameterFile, args, program = [process.execPath, kolvatJs]) {
  const folder = mkdtempSync(join(scratch, "run-"));
  writeFileSync(join(folder, "kolvat.iso"), parameterFile);
  const [command, ...prefix] = program;
  const result = spawnSync(command, [...prefix, ...args], { cwd: folder, stdio: ["ignore", "pipe", "pipe"] });
  return result.stdout;
}

// --- the tests ---------------------------------------------------------------

test("the page loads without console errors from file:// and from a web server, and runs the loam", async () => {
  for (const url of [pageUrl, serverUrl]) {
    const { page, problems } = await openPage(url);
    assert.deepEqual(problems, [], url);
    const report = await download(page, "#download-report");
    assert.equal(report.name, "kolvat-loam_w1.5_r5e-06.txt");
    assert.deepEqual(report.bytes, expectedOutput(sourceDir, "loam-rain-table"), url);
    await page.close();
  }
});

test("a shipped soil shows the model's measured accuracy on it, as docs/validation.md states it", async () => {
  const validation = JSON.parse(readFileSync(join(sourceDir, "web", "validation.json"), "utf8")).soils;
  const { page } = await openPage(pageUrl);
  const shown = await page.$eval("#soil-accuracy", (p) => (p.hidden ? null : p.textContent));
  assert.equal(shown, `How accurate: ${validation.loam.line}`);
  await page.close();
});

// The golden case of each shipped soil's rain table, its rain typed in mm/h.
const SHIPPED_RAINS = { "5e-6": "18", "2e-4": "720" };

test("every shipped soil, run through the form, downloads kolvat's report byte for byte", async () => {
  const { page, problems } = await openPage(pageUrl);
  const soils = await page.$$eval("#soil option", (options) =>
    options.map((o) => o.value).filter((v) => v !== "entered"),
  );
  assert.equal(soils.length, 18);
  const cases = new Map(readCases(sourceDir).map((testCase) => [testCase.name, testCase]));
  for (const soil of soils) {
    const caseName = `${soil}-rain-table`;
    const { args } = cases.get(caseName);
    await runForm(page, { soil, wtd: args[0], rain: SHIPPED_RAINS[args[1]], rainUnit: "mm/h" });
    const report = await download(page, "#download-report");
    assert.deepEqual(report.bytes, expectedOutput(sourceDir, caseName), soil);
    const soilFile = await download(page, "#download-soil");
    assert.deepEqual(soilFile.bytes, readFileSync(join(sourceDir, "examples", soil, "kolvat.iso")), soil);
  }
  // A single time, typed in s and in h, and a table ponded from the start.
  const more = [
    [
      "loam-ponded",
      { soil: "loam", wtd: "1.5", rain: "1.8", rainUnit: "cm/h", time: "3.342e4", timeUnit: "s" },
    ],
    [
      "gardner-shallow-single-time",
      { soil: "gardner-loam", wtd: "0.5", rain: "5e-6", rainUnit: "m/s", time: "2", timeUnit: "h" },
    ],
    ["clay-ponded-table", { soil: "clay", wtd: "1.5", rain: "0", rainUnit: "mm/h" }],
  ];
  for (const [caseName, inputs] of more) {
    await runForm(page, inputs);
    assert.deepEqual(
      (await download(page, "#download-report")).bytes,
      expectedOutput(sourceDir, caseName),
      caseName,
    );
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// The shipped soils' values typed into each curve's form.
const ENTERED_SHIPPED = [
  [
    "loam",
    "van-genuchten",
    {
      ksat: "2.888888888888889e-6",
      ths: "0.43",
      thr: "0.078",
      alpha: "3.6",
      n: "1.56",
      m: "0.358974358974359",
      kpar: "0.358974358974359",
      psif: "0.0889",
      isat: "1",
      xsat: "1.0",
    },
  ],
  [
    "brooks-corey-loam",
    "brooks-corey",
    {
      ksat: "3.6666666666666666e-6",
      ths: "0.463",
      thr: "0.027",
      alpha: "8.968609865470851",
      lambda: "0.22",
      hae: "0.1115",
      eta: "12.090909090909092",
      psif: "0.0889",
      isat: "1",
      xsat: "1.0",
    },
  ],
  [
    "gardner-loam",
    "gardner",
    {
      ksat: "2.888888888888889e-6",
      ths: "0.43",
      thr: "0.078",
      alpha: "3.6",
      n: "1.56",
      m: "0.358974358974359",
      kpar: "3.6",
      psif: "0.0889",
      isat: "1",
      xsat: "1.0",
    },
  ],
];

test("entered soils make the shipped files and kolvat's reports; new ones run as kolvat runs them", async () => {
  const { page, problems } = await openPage(pageUrl);
  for (const [soil, curve, values] of ENTERED_SHIPPED) {
    await runForm(page, { soil: "entered", curve, values, wtd: "1.5", rain: "18", rainUnit: "mm/h" });
    assert.deepEqual(
      (await download(page, "#download-soil")).bytes,
      readFileSync(join(sourceDir, "examples", soil, "kolvat.iso")),
      soil,
    );
    assert.deepEqual(
      (await download(page, "#download-report")).bytes,
      expectedOutput(sourceDir, `${soil}-rain-table`),
      soil,
    );
  }
  // Soils of no shipped file, defaults left empty: the parameter file is
  // the one the Python module writes for the same values, and the report
  // is what kolvat prints for it.
  const fresh = [
    [
      "van-genuchten",
      {
        ksat: "1e-5",
        ths: "0.4",
        thr: "0.05",
        alpha: "2",
        n: "1.8",
        m: "",
        kpar: "",
        psif: "",
        isat: "2",
        xsat: "0.5",
      },
      ["1.2", "0.02"],
      "1e-5 0.0 0.4 0.05 0.0 0.0\n1.5\n1 0.05 2.0 1.8 0.4444444444444444\n1 0.4444444444444444\n2 0.5\n",
    ],
    [
      "brooks-corey",
      {
        ksat: "5e-6",
        ths: "0.45",
        thr: "0.02",
        alpha: "10",
        lambda: "0.5",
        hae: "",
        eta: "",
        psif: "",
        isat: "",
        xsat: "",
      },
      ["0.8", "1e-5"],
      "5e-6 0.0 0.45 0.02 0.0 0.0\n1.5\n2 0.02 10.0 0.5\n2 7.0 10.0\n1 1.0\n",
    ],
  ];
  for (const [curve, values, [wtd, rain], text] of fresh) {
    await runForm(page, { soil: "entered", curve, values, wtd, rain, rainUnit: "m/s" });
    const soilFile = await download(page, "#download-soil");
    assert.equal(soilFile.bytes.toString("latin1"), text, curve);
    const report = (await download(page, "#download-report")).bytes;
    assert.deepEqual(report, kolvatOn(soilFile.bytes, [wtd, rain]), curve);
    // The engine's pow and exp are correctly rounded: the native build
    // prints the same bytes.
    if (native) {
      assert.deepEqual(report, kolvatOn(soilFile.bytes, [wtd, rain], [native]), `${curve}, native`);
    }
    // The rows as CSV are the run's own numbers: the report's table rounds them.
    const csv = (await download(page, "#download-rows")).bytes.toString("latin1").trimEnd().split("\n");
    assert.equal(csv[0], "id,row,phase,time_s,F_m,f_m_s,z_m");
    const lines = report.toString("latin1").split("\n");
    const table = lines.slice(lines.findIndex((line) => /^-+$/.test(line)) + 1).filter((line) => line !== "");
    assert.equal(csv.length - 1, table.length);
    csv.slice(1).forEach((line, i) => {
      const [, , , time, F, f, z] = line.split(",").map(Number);
      const printed = [0, 1, 2, 3].map((k) => Number(table[i].slice(12 * k, 12 * k + 12)));
      [time / 3600, F * 100, f * 360000, z * 100].forEach((value, k) =>
        assert.ok(Math.abs(value - printed[k]) <= 5.0001e-5, `${curve} row ${i + 1}`),
      );
    });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// Whether a pixel of `panel` near the data point (x, y of `scale`) has
// `colour` (lines are anti-aliased).
async function lineNear(page, panel, scale, x, y, colour) {
  return page.evaluate(
    (panel, scale, x, y, colour) => {
      const u = Kolvat.picture.current[panel];
      const px = Math.round(u.valToPos(x, "x", true));
      const py = Math.round(u.valToPos(y, scale, true));
      const target = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
      // Read from a copy made for reading, not from the page's canvas.
      const copy = document.createElement("canvas");
      copy.width = u.ctx.canvas.width;
      copy.height = u.ctx.canvas.height;
      const context = copy.getContext("2d", { willReadFrequently: true });
      context.drawImage(u.ctx.canvas, 0, 0);
      const pixels = context.getImageData(px - 3, py - 3, 7, 7).data;
      for (let i = 0; i < pixels.length; i += 4) {
        if (target.every((c, k) => Math.abs(pixels[i + k] - c) <= 40)) return true;
      }
      return false;
    },
    panel,
    scale,
    x,
    y,
    colour,
  );
}

test("the picture draws F, f and z of the rows, tp and tw on both panels, one colour a run when overlaid", async () => {
  const { page, problems } = await openPage(pageUrl);
  const run = await page.evaluate(() => {
    const { flux, depth, runs } = Kolvat.picture.current;
    const r = runs[0];
    return {
      flux: flux.series.map((s) => s.label),
      depth: depth.series.map((s) => s.label),
      times: r.times,
      F: r.F,
      f: r.f,
      z: r.z,
      tp: r.tp,
      tw: r.tw,
    };
  });
  assert.deepEqual(run.flux, ["time (h)", "F (cm)", "f (cm/h)"]);
  assert.deepEqual(run.depth, ["time (h)", "z (cm)"]);
  // The 210 rows, after the start: nothing infiltrated at the time 0.
  assert.equal(run.times.length, 211);
  assert.deepEqual([run.times[0], run.F[0], run.z[0]], [0, 0, 0]);
  // Points along each line, in each phase: the curve passes through its rows.
  for (const i of [5, 40, 120, 195, 205]) {
    assert.ok(await lineNear(page, "flux", "F", run.times[i], run.F[i], "#1f5fa8"), `F at row ${i + 1}`);
    assert.ok(await lineNear(page, "flux", "f", run.times[i], run.f[i], "#c0392b"), `f at row ${i + 1}`);
    assert.ok(await lineNear(page, "depth", "z", run.times[i], run.z[i], "#1f5fa8"), `z at row ${i + 1}`);
  }
  // The milestones as dotted lines across both panels.
  for (const hours of [run.tp, run.tw]) {
    for (const [panel, scale, values] of [
      ["flux", "F", run.F],
      ["depth", "z", run.z],
    ]) {
      const top = Math.max(...values);
      const hits = await Promise.all(
        [0.1, 0.3, 0.5, 0.7, 0.9].map((share) => lineNear(page, panel, scale, hours, share * top, "#404040")),
      );
      assert.ok(hits.filter(Boolean).length >= 3, `milestone at ${hours} h on ${panel}`);
    }
  }
  const caption = await page.$eval("#picture-caption", (c) => c.textContent);
  assert.match(
    caption,
    /loam, WTD 1\.5 m, rain 18 mm\/h: 210 rows, F reaches 21\.65 cm, tp at 1\.132 h, tw at 17\.44 h\./,
  );
  // Kept runs overlaid: two water tables, one colour each.
  await page.click("#keep");
  await runForm(page, { soil: "loam", wtd: "0.8", rain: "18", rainUnit: "mm/h" });
  const overlaid = await page.evaluate(() => ({
    labels: Kolvat.picture.current.flux.series.map((s) => s.label),
    colours: Kolvat.picture.current.runs.map((r) => r.fluxColour),
    title: document.getElementById("picture-title").textContent,
    kept: [...document.querySelectorAll("#kept-runs li")].map((li) => li.textContent),
  }));
  assert.deepEqual(overlaid.labels, ["time (h)", "F WTD 1.5 m", "f WTD 1.5 m", "F WTD 0.8 m", "f WTD 0.8 m"]);
  assert.equal(new Set(overlaid.colours).size, 2);
  assert.equal(overlaid.title, "loam, rain 18 mm/h: water tables compared");
  assert.deepEqual(overlaid.kept, ["loam, WTD 1.5 m, rain 18 mm/h Remove"]);
  const second = await page.evaluate(() => Kolvat.picture.current.runs[1]);
  assert.ok(await lineNear(page, "flux", "F", second.times[100], second.F[100], overlaid.colours[1]));
  assert.ok(await lineNear(page, "depth", "z", second.times[100], second.z[100], overlaid.colours[1]));
  assert.deepEqual(problems, []);
  await page.close();
});

test("bad input shows its message beside the field and runs nothing", async () => {
  const { page, problems } = await openPage(pageUrl);
  const cases = [
    [
      { soil: "entered", curve: "van-genuchten", values: { n: "0.9" } },
      "field-n",
      "n = 0.9: the van Genuchten n must be greater than 1",
    ],
    [
      { soil: "entered", curve: "brooks-corey", values: { ths: "43", lambda: "0.5" } },
      "field-ths",
      "ths = 43 m3/m3: the saturated water content must be at most 1 (a fraction, not a percentage)",
    ],
    [
      { soil: "entered", curve: "gardner", values: { ksat: "0" } },
      "field-ksat",
      "ksat = 0 m/s: the saturated conductivity must be greater than 0",
    ],
    [{ soil: "loam", wtd: "1,5" }, "field-wtd", "write the decimals after a point: 1.5, not 1,5"],
    [
      { soil: "loam", rain: "-18" },
      "field-rain",
      "rain = -5e-06 m/s: a rainfall intensity cannot be negative (0: ponded from the start)",
    ],
    [
      { soil: "loam", time: "-100" },
      "field-time",
      "setim = -360000 s: a time cannot be negative: times count from the start of the rain",
    ],
    [
      { soil: "entered", curve: "van-genuchten", values: { alpha: "abc" } },
      "field-alpha",
      "abc is not a number",
    ],
  ];
  for (const [inputs, field, message] of cases) {
    await page.select("#soil", inputs.soil);
    if (inputs.curve) await page.click(`input[name="curve"][value="${inputs.curve}"]`);
    for (const [name, text] of Object.entries(inputs.values || {})) await fill(page, `field-${name}`, text);
    await fill(page, "field-wtd", inputs.wtd ?? "1.5");
    await fill(page, "field-rain", inputs.rain ?? "18");
    await fill(page, "field-time", inputs.time ?? "");
    await settled(page);
    const requests = await page.evaluate(() => window.engineRequests);
    const report = await page.$eval("#report", (pre) => pre.textContent);
    await page.click("#run");
    await page.waitForFunction(() => document.body.dataset.state === "refused");
    await settled(page);
    const shownMessage = await page.evaluate((id) => {
      const input = document.getElementById(id);
      return {
        error: document.getElementById(`${id}-error`).textContent,
        invalid: input.getAttribute("aria-invalid"),
        focused: document.activeElement === input,
        described: input.getAttribute("aria-describedby").split(" ").includes(`${id}-error`),
      };
    }, field);
    assert.deepEqual(
      shownMessage,
      { error: message, invalid: "true", focused: true, described: true },
      message,
    );
    // n = 0.9 leaves m = 1 - 1/n below 0: two values to mend.
    assert.match(
      await page.$eval("#form-status", (p) => p.textContent),
      /^Not run: [12] values? needs? mending/,
    );
    // Nothing of it ran, and the results shown are marked as not its own.
    assert.equal(
      await page.evaluate(() => window.engineRequests),
      requests,
      `${message}: reached the engine`,
    );
    assert.equal(await page.$eval("#report", (pre) => pre.textContent), report);
    assert.deepEqual(
      await page.evaluate(() => ({
        stale: document.getElementById("results").classList.contains("stale"),
        note: !document.getElementById("stale-note").hidden,
      })),
      { stale: true, note: true },
      message,
    );
    // Mend it for the next case.
    await page.evaluate(() => document.body.removeAttribute("data-state"));
    await page.select("#soil", "loam");
    await settled(page);
  }
  // A deep water table is not refused, but noted beside the field.
  await runForm(page, { soil: "loam", wtd: "12", rain: "0", rainUnit: "mm/h" });
  assert.match(
    await page.$eval("#field-wtd-note", (p) => p.textContent),
    /^WTD = 12 m: a water table at or below 10 m: the curve records are not read/,
  );
  assert.deepEqual(
    (await download(page, "#download-report")).bytes,
    expectedOutput(sourceDir, "depth-12-ponded-table"),
  );
  assert.deepEqual(problems, []);
  await page.close();

  // A link with a bad value opens on its message, and nothing runs.
  const { page: linked, problems: linkProblems } = await newPage();
  await linked.goto(
    `${pageUrl}#soil=entered&curve=van-genuchten&ksat=1e-5&ths=0.4&thr=0.05&alpha=2&n=0.9&wtd=1.5&rain=18&rain_unit=mm%2Fh`,
  );
  await linked.waitForFunction(() => document.body.dataset.state === "refused");
  assert.deepEqual(
    await linked.evaluate(() => ({
      error: document.getElementById("field-n-error").textContent,
      requests: window.engineRequests,
      results: document.getElementById("results").hidden,
    })),
    { error: "n = 0.9: the van Genuchten n must be greater than 1", requests: 0, results: true },
  );
  assert.deepEqual(linkProblems, []);
  await linked.close();
});

test("an address with inputs and kept runs reproduces them in a new page", async () => {
  const first = await openPage(pageUrl);
  const [, curve, values] = ENTERED_SHIPPED[1];
  await runForm(first.page, { soil: "entered", curve, values, wtd: "1.5", rain: "18", rainUnit: "mm/h" });
  await first.page.click("#keep");
  await runForm(first.page, { soil: "sand", wtd: "1.5", rain: "720", rainUnit: "mm/h" });
  const address = await first.page.evaluate(() => location.hash);
  const before = await first.page.evaluate(() => ({
    report: document.getElementById("report").textContent,
    labels: Kolvat.picture.current.flux.series.map((s) => s.label),
  }));
  await first.page.close();

  for (const url of [pageUrl, serverUrl]) {
    const { page, problems } = await openPage(url + address);
    const after = await page.evaluate(() => ({
      report: document.getElementById("report").textContent,
      labels: Kolvat.picture.current.flux.series.map((s) => s.label),
    }));
    assert.deepEqual(after, before, url);
    assert.deepEqual(
      (await download(page, "#download-report")).bytes,
      expectedOutput(sourceDir, "sand-rain-table"),
    );
    assert.equal(await page.$eval("#soil", (s) => s.value), "sand");
    assert.deepEqual(problems, []);
    await page.close();
  }
});

test("every unit offered converts a typed value as the engine does, and a link with units reproduces the run", async () => {
  const engine = await engineUnderNode();
  const lists = engine.unitLists();
  const { page, problems } = await openPage(pageUrl);
  const offered = (id) => page.$$eval(`#${id} option`, (options) => options.map((o) => o.value));
  assert.deepEqual(await offered("field-rain-unit"), lists.rain.map((u) => u.name));
  assert.deepEqual(await offered("field-time-unit"), lists.time.map((u) => u.name));
  const request = () => page.evaluate(() => window.lastRunRequest);
  for (const { name } of lists.rain) {
    await runForm(page, { soil: "loam", wtd: "1.5", rain: "0.7", rainUnit: name, time: "2.3", timeUnit: "h" });
    assert.equal((await request()).rain, engine.typedInSi("0.7", "rain", name), name);
  }
  for (const { name } of lists.time) {
    await runForm(page, { soil: "loam", wtd: "1.5", rain: "18", rainUnit: "mm/h", time: "0.3", timeUnit: name });
    assert.equal((await request()).setim, engine.typedInSi("0.3", "time", name), name);
  }
  // An entered soil's ksat and alpha in each of their units.
  const [, curve, values] = ENTERED_SHIPPED[0];
  await runForm(page, { soil: "entered", curve, values, wtd: "1.5", rain: "18", rainUnit: "mm/h" });
  assert.deepEqual(await offered("field-ksat-unit"), lists.conductivity.map((u) => u.name));
  assert.deepEqual(await offered("field-alpha-unit"), lists.inverse_length.map((u) => u.name));
  for (const [field, kind, text] of [
    ["ksat", "conductivity", "1.04"],
    ["alpha", "inverse_length", "0.036"],
  ]) {
    for (const { name } of lists[kind]) {
      await page.select(`#field-${field}-unit`, name);
      await settled(page);
      await runBy(page, () => fill(page, `field-${field}`, text));
      const soil = (await request()).soil;
      const sent = field === "ksat" ? soil.saturated_conductivity : soil.retention.alpha;
      assert.equal(sent, engine.typedInSi(text, kind, name), `${field} ${name}`);
    }
  }
  // A storm's depression storage in each of its units.
  await runStorm(page, "block");
  assert.deepEqual(await offered("field-storage-unit"), lists.depth.map((u) => u.name));
  for (const { name } of lists.depth) {
    await page.select("#field-storage-unit", name);
    await settled(page);
    await runBy(page, () => fill(page, "field-storage", "0.3"));
    assert.equal((await request()).storage, engine.typedInSi("0.3", "depth", name), `storage ${name}`);
  }
  await runBy(page, () => page.click('input[name="rain-kind"][value="constant"]'));
  // The last of them, with rain and time in units of their own, in a link.
  await fill(page, "field-rain", "0.05");
  await page.select("#field-rain-unit", "in/h");
  await fill(page, "field-time", "95");
  await runBy(page, () => page.select("#field-time-unit", "min"));
  const link = await page.evaluate(() => location.hash);
  const before = {
    request: { ...(await request()), id: 0 },
    report: await page.$eval("#report", (pre) => pre.textContent),
  };
  assert.equal(before.request.rain, engine.typedInSi("0.05", "rain", "in/h"));
  assert.equal(before.request.setim, 5700);
  const opened = await openPage(pageUrl + link);
  assert.deepEqual(
    { request: { ...(await opened.page.evaluate(() => window.lastRunRequest)), id: 0 },
      report: await opened.page.$eval("#report", (pre) => pre.textContent) },
    before,
  );
  assert.deepEqual([...problems, ...opened.problems], []);
  await opened.page.close();
  await page.close();
});

test("the results in the units chosen: table, milestones and picture, kept by a link", async () => {
  const { page, problems } = await openPage(pageUrl);
  const { fixed } = await loamRuns(page);
  const shownIn = (tab) =>
    tab.evaluate(() => ({
      head: [...document.querySelectorAll("#rows thead th")].map((th) => th.textContent),
      first: [...document.querySelectorAll("#rows tbody tr:nth-child(100) td")].map((td) => td.textContent),
      tp: document.querySelector("#summary tbody tr td:nth-child(3)").textContent,
      axis: Kolvat.picture.current.flux.series[0].label,
      time: Kolvat.picture.current.runs[0].times[100],
      f: Kolvat.picture.current.runs[0].f[100],
    }));
  const before = await shownIn(page);
  assert.deepEqual(before.head, ["time (h)", "F (cm)", "f (cm/h)", "z (cm)", "phase"]);
  const requests = await page.evaluate(() => window.engineRequests);
  await page.select("#shown-time-unit", "min");
  await page.select("#shown-rate-unit", "mm/h");
  const after = await shownIn(page);
  // Shown again, not run again.
  assert.equal(await page.evaluate(() => window.engineRequests), requests);
  const at = 99; // the table's 100th row; the picture's line starts at the time 0
  assert.deepEqual(after.head, ["time (min)", "F (cm)", "f (mm/h)", "z (cm)", "phase"]);
  assert.equal(after.first[0], (fixed.rows.time[at] / 60).toFixed(4));
  assert.equal(after.first[2], (fixed.rows.f[at] * 3.6e6).toFixed(4));
  assert.equal(after.first[1], before.first[1]);
  assert.equal(after.tp, `${Number((fixed.summary.tp / 60).toPrecision(6))} min`);
  assert.equal(after.axis, "time (min)");
  assert.equal(after.time, fixed.rows.time[at] / 60);
  assert.equal(after.f, fixed.rows.f[at] * 3.6e6);
  // A link shows the same.
  const link = await page.evaluate(() => location.hash);
  assert.match(link, /shown_time=min&shown_rate=mm%2Fh/);
  const opened = await openPage(pageUrl + link);
  const { page: again } = opened;
  assert.deepEqual(
    await again.evaluate(() => ["shown-time-unit", "shown-rate-unit"].map((id) => document.getElementById(id).value)),
    ["min", "mm/h"],
  );
  assert.deepEqual(await shownIn(again), after);
  assert.deepEqual([...problems, ...opened.problems], []);
  await again.close();
  await page.close();
});

// --- storms -----------------------------------------------------------------

const storms = createRequire(import.meta.url)(join(sourceDir, "web", "js", "storms.js"));

// A teaching storm's run by the engine under Node, over a shipped soil, its
// steps converted as the page converts them.
async function stormUnderNode(page, soil, wtd, name, storage = 0) {
  const engine = await engineUnderNode();
  const text = await page.evaluate((s) => Kolvat.shippedSoils.find((soil) => soil.name === s).text, soil);
  const preset = storms.presetNamed(name);
  const starts = preset.steps.map(([start]) => engine.typedInSi(start, "time", preset.timeUnit));
  const rains = preset.steps.map(([, rain]) => engine.typedInSi(rain, "rain", preset.rainUnit));
  // The id the page gives the run.
  const id = `${soil}_w${wtd}_s${name}${storage ? `_d${storage}` : ""}`;
  return engine.runStorm(text, wtd, starts, rains, storage, "fixed", 1e-10, id, name);
}

// Chooses a storm on the form and waits for its run.
async function runStorm(page, name) {
  if (!(await page.$eval('input[name="rain-kind"][value="storm"]', (radio) => radio.checked)))
    await runBy(page, () => page.click('input[name="rain-kind"][value="storm"]'));
  if ((await page.$eval("#storm", (select) => select.value)) !== name)
    await runBy(page, () => page.select("#storm", name));
}

test("a teaching storm: its hyetograph above F and f on one time axis, runoff shaded, ponding marked, the balance closing", async () => {
  const { page, problems } = await openPage(pageUrl);
  await runStorm(page, "two-bursts");
  const expected = await stormUnderNode(page, "loam", 1.5, "two-bursts");
  assert.equal(expected.status, "ok");
  assert.equal(expected.pondingIntervals.length, 2);
  const shown = await page.evaluate(() => {
    const { rain, flux, depth, runs } = Kolvat.picture.current;
    const area = (u) => ({ left: u.bbox.left, width: u.bbox.width, top: u.root.getBoundingClientRect().top });
    const starts = runs[0].intervals.map((i) => [rain, flux, depth].map((u) => Math.round(u.valToPos(i.start, "x"))));
    // A pixel of the rain panel at (time h, rate mm/h), read from a copy
    // made for reading.
    const copy = document.createElement("canvas");
    copy.width = rain.ctx.canvas.width;
    copy.height = rain.ctx.canvas.height;
    const context = copy.getContext("2d", { willReadFrequently: true });
    context.drawImage(rain.ctx.canvas, 0, 0);
    const pixel = (time, rate) => [
      ...context.getImageData(
        Math.round(rain.valToPos(time, "x", true)),
        Math.round(rain.valToPos(rate, "r", true)),
        1,
        1,
      ).data,
    ];
    return {
      areas: [rain, flux, depth].map(area),
      starts,
      rainData: rain.data,
      runoffPixel: pixel(0.45, 38),
      dryPixel: pixel(1.5, 20),
      balance: document.getElementById("storm-balance").textContent,
      intervals: [...document.querySelectorAll("#ponding-intervals tbody tr")].map((tr) =>
        [...tr.cells].map((td) => td.textContent),
      ),
      tableHead: [...document.querySelectorAll("#rows thead th")].map((th) => th.textContent),
      tableRows: document.querySelectorAll("#rows tbody tr").length,
      reportHidden: document.getElementById("report-details").hidden,
      keep: document.getElementById("keep").disabled,
    };
  });
  // One time axis: the same plot area, the hyetograph on top, each
  // ponding interval starting at the same x in every panel.
  const [rainArea, fluxArea, depthArea] = shown.areas;
  assert.deepEqual([rainArea.left, rainArea.width], [fluxArea.left, fluxArea.width]);
  assert.deepEqual([depthArea.left, depthArea.width], [fluxArea.left, fluxArea.width]);
  assert.ok(rainArea.top < fluxArea.top && fluxArea.top < depthArea.top);
  assert.equal(shown.starts.length, 2);
  for (const xs of shown.starts) assert.ok(xs.every((x) => x === xs[0]), `${xs}`);
  // The hyetograph is the storm's steps: 40 mm/h in the bursts, else 0.
  const [times, rainMmH] = shown.rainData;
  times.forEach((t, i) => {
    const inBurst = (t > 0 && t < 0.5) || (t > 2.5 && t < 3);
    if (inBurst) assert.equal(rainMmH[i], 40, `${t} h`);
    else if (!(t === 0 || t === 0.5 || t === 2.5 || t === 3)) assert.equal(rainMmH[i], 0, `${t} h`);
  });
  // Runoff shaded between f and the rain, none where it is dry.
  const [r, g, b] = shown.runoffPixel;
  assert.ok(r > 150 && r > g + 40 && g > b, `runoff pixel ${shown.runoffPixel}`);
  assert.notDeepEqual(shown.dryPixel, shown.runoffPixel);
  // The balance and the intervals are the engine's.
  assert.equal(shown.balance, storms.balanceText(expected));
  const mm = (m) => (m * 1000).toFixed(3);
  const hours = (s) => String(Number((s / 3600).toPrecision(6)));
  assert.deepEqual(
    shown.intervals,
    expected.pondingIntervals.map((i) => [hours(i.start), hours(i.end), mm(i.F_start), mm(i.F_end), mm(i.runoff)]),
  );
  const numbers = shown.balance.match(/[\d.]+(?= mm)/g).map(Number);
  assert.ok(Math.abs(numbers[0] - (numbers[1] + numbers[2] + numbers[3])) <= 0.0015, shown.balance);
  assert.ok(storms.balance(expected).worst < 1e-15);
  assert.equal(shown.tableHead[1], "rain (mm/h)");
  assert.equal(shown.tableRows, expected.rows.time.length);
  // The rows downloaded are the batch tool's storm rows of the run: its
  // header, a line a row, each number the run's own double.
  const rows = await download(page, "#download-rows");
  assert.equal(rows.name, "kolvat-loam_w1.5_stwo-bursts-storm-rows.csv");
  assert.equal(rows.bytes.toString("utf8"), expected.rowsCsv);
  const lines = expected.rowsCsv.trimEnd().split("\n");
  assert.equal(lines[0], "id,time_s,event,phase,rain_m_s,f_m_s,F_m,storage_m,runoff_m_s,cum_runoff_m,cum_rain_m,z_m,error_estimate");
  assert.equal(lines.length, expected.rows.time.length + 1);
  lines.slice(1).forEach((line, i) => {
    const fields = line.split(",");
    assert.deepEqual(
      [fields[1], fields[4], fields[6], fields[11]].map(Number),
      [expected.rows.time[i], expected.rows.rain[i], expected.rows.F[i], expected.rows.z[i]],
      `row ${i + 1}`,
    );
  });
  // No report of kolvat's for a storm, and nothing to keep.
  assert.deepEqual([shown.reportHidden, shown.keep], [true, true]);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a link reproduces a storm run, its depression storage too; constant rain comes back as it was", async () => {
  const { page, problems } = await openPage(pageUrl);
  await runStorm(page, "block");
  await runBy(page, () => fill(page, "field-storage", "4"));
  const link = await page.evaluate(() => location.hash);
  assert.match(link, /storm=block&storage=4&storage_unit=mm/);
  const balance = () => page.evaluate(() => document.getElementById("storm-balance").textContent);
  const before = await balance();
  const expected = await stormUnderNode(page, "loam", 1.5, "block", 0.004);
  assert.equal(before, storms.balanceText(expected));
  assert.ok(expected.totals.storage > 0 || expected.rows.storage.some((s) => s > 0));
  const opened = await openPage(pageUrl + link);
  assert.equal(await opened.page.evaluate(() => document.getElementById("storm-balance").textContent), before);
  // Back to constant rain: the results are kolvat's again.
  await runBy(opened.page, () => opened.page.click('input[name="rain-kind"][value="constant"]'));
  assert.deepEqual(
    (await download(opened.page, "#download-report")).bytes,
    expectedOutput(sourceDir, "loam-rain-table"),
  );
  assert.equal(await opened.page.evaluate(() => document.getElementById("storm-balance").hidden), true);
  assert.doesNotMatch(await opened.page.evaluate(() => location.hash), /storm/);
  assert.deepEqual([...problems, ...opened.problems], []);
  await opened.page.close();
  await page.close();
});

test("a storm table of one's own runs as the storm file reader reads it; a bad one is refused at its line", async () => {
  const engine = await engineUnderNode();
  const { page, problems } = await openPage(pageUrl);
  await runStorm(page, "block");
  const loam = await page.evaluate(() => Kolvat.shippedSoils.find((soil) => soil.name === "loam").text);
  const typeTable = async (text) => {
    await page.focus("#field-storm-table");
    await page.$eval("#field-storm-table", (area) => area.select());
    await page.keyboard.press("Backspace");
    await page.keyboard.type(text);
  };
  // Typing in a teaching storm's table makes it one's own.
  const table = "time_h,rain_mm_h\n0,5\n0.75,25\n1.5,0\n";
  await runBy(page, () => typeTable(table));
  assert.equal(await page.$eval("#storm", (select) => select.value), "table");
  const steps = engine.readStorm(table);
  assert.deepEqual(steps.starts, [0, 2700, 5400]);
  const expected = engine.runStorm(loam, 1.5, steps.starts, steps.rains, 0, "fixed", 1e-10, "loam_w1.5_stable", "table");
  assert.equal(expected.status, "ok");
  const balance = () => page.$eval("#storm-balance", (p) => p.textContent);
  assert.equal(await balance(), storms.balanceText(expected));
  const link = await page.evaluate(() => location.hash);
  assert.match(link, /storm=table&storm_table=time_h%2Crain_mm_h/);
  // Each bad table: its line and rule at the field, nothing run, the
  // results marked as not its own.
  for (const [text, line] of [
    ["time_h,rain_mm_h\n0,25\n0.5,-3\n", 3],
    ["time_h,rain_mm_h\n0,25\n0,5\n", 3],
    ["hours,rain\n0,25\n", 1],
    ["time_h,rain_mm_h\n0,2,5\n", 2],
  ]) {
    const requests = await page.evaluate(() => window.engineRequests);
    await typeTable(text);
    await page.waitForFunction(() => document.body.dataset.state === "refused" && document.body.dataset.idle === "true");
    const shown = await page.evaluate(() => ({
      error: document.getElementById("field-storm-table-error").textContent,
      invalid: document.getElementById("field-storm-table").getAttribute("aria-invalid"),
      stale: document.getElementById("results").classList.contains("stale"),
      requests: window.engineRequests,
    }));
    const read = engine.readStorm(text);
    assert.equal(read.line, line, text);
    assert.deepEqual(shown, { error: read.error, invalid: "true", stale: true, requests }, text);
    assert.match(shown.error, new RegExp(`^line ${line}: `), text);
  }
  // The link of the good table runs it again.
  const opened = await openPage(pageUrl + link);
  assert.equal(await opened.page.$eval("#storm-balance", (p) => p.textContent), storms.balanceText(expected));
  assert.equal(await opened.page.$eval("#field-storm-table", (area) => area.value), table);
  assert.deepEqual([...problems, ...opened.problems], []);
  await opened.page.close();
  await page.close();
});

test("keyboard alone runs the page, and every control has a name a screen reader reads", async () => {
  const { page, problems } = await openPage(pageUrl);
  // The first stop of the tab order is the soil; an arrow chooses the next.
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "soil");
  await page.keyboard.press("ArrowDown");
  assert.equal(await page.$eval("#soil", (select) => select.value), "loamy-sand");
  const reached = [];
  while (reached.length < 40 && reached.at(-1) !== "field-rain") {
    await page.keyboard.press("Tab");
    reached.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.equal(reached.at(-1), "field-rain", `tab order: ${reached.join(" ")}`);
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.type("720");
  await runBy(page, () => page.keyboard.press("Enter"));
  assert.deepEqual(
    (await download(page, "#download-report")).bytes,
    expectedOutput(sourceDir, "loamy-sand-rain-table"),
  );

  const unnamed = [];
  const walk = (node) => {
    if (["textbox", "combobox", "button", "radio", "link"].includes(node.role) && !node.name?.trim())
      unnamed.push(node.role);
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  assert.deepEqual(unnamed, []);
  assert.deepEqual(problems, []);
  await page.close();
});

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

test("the ponded loam table: the page's time against the native executable's, and the page stays responsive", async () => {
  const { page, problems } = await openPage(pageUrl);
  await runForm(page, { soil: "loam", wtd: "1.5", rain: "0", rainUnit: "mm/h" });
  const engine = [];
  const wall = [];
  for (let i = 0; i < 5; ++i) {
    await runBy(page, () => page.click("#run"));
    wall.push(await page.evaluate(() => performance.getEntriesByName("kolvat-run").at(-1).duration));
    engine.push(
      await page.evaluate(() =>
        Number(/took (\d+) ms/.exec(document.getElementById("run-status").textContent)[1]),
      ),
    );
  }
  let figure = `ponded loam table (1.5 0) in the page: engine ${median(engine)} ms, Run to results shown ${median(wall).toFixed(0)} ms (medians of 5)`;
  if (native) {
    const folder = mkdtempSync(join(scratch, "native-"));
    copyFileSync(join(sourceDir, "examples", "loam", "kolvat.iso"), join(folder, "kolvat.iso"));
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const start = performance.now();
      execFileSync(native, ["1.5", "0"], { cwd: folder, stdio: ["ignore", "ignore", "inherit"] });
      times.push(performance.now() - start);
    }
    const ratio = (value) => (value / median(times)).toFixed(2);
    figure += `; native kolvat ${median(times).toFixed(1)} ms (median of 5, process included); ratios ${ratio(median(engine))} and ${ratio(median(wall))}`;
  }
  // Chromium runs simd128: the page takes the engine's simd128 build.
  const build = await page.evaluate(() => self.kolvatEngineBuild);
  assert.equal(build, "simd128");
  console.log(`# ${figure}; the engine's ${build} build`);
  await page.close();

  // The page's weight (every file it loads, and gzipped as a server would
  // send it: one of the builds' worker scripts) and its time to first
  // result: from the start of the page to the loam's table shown, opened
  // afresh from file://.
  const files = readdirSync(pageDir, { recursive: true })
    .map((name) => join(pageDir, name))
    .filter((path) => statSync(path).isFile() && !path.endsWith(".txt"))
    .filter((path) => !/worker-source-/.test(path) || path.endsWith(`worker-source-${build}.js`));
  const bytes = files.reduce((sum, path) => sum + statSync(path).size, 0);
  const gzipped = files.reduce((sum, path) => sum + gzipSync(readFileSync(path), { level: 9 }).length, 0);
  const first = [];
  for (let i = 0; i < 5; ++i) {
    const fresh = await openPage(pageUrl);
    first.push(
      await fresh.page.evaluate(() => performance.getEntriesByName("kolvat-first-result")[0].duration),
    );
    await fresh.page.close();
  }
  console.log(
    `# page weight ${(bytes / 1024).toFixed(0)} KiB in ${files.length} files (${(gzipped / 1024).toFixed(0)} KiB gzipped); time to first result ${median(first).toFixed(0)} ms (median of 5, file://)`,
  );

  // Eight ponded tables to run at once, from an address: while the worker
  // computes them, the page's own thread keeps answering.
  const kept = ["clay", "silty-clay", "loam", "silt", "sandy-clay", "clay-loam", "silt-loam"].map(
    (soil) => `keep=${encodeURIComponent(`soil=${soil}&wtd=1.5&rain=0&rain_unit=m/s`)}`,
  );
  const { page: busy, problems: busyProblems } = await newPage();
  await busy.evaluateOnNewDocument(() => {
    window.ticks = 0;
    setInterval(() => {
      if (document.body && document.body.dataset.state === "running") window.ticks += 1;
    }, 10);
  });
  await busy.goto(`${pageUrl}#soil=loam&wtd=1.5&rain=0&rain_unit=m/s&${kept.join("&")}`);
  await busy.waitForFunction(() => document.body.dataset.state === "running" && window.ticks > 0, {
    timeout: 30000,
  });
  assert.equal(
    await busy.evaluate(() => document.body.dataset.shown),
    undefined,
    "the runs ended before the page answered",
  );
  await busy.waitForFunction(() => document.body.dataset.shown === "1", { timeout: 60000 });
  assert.equal(await busy.evaluate(() => Kolvat.picture.current.runs.length), 8);
  assert.deepEqual([...problems, ...busyProblems], []);
  await busy.close();
});

// --- the pictures, live runs and coursework ----------------------------------

// The plot areas of both panels and the x of each run's milestones in them.
function panelGeometry(page) {
  return page.evaluate(() => {
    const { flux, depth, runs } = Kolvat.picture.current;
    const area = (u) => ({ left: u.bbox.left, width: u.bbox.width });
    const xs = (u) =>
      runs.flatMap((run) => Kolvat.picture.milestones(run).map((m) => Math.round(u.valToPos(m.times, "x"))));
    const ticks = (u) =>
      [0.25, 0.5, 0.75].map((share) =>
        Math.round(u.posToVal((share * u.bbox.width) / devicePixelRatio, "x") * 1e6),
      );
    return {
      flux: area(flux),
      depth: area(depth),
      fluxMarks: xs(flux),
      depthMarks: xs(depth),
      fluxTicks: ticks(flux),
      depthTicks: ticks(depth),
      fluxHeight: flux.bbox.height,
    };
  });
}

test("the two panels share one time axis, and overlays keep their plot size", async () => {
  const { page, problems } = await openPage(pageUrl);
  const one = await panelGeometry(page);
  assert.deepEqual(one.depth, one.flux);
  assert.deepEqual(one.depthMarks, one.fluxMarks);
  assert.equal(one.fluxMarks.length, 2);
  assert.deepEqual(one.depthTicks, one.fluxTicks);
  // One cursor: the mouse over the top panel, the same x below.
  const over = await (await page.$("#picture-plots .uplot .u-over")).boundingBox();
  await page.mouse.move(over.x + over.width / 3, over.y + 40);
  const cursors = await page.evaluate(() => {
    const { flux, depth } = Kolvat.picture.current;
    return [flux.cursor.left, depth.cursor.left];
  });
  assert.ok(cursors[0] > 0);
  assert.equal(cursors[1], cursors[0]);
  // On a log time axis as well.
  await page.click("#log-time");
  const log = await panelGeometry(page);
  assert.equal(await page.evaluate(() => Kolvat.picture.current.flux.scales.x.distr), 3);
  assert.deepEqual(log.depth, log.flux);
  assert.deepEqual(log.depthMarks, log.fluxMarks);
  assert.match(await page.evaluate(() => location.hash), /axis=log/);
  await page.click("#log-time");
  // Twelve runs kept: the top panel's plot keeps its height, every run its
  // own colour, and both panels their milestones at one x.
  const kept = Array.from(
    { length: 11 },
    (_, i) =>
      `keep=${encodeURIComponent(`soil=loam&wtd=${(0.5 + 0.1 * i).toFixed(1)}&rain=18&rain_unit=mm/h`)}`,
  );
  await page.goto(`${pageUrl}#soil=loam&wtd=1.8&rain=18&rain_unit=mm%2Fh&${kept.join("&")}`);
  await page.waitForFunction(
    () =>
      Kolvat.picture.current &&
      Kolvat.picture.current.runs.length === 12 &&
      document.body.dataset.idle === "true",
    { timeout: 60000 },
  );
  const many = await panelGeometry(page);
  assert.equal(many.fluxHeight, one.fluxHeight);
  assert.deepEqual(many.depth, many.flux);
  assert.deepEqual(many.depthMarks, many.fluxMarks);
  const colours = await page.evaluate(() => Kolvat.picture.current.runs.map((run) => run.fluxColour));
  assert.equal(new Set(colours).size, 12);
  // The milestones of every run in one table.
  assert.equal(await page.$$eval("#milestones-table tbody tr", (rows) => rows.length), 12);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a single time is drawn as its table's curve up to it, and the ponding case is named", async () => {
  const { page, problems } = await openPage(
    `${pageUrl}#soil=loam&wtd=1.5&rain=18&rain_unit=mm%2Fh&time=2&time_unit=h`,
  );
  const run = await page.evaluate(() => {
    const r = Kolvat.picture.current.runs[0];
    return {
      end: r.end,
      last: r.times.at(-1),
      count: r.times.length,
      point: r.point,
      spans: Kolvat.picture.phaseSpans(r),
      tp: r.tp,
    };
  });
  assert.equal(run.end, 2);
  assert.equal(run.last, 2);
  assert.ok(run.count > 10, "the curve up to the time");
  assert.ok(run.point && run.point.times === 2);
  // Rain-limited until tp, ponded from tp: never from 0.
  assert.deepEqual(
    run.spans.map((s) => s.phase),
    ["A", "B"],
  );
  assert.equal(run.spans[1].start, run.tp);
  assert.match(await page.$eval("#ponding-case", (p) => p.textContent), /ponds during the rain/);
  // The column's sketch at the run's time, its front at the row's depth.
  const sketch = await page.evaluate(() => ({
    caption: document.getElementById("sketch-time").textContent,
    front: [...document.querySelectorAll("#sketch-layers text")]
      .map((t) => t.textContent)
      .find((t) => t.startsWith("front")),
    z: Kolvat.picture.current.runs[0].point.z,
  }));
  assert.match(sketch.caption, /^t = 2 h, ponded phase/);
  assert.equal(sketch.front, `front z ${Number(sketch.z.toPrecision(3))} cm`);
  // Rain 0: ponded from the start, tp named as such; a rain below ksat: never ponds.
  for (const [rain, text, tp] of [
    ["0", /ponded from the start/, "0 (ponded from the start)"],
    ["1", /never ponds/, "none (never ponds)"],
  ]) {
    await runForm(page, { soil: "loam", wtd: "1.5", rain, rainUnit: "mm/h" });
    assert.match(await page.$eval("#ponding-case", (p) => p.textContent), text);
    assert.equal(await page.$eval("#summary tbody tr td", (td) => td.textContent), tp);
  }
  // Each milestone's meaning, on focus.
  await page.focus("#summary tbody .term");
  assert.ok(await page.$eval("#summary tbody .term .tip", (tip) => tip.getBoundingClientRect().height > 20));
  assert.deepEqual(problems, []);
  await page.close();
});

test("a slider move re-runs the inputs; a refused value greys the results; n gives m", async () => {
  const { page, problems } = await openPage(pageUrl);
  const before = await page.$eval("#report", (pre) => pre.textContent);
  // A long value shown rounded, in full while the field has the focus.
  assert.equal(await page.$eval("#field-ksat", (input) => input.value), "2.88889e-6");
  await page.focus("#field-ksat");
  assert.equal(await page.$eval("#field-ksat", (input) => input.value), "2.888888888888889e-6");
  // The keyboard moves the slider a step at a time, each step a run.
  await runBy(page, async () => {
    await page.focus("#field-wtd-slider");
    await page.keyboard.press("ArrowLeft");
  });
  assert.equal(await page.$eval("#field-wtd", (input) => input.value), "1.495");
  // A drag: the slider's value moves and it says so.
  await runBy(page, () =>
    page.$eval("#field-wtd-slider", (slider) => {
      slider.value = String(Number(slider.value) - 60);
      slider.dispatchEvent(new Event("input", { bubbles: true }));
    }),
  );
  const after = await page.evaluate(() => ({
    wtd: document.getElementById("field-wtd").value,
    report: document.getElementById("report").textContent,
    hash: location.hash,
  }));
  assert.notEqual(after.wtd, "1.5");
  assert.notEqual(after.report, before);
  assert.ok(after.hash.includes(`wtd=${after.wtd}`), after.hash);
  // A refused value: the results shown are marked stale.
  await fill(page, "field-wtd", "abc");
  await page.waitForFunction(
    () => document.body.dataset.state === "refused" && document.body.dataset.idle === "true",
  );
  assert.equal(await page.$eval("#results", (r) => r.classList.contains("stale")), true);
  await runBy(page, () => fill(page, "field-wtd", "1.5"));
  assert.equal(await page.$eval("#results", (r) => r.classList.contains("stale")), false);
  // An entered soil: n typed gives m = 1 - 1/n and the Mualem kpar, until m is typed.
  await page.select("#soil", "entered");
  await runBy(page, () => fill(page, "field-n", "2"));
  assert.deepEqual(
    await page.evaluate(() => [
      document.getElementById("field-m").value,
      document.getElementById("field-kpar").value,
    ]),
    ["0.5", "0.5"],
  );
  await fill(page, "field-m", "0.4");
  await runBy(page, () => fill(page, "field-n", "4"));
  assert.deepEqual(
    await page.evaluate(() => [
      document.getElementById("field-m").value,
      document.getElementById("field-kpar").value,
    ]),
    ["0.4", "0.4"],
  );
  // Brooks-Corey: lambda gives eta = 3 + 2/lambda.
  await page.click('input[name="curve"][value="brooks-corey"]');
  await runBy(page, () => fill(page, "field-lambda", "0.5"));
  assert.equal(await page.$eval("#field-eta", (input) => input.value), "7");
  // ksat typed in cm/h is the same run as in m/s.
  await runForm(page, { soil: "loam", wtd: "1.5", rain: "18", rainUnit: "mm/h" });
  const loamReport = await page.$eval("#report", (pre) => pre.textContent);
  await page.select("#soil", "entered");
  await page.select("#field-ksat-unit", "cm/h");
  await runBy(page, () => fill(page, "field-ksat", "1.04"));
  assert.equal(await page.$eval("#report", (pre) => pre.textContent), loamReport);
  assert.deepEqual(problems, []);
  await page.close();
});

test("Back returns to the run before, and Forward to the one after", async () => {
  const { page, problems } = await openPage(pageUrl);
  const reportOf = () => page.$eval("#report", (pre) => pre.textContent);
  const first = await reportOf();
  // More than a second apart: each run its own entry (a slider's steps
  // within a second replace one).
  await new Promise((done) => setTimeout(done, 1100));
  await runForm(page, { soil: "sand", wtd: "1.5", rain: "720", rainUnit: "mm/h" });
  const second = await reportOf();
  assert.notEqual(second, first);
  await runBy(page, () => page.goBack());
  assert.equal(await reportOf(), first);
  assert.equal(await page.$eval("#soil", (s) => s.value), "loam");
  await runBy(page, () => page.goForward());
  assert.equal(await reportOf(), second);
  assert.deepEqual(problems, []);
  await page.close();
});

test("crafted addresses: bounded work, unknown names refused with a message, defaults for what is missing", async () => {
  const cases = [
    ["#soil=loam&wtd=1.5&rain=0e300000000&rain_unit=mm/h", "done", null],
    ["#soil=loam&wtd=1.5&rain=18&time=1e-100000000&time_unit=s", "done", null],
    [
      "#soil=entered&curve=constructor&ksat=1e-5&ths=0.4&thr=0.05&alpha=2&n=1.8&wtd=1.5&rain=18",
      "done",
      /no curve "constructor"/,
    ],
    ["#soil=__proto__&wtd=1.5&rain=18", "done", /no shipped soil "__proto__"/],
    ["#soil=loam&wtd=1.5&rain=18&rain_unit=toString", "done", /unit "toString" of rain/],
    ["#soil=sand", "done", null],
  ];
  for (const [hash, final, message] of cases) {
    const { page, problems } = await newPage();
    const start = performance.now();
    await page.goto(pageUrl + hash);
    await page.waitForFunction(
      (state) => document.body.dataset.state === state && document.body.dataset.idle === "true",
      { timeout: 20000 },
      final,
    );
    assert.ok(performance.now() - start < 15000, `${hash}: ${performance.now() - start} ms`);
    const status = await page.$eval("#form-status", (p) => p.textContent);
    if (message) assert.match(status, message, hash);
    assert.deepEqual(problems, [], hash);
    await page.close();
  }
});

const batch = native ? join(dirname(native), "src", "batch", "kolvat-batch") : null;

test(
  "the rows downloaded are kolvat-batch's rows.csv of the same run, byte for byte",
  { skip: !batch || !existsSync(batch) },
  async () => {
    const { page, problems } = await openPage(pageUrl);
    for (const [inputs, grid] of [
      [{ soil: "loam", wtd: "1.5", rain: "18", rainUnit: "mm/h" }, ["--wtd", "1.5", "--rain", "5e-6"]],
      [{ soil: "sand", wtd: "0.8", rain: "2e-4", rainUnit: "m/s" }, ["--wtd", "0.8", "--rain", "2e-4"]],
      [
        { soil: "clay", wtd: "1.5", rain: "0", rainUnit: "mm/h", time: "3", timeUnit: "h" },
        ["--wtd", "1.5", "--rain", "0", "--setim", "10800"],
      ],
    ]) {
      await runForm(page, inputs);
      const rows = await download(page, "#download-rows");
      const folder = mkdtempSync(join(scratch, "batch-"));
      const manifest = execFileSync(batch, [
        "grid",
        "--soil",
        join(sourceDir, "examples", inputs.soil),
        ...grid,
      ]);
      writeFileSync(join(folder, "m.csv"), manifest);
      execFileSync(batch, ["run", join(folder, "m.csv"), "--out", join(folder, "out")], { stdio: "ignore" });
      assert.deepEqual(
        rows.bytes.toString("latin1"),
        readFileSync(join(folder, "out", "rows.csv"), "latin1"),
        inputs.soil,
      );
    }
    assert.deepEqual(problems, []);
    await page.close();
  },
);

test("the figure exported as SVG and PNG holds the title, every run and the inputs", async () => {
  const { page, problems } = await openPage(pageUrl);
  await page.click("#keep");
  await runForm(page, { soil: "loam", wtd: "0.8", rain: "18", rainUnit: "mm/h" });
  const svg = await download(page, "#export-svg");
  const text = svg.bytes.toString("utf8");
  assert.match(svg.name, /\.svg$/);
  assert.match(text, /<title>loam, rain 18 mm\/h: water tables compared<\/title>/);
  for (const run of [0, 1]) assert.ok(text.includes(`data-run="${run}"`), `run ${run}`);
  for (const label of ["WTD 1.5 m", "WTD 0.8 m"]) assert.ok(text.includes(`>${label}<`), label);
  assert.match(text, /kolvat 0\.8 0\.000005 \(WTD m, rain m\/s\); soil loam/);
  const png = await download(page, "#export-png");
  assert.deepEqual([...png.bytes.subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  // A storm's figure: its hyetograph's panel above the two, and the PNG
  // as tall as the three panels.
  await runStorm(page, "block");
  const stormSvg = (await download(page, "#export-svg")).bytes.toString("utf8");
  assert.match(stormSvg, /<title>loam, WTD 0\.8 m, the block storm<\/title>/);
  assert.match(stormSvg, />rain, f \(mm\/h\)</);
  assert.match(stormSvg, />cumulative runoff \(mm\)</);
  assert.equal((stormSvg.match(/<polyline/g) || []).length, 6);
  const stormPng = (await download(page, "#export-png")).bytes;
  const pngHeight = (bytes) => Buffer.from(bytes).readUInt32BE(20);
  assert.ok(pngHeight(stormPng) > pngHeight(png.bytes) + 150, `${pngHeight(stormPng)} after ${pngHeight(png.bytes)}`);
  assert.deepEqual(problems, []);
  await page.close();
});

test("print holds the whole table and a figure that fits A4", async () => {
  const { page, problems } = await openPage(pageUrl);
  await page.emulateMediaType("print");
  await page.evaluate(() => dispatchEvent(new Event("beforeprint")));
  const printed = await page.evaluate(() => {
    const scroll = document.querySelector(".table-scroll");
    return {
      rows: document.querySelectorAll("#rows tbody tr").length,
      clipped: scroll.scrollHeight > scroll.clientHeight + 1,
      form: getComputedStyle(document.getElementById("inputs")).display,
      figure: Math.max(
        ...[...document.querySelectorAll("#picture-plots canvas")].map(
          (c) => c.getBoundingClientRect().width,
        ),
      ),
    };
  });
  // A4 less 15 mm margins is 180 mm, 680 CSS pixels.
  assert.deepEqual(
    { ...printed, figure: printed.figure <= 680 },
    { rows: 210, clipped: false, form: "none", figure: true },
  );
  const pdf = await page.pdf({ format: "A4" });
  assert.ok(pdf.length > 1000);
  assert.deepEqual(problems, []);
  await page.close();
});

test("axe-core finds no violation, light and dark, and the page loads cleanly at three sizes", async () => {
  const axe = readFileSync(join(resolve(process.env.KOLVAT_NODE_MODULES), "axe-core", "axe.min.js"), "utf8");
  for (const [width, height, scheme] of [
    [1366, 768, "light"],
    [1920, 1080, "dark"],
    [390, 844, "light"],
  ]) {
    const { page, problems } = await newPage();
    await page.setViewport({ width, height });
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
    // Served, so that axe may read the style sheets.
    await page.goto(serverUrl);
    await page.waitForFunction(
      () => document.body.dataset.shown === "1" && document.body.dataset.idle === "true",
      { timeout: 30000 },
    );
    await page.evaluate(axe);
    const violations = () =>
      page.evaluate(async () =>
        (await axe.run(document)).violations.map(
          (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`,
        ),
      );
    assert.deepEqual(await violations(), [], `${width}x${height} ${scheme}`);
    // A storm's run: its controls, hyetograph, balance and intervals.
    await runStorm(page, "triangle");
    assert.deepEqual(await violations(), [], `${width}x${height} ${scheme}, a storm`);
    await runBy(page, () => page.click('input[name="rain-kind"][value="constant"]'));
    // On a phone the results come before the inputs.
    const order = await page.evaluate(() => [
      document.getElementById("results").getBoundingClientRect().top,
      document.getElementById("inputs").getBoundingClientRect().top,
    ]);
    if (width < 900) assert.ok(order[0] < order[1], "results first on a phone");
    else assert.ok(order[0] < height, "results beside the inputs");
    assert.deepEqual(problems, [], `${width}x${height}`);
    await page.close();
  }
});

test("served over http the page is installable: a manifest and a service worker", async () => {
  const { page, problems } = await openPage(serverUrl);
  await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()) !== undefined, {
    timeout: 10000,
  });
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.short_name, "kolvat");
  // The footer names CMake's version (version.js, which the worker keeps too).
  assert.equal(await page.$eval("#kolvat-version", (e) => e.textContent), process.env.KOLVAT_VERSION);
  assert.deepEqual(problems, []);
  await page.close();
});

// --- the numerics: the fixed rule, the converged solution, both --------------

// The page's engine under Node, for the values the page must show.
let nodeEngine;
async function engineUnderNode() {
  nodeEngine ??= await createRequire(import.meta.url)(resolve(process.env.KOLVAT_ENGINE_JS))();
  return nodeEngine;
}

// The loam at 1.5 m under 5e-6 m/s (the page's default, 18 mm/h) by the
// fixed rule and converged to 1e-10, as the engine gives them under Node.
async function loamRuns(page) {
  const engine = await engineUnderNode();
  const text = await page.evaluate(() => Kolvat.shippedSoils.find((soil) => soil.name === "loam").text);
  return {
    engine,
    fixed: engine.run(text, 1.5, 5e-6, undefined),
    converged: engine.runWith(text, 1.5, 5e-6, undefined, "converged", 1e-10),
    id: engine.runId("loam", 1.5, 5e-6, undefined),
  };
}

const summaryCells = (page) =>
  page.$$eval("#summary tbody tr", (rows) => rows.map((row) => row.cells[1].textContent));
const shownSi = (summary, unit) =>
  ["tp", "to", "zsat", "tw", "cumfw"].map(
    (key) => `${Number(summary[key].toPrecision(6))} ${unit[key]}`,
  );
const SI_UNITS = { tp: "s", to: "s", zsat: "m", tw: "s", cumfw: "m" };

test("the numerics switch shows the engine's converged milestones; the address keeps it; the report stays kolvat's", async () => {
  const { page, problems } = await openPage(pageUrl);
  const { engine, fixed, converged, id } = await loamRuns(page);
  assert.equal(converged.status, "ok");
  assert.equal(converged.numerics, "converged");
  assert.deepEqual(await summaryCells(page), shownSi(fixed.summary, SI_UNITS));
  assert.equal(await page.$eval('.field[data-field="tolerance"]', (field) => field.hidden), true);

  await runBy(page, () => page.click('input[name="numerics"][value="converged"]'));
  const shownConverged = await summaryCells(page);
  assert.deepEqual(shownConverged, shownSi(converged.summary, SI_UNITS));
  assert.notDeepEqual(shownConverged, shownSi(fixed.summary, SI_UNITS), "the switch changes tp");
  assert.equal(await page.$eval('.field[data-field="tolerance"]', (field) => field.hidden), false);
  assert.equal(await page.$eval("#field-tolerance", (input) => input.value), "1e-10");
  const estimate = await page.$eval("#error-estimate", (p) => (p.hidden ? "" : p.textContent));
  assert.match(estimate, new RegExp(converged.errorEstimate.toExponential(2).replace("+", "\\+")));
  // The report is kolvat's (the fixed rule); the rows are the converged ones.
  assert.deepEqual((await download(page, "#download-report")).bytes, expectedOutput(sourceDir, "loam-rain-table"));
  assert.equal(
    (await download(page, "#download-rows")).bytes.toString("utf8"),
    engine.rowsCsv(id, converged.rows),
  );
  assert.notEqual(engine.rowsCsv(id, converged.rows), engine.rowsCsv(id, fixed.rows));

  // A tolerance outside [1e-14, 1e-3] is refused beside its field.
  for (const text of ["1e-2", "1e-15", "tight"]) {
    await fill(page, "field-tolerance", text);
    await settled(page);
    assert.equal(await page.evaluate(() => document.body.dataset.state), "refused", text);
    assert.notEqual(await page.$eval("#field-tolerance-error", (p) => p.textContent), "", text);
    assert.equal(await page.$eval("#field-tolerance", (input) => input.getAttribute("aria-invalid")), "true");
  }
  assert.match(await page.$eval("#field-tolerance-error", (p) => p.textContent), /.+/);
  await runBy(page, () => fill(page, "field-tolerance", "1e-12"));
  const address = await page.evaluate(() => location.hash);
  assert.match(address, /numerics=converged/);
  assert.match(address, /tolerance=1e-12/);
  const atTwelve = engine.runWith(
    await page.evaluate(() => Kolvat.shippedSoils.find((soil) => soil.name === "loam").text),
    1.5,
    5e-6,
    undefined,
    "converged",
    1e-12,
  );
  assert.deepEqual(await summaryCells(page), shownSi(atTwelve.summary, SI_UNITS));
  assert.deepEqual(problems, []);
  await page.close();

  // The link reproduces the converged run, and the fixed rule's link has
  // no numerics in it.
  const again = await openPage(pageUrl + address);
  assert.equal(await again.page.$eval('input[name="numerics"][value="converged"]', (r) => r.checked), true);
  assert.equal(await again.page.$eval("#field-tolerance", (input) => input.value), "1e-12");
  assert.deepEqual(await summaryCells(again.page), shownSi(atTwelve.summary, SI_UNITS));
  await runBy(again.page, () => again.page.click('input[name="numerics"][value="fixed"]'));
  assert.deepEqual(await summaryCells(again.page), shownSi(fixed.summary, SI_UNITS));
  assert.doesNotMatch(await again.page.evaluate(() => location.hash), /numerics|tolerance/);
  assert.deepEqual(again.problems, []);
  await again.page.close();
});

test("both side by side: the fixed and the converged runs drawn, their milestones and differences, the estimate", async () => {
  const { page, problems } = await openPage(`${serverUrl}#soil=loam&wtd=1.5&rain=18&rain_unit=mm%2Fh&both=1`);
  const { fixed, converged } = await loamRuns(page);
  const drawn = await page.evaluate(() => ({
    labels: Kolvat.picture.current.runs.map((run) => run.label),
    dashes: Kolvat.picture.current.flux.series.slice(1).map((s) => s.dash ?? null),
    depth: Kolvat.picture.current.depth.series.slice(1).map((s) => s.dash ?? null),
    tp: Kolvat.picture.current.runs.map((run) => run.tp),
  }));
  assert.deepEqual(drawn.labels, ["fixed 20-point rule", "converged"]);
  // F and f of the fixed run solid and dashed, of the converged dotted and
  // dash-dotted; z solid and dotted.
  assert.deepEqual(drawn.dashes, [null, [6, 4], [2, 3], [8, 3, 2, 3]]);
  assert.deepEqual(drawn.depth, [null, [2, 3]]);
  assert.deepEqual(drawn.tp, [fixed.summary.tp / 3600, converged.summary.tp / 3600]);
  // The summary shows the numerics chosen (the fixed rule).
  assert.deepEqual(await summaryCells(page), shownSi(fixed.summary, SI_UNITS));

  const table = await page.$eval("#numerics-table", (t) => ({
    hidden: t.hidden,
    rows: [...t.tBodies[0].rows].map((row) => ({
      key: row.dataset.milestone,
      fixed: row.cells[1].dataset.value,
      converged: row.cells[2].dataset.value,
      difference: row.cells[3].textContent,
    })),
  }));
  assert.equal(table.hidden, false);
  assert.deepEqual(
    table.rows,
    ["tp", "to", "tw", "cumfw"].map((key) => ({
      key,
      fixed: String(fixed.summary[key]),
      converged: String(converged.summary[key]),
      difference: ((fixed.summary[key] - converged.summary[key]) / converged.summary[key]).toExponential(2),
    })),
  );
  assert.notEqual(table.rows[0].difference, "0.00e+0");
  const estimate = await page.$eval("#error-estimate", (p) => (p.hidden ? "" : p.textContent));
  assert.match(estimate, /relative tolerance 1e-10/);
  assert.ok(estimate.includes(converged.errorEstimate.toExponential(2)), estimate);
  assert.deepEqual((await download(page, "#download-report")).bytes, expectedOutput(sourceDir, "loam-rain-table"));
  // The exported figure draws both, the converged in its own dashes.
  const svg = (await download(page, "#export-svg")).bytes.toString("utf8");
  for (const label of ["fixed 20-point rule", "converged"]) assert.ok(svg.includes(`>${label}<`), label);
  assert.ok(svg.includes('stroke-dasharray="2 3" data-run="1"'), "converged F and z dotted");
  assert.ok(svg.includes('stroke-dasharray="8 3 2 3" data-run="1"'), "converged f dash-dotted");
  assert.match(svg, /the fixed 20-point rule and the converged numerics \(tolerance 1e-10\)/);

  const axe = readFileSync(join(resolve(process.env.KOLVAT_NODE_MODULES), "axe-core", "axe.min.js"), "utf8");
  await page.evaluate(axe);
  const violations = await page.evaluate(async () =>
    (await axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`),
  );
  assert.deepEqual(violations, []);

  // With the converged shown, the fixed rule is still drawn first, in the
  // same colour; the summary shows the converged run.
  const colours = () => page.evaluate(() => Kolvat.picture.current.runs.map((run) => [run.label, run.fluxColour]));
  const fixedFirst = await colours();
  await runBy(page, () => page.click('input[name="numerics"][value="converged"]'));
  assert.deepEqual(await colours(), fixedFirst);
  assert.deepEqual(await summaryCells(page), shownSi(converged.summary, SI_UNITS));
  assert.match(await page.evaluate(() => location.hash), /numerics=converged.*both=1/);
  await runBy(page, () => page.click('input[name="numerics"][value="fixed"]'));

  // Side by side off: one run again, the table hidden, the address without it.
  await runBy(page, () => page.click("#both-numerics"));
  assert.equal(await page.evaluate(() => Kolvat.picture.current.runs.length), 1);
  assert.equal(await page.$eval("#numerics-table", (t) => t.hidden), true);
  assert.equal(await page.$eval("#error-estimate", (p) => p.hidden), true);
  assert.doesNotMatch(await page.evaluate(() => location.hash), /both/);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a single time side by side: each numerics' row at the time, on its own table's curve", async () => {
  const { page, problems } = await openPage(
    `${pageUrl}#soil=loam&wtd=1.5&rain=18&rain_unit=mm%2Fh&time=2&time_unit=h&both=1&tolerance=1e-8`,
  );
  const engine = await engineUnderNode();
  const text = await page.evaluate(() => Kolvat.shippedSoils.find((soil) => soil.name === "loam").text);
  const fixed = engine.run(text, 1.5, 5e-6, 7200);
  const converged = engine.runWith(text, 1.5, 5e-6, 7200, "converged", 1e-8);
  const drawn = await page.evaluate(() =>
    Kolvat.picture.current.runs.map((run) => ({ label: run.label, F: run.point.F, end: run.times.at(-1) })),
  );
  assert.deepEqual(drawn, [
    { label: "fixed 20-point rule", F: fixed.rows.F[0] * 100, end: 2 },
    { label: "converged", F: converged.rows.F[0] * 100, end: 2 },
  ]);
  const estimate = await page.$eval("#error-estimate", (p) => p.textContent);
  assert.match(estimate, /relative tolerance 1e-8/);
  assert.deepEqual(problems, []);
  await page.close();
});
