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

async function player(name, extra) {
  const u = await s.newUser(name, extra);
  u.socket = await s.connect(u.token);
  return u;
}

test('the handshake needs the plain live access token in "authorization"; anything else is HTTP 400', async () => {
  const a = await s.newUser('shaker');
  const expired = await s.newUser('expired');
  await s.test('POST', '/sessions/expire', { userId: expired.user.id });
  const cases = [
    { name: 'no header', headers: {} },
    { name: 'unknown token', headers: { authorization: 'a'.repeat(64) } },
    { name: 'Bearer prefix', headers: { authorization: `Bearer ${a.token}` } },
    { name: 'refresh token', headers: { authorization: a.refreshToken } },
    { name: 'expired token', headers: { authorization: expired.token } },
  ];
  for (const c of cases) {
    const answer = await s.rawUpgrade(c.headers);
    assert.match(answer, /^HTTP\/1\.1 400 /, c.name);
    assert.match(answer, /\r\n\r\nunauthorized$/, c.name);
  }
  const ok = await s.rawUpgrade({ authorization: a.token });
  assert.match(ok, /^HTTP\/1\.1 101 /);

  const socket = await s.connect(a.token);
  assert.ok(socket.id);
});

test('two players queued for Ludo get one "match-started" each, in queue order, and pay the cost', async () => {
  const a = await player('alpha');
  const b = await player('bravo');
  const ra = await s.api('POST', '/ludo/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  assert.deepEqual(ra.body, { message: 'OK', data: true });
  const startedA = s.nextEvent(a.socket, 'match-started');
  const startedB = s.nextEvent(b.socket, 'match-started');
  await s.api('POST', '/ludo/match-make', { token: b.token, body: { playersRequiredToStart: 2 } });
  const [pa, pb] = await Promise.all([startedA, startedB]);
  assert.deepEqual(pa, pb);
  assert.equal(pa.status, 'IN_PROGRESS');
  assert.equal(pa.game.name, 'MENCH');
  assert.deepEqual(pa.users.map((u) => u.id), [a.user.id, b.user.id]);
  assert.equal(typeof pa.users[0].isVip, 'boolean');

  for (const p of [a, b]) {
    const events = await s.drain(p.socket, p.user.id);
    assert.equal(events.filter((e) => e.event === 'match-started').length, 1);
    const me = (await s.api('GET', '/auth/me', { token: p.token })).body.data;
    assert.equal(me.coins, 950);
  }
  const info = await s.api('GET', `/ludo/${pa.id}`, { token: b.token });
  assert.equal(info.body.data.turnUserId, a.user.id);
  assert.deepEqual(info.body.data.players[1].tokens.map((t) => t.id), [0, 1, 2, 3].map((k) => `${b.user.id}${k}`));

  // Nothing to cancel any more: the bot fallback must stop.
  const late = await s.api('DELETE', '/ludo/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  assert.equal(late.status, 409);
  assert.equal(late.body.message, 'notInQueue');
});

test('Ludo: rolls go to all, a move to the others, and the turn event to the others only', async () => {
  await s.test('POST', '/config', { echoOwnMoves: false });
  const a = await player('lua');
  const b = await player('lub');
  const m = (await s.test('POST', '/start-match', { w: 'ludo', userIds: [a.user.id, b.user.id] })).body.data;
  await s.test('POST', '/dice', { matchId: m.id, values: [6, 3] });

  const notYours = await s.api('POST', `/ludo/${m.id}/roll-dice`, { token: b.token });
  assert.equal(notYours.status, 409);
  assert.equal(notYours.body.message, 'notYourTurn');

  await s.api('POST', `/ludo/${m.id}/roll-dice`, { token: a.token });
  await s.api('POST', `/ludo/${m.id}/tokens/${a.user.id}0/move`, { token: a.token, body: { toPosition: 16, shouldChangeTurn: false } });
  await s.api('POST', `/ludo/${m.id}/roll-dice`, { token: a.token });
  await s.api('POST', `/ludo/${m.id}/tokens/${a.user.id}0/move`, { token: a.token, body: { toPosition: 19, shouldChangeTurn: true } });
  const bad = await s.api('POST', `/ludo/${m.id}/tokens/${a.user.id}0/move`, { token: b.token, body: { toPosition: 92 } });
  assert.equal(bad.body.message, 'invalidPosition');

  const seenA = (await s.drain(a.socket, a.user.id)).filter((e) => e.event !== 'match-started');
  const seenB = (await s.drain(b.socket, b.user.id)).filter((e) => e.event !== 'match-started');
  assert.deepEqual(seenA, [
    { event: 'ludo:roll-dice', payload: { userId: a.user.id, diceNumber: 6 } },
    { event: 'ludo:roll-dice', payload: { userId: a.user.id, diceNumber: 3 } },
  ]);
  assert.deepEqual(seenB, [
    { event: 'ludo:roll-dice', payload: { userId: a.user.id, diceNumber: 6 } },
    { event: 'ludo:move-token', payload: { userId: a.user.id, tokenId: `${a.user.id}0`, toPosition: 16 } },
    { event: 'change-turn-user', payload: { userId: a.user.id } },
    { event: 'ludo:roll-dice', payload: { userId: a.user.id, diceNumber: 3 } },
    { event: 'ludo:move-token', payload: { userId: a.user.id, tokenId: `${a.user.id}0`, toPosition: 19 } },
    { event: 'change-turn-user', payload: { userId: b.user.id } },
  ]);
  assert.equal((await s.api('POST', `/ludo/${m.id}/roll-dice`, { token: b.token })).status, 200);
});

test('Ludo: a token posted onto a home spot goes home without passing the turn, whoever posts it', async () => {
  // Each case starts with A holding the turn; `before` are A's moves that pass it on first.
  const cases = [
    { name: 'the victim returns its own token while it holds the turn', before: [{ k: 0, to: 16, change: true }], poster: 'b', token: 'b0', to: 4, change: true, turn: 'b', toA: [], toB: [] },
    { name: 'the holder returns its own token after a six', before: [], poster: 'a', token: 'a1', to: 1, change: false, turn: 'a', toA: [], toB: [] },
    { name: 'the mover returns its victim', before: [], poster: 'a', token: 'b2', to: 6, change: true, turn: 'a', toA: [], toB: [] },
    { name: 'the holder moves its own token onto the track', before: [], poster: 'a', token: 'a0', to: 16, change: true, turn: 'b', toA: [], toB: ['b'] },
    { name: 'the holder moves after a six', before: [], poster: 'a', token: 'a0', to: 16, change: false, turn: 'a', toA: [], toB: ['a'] },
    { name: 'a player who does not hold the turn moves its own token', before: [], poster: 'b', token: 'b0', to: 29, change: true, turn: 'a', toA: [], toB: [] },
  ];
  for (const c of cases) {
    await s.test('POST', '/reset');
    await s.test('POST', '/config', { echoOwnMoves: false });
    const p = { a: await player('homea'), b: await player('homeb') };
    const m = (await s.test('POST', '/start-match', { w: 'ludo', userIds: [p.a.user.id, p.b.user.id] })).body.data;
    for (const mv of c.before) {
      const r = await s.api('POST', `/ludo/${m.id}/tokens/${p.a.user.id}${mv.k}/move`, { token: p.a.token, body: { toPosition: mv.to, shouldChangeTurn: mv.change } });
      assert.equal(r.status, 200, c.name);
    }
    const marks = { a: (await s.drain(p.a.socket, p.a.user.id)).length, b: (await s.drain(p.b.socket, p.b.user.id)).length };
    const tokenId = `${p[c.token[0]].user.id}${c.token[1]}`;
    const r = await s.api('POST', `/ludo/${m.id}/tokens/${tokenId}/move`, { token: p[c.poster].token, body: { toPosition: c.to, shouldChangeTurn: c.change } });
    assert.deepEqual(r.body, { message: 'OK', data: true }, c.name);
    const info = (await s.api('GET', `/ludo/${m.id}`, { token: p.a.token })).body.data;
    assert.equal(info.turnUserId, p[c.turn].user.id, c.name);
    const owner = info.players.find((pl) => pl.userId === p[c.token[0]].user.id);
    assert.equal(owner.tokens.find((t) => t.id === tokenId).position, c.to, c.name);
    for (const side of ['a', 'b']) {
      const seen = (await s.drain(p[side].socket, p[side].user.id)).slice(marks[side]);
      const relay = side === c.poster ? [] : [{ event: 'ludo:move-token', payload: { userId: p[c.poster].user.id, tokenId, toPosition: c.to } }];
      const turns = (side === 'a' ? c.toA : c.toB).map((who) => ({ event: 'change-turn-user', payload: { userId: p[who].user.id } }));
      assert.deepEqual(seen, [...relay, ...turns], `${c.name}: ${side}`);
    }
  }
});

test('turn rules of the other board games: no turn event after a six, a mill or a box', async () => {
  const cases = [
    { w: 'snake-ladder', path: 'tokens/move', extra: { playerGotSix: true, toPosition: 7 }, plain: { playerGotSix: false, toPosition: 9 }, relay: 'snake-ladder:move-token' },
    { w: 'morabaraba', path: 'cows', extra: { position: 3, hasCompletedMill: true }, plain: { position: 4, hasCompletedMill: false }, relay: 'morabaraba:add-cows' },
    { w: 'dot-and-box', path: 'lines', extra: { posX: 0, posY: 0, direction: 'HORIZONTAL', hasCompletedBox: true }, plain: { posX: 4, posY: 3, direction: 'VERTICAL', hasCompletedBox: false }, relay: 'dot-and-box:add-line' },
  ];
  for (const c of cases) {
    await s.test('POST', '/reset');
    const a = await player(`${c.w}-a`.slice(0, 15));
    const b = await player(`${c.w}-b`.slice(0, 15));
    const m = (await s.test('POST', '/start-match', { w: c.w, userIds: [a.user.id, b.user.id] })).body.data;
    assert.equal((await s.api('POST', `/${c.w}/${m.id}/${c.path}`, { token: b.token, body: c.plain })).body.message, 'notYourTurn', c.w);
    assert.equal((await s.api('POST', `/${c.w}/${m.id}/${c.path}`, { token: a.token, body: c.extra })).status, 200, c.w);
    assert.equal((await s.api('POST', `/${c.w}/${m.id}/${c.path}`, { token: a.token, body: c.plain })).status, 200, c.w);
    const seenB = (await s.drain(b.socket, b.user.id)).filter((e) => e.event !== 'match-started');
    assert.deepEqual(
      seenB.map((e) => e.event),
      [c.relay, c.relay, 'change-turn-user'],
      c.w
    );
    assert.deepEqual(seenB[2].payload, { userId: b.user.id }, c.w);
    assert.equal((await s.api('POST', `/${c.w}/${m.id}/${c.path}`, { token: a.token, body: c.plain })).body.message, 'notYourTurn', c.w);
  }
});

test('the first valid handle-end becomes exactly one "match-ended"; later reports are refused', async () => {
  const a = await player('winner');
  const b = await player('loser');
  const m = (await s.test('POST', '/start-match', { w: 'ludo', userIds: [a.user.id, b.user.id] })).body.data;
  const rows = [
    { id: a.user.id, score: 4, result: 'WIN', isBot: false, isVip: false },
    { id: b.user.id, score: 1, result: 'LOSE', isBot: false, isVip: false },
  ];
  const invalid = [
    { name: 'no rows', results: [] },
    { name: 'unknown id', results: [{ id: 'stranger', score: 1, result: 'WIN' }] },
    { name: 'bot row in a human match', results: [{ id: 'Bot 5', score: 1, result: 'WIN' }] },
    { name: 'bad result', results: [{ id: a.user.id, score: 1, result: 'TIE' }] },
  ];
  for (const c of invalid) {
    const r = await s.api('POST', `/ludo/handle-end/${m.id}`, { token: a.token, body: { results: c.results } });
    assert.equal(r.status, 400, c.name);
    assert.equal(r.body.message, 'invalidResults', c.name);
  }
  const first = await s.api('POST', `/ludo/handle-end/${m.id}`, { token: a.token, body: { results: rows } });
  assert.deepEqual(first.body, { message: 'OK', data: true });
  const second = await s.api('POST', `/ludo/handle-end/${m.id}`, { token: b.token, body: { results: rows } });
  assert.equal(second.status, 409);
  assert.equal(second.body.message, 'matchAlreadyEnded');

  const expected = {
    players: [
      { id: a.user.id, score: 4, result: 'WIN', xp: 20, coins: 100 },
      { id: b.user.id, score: 1, result: 'LOSE', xp: 5, coins: 0 },
    ],
  };
  for (const p of [a, b]) {
    const ended = (await s.drain(p.socket, p.user.id)).filter((e) => e.event === 'match-ended');
    assert.deepEqual(ended, [{ event: 'match-ended', payload: expected }]);
  }
  const coins = (await s.api('GET', '/auth/me', { token: a.token })).body.data.coins;
  assert.equal(coins, 1000 - 50 + 100);
  const stats = (await s.api('GET', '/game-stats/user', { token: a.token })).body.data;
  assert.deepEqual(
    stats.map((x) => [x.game.name, x.totalWins, x.totalLoses, x.xp]),
    [['MENCH', 1, 0, 20], ['SNEKE_LADDER', 0, 0, 0], ['MORABARABA', 0, 0, 0], ['DOT_LINE', 0, 0, 0], ['FAMILY_NAME', 0, 0, 0]]
  );
  const log = (await s.test('GET', '/log')).body.data;
  assert.equal(log.events.filter((e) => e.event === 'match-ended').length, 1);
});

test('a leave during play sends "user-left" to the players still in, not to the leaver', async () => {
  const a = await player('stayer');
  const b = await player('goer');
  const m = (await s.test('POST', '/start-match', { w: 'snake-ladder', userIds: [a.user.id, b.user.id] })).body.data;
  assert.deepEqual((await s.api('POST', `/matches/${m.id}/leave`, { token: b.token })).body, { message: 'OK', data: true });
  assert.deepEqual((await s.api('POST', `/matches/${m.id}/leave`, { token: b.token })).body, { message: 'OK', data: true });
  const seenA = (await s.drain(a.socket, a.user.id)).filter((e) => e.event === 'user-left');
  const seenB = (await s.drain(b.socket, b.user.id)).filter((e) => e.event === 'user-left');
  assert.deepEqual(seenA, [{ event: 'user-left', payload: { userId: b.user.id } }]);
  assert.deepEqual(seenB, []);
  const gone = await s.api('POST', `/snake-ladder/${m.id}/roll-dice`, { token: b.token });
  assert.equal(gone.body.message, 'notParticipant');
});

test('chat texts reach every subscribed participant, the sender included; a direct text costs a non-VIP', async () => {
  const a = await player('chatter');
  const b = await player('listener');

  const missing = await s.api('POST', '/chats/find-friend-chat', { token: a.token, body: { userId: b.user.id } });
  assert.equal(missing.status, 404);
  assert.equal(missing.body.message, 'chatNotFound');

  for (const p of [a, b]) await s.api('POST', '/chats/subscribe', { token: p.token });
  const dm = (await s.api('POST', '/chats/dm', { token: a.token, body: { userId: b.user.id } })).body.data;
  assert.equal(dm.id, dm.chatId);
  const late = await s.connect(b.token); // connected after the subscribe: no chat delivery until it subscribes

  const gotA = s.nextEvent(a.socket, 'chat-message');
  const gotB = s.nextEvent(b.socket, 'chat-message');
  const sent = await s.api('POST', '/chats/messages/text', { token: a.token, body: { chatId: dm.chatId, text: 'hi' } });
  assert.deepEqual(sent.body, { message: 'OK', data: true });
  const [ma, mb] = await Promise.all([gotA, gotB]);
  assert.deepEqual(ma, mb);
  assert.equal(ma.text, 'hi');
  assert.equal(ma.chatId, dm.chatId);
  assert.equal(ma.sender.id, a.user.id);
  assert.equal(ma.sender.email, null);
  assert.equal(ma.match, null);
  assert.equal(ma.systemMessage, null);

  assert.deepEqual((await s.drain(late, b.user.id)).filter((e) => e.event === 'chat-message'), []);
  await s.api('POST', '/chats/subscribe', { token: b.token });
  const lateGot = s.nextEvent(late, 'chat-message');
  await s.api('POST', '/chats/messages/text', { token: b.token, body: { chatId: dm.chatId, text: 'back' } });
  assert.equal((await lateGot).text, 'back');
  assert.equal((await s.api('GET', '/auth/me', { token: a.token })).body.data.coins, 995);

  const history = (await s.api('GET', `/chats/messages/${dm.chatId}/user`, { token: b.token })).body.data;
  assert.deepEqual(history.data.map((x) => x.text), ['back', 'hi']);
  const found = (await s.api('POST', '/chats/find-friend-chat', { token: b.token, body: { userId: a.user.id } })).body.data;
  assert.equal(found.id, dm.chatId);
  assert.equal(found.isOneToOneChat, true);
});

test('in-match chat is echoed to every player still in, the sender included', async () => {
  const a = await player('talker');
  const b = await player('hearer');
  const m = (await s.test('POST', '/start-match', { w: 'morabaraba', userIds: [a.user.id, b.user.id] })).body.data;
  const r = await s.api('POST', `/matches/${m.id}/chat/messages`, { token: a.token, body: { content: ' gg ' } });
  assert.deepEqual(r.body, { message: 'OK', data: true });
  for (const p of [a, b]) {
    const got = (await s.drain(p.socket, p.user.id)).filter((e) => e.event === 'send-chat-message');
    assert.equal(got.length, 1);
    assert.equal(got[0].payload.content, ' gg ');
    assert.equal(got[0].payload.user.id, a.user.id);
  }
  const empty = await s.api('POST', `/matches/${m.id}/chat/messages`, { token: a.token, body: { content: '   ' } });
  assert.equal(empty.body.message, 'emptyMessage');
});

test('friendly match through a chat invitation; withdrawing it deletes the invitation', async () => {
  const a = await player('host');
  const b = await player('guest');
  await s.test('POST', '/friends', { a: a.user.id, b: b.user.id });
  for (const p of [a, b]) await s.api('POST', '/chats/subscribe', { token: p.token });
  const chat = (await s.api('POST', '/chats/dm', { token: a.token, body: { userId: b.user.id } })).body.data.chatId;

  const { matchId } = (await s.api('POST', '/dot-and-box/match-make/friendly', { token: a.token, body: { playersRequiredToStart: 2 } })).body.data;
  const invite = (await s.api('POST', '/chats/messages/invite', { token: a.token, body: { chatId: chat, matchId } })).body.data;
  assert.equal(invite.match.status, 'PENDING');
  assert.equal(invite.match.isFriendly, true);
  assert.deepEqual(invite.match.users.map((u) => u.id), [a.user.id]);

  // The Dots and Boxes client joins through the Morabaraba path.
  const started = s.nextEvent(a.socket, 'match-started');
  assert.equal((await s.api('POST', '/morabaraba/match-make/friendly/join', { token: b.token, body: { matchId } })).status, 200);
  const packet = await started;
  assert.deepEqual(packet.users.map((u) => u.id), [a.user.id, b.user.id]);
  assert.equal(packet.game.name, 'DOT_LINE');
  const fetched = (await s.api('GET', `/chats/messages/${invite.id}`, { token: b.token })).body.data;
  assert.equal(fetched.match.status, 'IN_PROGRESS');

  // A second friendly match, withdrawn before anyone joins.
  const second = (await s.api('POST', '/ludo/match-make/friendly', { token: a.token, body: { playersRequiredToStart: 2 } })).body.data.matchId;
  const inv2 = (await s.api('POST', '/chats/messages/invite', { token: a.token, body: { chatId: chat, matchId: second } })).body.data;
  assert.equal((await s.api('DELETE', `/chats/messages/invite/${inv2.id}`, { token: b.token })).body.message, 'forbidden');
  assert.equal((await s.api('DELETE', '/ludo/match-make', { token: a.token, body: { playersRequiredToStart: 2 } })).status, 200);
  const deleted = (await s.drain(b.socket, b.user.id)).filter((e) => e.event === 'chat-delete-message');
  assert.deepEqual(deleted, [{ event: 'chat-delete-message', payload: { messageId: inv2.id } }]);
  const join = await s.api('POST', '/ludo/match-make/friendly/join', { token: b.token, body: { matchId: second } });
  assert.equal(join.body.message, 'matchNotPending');
});

test('bot match: the server answers first, then "match-started" with the caller alone; only the human earns', async () => {
  const a = await player('solo');
  await s.api('POST', '/ludo/match-make', { token: a.token, body: { playersRequiredToStart: 4 } });
  assert.equal((await s.api('DELETE', '/ludo/match-make', { token: a.token, body: { playersRequiredToStart: 4 } })).status, 200);
  const started = s.nextEvent(a.socket, 'match-started');
  const wb = await s.api('POST', '/ludo/match-make/with-bot', { token: a.token });
  assert.deepEqual(wb.body, { message: 'OK', data: {} });
  const m = await started;
  assert.deepEqual(m.users.map((u) => u.id), [a.user.id]);
  // Rolls at any time, no turn events.
  await s.api('POST', `/ludo/${m.id}/roll-dice`, { token: a.token });
  await s.api('POST', `/ludo/${m.id}/roll-dice`, { token: a.token });
  const rows = [
    { id: a.user.id, score: 4, result: 'WIN', isBot: false, isVip: false },
    { id: 'Bot 17', score: 2, result: 'LOSE', isBot: true, isVip: false },
    { id: 'Bot 3', score: 1, result: 'LOSE', isBot: true, isVip: false },
    { id: 'Bot 88', score: 0, result: 'LOSE', isBot: true, isVip: false },
  ];
  assert.equal((await s.api('POST', `/ludo/handle-end/${m.id}`, { token: a.token, body: { results: rows } })).status, 200);
  const seen = await s.drain(a.socket, a.user.id);
  assert.deepEqual(seen.map((e) => e.event), ['match-started', 'ludo:roll-dice', 'ludo:roll-dice', 'match-ended']);
  assert.deepEqual(seen[3].payload.players.map((p) => [p.id, p.coins, p.xp]), [
    [a.user.id, 200, 20],
    ['Bot 17', 0, 0],
    ['Bot 3', 0, 0],
    ['Bot 88', 0, 0],
  ]);
  const log = (await s.test('GET', '/log')).body.data;
  const answer = log.requests.find((r) => r.path === '/api/v1/ludo/match-make/with-bot');
  const event = log.events.find((e) => e.event === 'match-started');
  assert.ok(answer.seq < event.seq, 'the with-bot answer comes before "match-started"');
  assert.deepEqual(event.to, [`user:${a.user.id}`]);
});

test('group creation: owner pays, invitations add members with a system line to the group chat', async () => {
  const a = await player('owner', { coins: 150 });
  const f = await player('friend');
  for (const p of [a, f]) await s.api('POST', '/chats/subscribe', { token: p.token });
  const body = { name: ' Club ', description: 'Board games', avatarId: 'a30000000000000000000001', isPrivate: false };
  const g = await s.api('POST', '/groups', { token: a.token, body });
  assert.equal(g.status, 201);
  assert.equal(g.body.data.name, 'Club');
  assert.deepEqual(g.body.data.chat.participants.map((p) => [p.user.id, p.role.name]), [[a.user.id, 'OWNER']]);
  assert.equal((await s.api('GET', '/auth/me', { token: a.token })).body.data.coins, 50);
  assert.equal((await s.api('POST', '/groups', { token: a.token, body })).body.message, 'notEnoughCoins');

  const gid = g.body.data.id;
  assert.equal((await s.api('POST', `/groups/${gid}/invite`, { token: f.token, body: { userId: a.user.id } })).body.message, 'forbidden');
  assert.equal((await s.api('POST', `/groups/${gid}/invite`, { token: a.token, body: { userId: f.user.id } })).status, 200);
  for (const p of [a, f]) {
    const lines = (await s.drain(p.socket, p.user.id)).filter((e) => e.event === 'chat-message');
    assert.equal(lines.length, 1);
    assert.deepEqual(lines[0].payload.systemMessage.type, { id: 4, name: 'INVITED' });
    assert.equal(lines[0].payload.systemMessage.user.id, f.user.id);
    assert.equal(lines[0].payload.sender.id, a.user.id);
  }
  const history = (await s.api('GET', `/chats/messages/${g.body.data.chat.id}/user`, { token: f.token })).body.data.data;
  assert.equal(history.length, 1);
  const list = (await s.api('GET', `/groups?limit=5&filters=${encodeURIComponent(JSON.stringify({ isPrivate: false, orderBy: 'updatedAt', order: 'DESC', excludeParticipantUserId: f.user.id }))}`, { token: f.token })).body.data;
  assert.deepEqual(list.data, []);
});

test('emit-burst sends count events to the user after its answer, numbered and stamped, at once or spaced', async () => {
  const a = await player('burster');
  const other = await player('bystander');
  const before = Date.now();
  const r = await s.test('POST', '/emit-burst', { userId: a.user.id, event: 'burst', count: 50, payload: { tag: 'x' } });
  assert.deepEqual(r.body, { message: 'OK', data: true });
  const got = (await s.drain(a.socket, a.user.id)).filter((e) => e.event === 'burst');
  assert.deepEqual(got.map((e) => e.payload.seq), [...Array(50).keys()]);
  assert.ok(got.every((e) => e.payload.tag === 'x' && typeof e.payload.sentAt === 'number'));
  assert.ok(got[0].payload.sentAt >= before - 1 && got[0].payload.sentAt <= Date.now() + 1);
  for (let i = 1; i < got.length; i++) assert.ok(got[i].payload.sentAt >= got[i - 1].payload.sentAt);
  assert.deepEqual((await s.drain(other.socket, other.user.id)).filter((e) => e.event === 'burst'), []);
  const log = (await s.test('GET', '/log')).body.data;
  assert.equal(log.events.filter((e) => e.event === 'burst').length, 50);

  await s.test('POST', '/emit-burst', { userId: a.user.id, event: 'spaced', count: 3, intervalMs: 20 });
  for (const seq of [0, 1, 2]) assert.equal((await s.nextEvent(a.socket, 'spaced')).seq, seq);

  // several users take one broadcast: the same events, with the same stamps
  await s.test('POST', '/emit-burst', { userIds: [other.user.id, a.user.id], event: 'both', count: 2 });
  const mine = (await s.drain(a.socket, a.user.id)).filter((e) => e.event === 'both').map((e) => e.payload);
  const theirs = (await s.drain(other.socket, other.user.id)).filter((e) => e.event === 'both').map((e) => e.payload);
  assert.deepEqual(mine.map((p) => p.seq), [0, 1]);
  assert.deepEqual(theirs, mine);
  assert.ok(mine.every((p) => typeof p.sentMono === 'number' && p.sentMono > 0));
});

test('emit-burst refuses a bad target, event, count, interval or payload', async () => {
  const a = await s.newUser('badburst');
  const ok = { userId: a.user.id, event: 'e', count: 1 };
  const cases = [
    [{ ...ok, userId: undefined }, 'invalidTarget'],
    [{ ...ok, userIds: [] }, 'invalidTarget'],
    [{ ...ok, userIds: [a.user.id, ''] }, 'invalidTarget'],
    [{ ...ok, event: '' }, 'invalidEvent'],
    [{ ...ok, count: 0 }, 'invalidCount'],
    [{ ...ok, count: 1.5 }, 'invalidCount'],
    [{ ...ok, count: 100001 }, 'invalidCount'],
    [{ ...ok, intervalMs: -1 }, 'invalidInterval'],
    [{ ...ok, payload: [1] }, 'invalidPayload'],
  ];
  for (const [body, code] of cases) {
    const r = await s.test('POST', '/emit-burst', body);
    assert.equal(r.status, 400, code);
    assert.deepEqual(r.body, { message: code, data: null });
  }
});

test('SIGTERM ends the server with exit code 0', async () => {
  const other = await startServer();
  const u = await other.newUser('bye');
  await other.connect(u.token);
  assert.equal(await other.stop(), 0);
});

test('a player whose connection stays gone past the grace period leaves the match; a quick return does not', async () => {
  await s.test('POST', '/config', { dropGraceMs: 300 });
  const a = await player('dropper');
  const b = await player('waiter');
  const started = s.nextEvent(b.socket, 'match-started');
  await s.api('POST', '/ludo/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  await s.api('POST', '/ludo/match-make', { token: b.token, body: { playersRequiredToStart: 2 } });
  const match = await started;

  // back within the grace period: nothing is sent
  a.socket.close();
  a.socket = await s.connect(a.token);
  await new Promise((r) => setTimeout(r, 500));
  let events = await s.drain(b.socket, b.user.id);
  assert.equal(events.filter((e) => e.event === 'user-left').length, 0);

  // gone for good: the other player hears it, and the turn moved on
  const left = s.nextEvent(b.socket, 'user-left');
  a.socket.close();
  assert.deepEqual(await left, { userId: a.user.id });
  const info = await s.api('GET', `/ludo/${match.id}`, { token: b.token });
  assert.equal(info.body.data.turnUserId, b.user.id);
  events = await s.drain(b.socket, b.user.id);
  assert.equal(events.filter((e) => e.event === 'user-left').length, 1); // once only
});
