// Screenshots of the page for the README (docs/images/page-laptop.png,
// page-desktop.png, page-phone.png), at 1366x768, 1920x1080 and 390x844, in
// headless Chromium (Debian's, or KOLVAT_CHROMIUM), driven by puppeteer-core
// from the page's npm packages:
//
//   node web/tools/screenshots.mjs [BUILD_DIR]   (default build/wasm, from
//   `cmake --workflow --preset wasm`)
//
// Each is of the page opened from file:// on the loam, a water table at
// 1.5 m and 18 mm/h of rain, with a second water table kept to compare;
// page-storm.png is the picture of a storm (two bursts) at 1366x768.

import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { launchHeadlessChromium } from "./headless-chromium.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const build = resolve(process.argv[2] || join(root, "build", "wasm"));
const pageDir = join(build, "page");
const nodeModules = join(build, "web", "npm", "node_modules");
const outDir = join(root, "docs", "images");
const chromium = process.env.KOLVAT_CHROMIUM || "/usr/bin/chromium";
const puppeteer = createRequire(join(resolve(nodeModules), "puppeteer-core", "package.json"))(
  "puppeteer-core",
);
const SIZES = [
  ["laptop", 1366, 768],
  ["desktop", 1920, 1080],
  ["phone", 390, 844],
];
const keep = encodeURIComponent("soil=loam&wtd=0.8&rain=18&rain_unit=mm/h");
const address = `#soil=loam&wtd=1.5&rain=18&rain_unit=mm%2Fh&keep=${keep}`;

const profile = mkdtempSync(join(tmpdir(), "kolvat-shots-"));
const browser = await launchHeadlessChromium(puppeteer, chromium, profile);
try {
  for (const [name, width, height] of SIZES) {
    const page = await browser.newPage();
    await page.setViewport({
      width,
      height,
      deviceScaleFactor: 1,
      isMobile: name === "phone",
      hasTouch: name === "phone",
    });
    await page.goto(pathToFileURL(join(resolve(pageDir), "index.html")).href + address);
    await page.waitForFunction(() => document.body.dataset.state === "done", { timeout: 60000 });
    const file = join(outDir, `page-${name}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await page.close();
  }
  const page = await browser.newPage();
  await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
  await page.goto(`${pathToFileURL(join(resolve(pageDir), "index.html")).href}#soil=loam&wtd=1.5&storm=two-bursts`);
  await page.waitForFunction(() => document.body.dataset.state === "done", { timeout: 60000 });
  const storm = join(outDir, "page-storm.png");
  await (await page.$("#picture")).screenshot({ path: storm });
  console.log(storm);
  await page.close();
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
