// The assembled page names the version CMake configured: its footer shows
// it (version.js, run here against the footer of the page's own
// index.html), and the service worker keeps version.js with the page.
//
//   node --test page_version_test.mjs   (KOLVAT_PAGE_DIR, KOLVAT_VERSION in the environment)

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import vm from "node:vm";

const pageDir = process.env.KOLVAT_PAGE_DIR;
const version = process.env.KOLVAT_VERSION;
const read = (name) => readFileSync(join(pageDir, name), "utf8");

test("the footer shows CMake's version", () => {
  assert.match(version, /^\d+\.\d+\.\d+$/);
  const html = read("index.html");
  const footer = html.slice(html.indexOf("<footer>"), html.indexOf("</footer>"));
  assert.match(footer, /<span id="kolvat-version">/);
  assert.ok(html.indexOf('<script src="version.js"></script>') > html.indexOf("</footer>"),
    "version.js runs after the footer is parsed");
  const shown = { textContent: "" };
  const document = { getElementById: (id) => (id === "kolvat-version" ? shown : null) };
  const context = { document };
  context.self = context;
  vm.runInNewContext(read("version.js"), context);
  assert.equal(shown.textContent, version);
  assert.equal(context.Kolvat.version, version);
});

test("the service worker caches version.js under a cache of the version", () => {
  const context = { importScripts: (name) => vm.runInContext(read(name), context), addEventListener() {} };
  context.self = context;
  vm.createContext(context);
  vm.runInContext(`${read("service-worker.js")}\nself.cacheName = CACHE; self.files = FILES;`, context);
  assert.equal(context.cacheName, `kolvat-page-${version}`);
  assert.ok(context.files.includes("version.js"));
});
