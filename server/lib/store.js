'use strict';

const fs = require('fs');
const path = require('path');
const { baseConfig } = require('./config');
const { newId, newToken, isoNow, createRandom, normEmail, normPhone } = require('./util');

/** Path word of each online game and its server name. */
const GAME_WORDS = Object.freeze({
  ludo: 'MENCH',
  'snake-ladder': 'SNEKE_LADDER',
  morabaraba: 'MORABARABA',
  'dot-and-box': 'DOT_LINE',
  'esm-famil': 'FAMILY_NAME',
});
const WORD_OF_GAME = Object.freeze(Object.fromEntries(Object.entries(GAME_WORDS).map(([w, n]) => [n, w])));

const LOG_LIMIT = 20000;

function readJson(dir, name) {
  return JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8'));
}

function loadSeed(dataDir) {
  const assets = readJson(dataDir, 'assets.json');
  const games = readJson(dataDir, 'games.json');
  const settings = readJson(dataDir, 'settings.json');
  const shop = readJson(dataDir, 'shop.json');
  const esmfamil = readJson(dataDir, 'esmfamil.json');
  return {
    assets,
    assetById: new Map(assets.map((a) => [a.id, a])),
    games,
    settings,
    shop,
    esmfamil,
  };
}

/**
 * All state of the server, in memory. `reset()` puts it back to the seed data and the start configuration.
 */
class Store {
  constructor({ dataDir, seed, envConfig }) {
    this.dataDir = dataDir;
    this.randomSeed = seed;
    this.envConfig = envConfig;
    this.reset();
  }

  reset() {
    this.seed = loadSeed(this.dataDir);
    this.config = baseConfig(this.envConfig);
    this.random = createRandom(this.randomSeed);
    this.users = new Map();
    this.sessions = new Map();
    this.accessTokens = new Map();
    this.refreshTokens = new Map();
    this.otps = new Map();
    this.friendships = new Map();
    this.chats = new Map();
    this.messages = new Map();
    this.groups = new Map();
    this.matches = new Map();
    this.queues = new Map(); // "GAME|n" -> [userId] in arrival order
    this.userQueue = new Map(); // userId -> "GAME|n"
    this.lastN = new Map(); // "userId|GAME" -> the players count of the user's last matchmaking request
    this.dice = { any: [], byMatch: new Map() };
    this.snlCounter = 0;
    this.esmWords = null;
    this.injections = [];
    this.log = { seq: 0, requests: [], events: [] };
  }

  // ----- log -----

  logRequest(entry) {
    this.pushLog(this.log.requests, entry);
  }

  logEvent(entry) {
    this.pushLog(this.log.events, entry);
  }

  pushLog(list, entry) {
    list.push({ seq: ++this.log.seq, ...entry });
    if (list.length > LOG_LIMIT) list.splice(0, list.length - LOG_LIMIT);
  }

  // ----- settings, assets, games -----

  settings() {
    return { ...this.seed.settings, ...this.config.settings };
  }

  asset(id) {
    return typeof id === 'string' ? this.seed.assetById.get(id) || null : null;
  }

  assetOfType(id, typeName) {
    const a = this.asset(id);
    return a && a.type.name === typeName ? a : null;
  }

  firstAsset(typeName) {
    return this.seed.assets.find((a) => a.type.name === typeName) || null;
  }

  gameByName(name) {
    return this.seed.games.find((g) => g.name === name) || null;
  }

  gameById(id) {
    return this.seed.games.find((g) => g.id === id) || null;
  }

  onlineGames() {
    return this.seed.games.filter((g) => WORD_OF_GAME[g.name]);
  }

  // ----- accounts -----

  createUser({ username, gender = 'M', email = null, phoneNumber = null, coins, xp = 0, avatarId, avatarCoverId }) {
    const now = isoNow();
    const user = {
      id: newId(),
      username,
      gender,
      email: email === null || email === undefined ? null : normEmail(email),
      phoneNumber: phoneNumber === null || phoneNumber === undefined ? null : normPhone(phoneNumber),
      coins: coins === undefined ? this.config.startCoins : coins,
      xp,
      createdAt: now,
      profile: {
        id: newId(),
        avatarId: avatarId || this.firstAsset('avatar').id,
        avatarCoverId: avatarCoverId || this.firstAsset('avatarCover').id,
        bio: null,
        previousUsername: null,
      },
      vip: null,
      lastCoinAt: null,
      stats: new Map(), // game id -> {wins, loses, xp}
      ownedAssets: [],
      deleted: false,
    };
    this.users.set(user.id, user);
    return user;
  }

  /** A live account, or null (also for a deleted one). */
  user(id) {
    const u = typeof id === 'string' ? this.users.get(id) : null;
    return u && !u.deleted ? u : null;
  }

  /** An account for display, deleted ones included (old messages keep their sender). */
  anyUser(id) {
    return this.users.get(id) || null;
  }

  liveUsers() {
    return [...this.users.values()].filter((u) => !u.deleted);
  }

  userByName(name) {
    return this.liveUsers().find((u) => u.username === name) || null;
  }

  nameTaken(name, exceptId = null) {
    const key = name.toLowerCase();
    return this.liveUsers().some((u) => u.id !== exceptId && u.username.toLowerCase() === key);
  }

  userByEmail(email) {
    const key = normEmail(email);
    return this.liveUsers().find((u) => u.email === key) || null;
  }

  userByPhone(phone) {
    const key = normPhone(phone);
    return this.liveUsers().find((u) => u.phoneNumber === key) || null;
  }

  isVip(user) {
    return Boolean(user.vip && user.vip.end > Date.now());
  }

  /** VIP for `hours` from now; 0 ends it. */
  setVipHours(user, hours) {
    if (!(hours > 0)) {
      user.vip = null;
      return;
    }
    const now = Date.now();
    user.vip = { id: newId(), start: now, end: now + hours * 3600000, hours };
  }

  /** A granted subscription: runs on from the end of an active one. */
  extendVip(user, hours) {
    if (!this.isVip(user)) return this.setVipHours(user, hours);
    user.vip.end += hours * 3600000;
    user.vip.hours += hours;
  }

  stats(user, gameId) {
    let s = user.stats.get(gameId);
    if (!s) {
      s = { wins: 0, loses: 0, xp: 0 };
      user.stats.set(gameId, s);
    }
    return s;
  }

  deleteUser(user) {
    user.deleted = true;
    this.leaveQueue(user.id);
  }

  // ----- sessions and tokens -----

  openSession(userId) {
    const session = { id: newId(), userId, access: [], refresh: [] };
    this.sessions.set(session.id, session);
    return this.issuePair(session);
  }

  issuePair(session) {
    const now = Date.now();
    const token = newToken();
    const refreshToken = newToken();
    const tokenExpires = now + this.config.accessTtlSeconds * 1000;
    this.accessTokens.set(token, { sessionId: session.id, userId: session.userId, expiresAt: tokenExpires, revoked: false });
    this.refreshTokens.set(refreshToken, {
      sessionId: session.id,
      userId: session.userId,
      expiresAt: now + this.config.refreshTtlSeconds * 1000,
      revoked: false,
    });
    session.access.push(token);
    session.refresh.push(refreshToken);
    return { token, refreshToken, tokenExpires };
  }

  /** The account of a live access token, or null. */
  userByAccess(token) {
    const rec = typeof token === 'string' ? this.accessTokens.get(token) : null;
    if (!rec || rec.revoked || rec.expiresAt <= Date.now()) return null;
    return this.user(rec.userId);
  }

  /** Rotates the pair of a refresh token; returns {pair} or {error}. */
  refresh(refreshToken) {
    const rec = typeof refreshToken === 'string' ? this.refreshTokens.get(refreshToken) : null;
    if (!rec || rec.revoked || rec.expiresAt <= Date.now()) return { error: 'ERR_REFRESH_TOKEN_NOT_FOUND' };
    if (!this.user(rec.userId)) return { error: 'ERR_USER_NOT_FOUND' };
    const session = this.sessions.get(rec.sessionId);
    if (!session) return { error: 'ERR_REFRESH_TOKEN_NOT_FOUND' };
    rec.revoked = true;
    return { pair: this.issuePair(session) };
  }

  /** Ends the session that a token (access or refresh, live or not) belongs to. */
  endSessionOf(token) {
    const rec = this.accessTokens.get(token) || this.refreshTokens.get(token);
    const session = rec && this.sessions.get(rec.sessionId);
    if (!session) return;
    for (const t of session.access) this.accessTokens.get(t).revoked = true;
    for (const t of session.refresh) this.refreshTokens.get(t).revoked = true;
    this.sessions.delete(session.id);
  }

  expireTokens(userId, { access, refresh }) {
    const past = Date.now() - 1;
    if (access) for (const rec of this.accessTokens.values()) if (rec.userId === userId) rec.expiresAt = Math.min(rec.expiresAt, past);
    if (refresh) for (const rec of this.refreshTokens.values()) if (rec.userId === userId) rec.expiresAt = Math.min(rec.expiresAt, past);
  }

  // ----- one-time codes -----

  newCode() {
    if (this.config.fixedOtp !== null) return String(this.config.fixedOtp);
    return String(this.random.int(0, 999999)).padStart(6, '0');
  }

  /** Makes the code of (purpose, address), replacing an earlier one. */
  issueCode(purpose, address, userId = null) {
    const rec = {
      purpose,
      address,
      userId,
      code: this.newCode(),
      expiresAt: Date.now() + this.config.otpTtlSeconds * 1000,
      wrongTries: 0,
      issuedAt: Date.now(),
    };
    this.otps.set(`${purpose}|${address}`, rec);
    return rec;
  }

  // ----- matchmaking queues -----

  leaveQueue(userId) {
    const key = this.userQueue.get(userId);
    if (!key) return false;
    const q = this.queues.get(key) || [];
    const i = q.indexOf(userId);
    if (i >= 0) q.splice(i, 1);
    this.userQueue.delete(userId);
    return true;
  }

  // ----- dice -----

  drawDie(matchId) {
    const forced = this.dice.byMatch.get(matchId);
    if (forced && forced.length) return forced.shift();
    if (this.dice.any.length) return this.dice.any.shift();
    return this.random.int(1, 6);
  }
}

module.exports = { Store, GAME_WORDS, WORD_OF_GAME };
