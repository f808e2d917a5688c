// The page's soils and the engine's. A soil is entered with one of three
// pairs of curves ("van-genuchten": van Genuchten retention and Mualem
// conductivity; "brooks-corey": Brooks-Corey retention and the power law
// Kr = Se^eta; "gardner": van Genuchten retention and Kr = exp(-kpar h)),
// its values in SI units: conductivities in m/s, heads in m, alpha and the
// Gardner exponent in 1/m, water contents in m3/m3. soilOf makes the
// engine's soil object of them, whose parameter file the engine writes
// (its defaults: m 1 - 1/n, the Mualem m the van Genuchten m, eta
// 3 + 2/lambda, hae left to the reader, 1/alpha); formValues gives the
// fields of a soil the engine read, as a shipped soil shows them.
(function(root, factory) {
const soilForm = factory();
if (typeof module === 'object' && module.exports)
  module.exports = soilForm;
else
  (root.Kolvat = root.Kolvat || {}).soilForm = soilForm;
})(typeof self === 'object' ? self : this, function() {
'use strict';

// The option record's isat of each rule of the saturated rate; any other
// isat is the fixed fraction.
const ISAT = {
  water_table_depth: 1,
  saturated_conductivity: 2,
  fixed_fraction: 3
};
const RULE_OF_ISAT = {
  1: 'water_table_depth',
  2: 'saturated_conductivity'
};

// The shortest decimal that reads back as `value`, as the parameter files
// write it (fixed from 1e-4 up to 1e16, with ".0" when it has no
// fraction, else d.ddde-X), for the run's id.
function number(value) {
  if (!Number.isFinite(value)) return String(value);
  if (value === 0) return Object.is(value, -0) ? '-0.0' : '0.0';
  const [mantissa, exponentText] = value.toExponential().split('e');
  const exponent = Number(exponentText);
  if (exponent < -4 || exponent >= 16) return `${mantissa}e${exponent}`;
  const text = String(value);
  return text.includes('.') ? text : `${text}.0`;
}

// The engine's soil object of an entered soil: the `curve` and the
// `values` (numbers; the optional ones undefined for their defaults:
// psif 0, isat 1, xsat 1, m, the Mualem kpar, eta and hae).
function soilOf(curve, values) {
  const soil = {
    saturated_conductivity: values.ksat,
    saturated_water_content: values.ths,
    green_ampt_suction_head: values.psif === undefined ? 0 : values.psif,
    saturated_rate: {
      rule: RULE_OF_ISAT[values.isat === undefined ? 1 : values.isat] ?? 'fixed_fraction',
      divisor: values.xsat === undefined ? 1 : values.xsat,
    },
  };
  const thr = values.thr;
  if (curve === 'brooks-corey') {
    soil.retention = {
      curve: 'brooks_corey',
      residual_water_content: thr,
      alpha: values.alpha,
      pore_size_index: values.lambda,
      air_entry_head: values.hae,
    };
    soil.conductivity = {curve: 'power_law', exponent: values.eta};
    return soil;
  }
  soil.retention = {
    curve: 'van_genuchten',
    residual_water_content: thr,
    alpha: values.alpha,
    n: values.n,
    m: values.m
  };
  soil.conductivity = curve === 'gardner' ? {curve: 'gardner_exponential', alpha: values.kpar} :
                                            {curve: 'mualem', m: values.kpar};
  return soil;
}

// The curve and the field texts (each number by `write`, the engine's
// parameterNumber) of a soil the engine read (soilValues); null for a
// soil of other curves.
function formValues(soil, write) {
  const {retention: r, conductivity: c, saturated_rate: rate} = soil;
  if (!r || !c) return null;
  const common = {
    ksat: write(soil.saturated_conductivity),
    psif: write(soil.green_ampt_suction_head),
    ths: write(soil.saturated_water_content),
    thr: write(r.residual_water_content),
    alpha: write(r.alpha),
    isat: String(ISAT[rate.rule]),
    xsat: write(rate.divisor),
  };
  const pair = `${r.curve} ${c.curve}`;
  if (pair === 'van_genuchten mualem' || pair === 'van_genuchten gardner_exponential') {
    return {
      curve: c.curve === 'mualem' ? 'van-genuchten' : 'gardner',
      values: {
        ...common,
        n: write(r.n),
        m: write(r.m),
        kpar: write(c.curve === 'mualem' ? c.m : c.alpha)
      },
    };
  }
  if (pair === 'brooks_corey power_law') {
    return {
      curve: 'brooks-corey',
      values: {
        ...common,
        lambda: write(r.pore_size_index),
        hae: write(r.air_entry_head),
        eta: write(c.exponent)
      },
    };
  }
  return null;
}

return {number, soilOf, formValues};
});
