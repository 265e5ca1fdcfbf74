'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startServer } = require('../test-support/harness');
const { DEFAULTS } = require('../lib/config');

// The presets every client ships with its board.
const BOARD = path.join(__dirname, '..', '..', 'assets', 'snakes_and_ladders', 'board.json');
const CLIENT_PRESETS = JSON.parse(fs.readFileSync(BOARD, 'utf8')).presets.map((p) => p.id);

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

async function match(users) {
  return (await s.test('POST', '/start-match', { w: 'snake-ladder', userIds: users.map((u) => u.user.id) })).body.data;
}

test('Snakes and Ladders: the server names only presets the client ships, in turn, with the first player on turn', async () => {
  assert.ok(DEFAULTS.snlPresets.length >= 2);
  for (const id of DEFAULTS.snlPresets) assert.ok(CLIENT_PRESETS.includes(id), `the client has no preset "${id}"`);
  const a = await player('snl-a');
  const b = await player('snl-b');
  const seen = [];
  for (let i = 0; i < DEFAULTS.snlPresets.length + 1; i++) {
    const m = await match([a, b]);
    const info = (await s.api('GET', `/snake-ladder/${m.id}`, { token: b.token })).body;
    assert.equal(info.message, 'OK');
    assert.equal(info.data.turnUserId, a.user.id);
    seen.push(info.data.boardPreset);
  }
  assert.deepEqual(seen, [...DEFAULTS.snlPresets, DEFAULTS.snlPresets[0]]);
});

test('Snakes and Ladders: rolls go to all, a move to the others with a turn event unless a six, skips pass the turn', async () => {
  const a = await player('snl-roller');
  const b = await player('snl-other');
  const m = await match([a, b]);
  const at = (p) => `/snake-ladder/${m.id}/${p}`;
  await s.test('POST', '/dice', { matchId: m.id, values: [6, 3] });

  assert.equal((await s.api('POST', at('roll-dice'), { token: b.token })).body.message, 'notYourTurn');
  assert.deepEqual((await s.api('POST', at('roll-dice'), { token: a.token })).body, { message: 'OK', data: true });
  const outside = [0, 101, 'x', null];
  for (const toPosition of outside) {
    const r = await s.api('POST', at('tokens/move'), { token: a.token, body: { playerGotSix: false, toPosition } });
    assert.equal(r.status, 400, String(toPosition));
    assert.equal(r.body.message, 'invalidPosition');
  }
  await s.api('POST', at('tokens/move'), { token: a.token, body: { playerGotSix: true, toPosition: 6 } });
  await s.api('POST', at('roll-dice'), { token: a.token });
  await s.api('POST', at('tokens/move'), { token: a.token, body: { playerGotSix: false, toPosition: 9 } });
  assert.equal((await s.api('POST', at('skip-turn'), { token: a.token })).body.message, 'notYourTurn');
  await s.api('POST', at('skip-turn'), { token: b.token });

  const expected = [
    { event: 'snake-ladder:roll-dice', payload: { userId: a.user.id, diceNumber: 6 } },
    { event: 'snake-ladder:move-token', payload: { userId: a.user.id, toPosition: 6 } },
    { event: 'snake-ladder:roll-dice', payload: { userId: a.user.id, diceNumber: 3 } },
    { event: 'snake-ladder:move-token', payload: { userId: a.user.id, toPosition: 9 } },
    { event: 'change-turn-user', payload: { userId: b.user.id } },
    { event: 'change-turn-user', payload: { userId: a.user.id } },
  ];
  for (const p of [a, b]) {
    const seen = (await s.drain(p.socket, p.user.id)).filter((e) => e.event !== 'match-started');
    assert.deepEqual(seen, expected, p === a ? 'the mover (moves are echoed)' : 'the other');
  }
});

test('Snakes and Ladders bot match: rolls at any time, moves need no turn, no turn events', async () => {
  const a = await player('snl-solo');
  await s.api('POST', '/snake-ladder/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  await s.api('DELETE', '/snake-ladder/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  const started = s.nextEvent(a.socket, 'match-started');
  await s.api('POST', '/snake-ladder/match-make/with-bot', { token: a.token });
  const m = await started;
  const info = (await s.api('GET', `/snake-ladder/${m.id}`, { token: a.token })).body.data;
  assert.equal(info.turnUserId, a.user.id);
  assert.ok(CLIENT_PRESETS.includes(info.boardPreset));
  await s.api('POST', `/snake-ladder/${m.id}/roll-dice`, { token: a.token });
  await s.api('POST', `/snake-ladder/${m.id}/roll-dice`, { token: a.token });
  const move = { playerGotSix: false, toPosition: 4 };
  assert.equal((await s.api('POST', `/snake-ladder/${m.id}/tokens/move`, { token: a.token, body: move })).status, 200);
  const seen = await s.drain(a.socket, a.user.id);
  assert.deepEqual(seen.map((e) => e.event), [
    'match-started',
    'snake-ladder:roll-dice',
    'snake-ladder:roll-dice',
    'snake-ladder:move-token',
  ]);
});
