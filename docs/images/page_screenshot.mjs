// Takes the README's screenshot of the page: the shipped loam under rain of
// 18 mm/h with the water table at 1 m, 1.5 m and 2 m, overlaid, as headless
// Chromium shows it.
//
// Usage: node docs/images/page_screenshot.mjs [BUILD_DIR]   (default
// build/wasm, from `cmake --workflow --preset wasm`)
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const build = resolve(process.argv[2] || join(root, "build", "wasm"));
const puppeteer = createRequire(join(build, "web", "npm", "node_modules", "puppeteer-core", "package.json"))(
  "puppeteer-core",
);

const profile = mkdtempSync(join(tmpdir(), "kolvat-screenshot-"));
const browser = await puppeteer.launch({
  executablePath: process.env.KOLVAT_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: [
    ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
    "--hide-scrollbars",
  ],
});
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 1000, deviceScaleFactor: 1 });
const run = (wtd) => `soil=loam&wtd=${wtd}&rain=18&rain_unit=mm/h`;
const kept = ["1", "2"].map((wtd) => `keep=${encodeURIComponent(run(wtd))}`).join("&");
await page.goto(`${pathToFileURL(join(build, "page", "index.html")).href}#${run("1.5")}&${kept}`);
await page.waitForFunction(() => document.body.dataset.shown === "1", { timeout: 30000 });
const bottom = await page.$eval(
  "#picture-caption",
  (caption) => caption.getBoundingClientRect().bottom + window.scrollY,
);
const target = join(root, "docs", "images", "page.png");
await page.screenshot({ path: target, clip: { x: 0, y: 0, width: 1280, height: Math.ceil(bottom) + 8 } });
await browser.close();
rmSync(profile, { recursive: true, force: true });
console.log(`wrote ${target}`);
