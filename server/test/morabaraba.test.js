'use strict';

// Morabaraba's play calls: relays, the turn rule around mills and shots, position checks and the end.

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

async function player(name) {
  const u = await s.newUser(name);
  u.socket = await s.connect(u.token);
  return u;
}

async function match() {
  const a = await player('mora-a');
  const b = await player('mora-b');
  const m = (await s.test('POST', '/start-match', { w: 'morabaraba', userIds: [a.user.id, b.user.id] })).body.data;
  return { a, b, m, at: (p) => `/morabaraba/${m.id}${p}` };
}

const played = async (sock, uid) =>
  (await s.drain(sock, uid)).filter((e) => e.event !== 'match-started').map((e) => [e.event, e.payload]);

test('the match info lists both players with twelve cows and the first player on turn', async () => {
  const { a, b, at } = await match();
  const info = (await s.api('GET', at(''), { token: b.token })).body.data;
  assert.deepEqual(info, {
    players: [
      { userId: a.user.id, initialCows: 12, score: 0 },
      { userId: b.user.id, initialCows: 12, score: 0 },
    ],
    turnUserId: a.user.id,
  });
});

test('a mill keeps the turn until the shot; the shot passes it', async () => {
  const { a, b, at } = await match();
  const A = a.user.id;
  const B = b.user.id;
  const post = (u, p, body) => s.api('POST', at(p), { token: u.token, body });
  assert.equal((await post(a, '/cows', { position: 1, hasCompletedMill: false })).status, 200);
  assert.equal((await post(b, '/cows', { position: 9, hasCompletedMill: false })).status, 200);
  await post(a, '/cows/move', { fromPosition: 1, hasCompletedMill: true, toPosition: 2 });
  // the mover keeps the turn: the other may not play, the mover shoots
  assert.equal((await post(b, '/cows', { position: 10, hasCompletedMill: false })).body.message, 'notYourTurn');
  assert.equal((await post(a, '/cows/drop', { position: 9 })).status, 200);
  assert.equal((await post(a, '/cows', { position: 3, hasCompletedMill: false })).body.message, 'notYourTurn');

  const expected = [
    ['morabaraba:add-cows', { userId: A, position: 1 }],
    ['change-turn-user', { userId: B }],
    ['morabaraba:add-cows', { userId: B, position: 9 }],
    ['change-turn-user', { userId: A }],
    ['morabaraba:move-cow', { userId: A, fromPosition: 1, toPosition: 2 }],
    ['morabaraba:drop-cow', { userId: A, opponentId: B, position: 9 }],
    ['change-turn-user', { userId: B }],
  ];
  // every move goes to both players; each client ignores its own copy
  assert.deepEqual(await played(b.socket, B), expected);
  assert.deepEqual(await played(a.socket, A), expected);
});

test('positions outside 1 to 24 are refused and relay nothing', async () => {
  const { a, b, at } = await match();
  const bad = [
    ['/cows', { position: 0, hasCompletedMill: false }],
    ['/cows', { position: 25, hasCompletedMill: false }],
    ['/cows', { position: '3', hasCompletedMill: false }],
    ['/cows/move', { fromPosition: 1, hasCompletedMill: false, toPosition: 25 }],
    ['/cows/move', { fromPosition: -1, hasCompletedMill: false, toPosition: 2 }],
    ['/cows/drop', { position: 2.5 }],
  ];
  for (const [p, body] of bad) {
    const r = await s.api('POST', at(p), { token: a.token, body });
    assert.equal(r.status, 400, JSON.stringify(body));
    assert.equal(r.body.message, 'invalidPosition', JSON.stringify(body));
  }
  assert.deepEqual(await played(b.socket, b.user.id), []);
});

test('a bot match has no server turns and takes the bot\'s row at the end', async () => {
  const a = await player('mora-solo');
  await s.api('POST', '/morabaraba/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  await s.api('DELETE', '/morabaraba/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  const started = s.nextEvent(a.socket, 'match-started');
  await s.api('POST', '/morabaraba/match-make/with-bot', { token: a.token });
  const m = await started;
  const info = (await s.api('GET', `/morabaraba/${m.id}`, { token: a.token })).body.data;
  assert.deepEqual(info.players.map((p) => p.userId), [a.user.id]);
  assert.equal(info.turnUserId, a.user.id);
  await s.api('POST', `/morabaraba/${m.id}/cows`, { token: a.token, body: { position: 5, hasCompletedMill: false } });
  const ended = s.nextEvent(a.socket, 'match-ended');
  const rows = [
    { id: a.user.id, score: 3, result: 'WIN', isBot: false, isVip: false },
    { id: 'Bot 42', score: 1, result: 'LOSE', isBot: true, isVip: false },
  ];
  const r = await s.api('POST', `/morabaraba/handle-end/${m.id}`, { token: a.token, body: { results: rows } });
  assert.equal(r.status, 200);
  const end = await ended;
  assert.deepEqual(end.players.map((p) => [p.id, p.score, p.result]), [[a.user.id, 3, 'WIN'], ['Bot 42', 1, 'LOSE']]);
  const events = (await s.drain(a.socket, a.user.id)).map((e) => e.event);
  assert.ok(!events.includes('change-turn-user'), 'no server turns in a bot match');
});
