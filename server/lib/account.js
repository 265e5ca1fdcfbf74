'use strict';

// Settings, sign-in and tokens, accounts and profiles, assets, daily reward,
// games list and statistics.

const { handler } = require('./http');
const rec = require('./records');
const { fail, isoNow, normEmail, normPhone, foldDigits, validUsername, charLength, isNonEmptyString } = require('./util');

const DAY_MS = 24 * 3600 * 1000;
const MAX_WRONG_TRIES = 5;
const DAILY_COINS = 50;

function accountRoutes({ open, auth, store }) {
  // ----- settings and assets (open) -----

  open.get('/settings/user', handler(() => store.settings()));
  open.get('/assets/user', handler(() => store.seed.assets.map((a) => rec.asset(store, a.id))));

  // ----- one-time codes -----

  /** Checks a code; a wrong one counts a try and the fifth wrong try voids it. */
  function takeCode(purpose, address, otp, userId = null) {
    const key = `${purpose}|${address}`;
    const code = store.otps.get(key);
    if (!code || code.expiresAt <= Date.now() || (userId && code.userId !== userId)) fail(400, 'otpInvalidOrExpired');
    const given = typeof otp === 'string' || typeof otp === 'number' ? foldDigits(String(otp)).trim() : '';
    if (given !== code.code) {
      code.wrongTries += 1;
      if (code.wrongTries >= MAX_WRONG_TRIES) store.otps.delete(key);
      fail(400, 'otpInvalidOrExpired');
    }
    store.otps.delete(key);
  }

  const signIn = (res, user) => {
    res.locals.userId = user.id;
    return store.openSession(user.id);
  };

  open.post(
    '/auth/otp/email/request',
    handler((req) => {
      const { email } = req.body;
      const user = typeof email === 'string' ? store.userByEmail(email) : null;
      if (!user) fail(404, 'emailNotExists');
      store.issueCode('login', user.email, user.id);
      return true;
    })
  );

  open.post(
    '/auth/otp/email/verify',
    handler((req, res) => {
      const { email, otp } = req.body;
      const user = typeof email === 'string' ? store.userByEmail(email) : null;
      if (!user) fail(404, 'emailNotExists');
      takeCode('login', user.email, otp);
      return signIn(res, user);
    })
  );

  open.post(
    '/auth/otp/phonenumber/request',
    handler((req) => {
      const { phoneNumber } = req.body;
      const user = typeof phoneNumber === 'string' ? store.userByPhone(phoneNumber) : null;
      if (!user) fail(404, 'phoneNumberNotExists');
      store.issueCode('login', user.phoneNumber, user.id);
      return true;
    })
  );

  open.post(
    '/auth/otp/phonenumber/verify',
    handler((req, res) => {
      const { phoneNumber, otp } = req.body;
      const user = typeof phoneNumber === 'string' ? store.userByPhone(phoneNumber) : null;
      if (!user) fail(404, 'phoneNumberNotExists');
      takeCode('login', user.phoneNumber, otp);
      return signIn(res, user);
    })
  );

  open.post(
    '/auth/register-guest',
    handler((req, res) => {
      const { username, gender, avatarId, avatarCoverId } = req.body;
      const name = typeof username === 'string' ? username.trim() : null;
      if (!validUsername(name, 3, 15)) fail(400, 'invalidUsername');
      if (gender !== 'M' && gender !== 'F') fail(400, 'invalidGender');
      if (!store.assetOfType(avatarId, 'avatar') || !store.assetOfType(avatarCoverId, 'avatarCover')) {
        fail(400, 'invalidAsset');
      }
      if (store.nameTaken(name)) fail(409, 'usernameAlreadyExists');
      const user = store.createUser({ username: name, gender, avatarId, avatarCoverId });
      return signIn(res, user);
    }, 201)
  );

  // ----- tokens (their own gates) -----

  open.post(
    '/auth/refresh',
    handler((req, res) => {
      const header = req.get('authorization');
      const token = typeof header === 'string' && header.startsWith('Bearer ') ? header.slice(7) : null;
      const result = store.refresh(token);
      if (result.error === 'ERR_USER_NOT_FOUND') fail(404, result.error);
      if (result.error) fail(409, result.error);
      res.locals.userId = store.accessTokens.get(result.pair.token).userId;
      return result.pair;
    })
  );

  // Any bearer value logs out, so that a void pair can always be cleared.
  open.post(
    '/auth/logout',
    handler((req, res) => {
      const header = req.get('authorization');
      if (header === undefined) fail(401, 'ERR_UNAUTHORIZED');
      const token = header.startsWith('Bearer ') ? header.slice(7) : header;
      const owner = store.accessTokens.get(token) || store.refreshTokens.get(token);
      if (owner) res.locals.userId = owner.userId;
      store.endSessionOf(token);
      return true;
    })
  );

  // ----- own account and profiles -----

  auth.get('/auth/me', handler((req) => rec.playerSchema(store, req.user, { full: true })));

  auth.get(
    '/profile/:userId',
    handler((req) => {
      const u = store.user(req.params.userId);
      if (!u) fail(404, 'userNotFound');
      return rec.userProfile(store, u);
    })
  );

  // The name may be empty ("/users/username//id"), which is not found like any unknown name.
  auth.get(
    /^\/users\/username\/(.*)\/id$/,
    handler((req) => {
      const name = req.params[0];
      const u = name ? store.userByName(name) : null;
      if (!u) fail(404, 'userNotFound');
      return { id: u.id };
    })
  );

  auth.patch(
    '/users/profile',
    handler((req) => {
      const body = req.body;
      const u = req.user;
      const change = {};
      if (body.avatarId !== undefined) {
        if (!store.assetOfType(body.avatarId, 'avatar')) fail(400, 'invalidAsset');
        change.avatarId = body.avatarId;
      }
      if (body.avatarCoverId !== undefined) {
        if (!store.assetOfType(body.avatarCoverId, 'avatarCover')) fail(400, 'invalidAsset');
        change.avatarCoverId = body.avatarCoverId;
      }
      if (body.bio !== undefined) {
        const bio = typeof body.bio === 'string' ? body.bio.trim() : '';
        const n = charLength(bio);
        if (n < 1 || n > 150) fail(400, 'invalidBio');
        if (!store.isVip(u)) fail(403, 'vipRequired');
        change.bio = bio;
      }
      Object.assign(u.profile, change);
      return rec.playerSchema(store, u, { full: true });
    })
  );

  auth.patch(
    '/users/username',
    handler((req) => {
      const u = req.user;
      const name = typeof req.body.username === 'string' ? req.body.username.trim() : null;
      const vip = store.isVip(u);
      if (!validUsername(name, vip ? 3 : 6, vip ? 15 : 12)) fail(400, 'invalidUsername');
      if (name === u.username) return true;
      if (store.nameTaken(name, u.id)) fail(409, 'usernameAlreadyExists');
      const cost = u.profile.previousUsername ? store.settings().updateUsernameCost : 0;
      if (u.coins < cost) fail(409, 'notEnoughCoins');
      u.coins -= cost;
      u.profile.previousUsername = u.username;
      u.username = name;
      return true;
    })
  );

  // ----- attaching an e-mail address or a phone number -----

  auth.post(
    '/users/otp/update-email/request',
    handler((req) => {
      const { email } = req.body;
      if (!isNonEmptyString(email) || !email.trim()) fail(400, 'invalidEmail');
      const holder = store.userByEmail(email);
      if (holder && holder.id !== req.user.id) fail(409, 'emailAlreadyExists');
      store.issueCode('attach', normEmail(email), req.user.id);
      return true;
    })
  );

  auth.post(
    '/users/otp/update-email/verify',
    handler((req) => {
      const { email, otp } = req.body;
      if (!isNonEmptyString(email)) fail(400, 'otpInvalidOrExpired');
      takeCode('attach', normEmail(email), otp, req.user.id);
      const holder = store.userByEmail(email);
      if (holder && holder.id !== req.user.id) fail(409, 'emailAlreadyExists');
      req.user.email = normEmail(email);
      return true;
    })
  );

  auth.post(
    '/users/otp/update-phone/request',
    handler((req) => {
      const { phoneNumber } = req.body;
      if (!isNonEmptyString(phoneNumber) || !normPhone(phoneNumber)) fail(400, 'invalidPhoneNumber');
      const holder = store.userByPhone(phoneNumber);
      if (holder && holder.id !== req.user.id) fail(409, 'phoneNumberAlreadyExists');
      store.issueCode('attach', normPhone(phoneNumber), req.user.id);
      return true;
    })
  );

  auth.post(
    '/users/otp/update-phone/verify',
    handler((req) => {
      const { phoneNumber, otp } = req.body;
      if (!isNonEmptyString(phoneNumber)) fail(400, 'otpInvalidOrExpired');
      takeCode('attach', normPhone(phoneNumber), otp, req.user.id);
      const holder = store.userByPhone(phoneNumber);
      if (holder && holder.id !== req.user.id) fail(409, 'phoneNumberAlreadyExists');
      req.user.phoneNumber = normPhone(phoneNumber);
      return true;
    })
  );

  // ----- daily reward -----

  auth.get(
    '/daily-rewards/coin',
    handler((req) => ({ coinReward: DAILY_COINS, lastCoinAt: req.user.lastCoinAt }))
  );

  auth.post(
    '/daily-rewards/coin/collect',
    handler((req) => {
      const u = req.user;
      if (u.lastCoinAt && Date.now() - Date.parse(u.lastCoinAt) < DAY_MS) fail(409, 'alreadyCollected');
      u.coins += DAILY_COINS;
      u.lastCoinAt = isoNow();
      return true;
    })
  );

  // ----- games and statistics -----

  auth.get('/games/user', handler(() => store.seed.games.map((g) => rec.game(store, g.name))));

  const statsOf = (u) =>
    store.onlineGames().map((g) => {
      const s = store.stats(u, g.id);
      return { totalWins: s.wins, totalLoses: s.loses, xp: s.xp, game: rec.game(store, g.name) };
    });

  auth.get('/game-stats/user', handler((req) => statsOf(req.user)));

  auth.get(
    '/game-stats/user/:userId',
    handler((req) => {
      const u = store.user(req.params.userId);
      if (!u) fail(404, 'userNotFound');
      return statsOf(u);
    })
  );

  const gameOrFail = (id) => {
    const g = id ? store.gameById(id) : null;
    if (!g) fail(404, 'gameNotFound');
    return g;
  };

  /** Players by the game's xp, more first; older accounts first on a tie. */
  const ranking = (g) =>
    store
      .liveUsers()
      .map((u) => ({ u, xp: store.stats(u, g.id).xp }))
      .sort((a, b) => b.xp - a.xp || a.u.createdAt.localeCompare(b.u.createdAt));

  auth.get(
    ['/game-stats/leaderboard/', '/game-stats/leaderboard/:gameId'],
    handler((req) => {
      const g = gameOrFail(req.params.gameId);
      return ranking(g)
        .slice(0, 10)
        .map(({ u, xp }) => ({ user: { username: u.username, userProfile: rec.profileDetails(store, u) }, xp }));
    })
  );

  auth.get(
    ['/game-stats/rank/', '/game-stats/rank/:gameId'],
    handler((req) => {
      const g = gameOrFail(req.params.gameId);
      const xp = store.stats(req.user, g.id).xp;
      const above = store.liveUsers().filter((u) => store.stats(u, g.id).xp > xp).length;
      return { rank: above + 1, xp };
    })
  );
}

module.exports = { accountRoutes };
