'use strict';

const crypto = require('crypto');

/** An answer refused with an HTTP status and an error code; the handler turns it into the envelope. */
class ApiError extends Error {
  constructor(status, code) {
    super(code);
    this.status = status;
    this.code = code;
  }
}

const fail = (status, code) => {
  throw new ApiError(status, code);
};

/** 24 lower-case hex characters. Hex never spells "bot", so no id looks like a bot's. */
const newId = () => crypto.randomBytes(12).toString('hex');

/** 64 random hex characters. */
const newToken = () => crypto.randomBytes(32).toString('hex');

const isoNow = () => new Date().toISOString();
const iso = (ms) => new Date(ms).toISOString();

/** A small seedable generator (mulberry32), so dice and codes repeat for a given seed. */
function createRandom(seed) {
  let a = (Number(seed) >>> 0) || 1;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (min, max) => min + Math.floor(next() * (max - min + 1)),
    shuffle(list) {
      const out = list.slice();
      for (let i = out.length - 1; i > 0; i--) {
        const j = Math.floor(next() * (i + 1));
        [out[i], out[j]] = [out[j], out[i]];
      }
      return out;
    },
  };
}

/** Persian (U+06F0..) and Arabic-Indic (U+0660..) digits become ASCII digits. */
function foldDigits(text) {
  return String(text).replace(/[\u06F0-\u06F9\u0660-\u0669]/g, (ch) => {
    const c = ch.charCodeAt(0);
    return String(c >= 0x06f0 ? c - 0x06f0 : c - 0x0660);
  });
}

const normEmail = (email) => String(email).trim().toLowerCase();
const normPhone = (phone) => foldDigits(String(phone)).trim();

/** An address as typed: e-mail when it holds "@", else a phone number. */
const normAddress = (to) => (String(to).includes('@') ? normEmail(to) : normPhone(to));

const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isInt = (v) => Number.isInteger(v);
const isNonEmptyString = (v) => typeof v === 'string' && v.length > 0;

/** Characters allowed in a user name: white space, ASCII letters and digits, the Arabic block, ( ) . ! @ # $ % ^ & * + = - , */
const USERNAME_DISALLOWED = /[^\sa-zA-Z0-9\u0600-\u06FF().!@#$%^&*+=\-,]/u;

const charLength = (text) => [...text].length;

function validUsername(name, min, max) {
  if (typeof name !== 'string') return false;
  const n = charLength(name);
  return n >= min && n <= max && !USERNAME_DISALLOWED.test(name);
}

const SECRET_KEYS = new Set(['token', 'refreshToken', 'otp', 'fixedOtp']);

/** A copy of a body with secret values replaced, for the request log. */
function maskSecrets(value) {
  if (Array.isArray(value)) return value.map(maskSecrets);
  if (isPlainObject(value)) {
    const out = {};
    for (const [k, v] of Object.entries(value)) {
      out[k] = SECRET_KEYS.has(k) && v !== null && v !== undefined ? '***' : maskSecrets(v);
    }
    return out;
  }
  return value;
}

module.exports = {
  ApiError,
  fail,
  newId,
  newToken,
  isoNow,
  iso,
  createRandom,
  foldDigits,
  normEmail,
  normPhone,
  normAddress,
  isPlainObject,
  isInt,
  isNonEmptyString,
  validUsername,
  charLength,
  maskSecrets,
};
