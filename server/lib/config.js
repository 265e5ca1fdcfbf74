'use strict';

const { isPlainObject } = require('./util');

const DEFAULTS = Object.freeze({
  accessTtlSeconds: 3600,
  refreshTtlSeconds: 2592000,
  otpTtlSeconds: 120,
  fixedOtp: null,
  startCoins: 1000,
  headStatus: 200,
  echoOwnMoves: true,
  // The turn event after a Ludo move also goes to the mover.
  turnEventToMover: false,
  snlPresets: ['preset-a', 'preset-b'],
  dotsGrid: [5, 5],
  esmLetters: ['ب', 'س', 'م', 'ک', 'ت', 'ل'],
  pingIntervalMs: 25000,
  pingTimeoutMs: 20000,
  // A player whose every socket stays gone this long leaves its matches and queues.
  dropGraceMs: 5000,
  settings: {},
});

const clone = (v) => JSON.parse(JSON.stringify(v));

/** Checks a partial configuration; returns the name of the first bad key, or null. */
function badKey(partial) {
  const posInt = (v) => Number.isInteger(v) && v > 0;
  const checks = {
    accessTtlSeconds: posInt,
    refreshTtlSeconds: posInt,
    otpTtlSeconds: posInt,
    fixedOtp: (v) => v === null || /^[0-9]{6}$/.test(String(v)),
    startCoins: (v) => Number.isInteger(v) && v >= 0,
    headStatus: (v) => Number.isInteger(v) && v >= 100 && v <= 599,
    echoOwnMoves: (v) => typeof v === 'boolean',
    turnEventToMover: (v) => typeof v === 'boolean',
    snlPresets: (v) => Array.isArray(v) && v.length > 0 && v.every((p) => typeof p === 'string'),
    dotsGrid: (v) => Array.isArray(v) && v.length === 2 && v.every((n) => Number.isInteger(n) && n >= 2),
    esmLetters: (v) => Array.isArray(v) && v.length > 0 && v.every((l) => typeof l === 'string' && l.length > 0),
    pingIntervalMs: posInt,
    pingTimeoutMs: posInt,
    dropGraceMs: posInt,
    settings: isPlainObject,
  };
  for (const [key, value] of Object.entries(partial)) {
    if (!checks[key] || !checks[key](value)) return key;
  }
  return null;
}

/** Merges a partial configuration into `config` in place; `settings` is merged key by key. */
function mergeConfig(config, partial) {
  for (const [key, value] of Object.entries(partial)) {
    if (key === 'settings') config.settings = { ...config.settings, ...clone(value) };
    else if (key === 'fixedOtp') config.fixedOtp = value === null ? null : String(value);
    else config[key] = clone(value);
  }
  return config;
}

/** The configuration at start and after a reset: the defaults, then STANDIN_CONFIG. */
function baseConfig(envJson) {
  const config = clone(DEFAULTS);
  if (envJson) {
    let partial;
    try {
      partial = JSON.parse(envJson);
    } catch (err) {
      throw new Error(`STANDIN_CONFIG is not JSON: ${err.message}`);
    }
    if (!isPlainObject(partial)) throw new Error('STANDIN_CONFIG must be a JSON object');
    const bad = badKey(partial);
    if (bad) throw new Error(`STANDIN_CONFIG: bad value for "${bad}"`);
    mergeConfig(config, partial);
  }
  return config;
}

module.exports = { DEFAULTS, baseConfig, mergeConfig, badKey };
