// The page engine's storm run under Node: a storm of one step gives the
// constant-rain run's milestones bit for bit and its rows at the page's
// grid times to the fixed rule's search tolerance, every row's water balance closes, the run
// ends where the page's rule puts it, and steps that are no storm or
// numerics that do not exist are refused with their rule.
//
//   SOURCE_DIR=... KOLVAT_ENGINE_JS=... node --test storm_engine_test.mjs

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import test from "node:test";

const engine = await createRequire(import.meta.url)(process.env.KOLVAT_ENGINE_JS)();
const soil = (name) => readFileSync(join(process.env.SOURCE_DIR, "examples", name, "kolvat.iso"), "latin1");

test("a storm of one step is the constant-rain run: its milestones, and its rows at the grid's times", () => {
  for (const [name, wtd, rain] of [
    ["loam", 1.5, 5e-6],
    ["sand", 0.8, 2e-4],
    ["clay", 1.5, 1e-6],
  ]) {
    const storm = engine.runStorm(soil(name), wtd, [0], [rain], 0, "fixed", 1e-10, "page", "storm");
    assert.equal(storm.status, "ok", name);
    // One step from 0: at least an hour after it.
    assert.equal(storm.end, 3600, name);
    const constant = engine.run(soil(name), wtd, rain, undefined);
    const { tp, to, zsat, tw, cumfw } = constant.summary;
    assert.deepEqual([storm.summary.zsat, storm.summary.cumfw], [zsat, cumfw], name);
    if (tw <= storm.end) assert.equal(storm.summary.tw, tw, name);
    if (constant.ponding === "during_rain" && tp <= storm.end) {
      const [ponded] = storm.pondingIntervals;
      assert.deepEqual([ponded.start, ponded.shift_time], [tp, to], name);
    } else {
      assert.equal(storm.pondingIntervals.length, 0, name);
    }
    const { time, F, f, z, event } = storm.rows;
    let compared = 0;
    for (let i = 0; i < time.length; i += 40) {
      if (event[i] !== "requested" || time[i] === 0) continue;
      const row = engine.run(soil(name), wtd, rain, time[i]).rows;
      // The fixed rule's front search stops within its tolerance, and the
      // ponded rate is the most sensitive to where (a single-time run and
      // the table's row at the same time differ by up to 5e-9 in f).
      for (const [key, mine, single, tolerance] of [
        ["F", F[i], row.F[0], 1e-12],
        ["f", f[i], row.f[0], 1e-7],
        ["z", z[i], row.z[0], 1e-8],
      ])
        assert.ok(Math.abs(mine - single) <= tolerance * Math.abs(single), `${name} ${key} at ${time[i]} s`);
      compared += 1;
    }
    assert.ok(compared >= 8, name);
  }
});

test("a storm's water balance closes at every row, by either numerics", () => {
  const starts = [0, 1800, 5400, 7200];
  const rains = [1.2e-5, 0, 1.2e-5, 0];
  // With a depression storage and a dry spell between bursts: the fixed
  // rule's searches once stopped there, the front's depth bracketing
  // nothing.
  for (const [numerics, storage] of [
    ["fixed", 0.002],
    ["fixed", 0],
    ["converged", 0.002],
  ]) {
    const run = engine.runStorm(soil("loam"), 1.5, starts, rains, storage, numerics, 1e-10, "page", "storm");
    assert.equal(run.status, "ok", `${numerics} ${storage}`);
    assert.equal(run.end, 7200 + 3600);
    const { cumRain, F, cumRunoff, time } = run.rows;
    for (let i = 0; i < time.length; ++i) {
      const residual = cumRain[i] - (F[i] + run.rows.storage[i] + cumRunoff[i]);
      assert.ok(Math.abs(residual) <= 1e-15, `${numerics} row ${i}: ${residual}`);
    }
    // The grid's 401 times, and the storm's own events besides.
    assert.ok(time.length > 401, numerics);
    assert.ok(run.pondingIntervals.length >= 2, numerics);
    assert.equal(run.numerics, numerics);
    if (numerics === "converged") assert.ok(run.errorEstimate >= 0 && run.errorEstimate < 1e-6);
    else assert.equal(run.errorEstimate, null);
  }
});

test("steps that are no storm and numerics that do not exist are refused with their rule", () => {
  const refused = [
    [[0, 0], [1e-6, 0], 1, /not later than the step before/],
    [[0], [-1e-6], 0, /./],
    [[], [], 0, /./],
  ];
  for (const [starts, rains, step, rule] of refused) {
    const run = engine.runStorm(soil("loam"), 1.5, starts, rains, 0, "fixed", 1e-10, "page", "storm");
    assert.equal(run.status, "storm_error", `${starts}`);
    assert.equal(run.step, step, `${starts}`);
    assert.match(run.message, rule);
  }
  assert.equal(engine.runStorm(soil("loam"), 1.5, [0], [1e-6], 0, "exact", 1e-10, "page", "storm").status, "invalid_numerics");
  // A depression storage that cannot be is the run layer's invalid input.
  const negative = engine.runStorm(soil("loam"), 1.5, [0], [1e-6], -0.001, "fixed", 1e-10, "page", "storm");
  assert.equal(negative.status, "invalid_soil");
  assert.match(negative.message, /depression_storage/);
});
