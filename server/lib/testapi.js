'use strict';

// The test API under /__test/: open, in the envelope, only when enabled.

const { performance } = require('perf_hooks');
const { handler, afterAnswer } = require('./http');
const rec = require('./records');
const { badKey, mergeConfig } = require('./config');
const { GAME_WORDS } = require('./store');
const { grant } = require('./shop');
const { fail, iso, isInt, newId, normAddress } = require('./util');

function testRoutes({ router, store, rt, kit }) {
  const userOrFail = (id) => {
    const u = store.user(id);
    if (!u) fail(404, 'userNotFound');
    return u;
  };

  router.post(
    '/reset',
    handler((req, res) => {
      store.reset();
      rt.applyPing();
      rt.dropAll();
      res.locals.userId = null;
      return true;
    })
  );

  router.post(
    '/config',
    handler((req) => {
      const bad = badKey(req.body);
      if (bad) fail(400, 'invalidConfig');
      mergeConfig(store.config, req.body);
      rt.applyPing();
      return store.config;
    })
  );

  router.get(
    '/otp',
    handler((req) => {
      const to = typeof req.query.to === 'string' ? normAddress(req.query.to) : null;
      const codes = [...store.otps.values()]
        .filter((c) => c.address === to)
        .sort((a, b) => b.issuedAt - a.issuedAt);
      if (!codes.length) fail(404, 'noCode');
      return { code: codes[0].code, purpose: codes[0].purpose, expiresAt: iso(codes[0].expiresAt) };
    })
  );

  const numberOr = (v, key) => {
    if (v !== undefined && (typeof v !== 'number' || !Number.isFinite(v))) fail(400, `invalid_${key}`);
    return v;
  };

  router.post(
    '/users',
    handler((req) => {
      const { username, gender = 'M', email = null, phoneNumber = null } = req.body;
      if (typeof username !== 'string' || !username.trim()) fail(400, 'invalidUsername');
      if (gender !== 'M' && gender !== 'F') fail(400, 'invalidGender');
      if (store.nameTaken(username.trim())) fail(409, 'usernameAlreadyExists');
      if (email !== null && (typeof email !== 'string' || store.userByEmail(email))) fail(409, 'emailAlreadyExists');
      if (phoneNumber !== null && (typeof phoneNumber !== 'string' || store.userByPhone(phoneNumber))) {
        fail(409, 'phoneNumberAlreadyExists');
      }
      const coins = numberOr(req.body.coins, 'coins');
      const xp = numberOr(req.body.xp, 'xp');
      const vipHours = numberOr(req.body.vipHours, 'vipHours');
      const user = store.createUser({ username: username.trim(), gender, email, phoneNumber, coins, xp: xp || 0 });
      if (vipHours) store.setVipHours(user, vipHours);
      const pair = store.openSession(user.id);
      return { user: rec.playerSchema(store, user, { full: true }), ...pair };
    })
  );

  router.patch(
    '/users/:id',
    handler((req) => {
      const u = userOrFail(req.params.id);
      const b = req.body;
      if (b.coins !== undefined) u.coins = numberOr(b.coins, 'coins');
      if (b.xp !== undefined) u.xp = numberOr(b.xp, 'xp');
      if (b.vipHours !== undefined) store.setVipHours(u, numberOr(b.vipHours, 'vipHours'));
      if (b.previousUsername !== undefined) u.profile.previousUsername = b.previousUsername;
      if (b.lastCoinAt !== undefined) {
        if (b.lastCoinAt !== null && Number.isNaN(Date.parse(b.lastCoinAt))) fail(400, 'invalid_lastCoinAt');
        u.lastCoinAt = b.lastCoinAt === null ? null : new Date(b.lastCoinAt).toISOString();
      }
      return rec.playerSchema(store, u, { full: true });
    })
  );

  router.delete(
    '/users/:id',
    handler((req) => {
      const u = userOrFail(req.params.id);
      store.deleteUser(u);
      rt.dropUser(u.id);
      return true;
    })
  );

  router.post(
    '/sessions/expire',
    handler((req) => {
      const u = userOrFail(req.body.userId);
      store.expireTokens(u.id, { access: req.body.access !== false, refresh: req.body.refresh === true });
      return true;
    })
  );

  router.post(
    '/friends',
    handler((req) => {
      const a = userOrFail(req.body.a);
      const b = userOrFail(req.body.b);
      if (a.id === b.id) fail(400, 'sameUser');
      const existing = [...store.friendships.values()].find(
        (f) => (f.requester === a.id && f.requestee === b.id) || (f.requester === b.id && f.requestee === a.id)
      );
      if (existing) existing.status = 'ACCEPTED';
      else {
        const id = newId();
        store.friendships.set(id, { id, requester: a.id, requestee: b.id, status: 'ACCEPTED', createdAt: iso(Date.now()) });
      }
      return true;
    })
  );

  router.post(
    '/dice',
    handler((req) => {
      const { matchId, values } = req.body;
      if (!Array.isArray(values) || !values.every((v) => isInt(v) && v >= 1 && v <= 6)) fail(400, 'invalidDice');
      if (matchId !== undefined && matchId !== null) {
        if (!store.matches.has(matchId)) fail(404, 'matchNotFound');
        const list = store.dice.byMatch.get(matchId) || [];
        store.dice.byMatch.set(matchId, list.concat(values));
      } else {
        store.dice.any.push(...values);
      }
      return true;
    })
  );

  router.post(
    '/start-match',
    handler((req, res) => {
      const { w, userIds } = req.body;
      const game = GAME_WORDS[w] || (Object.values(GAME_WORDS).includes(w) ? w : null);
      if (!game) fail(400, 'invalidGame');
      if (!Array.isArray(userIds) || userIds.length === 0 || new Set(userIds).size !== userIds.length) {
        fail(400, 'invalidUsers');
      }
      userIds.forEach(userOrFail);
      for (const id of userIds) kit.leaveWaiting(id);
      const m = kit.newMatch({ game, users: userIds, n: userIds.length });
      kit.startMatch(m, res);
      return rec.matchInfo(store, m);
    })
  );

  router.post(
    '/inject',
    handler((req) => {
      const b = req.body;
      if (typeof b.path !== 'string' || !b.path.startsWith('/')) fail(400, 'invalidInjection');
      const count = b.count === undefined ? 1 : b.count;
      if (!isInt(count) || count < 1) fail(400, 'invalidInjection');
      if (b.status !== undefined && (!isInt(b.status) || b.status < 100 || b.status > 599)) fail(400, 'invalidInjection');
      if (b.delayMs !== undefined && (!isInt(b.delayMs) || b.delayMs < 0)) fail(400, 'invalidInjection');
      if (b.status === undefined && !b.delayMs) fail(400, 'invalidInjection');
      store.injections.push({
        method: typeof b.method === 'string' ? b.method : null,
        path: b.path.split('?')[0],
        count,
        status: b.status,
        code: typeof b.code === 'string' ? b.code : null,
        html: b.html === true,
        delayMs: b.delayMs || 0,
      });
      return true;
    })
  );

  router.post(
    '/emit',
    handler((req) => {
      const { userId, matchId, event, payload } = req.body;
      if (typeof event !== 'string' || !event) fail(400, 'invalidEvent');
      if (matchId) {
        const m = store.matches.get(matchId);
        if (!m) fail(404, 'matchNotFound');
        rt.toUsers(kit.stillIn(m), event, payload);
      } else if (userId) {
        rt.toUsers([userId], event, payload);
      } else {
        fail(400, 'invalidTarget');
      }
      return true;
    })
  );

  // Many events to one user (`userId`) or to several at once (`userIds`, one broadcast: the same packet goes
  // to their sockets in the order given), for measuring clients: each payload is the given one plus `seq`
  // (0, 1, ...), `sentAt`, the Unix epoch time in fractional milliseconds, and `sentMono`, the monotonic
  // clock of the machine (CLOCK_MONOTONIC) in fractional milliseconds, both taken just before that event
  // went out. They go out after the answer, all at once, or `intervalMs` apart.
  router.post(
    '/emit-burst',
    handler((req, res) => {
      const { userId, userIds, event, payload = {} } = req.body;
      const count = req.body.count;
      const intervalMs = req.body.intervalMs === undefined ? 0 : req.body.intervalMs;
      const targets = userIds === undefined ? [userId] : userIds;
      const isId = (id) => typeof id === 'string' && id.length > 0;
      if (!Array.isArray(targets) || targets.length === 0 || !targets.every(isId)) fail(400, 'invalidTarget');
      if (typeof event !== 'string' || !event) fail(400, 'invalidEvent');
      if (!isInt(count) || count < 1 || count > 100000) fail(400, 'invalidCount');
      if (!isInt(intervalMs) || intervalMs < 0 || intervalMs > 10000) fail(400, 'invalidInterval');
      if (payload === null || typeof payload !== 'object' || Array.isArray(payload)) fail(400, 'invalidPayload');
      const send = (seq) => {
        const sentMono = Number(process.hrtime.bigint()) / 1e6;
        rt.toUsers(targets, event, { ...payload, seq, sentAt: performance.timeOrigin + performance.now(), sentMono });
      };
      afterAnswer(res, () => {
        if (intervalMs === 0) {
          for (let i = 0; i < count; i++) send(i);
          return;
        }
        let next = 0;
        const tick = () => {
          send(next++);
          if (next < count) setTimeout(tick, intervalMs);
        };
        tick();
      });
      return true;
    })
  );

  router.post(
    '/grant',
    handler((req) => {
      const u = userOrFail(req.body.userId);
      if (!grant(store, u, req.body.sku)) fail(404, 'skuNotFound');
      return rec.playerSchema(store, u, { full: true });
    })
  );

  router.get(
    '/log',
    handler((req) => {
      const since = Number(req.query.since) || 0;
      return {
        seq: store.log.seq,
        requests: store.log.requests.filter((e) => e.seq > since),
        events: store.log.events.filter((e) => e.seq > since),
      };
    })
  );

  // Reads the state of one match, for tests that check turns and players.
  router.get(
    '/matches/:id',
    handler((req) => {
      const m = store.matches.get(req.params.id);
      if (!m) fail(404, 'matchNotFound');
      return { ...rec.matchInfo(store, m), isBot: m.isBot, left: [...m.left], turnUserId: m.turn };
    })
  );

}

module.exports = { testRoutes };
