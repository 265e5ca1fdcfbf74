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

async function match(names) {
  const players = [];
  for (const name of names) {
    const u = await s.newUser(name);
    u.socket = await s.connect(u.token);
    players.push(u);
  }
  const m = (await s.test('POST', '/start-match', { w: 'dot-and-box', userIds: players.map((p) => p.user.id) })).body.data;
  return { m, players };
}

const line = (direction, posX, posY, hasCompletedBox = false) => ({ posX, posY, direction, hasCompletedBox });

test('Dots and Boxes: the match state lists the players with no boxes and the first player on turn', async () => {
  const { m, players: [a, b] } = await match(['dots-a', 'dots-b']);
  const info = await s.api('GET', `/dot-and-box/${m.id}`, { token: b.token });
  assert.deepEqual(info.body.data, {
    players: [{ userId: a.user.id, score: 0 }, { userId: b.user.id, score: 0 }],
    turnUserId: a.user.id,
  });
});

test('Dots and Boxes: lines outside the grid or drawn already are refused and relay nothing', async () => {
  // 4 dots along x, 3 along y: horizontals x 0-2, y 0-2; verticals x 0-3, y 0-1
  await s.test('POST', '/config', { dotsGrid: [4, 3] });
  const { m, players: [a, b] } = await match(['grid-a', 'grid-b']);
  const post = (body) => s.api('POST', `/dot-and-box/${m.id}/lines`, { token: a.token, body });
  const refused = [
    { name: 'horizontal past the last dot along x', body: line('HORIZONTAL', 3, 0) },
    { name: 'horizontal past the last row', body: line('HORIZONTAL', 0, 3) },
    { name: 'vertical past the last dot along x', body: line('VERTICAL', 4, 0) },
    { name: 'vertical past the last row', body: line('VERTICAL', 0, 2) },
    { name: 'negative', body: line('VERTICAL', -1, 0) },
    { name: 'not a whole number', body: line('VERTICAL', 0.5, 0) },
    { name: 'unknown direction', body: line('DIAGONAL', 0, 0) },
    { name: 'lower-case direction', body: line('horizontal', 0, 0) },
  ];
  for (const c of refused) {
    const r = await post(c.body);
    assert.equal(r.status, 400, c.name);
    assert.equal(r.body.message, 'invalidLine', c.name);
  }
  for (const body of [line('HORIZONTAL', 2, 2, true), line('VERTICAL', 3, 1, true)]) {
    assert.equal((await post(body)).status, 200);
  }
  const again = await post(line('HORIZONTAL', 2, 2, true));
  assert.equal(again.status, 409);
  assert.equal(again.body.message, 'lineAlreadyDrawn');
  const seen = (await s.drain(b.socket, b.user.id)).filter((e) => e.event !== 'match-started');
  assert.deepEqual(
    seen.map((e) => [e.event, e.payload.direction, e.payload.posX, e.payload.posY, e.payload.userId]),
    [
      ['dot-and-box:add-line', 'HORIZONTAL', 2, 2, a.user.id],
      ['dot-and-box:add-line', 'VERTICAL', 3, 1, a.user.id],
    ]
  );
});
