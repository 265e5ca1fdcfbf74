'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { startServer } = require('../test-support/harness');

let s;
before(async () => {
  s = await startServer();
});
after(async () => {
  await s.stop();
});
beforeEach(async () => {
  await s.test('POST', '/reset');
});

const AVATAR = 'a10000000000000000000001';
const COVER = 'a20000000000000000000001';

test('every failure answers the JSON envelope with the error code and null data', async () => {
  const cases = [
    { name: 'unknown route', method: 'GET', path: '/api/v1/no/such/call', status: 404, code: 'routeNotFound' },
    { name: 'unknown root path', method: 'POST', path: '/elsewhere', status: 404, code: 'routeNotFound' },
    { name: 'bad JSON', method: 'POST', path: '/api/v1/auth/register-guest', raw: '{"username":', status: 400, code: 'invalidJson' },
    { name: 'oversize body', method: 'POST', path: '/api/v1/auth/register-guest', raw: `{"x":"${'a'.repeat(1100000)}"}`, status: 413, code: 'payloadTooLarge' },
    { name: 'no bearer', method: 'GET', path: '/api/v1/auth/me', status: 401, code: 'ERR_UNAUTHORIZED' },
    { name: 'unknown bearer', method: 'GET', path: '/api/v1/games/user', token: 'f'.repeat(64), status: 401, code: 'ERR_UNAUTHORIZED' },
    { name: 'input check', method: 'POST', path: '/api/v1/auth/register-guest', body: { username: 'ab', gender: 'M', avatarId: AVATAR, avatarCoverId: COVER }, status: 400, code: 'invalidUsername' },
    { name: 'empty asset id', method: 'POST', path: '/api/v1/auth/register-guest', body: { username: 'abcd', gender: 'M', avatarId: '', avatarCoverId: COVER }, status: 400, code: 'invalidAsset' },
  ];
  for (const c of cases) {
    const r = await s.call(c.method, c.path, { raw: c.raw, body: c.body, token: c.token });
    assert.equal(r.status, c.status, c.name);
    assert.match(r.headers.get('content-type') || '', /application\/json/, c.name);
    assert.deepEqual(r.body, { message: c.code, data: null }, c.name);
  }
});

test('HEAD on the base address answers the configured status with no body, whatever the authorisation', async () => {
  let r = await s.call('HEAD', '/', { token: 'stale' });
  assert.equal(r.status, 200);
  assert.equal(r.text, '');
  await s.test('POST', '/config', { headStatus: 405 });
  r = await s.call('HEAD', '/');
  assert.equal(r.status, 405);
});

test('the open calls ignore a stale bearer; guest registration answers 201 with a token pair', async () => {
  const stale = { token: 'e'.repeat(64) };
  const settings = await s.api('GET', '/settings/user', stale);
  assert.equal(settings.status, 200);
  assert.equal(settings.body.message, 'OK');
  assert.equal(settings.body.data.updateUsernameCost, 50);
  const assets = await s.api('GET', '/assets/user', stale);
  assert.equal(assets.body.data[0].clientKey, 'avatar_01');
  assert.ok(assets.body.data.some((a) => a.clientKey === 'cover_01' && a.type.name === 'avatarCover'));

  const before = Date.now();
  const reg = await s.api('POST', '/auth/register-guest', {
    ...stale,
    body: { username: '  Nima  ', gender: 'M', avatarId: AVATAR, avatarCoverId: COVER },
  });
  assert.equal(reg.status, 201);
  const pair = reg.body.data;
  assert.match(pair.token, /^[0-9a-f]{64}$/);
  assert.match(pair.refreshToken, /^[0-9a-f]{64}$/);
  assert.ok(pair.tokenExpires >= before + 3600 * 1000 - 1000 && pair.tokenExpires <= Date.now() + 3600 * 1000);

  const me = await s.api('GET', '/auth/me', { token: pair.token });
  assert.equal(me.body.data.username, 'Nima');
  assert.equal(me.body.data.coins, 1000);
  assert.equal(me.body.data.email, null);
  assert.equal(me.body.data.userProfile.previousUsername, null);
  assert.match(me.body.data.id, /^[0-9a-f]{24}$/);

  const again = await s.api('POST', '/auth/register-guest', {
    body: { username: 'nima', gender: 'F', avatarId: AVATAR, avatarCoverId: COVER },
  });
  assert.deepEqual(again.body, { message: 'usernameAlreadyExists', data: null });
  assert.equal(again.status, 409);
});

test('refresh rotates the pair: the old refresh token dies at once, the old access token lives on', async () => {
  const a = await s.newUser('rotor');
  const r1 = await s.api('POST', '/auth/refresh', { token: a.refreshToken });
  assert.equal(r1.status, 200);
  const p1 = r1.body.data;
  assert.notEqual(p1.token, a.token);
  assert.notEqual(p1.refreshToken, a.refreshToken);

  const reused = await s.api('POST', '/auth/refresh', { token: a.refreshToken });
  assert.equal(reused.status, 409);
  assert.equal(reused.body.message, 'ERR_REFRESH_TOKEN_NOT_FOUND');

  for (const token of [a.token, p1.token]) {
    const me = await s.api('GET', '/auth/me', { token });
    assert.equal(me.status, 200);
  }

  // An expired access token is refused; the refresh still works.
  await s.test('POST', '/sessions/expire', { userId: a.user.id });
  assert.equal((await s.api('GET', '/auth/me', { token: p1.token })).status, 401);
  const r2 = await s.api('POST', '/auth/refresh', { token: p1.refreshToken });
  assert.equal(r2.status, 200);

  // A deleted account: 404 ERR_USER_NOT_FOUND, which the client tells apart from 409.
  await s.test('DELETE', `/users/${a.user.id}`);
  const gone = await s.api('POST', '/auth/refresh', { token: r2.body.data.refreshToken });
  assert.equal(gone.status, 404);
  assert.equal(gone.body.message, 'ERR_USER_NOT_FOUND');
});

test('logout accepts any bearer value and ends the session; only a missing header is refused', async () => {
  const a = await s.newUser('leaver');
  const cases = [
    { name: 'no header', headers: {}, status: 401 },
    { name: 'garbage bearer', headers: { Authorization: 'Bearer nonsense' }, status: 200 },
    { name: 'live token', headers: { Authorization: `Bearer ${a.token}` }, status: 200 },
    { name: 'same token again', headers: { Authorization: `Bearer ${a.token}` }, status: 200 },
  ];
  for (const c of cases) {
    const r = await s.api('POST', '/auth/logout', { headers: c.headers });
    assert.equal(r.status, c.status, c.name);
    assert.deepEqual(r.body, c.status === 200 ? { message: 'OK', data: true } : { message: 'ERR_UNAUTHORIZED', data: null }, c.name);
  }
  assert.equal((await s.api('GET', '/auth/me', { token: a.token })).status, 401);
  assert.equal((await s.api('POST', '/auth/refresh', { token: a.refreshToken })).status, 409);
});

test('sign-in by one-time code, by e-mail and by phone number typed in Persian digits', async () => {
  await s.newUser('mailer', { email: 'Mailer@Example.com', phoneNumber: '09121234567' });
  const cases = [
    { kind: 'email', request: { email: ' mailer@example.COM ' }, to: 'mailer@example.com', unknown: { email: 'x@y.z' }, missing: 'emailNotExists' },
    { kind: 'phonenumber', request: { phoneNumber: '۰۹۱۲۱۲۳۴۵۶۷' }, to: '09121234567', unknown: { phoneNumber: '0999' }, missing: 'phoneNumberNotExists' },
  ];
  for (const c of cases) {
    const miss = await s.api('POST', `/auth/otp/${c.kind}/request`, { body: c.unknown });
    assert.equal(miss.status, 404, c.kind);
    assert.equal(miss.body.message, c.missing, c.kind);

    const req = await s.api('POST', `/auth/otp/${c.kind}/request`, { body: c.request });
    assert.deepEqual(req.body, { message: 'OK', data: true }, c.kind);
    const otp = await s.test('GET', `/otp?to=${encodeURIComponent(c.to)}`);
    assert.equal(otp.status, 200, c.kind);
    assert.match(otp.body.data.code, /^[0-9]{6}$/, c.kind);
    assert.equal(otp.body.data.purpose, 'login', c.kind);

    const wrong = otp.body.data.code === '000000' ? '111111' : '000000';
    const bad = await s.api('POST', `/auth/otp/${c.kind}/verify`, { body: { ...c.request, otp: wrong } });
    assert.equal(bad.status, 400, c.kind);
    assert.equal(bad.body.message, 'otpInvalidOrExpired', c.kind);

    const ok = await s.api('POST', `/auth/otp/${c.kind}/verify`, { body: { ...c.request, otp: otp.body.data.code } });
    assert.equal(ok.status, 200, c.kind);
    assert.match(ok.body.data.token, /^[0-9a-f]{64}$/, c.kind);

    // One use only.
    const replay = await s.api('POST', `/auth/otp/${c.kind}/verify`, { body: { ...c.request, otp: otp.body.data.code } });
    assert.equal(replay.body.message, 'otpInvalidOrExpired', c.kind);
  }
});

test('five wrong codes void the code; a new request replaces it', async () => {
  await s.newUser('guesser', { email: 'g@example.com' });
  await s.api('POST', '/auth/otp/email/request', { body: { email: 'g@example.com' } });
  const first = (await s.test('GET', '/otp?to=g@example.com')).body.data.code;
  const wrong = first === '999999' ? '888888' : '999999';
  for (let i = 0; i < 5; i++) {
    await s.api('POST', '/auth/otp/email/verify', { body: { email: 'g@example.com', otp: wrong } });
  }
  const voided = await s.api('POST', '/auth/otp/email/verify', { body: { email: 'g@example.com', otp: first } });
  assert.equal(voided.body.message, 'otpInvalidOrExpired');
  assert.equal((await s.test('GET', '/otp?to=g@example.com')).status, 404);

  await s.test('POST', '/config', { fixedOtp: '424242' });
  await s.api('POST', '/auth/otp/email/request', { body: { email: 'g@example.com' } });
  const ok = await s.api('POST', '/auth/otp/email/verify', { body: { email: 'g@example.com', otp: '۴۲۴۲۴۲' } });
  assert.equal(ok.status, 200);
});

test('attaching an e-mail address by code, refused when another account holds it', async () => {
  const a = await s.newUser('attacher');
  await s.newUser('holder', { email: 'taken@example.com' });
  const taken = await s.api('POST', '/users/otp/update-email/request', { token: a.token, body: { email: 'TAKEN@example.com' } });
  assert.equal(taken.status, 409);
  assert.equal(taken.body.message, 'emailAlreadyExists');

  await s.api('POST', '/users/otp/update-email/request', { token: a.token, body: { email: 'mine@example.com' } });
  const otp = (await s.test('GET', '/otp?to=mine@example.com')).body.data;
  assert.equal(otp.purpose, 'attach');
  const ok = await s.api('POST', '/users/otp/update-email/verify', { token: a.token, body: { email: 'mine@example.com', otp: otp.code } });
  assert.deepEqual(ok.body, { message: 'OK', data: true });
  const me = await s.api('GET', '/auth/me', { token: a.token });
  assert.equal(me.body.data.email, 'mine@example.com');
});

test('injected faults: a 429 with Retry-After, an HTML 502 page, then normal answers again', async () => {
  await s.test('POST', '/inject', { path: '/settings/user', count: 1, status: 429 });
  await s.test('POST', '/inject', { method: 'POST', path: '/api/v1/auth/register-guest', count: 1, status: 502, html: true });

  const limited = await s.api('GET', '/settings/user');
  assert.equal(limited.status, 429);
  assert.equal(limited.headers.get('retry-after'), '1');
  assert.deepEqual(limited.body, { message: 'tooManyRequests', data: null });
  assert.equal((await s.api('GET', '/settings/user')).status, 200);

  const page = await s.api('POST', '/auth/register-guest', { body: {} });
  assert.equal(page.status, 502);
  assert.match(page.headers.get('content-type'), /text\/html/);
  assert.equal(page.body, undefined);
  assert.equal((await s.api('POST', '/auth/register-guest', { body: {} })).body.message, 'invalidUsername');
});

test('the request log masks codes and tokens, and the server output never shows them', async () => {
  const a = await s.newUser('logged', { email: 'log@example.com' });
  await s.api('POST', '/auth/otp/email/request', { body: { email: 'log@example.com' } });
  const code = (await s.test('GET', '/otp?to=log@example.com')).body.data.code;
  await s.api('POST', '/auth/otp/email/verify', { body: { email: 'log@example.com', otp: code } });
  await s.api('POST', '/auth/refresh', { token: a.refreshToken });

  const log = (await s.test('GET', '/log?since=0')).body.data;
  const verify = log.requests.find((r) => r.path === '/api/v1/auth/otp/email/verify');
  assert.equal(verify.body.otp, '***');
  assert.equal(verify.status, 200);
  const logText = JSON.stringify(log);
  assert.ok(!logText.includes(a.token) && !logText.includes(a.refreshToken));
  const out = s.output();
  for (const secret of [code, a.token, a.refreshToken]) assert.ok(!out.includes(secret), 'secret in output');
});

test('profile rules: bio needs VIP, user-name change is free once then costs coins', async () => {
  const a = await s.newUser('changer', { coins: 60 });
  const bio = await s.api('PATCH', '/users/profile', { token: a.token, body: { bio: 'hello' } });
  assert.equal(bio.status, 403);
  assert.equal(bio.body.message, 'vipRequired');

  const cases = [
    { name: 'too short without VIP', username: 'abc', status: 400, code: 'invalidUsername', coins: 60 },
    { name: 'disallowed character', username: 'bad_name', status: 400, code: 'invalidUsername', coins: 60 },
    { name: 'first change is free', username: 'newname1', status: 200, code: 'OK', coins: 60 },
    { name: 'second change costs 50', username: 'newname2', status: 200, code: 'OK', coins: 10 },
    { name: 'third change: not enough coins', username: 'newname3', status: 409, code: 'notEnoughCoins', coins: 10 },
  ];
  for (const c of cases) {
    const r = await s.api('PATCH', '/users/username', { token: a.token, body: { username: c.username } });
    assert.equal(r.status, c.status, c.name);
    assert.equal(r.body.message, c.code, c.name);
    const me = (await s.api('GET', '/auth/me', { token: a.token })).body.data;
    assert.equal(me.coins, c.coins, c.name);
  }
  const me = (await s.api('GET', '/auth/me', { token: a.token })).body.data;
  assert.equal(me.username, 'newname2');
  assert.equal(me.userProfile.previousUsername, 'newname1');
  const id = await s.api('GET', '/users/username/newname2/id', { token: a.token });
  assert.equal(id.body.data.id, a.user.id);
  assert.equal((await s.api('GET', '/users/username//id', { token: a.token })).body.message, 'userNotFound');
});

test('daily reward: 50 coins once per 24 hours', async () => {
  const a = await s.newUser('daily');
  const first = await s.api('GET', '/daily-rewards/coin', { token: a.token });
  assert.deepEqual(first.body.data, { coinReward: 50, lastCoinAt: null });
  assert.equal((await s.api('POST', '/daily-rewards/coin/collect', { token: a.token })).status, 200);
  const twice = await s.api('POST', '/daily-rewards/coin/collect', { token: a.token });
  assert.equal(twice.status, 409);
  assert.equal(twice.body.message, 'alreadyCollected');
  const me = (await s.api('GET', '/auth/me', { token: a.token })).body.data;
  assert.equal(me.coins, 1050);
});
