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

const request = (from, to) =>
  s.api('POST', '/friends/requests', { token: from.token, body: { requesteeUserId: to.user.id } });
const accept = (who, from) =>
  s.api('POST', '/friends/requests/accept', { token: who.token, body: { requesterUserId: from.user.id } });
const friendsOf = async (who) => (await s.api('GET', '/friends', { token: who.token })).body.data;

test('a request refused for each reason answers its code', async () => {
  const a = await s.newUser('reqA');
  const b = await s.newUser('reqB');
  const cases = [
    { name: 'unknown user', from: a, to: { user: { id: 'f'.repeat(24) } }, status: 404, code: 'userNotFound' },
    { name: 'oneself', from: a, to: a, status: 409, code: 'alreadyExists' },
  ];
  for (const c of cases) {
    const r = await request(c.from, c.to);
    assert.deepEqual([r.status, r.body.message], [c.status, c.code], c.name);
  }
  assert.equal((await request(a, b)).body.data, true);
  for (const [from, to] of [[a, b], [b, a]]) {
    const r = await request(from, to);
    assert.deepEqual([r.status, r.body.message], [409, 'alreadyInvited']);
  }
  assert.equal((await accept(b, a)).status, 200);
  const again = await request(b, a);
  assert.deepEqual([again.status, again.body.message], [409, 'alreadyExists']);
  // both list the friendship, each seeing the other as the other party
  assert.equal((await friendsOf(a))[0].requestee.username, 'reqB');
  assert.equal((await friendsOf(b))[0].requester.username, 'reqA');
});

test('the friend limit is the default one, or the VIP one, on either side', async () => {
  await s.test('POST', '/config', { settings: { defaultFriendLimit: 1, vipFriendLimit: 2 } });
  const a = await s.newUser('limA');
  const b = await s.newUser('limB');
  const c = await s.newUser('limC');
  const d = await s.newUser('limD');
  await request(a, b);
  await accept(b, a);
  // a is full: neither a nor anyone towards a may add
  let r = await request(a, c);
  assert.deepEqual([r.status, r.body.message], [409, 'friendLimitReached']);
  r = await request(c, a);
  assert.deepEqual([r.status, r.body.message], [409, 'friendLimitReached']);
  // as a VIP, a has room for one more
  await s.test('PATCH', `/users/${a.user.id}`, { vipHours: 24 });
  assert.equal((await request(a, c)).status, 200);
  // a pending request is accepted only while both have room
  await request(d, a);
  assert.equal((await accept(c, a)).status, 200);
  r = await accept(a, d);
  assert.deepEqual([r.status, r.body.message], [409, 'friendLimitReached']);
});

test('removing a friend drops the friendship for both; rejecting drops the request', async () => {
  const a = await s.newUser('remA');
  const b = await s.newUser('remB');
  const c = await s.newUser('remC');
  await request(a, b);
  await accept(b, a);
  await request(c, a);
  const rejected = await s.api('POST', '/friends/requests/reject', { token: a.token, body: { requesterUserId: c.user.id } });
  assert.equal(rejected.status, 200);
  assert.deepEqual((await s.api('GET', '/friends/requests', { token: c.token })).body.data, []);
  const removed = await s.api('DELETE', `/friends/${b.user.id}`, { token: a.token });
  assert.equal(removed.status, 200);
  assert.deepEqual(await friendsOf(a), []);
  assert.deepEqual(await friendsOf(b), []);
  const twice = await s.api('DELETE', `/friends/${b.user.id}`, { token: a.token });
  assert.deepEqual([twice.status, twice.body.message], [404, 'friendNotFound']);
  // suggestions: never oneself nor a friend, at most ten
  for (let i = 0; i < 12; i++) await s.newUser(`sugg${i}`);
  await request(a, b);
  await accept(b, a);
  const random = (await s.api('POST', '/friends/random', { token: a.token })).body.data;
  assert.equal(random.length, 10);
  assert.ok(random.every((u) => u.id !== a.user.id && u.id !== b.user.id));
});

test('a direct text costs a non-VIP sender the price, a VIP nothing, and is refused over the limit', async () => {
  const a = await s.newUser('dmA', { coins: 12 });
  const b = await s.newUser('dmB');
  const chatId = (await s.api('POST', '/chats/dm', { token: a.token, body: { userId: b.user.id } })).body.data.id;
  const send = (text) => s.api('POST', '/chats/messages/text', { token: a.token, body: { chatId, text } });
  const coins = async () => (await s.api('GET', '/auth/me', { token: a.token })).body.data.coins;
  assert.equal((await send('hi')).status, 200);
  assert.equal(await coins(), 7);
  const long = await send('x'.repeat(1001));
  assert.deepEqual([long.status, long.body.message], [400, 'messageTooLong']);
  assert.equal(await coins(), 7);
  await send('hi');
  const poor = await send('hi');
  assert.deepEqual([poor.status, poor.body.message], [409, 'notEnoughCoins']);
  await s.test('PATCH', `/users/${a.user.id}`, { vipHours: 24 });
  assert.equal((await send('free')).status, 200);
  assert.equal(await coins(), 2);
});
