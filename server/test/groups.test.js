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

const AVATAR = 'a30000000000000000000001';
const body = (extra = {}) => ({ name: 'Club', description: 'Board games', avatarId: AVATAR, isPrivate: false, ...extra });
const create = (who, extra) => s.api('POST', '/groups', { token: who.token, body: body(extra) });
const coins = async (who) => (await s.api('GET', '/auth/me', { token: who.token })).body.data.coins;
const post = (who, gid, action, target) =>
  s.api('POST', `/groups/${gid}/${action}`, { token: who.token, body: target ? { userId: target.user.id } : undefined });
const codeOf = (r) => [r.status, r.body.message];
// The filter exactly as the client sends it, already encoded, with the user id put in.
const recommendedPath = (userId) =>
  '/groups?limit=5&filters=%7B%20%20%20%22isPrivate%22%3A%20false%2C%20%20%20%22orderBy%22%3A%20%22updatedAt%22%2C%20%20%20' +
  `%22order%22%3A%20%22DESC%22%2C%20%20%20%22excludeParticipantUserId%22%3A%20%22${userId}%22%20%7D`;

async function player(name, extra) {
  const u = await s.newUser(name, extra);
  u.socket = await s.connect(u.token);
  await s.api('POST', '/chats/subscribe', { token: u.token });
  return u;
}

test('creation trims and bounds the texts, checks the avatar and charges only what it makes', async () => {
  const a = await s.newUser('maker', { coins: 1000 });
  const cases = [
    { name: 'blank name', extra: { name: '   ' }, code: 'invalidGroup' },
    { name: 'name of 21', extra: { name: 'n'.repeat(21) }, code: 'invalidGroup' },
    { name: 'description of 151', extra: { description: 'd'.repeat(151) }, code: 'invalidGroup' },
    { name: 'missing description', extra: { description: undefined }, code: 'invalidGroup' },
    { name: 'private not a boolean', extra: { isPrivate: 'yes' }, code: 'invalidGroup' },
    { name: 'player avatar', extra: { avatarId: 'a10000000000000000000001' }, code: 'invalidAsset' },
  ];
  for (const c of cases) assert.deepEqual(codeOf(await create(a, c.extra)), [400, c.code], c.name);
  assert.equal(await coins(a), 1000, 'a refused creation charges nothing');

  // 20 and 150 characters (code points) after trimming are accepted; markup is kept as text
  const made = await create(a, { name: `  ${'ب'.repeat(19)}<`, description: ` ${'<b>'.repeat(50)} ` });
  assert.equal(made.status, 201);
  assert.equal(made.body.data.name, `${'ب'.repeat(19)}<`);
  assert.equal(made.body.data.description, '<b>'.repeat(50));
  assert.deepEqual(made.body.data.chat.participants.map((p) => p.role), [{ id: 1, name: 'OWNER' }]);
  assert.equal(await coins(a), 900);
});

test('the group limit is the default one, or the VIP one, for creating, joining and being invited', async () => {
  await s.test('POST', '/config', { settings: { defaultGroupLimit: 1, vipGroupLimit: 2 } });
  const a = await s.newUser('limitA', { coins: 1000 });
  const b = await s.newUser('limitB', { coins: 1000 });
  const vip = await s.newUser('limitVip', { coins: 1000, vipHours: 24 });
  const ga = (await create(a)).body.data.id;
  const gb = (await create(b)).body.data.id;
  assert.deepEqual(codeOf(await create(a)), [409, 'groupLimitReached']);
  assert.equal(await coins(a), 900, 'the refused second group is not charged');
  assert.deepEqual(codeOf(await post(a, gb, 'join')), [409, 'groupLimitReached']);
  assert.deepEqual(codeOf(await post(b, gb, 'invite', a)), [409, 'groupLimitReached']);
  // a VIP pays the same and holds two groups
  assert.equal((await create(vip)).status, 201);
  assert.equal(await coins(vip), 900);
  assert.equal((await post(vip, ga, 'join')).status, 200);
  assert.deepEqual(codeOf(await post(vip, gb, 'join')), [409, 'groupLimitReached']);
});

test('only the owner edits, invites and kicks; members and strangers are refused 403', async () => {
  const owner = await s.newUser('rightsOwner', { coins: 1000 });
  const member = await s.newUser('rightsMember');
  const other = await s.newUser('rightsOther');
  const g = (await create(owner)).body.data;
  assert.equal((await post(owner, g.id, 'invite', member)).status, 200);
  for (const who of [member, other]) {
    const edit = await s.api('PATCH', `/groups/${g.id}/user`, { token: who.token, body: body({ name: 'Mine' }) });
    assert.deepEqual(codeOf(edit), [403, 'forbidden']);
    assert.deepEqual(codeOf(await post(who, g.id, 'invite', other)), [403, 'forbidden']);
    assert.deepEqual(codeOf(await post(who, g.id, 'kick', owner)), [403, 'forbidden']);
  }
  assert.equal((await s.api('GET', `/groups/${g.id}`, { token: other.token })).body.data.name, 'Club');
  const edited = await s.api('PATCH', `/groups/${g.id}/user`, {
    token: owner.token,
    body: body({ name: ' New name ', isPrivate: true }),
  });
  assert.deepEqual([edited.body.data.name, edited.body.data.isPrivate], ['New name', true]);
  assert.equal(await coins(owner), 900, 'editing is free');
  assert.deepEqual(codeOf(await post(owner, g.id, 'kick', owner)), [400, 'cannotKickOwner']);
  assert.deepEqual(codeOf(await post(owner, g.id, 'kick', other)), [404, 'notMember']);
  assert.deepEqual(codeOf(await post(owner, g.id, 'invite', member)), [409, 'alreadyMember']);
  assert.deepEqual(codeOf(await post(owner, g.id, 'invite', { user: { id: 'f'.repeat(24) } })), [404, 'userNotFound']);
  assert.deepEqual(codeOf(await post(owner, 'nogroup', 'join')), [404, 'groupNotFound']);
});

test('a private group takes members only by invitation and is never recommended', async () => {
  const owner = await s.newUser('privOwner', { coins: 1000 });
  const guest = await s.newUser('privGuest');
  const g = (await create(owner, { isPrivate: true })).body.data;
  assert.deepEqual(codeOf(await post(guest, g.id, 'join')), [403, 'groupIsPrivate']);
  assert.deepEqual((await s.api('GET', recommendedPath(guest.user.id), { token: guest.token })).body.data.data, []);
  assert.equal((await post(owner, g.id, 'invite', guest)).status, 200);
  const mine = (await s.api('GET', '/groups/user', { token: guest.token })).body.data.data;
  assert.deepEqual(mine.map((x) => x.id), [g.id]);
});

test("the client's filter gives public groups without the player, most recently updated first, at most 5", async () => {
  const owner = await s.newUser('recOwner', { coins: 10000 });
  const me = await s.newUser('recMe', { coins: 1000 });
  await s.test('POST', '/config', { settings: { defaultGroupLimit: 10 } });
  const ids = [];
  for (let i = 0; i < 7; i++) {
    ids.push((await create(owner, { name: `G${i}` })).body.data.id);
    await new Promise((r) => setTimeout(r, 3)); // distinct update times
  }
  const mineId = (await create(me, { name: 'Mine' })).body.data.id;
  await post(me, ids[1], 'join'); // joined: left out, and its update does not matter
  const got = (await s.api('GET', recommendedPath(me.user.id), { token: me.token })).body.data.data;
  assert.deepEqual(got.map((x) => x.name), ['G6', 'G5', 'G4', 'G3', 'G2']);
  assert.ok(!got.some((x) => x.id === mineId));
  const bad = await s.api('GET', '/groups?limit=5&filters=%7Bnot', { token: me.token });
  assert.deepEqual(codeOf(bad), [400, 'invalidFilters']);
  const capped = await s.api('GET', '/groups?limit=500', { token: me.token });
  assert.equal(capped.body.data.data.length, 8);
});

test('each membership change is a system line sent as "chat-message" to the members and the player it is about', async () => {
  const a = await player('lineOwner', { coins: 1000 });
  const b = await player('lineInvited');
  const c = await player('lineJoiner');
  const g = (await create(a)).body.data;
  await post(a, g.id, 'invite', b);
  await post(c, g.id, 'join');
  await post(a, g.id, 'kick', c);
  await post(b, g.id, 'leave');
  const lines = async (p) =>
    (await s.drain(p.socket, p.user.id))
      .filter((e) => e.event === 'chat-message' && e.payload.chatId === g.chat.id)
      .map((e) => `${e.payload.sender.username}:${e.payload.systemMessage.type.name}:${e.payload.systemMessage.user.username}`);
  const invite = 'lineOwner:INVITED:lineInvited';
  const join = 'lineJoiner:JOINED:lineJoiner';
  const kick = 'lineOwner:KICKED:lineJoiner';
  const leave = 'lineInvited:LEFT:lineInvited';
  assert.deepEqual(await lines(a), [invite, join, kick, leave]);
  assert.deepEqual(await lines(b), [invite, join, kick, leave]);
  // C hears from its join to its kick, and nothing after it left the group
  assert.deepEqual(await lines(c), [join, kick]);
  const history = (await s.api('GET', `/chats/messages/${g.chat.id}/user`, { token: a.token })).body.data.data;
  assert.equal(history.length, 4);
  assert.deepEqual((await s.api('GET', '/groups/user', { token: c.token })).body.data.data, []);
});

test('a leaving owner hands the group to the earliest member; the last one out removes it', async () => {
  const a = await s.newUser('leaveA', { coins: 1000 });
  const b = await s.newUser('leaveB');
  const c = await s.newUser('leaveC');
  const g = (await create(a)).body.data;
  await post(a, g.id, 'invite', b);
  await post(a, g.id, 'invite', c);
  assert.equal((await post(a, g.id, 'leave')).status, 200);
  assert.deepEqual(codeOf(await post(a, g.id, 'leave')), [404, 'notMember']);
  const after = (await s.api('GET', `/groups/${g.id}`, { token: b.token })).body.data;
  assert.deepEqual(after.chat.participants.map((p) => [p.user.username, p.role.name]), [
    ['leaveB', 'OWNER'],
    ['leaveC', 'MEMBER'],
  ]);
  await post(b, g.id, 'leave');
  await post(c, g.id, 'leave');
  assert.deepEqual(codeOf(await s.api('GET', `/groups/${g.id}`, { token: b.token })), [404, 'groupNotFound']);
});
