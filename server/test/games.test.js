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

test('Esm-Famil round: letters, answers, dictionary, votes and scores; steps out of order are refused', async () => {
  const a = await player('esm-a');
  const b = await player('esm-b');
  const m = (await s.test('POST', '/start-match', { w: 'esm-famil', userIds: [a.user.id, b.user.id] })).body.data;
  const at = (p) => `/esm-famil/${m.id}/${p}`;

  const started = s.nextEvent(b.socket, 'esm-famil:start-round');
  assert.equal((await s.api('POST', at('start-round'), { token: a.token })).status, 200);
  const round = (await started).round;
  assert.equal(round.roundNum, 1);
  assert.equal(round.latter, 'ب');
  assert.deepEqual(round.answers, []);
  assert.deepEqual(round.subjects.map((x) => x.id), ['s-city', 's-country', 's-food', 's-name']);

  const outOfOrder = [
    ['start-round', a],
    ['start-voting', a],
    ['end-round', b],
  ];
  for (const [step, p] of outOfOrder) {
    const r = await s.api('POST', at(step), { token: p.token });
    assert.equal(r.status, 409, step);
    assert.equal(r.body.message, 'invalidRoundState', step);
  }

  await s.api('POST', at('answers/get-from-clients'), { token: b.token, body: { isFinisher: true } });
  assert.equal((await s.api('POST', at('answers/get-from-clients'), { token: a.token, body: { isFinisher: true } })).body.message, 'invalidRoundState');
  await s.api('POST', at('answers'), {
    token: a.token,
    body: { answers: [{ subjectId: 's-city', value: ' بابل ' }, { subjectId: 's-name', value: 'بردیا' }, { subjectId: 's-food', value: '  ' }, { subjectId: 'nope', value: 'x' }] },
  });
  await s.api('POST', at('answers'), {
    token: b.token,
    body: { answers: [{ subjectId: 's-city', value: 'بابل' }, { subjectId: 's-country', value: 'برزیل' }, { subjectId: 's-name', value: 'سارا' }] },
  });

  const voting = s.nextEvent(a.socket, 'esm-famil:start-voting');
  await s.api('POST', at('start-voting'), { token: a.token });
  const answers = (await voting).round.answers;
  const find = (uid, sid) => answers.find((x) => x.user.id === uid && x.subject.id === sid);
  assert.equal(answers.length, 5);
  assert.equal(find(a.user.id, 's-city').value, 'بابل');
  assert.equal(find(a.user.id, 's-city').existsInDB, true);
  assert.equal(find(a.user.id, 's-name').existsInDB, false);
  assert.equal(find(b.user.id, 's-name').existsInDB, false, 'in the list but not of the letter');

  const late = await s.api('POST', at('answers'), { token: a.token, body: { answers: [{ subjectId: 's-food', value: 'برنج' }] } });
  assert.equal(late.body.message, 'invalidRoundState');
  const own = await s.api('POST', `/esm-famil/accept-answer/${find(a.user.id, 's-name').id}`, { token: a.token });
  assert.equal(own.status, 403);
  assert.equal(own.body.message, 'ownAnswer');
  await s.api('POST', `/esm-famil/reject-answer/${find(a.user.id, 's-name').id}`, { token: b.token });
  await s.api('POST', `/esm-famil/accept-answer/${find(a.user.id, 's-name').id}`, { token: b.token }); // the last vote counts
  assert.equal((await s.api('POST', '/esm-famil/accept-answer/ffffffffffffffffffffffff', { token: b.token })).body.message, 'answerNotFound');

  const results = s.nextEvent(b.socket, 'esm-famil:round-results');
  await s.api('POST', at('end-round'), { token: b.token });
  const scored = (await results).round.answers;
  const score = (uid, sid) => scored.find((x) => x.user.id === uid && x.subject.id === sid).score;
  const expected = [
    [a.user.id, 's-city', 5],
    [b.user.id, 's-city', 5],
    [a.user.id, 's-name', 10],
    [b.user.id, 's-country', 10],
    [b.user.id, 's-name', 0],
  ];
  for (const [uid, sid, points] of expected) assert.equal(score(uid, sid), points, `${sid} of ${uid}`);

  const next = s.nextEvent(b.socket, 'esm-famil:start-round');
  await s.api('POST', at('start-round'), { token: b.token });
  assert.equal((await next).round.latter, 'س');
});

test('a held cancel answer lets a match start first, as a late bot fallback sees it', async () => {
  const a = await player('held-a');
  const b = await player('held-b');
  await s.api('POST', '/morabaraba/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  await s.test('POST', '/inject', { method: 'DELETE', path: '/morabaraba/match-make', count: 1, delayMs: 300 });
  const started = s.nextEvent(a.socket, 'match-started');
  const cancel = s.api('DELETE', '/morabaraba/match-make', { token: a.token, body: { playersRequiredToStart: 2 } });
  const m = (await s.test('POST', '/start-match', { w: 'morabaraba', userIds: [a.user.id, b.user.id] })).body.data;
  await started;
  const answer = await cancel;
  assert.equal(answer.status, 200);
  const log = (await s.test('GET', '/log')).body.data;
  const startedSeq = log.events.find((e) => e.event === 'match-started').seq;
  const cancelSeq = log.requests.find((r) => r.method === 'DELETE').seq;
  assert.ok(startedSeq < cancelSeq, '"match-started" goes out while the cancel answer is held');
  const info = (await s.api('GET', `/morabaraba/${m.id}`, { token: b.token })).body.data;
  assert.deepEqual(info.players.map((p) => [p.userId, p.initialCows]), [[a.user.id, 12], [b.user.id, 12]]);
});

test('matchmaking input checks', async () => {
  const a = await s.newUser('checker', { coins: 10 });
  const rich = await s.newUser('richer');
  const cases = [
    { name: 'mode without a tag', token: rich.token, path: '/ludo/match-make', body: { playersRequiredToStart: 0 }, status: 400, code: 'invalidPlayersRequired' },
    { name: 'four in a two-player game', token: rich.token, path: '/dot-and-box/match-make', body: { playersRequiredToStart: 4 }, status: 400, code: 'invalidPlayersRequired' },
    { name: 'cannot pay the cost', token: a.token, path: '/snake-ladder/match-make', body: { playersRequiredToStart: 2 }, status: 409, code: 'notEnoughCoins' },
    { name: 'friendly, cannot pay', token: a.token, path: '/esm-famil/match-make/friendly', body: { playersRequiredToStart: 4 }, status: 409, code: 'notEnoughCoins' },
    { name: 'join of an unknown match', token: rich.token, path: '/ludo/match-make/friendly/join', body: { matchId: 'abc' }, status: 404, code: 'matchNotFound' },
  ];
  for (const c of cases) {
    const r = await s.api('POST', c.path, { token: c.token, body: c.body });
    assert.equal(r.status, c.status, c.name);
    assert.equal(r.body.message, c.code, c.name);
  }
});
