'use strict';

// Friends, chats (direct and group chats, texts, match invitations) and groups.

const { handler } = require('./http');
const rec = require('./records');
const { fail, newId, isoNow, charLength } = require('./util');

const HISTORY_PAGE = 50;
const MAX_TEXT = 1000;

function createChatKit(store, rt) {
  const isMember = (chat, uid) => chat.members.some((mem) => mem.userId === uid);
  const chatsOf = (uid) => [...store.chats.values()].filter((c) => isMember(c, uid));

  function newChat({ isOneToOne, groupId = null }) {
    const chat = { id: newId(), isOneToOne, groupId, members: [], messages: [], createdAt: isoNow() };
    store.chats.set(chat.id, chat);
    return chat;
  }

  function addMember(chat, uid, role = 'MEMBER') {
    chat.members.push({ id: newId(), userId: uid, role, joinedAt: isoNow() });
    rt.joinChat(uid, chat.id);
  }

  function removeMember(chat, uid) {
    chat.members = chat.members.filter((mem) => mem.userId !== uid);
    rt.leaveChat(uid, chat.id);
  }

  function dmBetween(a, b) {
    return (
      [...store.chats.values()].find(
        (c) => c.isOneToOne && c.members.length === 2 && isMember(c, a) && isMember(c, b)
      ) || null
    );
  }

  /** Stores a message and sends it as "chat-message" to the chat (and to `alsoUsers`). */
  function post(chat, { senderId, text = '', matchId = null, system = null }, alsoUsers = []) {
    const msg = { id: newId(), chatId: chat.id, text, senderId, matchId, system, createdAt: isoNow() };
    store.messages.set(msg.id, msg);
    chat.messages.push(msg.id);
    const packet = rec.chatMessage(store, msg);
    rt.toChat(chat.id, 'chat-message', packet, alsoUsers);
    return packet;
  }

  const systemLine = (chat, actorId, type, userId) =>
    post(chat, { senderId: actorId, system: { id: newId(), type, userId } }, [userId]);

  return { isMember, chatsOf, newChat, addMember, removeMember, dmBetween, post, systemLine };
}

function socialRoutes({ auth, store, rt, chats }) {
  const settings = () => store.settings();

  // ----- friends -----

  const friendshipOf = (a, b) =>
    [...store.friendships.values()].find(
      (f) => (f.requester === a && f.requestee === b) || (f.requester === b && f.requestee === a)
    ) || null;

  const bothLive = (f) => store.user(f.requester) && store.user(f.requestee);
  const friendCount = (uid) =>
    [...store.friendships.values()].filter(
      (f) => f.status === 'ACCEPTED' && (f.requester === uid || f.requestee === uid) && bothLive(f)
    ).length;
  const friendLimit = (u) => (store.isVip(u) ? settings().vipFriendLimit : settings().defaultFriendLimit);
  const atLimit = (u) => friendCount(u.id) >= friendLimit(u);

  auth.post(
    '/friends/requests',
    handler((req) => {
      const me = req.user;
      const other = store.user(req.body.requesteeUserId);
      if (!other) fail(404, 'userNotFound');
      if (other.id === me.id) fail(409, 'alreadyExists');
      const f = friendshipOf(me.id, other.id);
      if (f && f.status === 'ACCEPTED') fail(409, 'alreadyExists');
      if (f) fail(409, 'alreadyInvited');
      if (atLimit(me) || atLimit(other)) fail(409, 'friendLimitReached');
      const id = newId();
      store.friendships.set(id, { id, requester: me.id, requestee: other.id, status: 'PENDING', createdAt: isoNow() });
      return true;
    })
  );

  const recordsOf = (uid, status) =>
    [...store.friendships.values()]
      .filter((f) => f.status === status && (f.requester === uid || f.requestee === uid) && bothLive(f))
      .map((f) => rec.friendRequest(store, f));

  auth.get('/friends/requests', handler((req) => recordsOf(req.user.id, 'PENDING')));
  auth.get('/friends', handler((req) => recordsOf(req.user.id, 'ACCEPTED')));

  const incoming = (req) => {
    const from = req.body.requesterUserId;
    const f = [...store.friendships.values()].find(
      (x) => x.status === 'PENDING' && x.requester === from && x.requestee === req.user.id
    );
    if (!f || !store.user(f.requester)) fail(404, 'requestNotFound');
    return f;
  };

  auth.post(
    '/friends/requests/accept',
    handler((req) => {
      const f = incoming(req);
      if (atLimit(req.user) || atLimit(store.user(f.requester))) fail(409, 'friendLimitReached');
      f.status = 'ACCEPTED';
      f.acceptedAt = isoNow();
      return true;
    })
  );

  auth.post(
    '/friends/requests/reject',
    handler((req) => {
      store.friendships.delete(incoming(req).id);
      return true;
    })
  );

  auth.delete(
    '/friends/:friendUserId',
    handler((req) => {
      const f = friendshipOf(req.user.id, req.params.friendUserId);
      if (!f || f.status !== 'ACCEPTED') fail(404, 'friendNotFound');
      store.friendships.delete(f.id);
      return true;
    })
  );

  auth.post(
    '/friends/random',
    handler((req) => {
      const uid = req.user.id;
      const candidates = store.liveUsers().filter((u) => {
        if (u.id === uid) return false;
        const f = friendshipOf(uid, u.id);
        return !f || f.status !== 'ACCEPTED';
      });
      return store.random
        .shuffle(candidates)
        .slice(0, 10)
        .map((u) => rec.userProfile(store, u));
    })
  );

  // ----- chats -----

  const chatFor = (chatId, uid) => {
    const chat = typeof chatId === 'string' ? store.chats.get(chatId) : null;
    if (!chat) fail(404, 'chatNotFound');
    if (!chats.isMember(chat, uid)) fail(403, 'notParticipant');
    return chat;
  };

  auth.post(
    '/chats/subscribe',
    handler((req) => {
      rt.subscribe(
        req.user.id,
        chats.chatsOf(req.user.id).map((c) => c.id)
      );
      return true;
    })
  );

  auth.post(
    '/chats/dm',
    handler((req) => {
      const me = req.user;
      const other = store.user(req.body.userId);
      if (!other) fail(404, 'userNotFound');
      if (other.id === me.id) fail(400, 'cannotChatWithSelf');
      let chat = chats.dmBetween(me.id, other.id);
      if (!chat) {
        chat = chats.newChat({ isOneToOne: true });
        chats.addMember(chat, me.id);
        chats.addMember(chat, other.id);
      }
      return { id: chat.id, text: '', chatId: chat.id, sender: rec.playerSchema(store, me), match: null, systemMessage: null };
    })
  );

  auth.post(
    '/chats/find-friend-chat',
    handler((req) => {
      const other = store.user(req.body.userId);
      const chat = other ? chats.dmBetween(req.user.id, other.id) : null;
      if (!chat) fail(404, 'chatNotFound');
      return rec.chatInfo(store, chat);
    })
  );

  auth.post(
    '/chats/messages/text',
    handler((req) => {
      const me = req.user;
      const chat = chatFor(req.body.chatId, me.id);
      const { text } = req.body;
      if (typeof text !== 'string' || text.trim() === '') fail(400, 'emptyMessage');
      if (charLength(text) > MAX_TEXT) fail(400, 'messageTooLong');
      const cost = chat.isOneToOne && !store.isVip(me) ? settings().privateMessageCost : 0;
      if (me.coins < cost) fail(409, 'notEnoughCoins');
      me.coins -= cost;
      chats.post(chat, { senderId: me.id, text });
      return true;
    })
  );

  auth.post(
    '/chats/messages/invite',
    handler((req) => {
      const me = req.user;
      const chat = chatFor(req.body.chatId, me.id);
      const { matchId } = req.body;
      const m = typeof matchId === 'string' ? store.matches.get(matchId) : null;
      if (!m) fail(404, 'matchNotFound');
      if (m.status !== 'PENDING') fail(409, 'matchNotPending');
      if (!m.users.includes(me.id)) fail(403, 'notParticipant');
      const packet = chats.post(chat, { senderId: me.id, text: '', matchId: m.id });
      m.invitations.add(packet.id);
      return packet;
    })
  );

  auth.delete(
    '/chats/messages/invite/:id',
    handler((req) => {
      const msg = store.messages.get(req.params.id);
      if (!msg || !msg.matchId) fail(404, 'messageNotFound');
      if (msg.senderId !== req.user.id) fail(403, 'forbidden');
      store.messages.delete(msg.id);
      const chat = store.chats.get(msg.chatId);
      if (chat) chat.messages = chat.messages.filter((id) => id !== msg.id);
      const m = store.matches.get(msg.matchId);
      if (m) m.invitations.delete(msg.id);
      rt.toChat(msg.chatId, 'chat-delete-message', { messageId: msg.id });
      return true;
    })
  );

  auth.get(
    '/chats/messages/:chatId/user',
    handler((req) => {
      const chat = chatFor(req.params.chatId, req.user.id);
      const page = chat.messages
        .slice(-HISTORY_PAGE)
        .reverse()
        .map((id) => rec.chatMessage(store, store.messages.get(id)));
      return { data: page };
    })
  );

  auth.get(
    '/chats/messages/:id',
    handler((req) => {
      const msg = store.messages.get(req.params.id);
      if (!msg) fail(404, 'messageNotFound');
      const chat = store.chats.get(msg.chatId);
      if (!chat || !chats.isMember(chat, req.user.id)) fail(403, 'notParticipant');
      return rec.chatMessage(store, msg);
    })
  );

  // ----- groups -----

  const groupChat = (g) => store.chats.get(g.chatId);
  const memberOf = (g, uid) => chats.isMember(groupChat(g), uid);
  const ownerOf = (g) => (groupChat(g).members.find((mem) => mem.role === 'OWNER') || {}).userId;
  const groupsOf = (uid) => [...store.groups.values()].filter((g) => memberOf(g, uid));
  const groupLimit = (u) => (store.isVip(u) ? settings().vipGroupLimit : settings().defaultGroupLimit);
  const atGroupLimit = (u) => groupsOf(u.id).length >= groupLimit(u);

  const groupOrFail = (id) => {
    const g = store.groups.get(id);
    if (!g) fail(404, 'groupNotFound');
    return g;
  };

  /** The checked fields of a creation or edit body; on an edit, absent keys keep their value. */
  function groupFields(body, current = null) {
    const out = {};
    const text = (key, max) => {
      if (current && body[key] === undefined) return current[key];
      const v = typeof body[key] === 'string' ? body[key].trim() : '';
      const n = charLength(v);
      if (n < 1 || n > max) fail(400, 'invalidGroup');
      return v;
    };
    out.name = text('name', 20);
    out.description = text('description', 150);
    if (body.isPrivate === undefined) out.isPrivate = current ? current.isPrivate : false;
    else if (typeof body.isPrivate !== 'boolean') fail(400, 'invalidGroup');
    else out.isPrivate = body.isPrivate;
    if (current && body.avatarId === undefined) out.avatarId = current.avatarId;
    else if (!store.assetOfType(body.avatarId, 'groupAvatar')) fail(400, 'invalidAsset');
    else out.avatarId = body.avatarId;
    return out;
  }

  auth.post(
    '/groups',
    handler((req) => {
      const me = req.user;
      const fields = groupFields(req.body);
      const cost = settings().createGroupCost;
      if (me.coins < cost) fail(409, 'notEnoughCoins');
      if (atGroupLimit(me)) fail(409, 'groupLimitReached');
      me.coins -= cost;
      const now = isoNow();
      const g = { id: newId(), ...fields, chatId: null, createdAt: now, updatedAt: now };
      const chat = chats.newChat({ isOneToOne: false, groupId: g.id });
      g.chatId = chat.id;
      store.groups.set(g.id, g);
      chats.addMember(chat, me.id, 'OWNER');
      return rec.groupInfo(store, g);
    }, 201)
  );

  auth.get(
    '/groups/user',
    handler((req) => ({ data: groupsOf(req.user.id).map((g) => rec.groupInfo(store, g)) }))
  );

  auth.get(
    '/groups',
    handler((req) => {
      let limit = 20;
      if (req.query.limit !== undefined && req.query.limit !== '') {
        limit = Number(req.query.limit);
        if (!Number.isInteger(limit) || limit < 0) fail(400, 'invalidFilters');
      }
      limit = Math.min(limit, 20);
      let filters = {};
      if (req.query.filters !== undefined && req.query.filters !== '') {
        if (typeof req.query.filters !== 'string') fail(400, 'invalidFilters');
        try {
          filters = JSON.parse(req.query.filters);
        } catch {
          fail(400, 'invalidFilters');
        }
        if (!filters || typeof filters !== 'object' || Array.isArray(filters)) fail(400, 'invalidFilters');
      }
      const orderBy = filters.orderBy === undefined ? 'updatedAt' : filters.orderBy;
      const order = filters.order === undefined ? 'DESC' : String(filters.order).toUpperCase();
      if (!['updatedAt', 'createdAt', 'name'].includes(orderBy) || !['ASC', 'DESC'].includes(order)) {
        fail(400, 'invalidFilters');
      }
      const exclude = filters.excludeParticipantUserId;
      const list = [...store.groups.values()]
        .filter((g) => !g.isPrivate && !(exclude && memberOf(g, exclude)))
        .sort((a, b) => {
          const c = String(a[orderBy]).localeCompare(String(b[orderBy]));
          return order === 'DESC' ? -c : c;
        });
      return { data: list.slice(0, limit).map((g) => rec.groupInfo(store, g)) };
    })
  );

  auth.get('/groups/:g', handler((req) => rec.groupInfo(store, groupOrFail(req.params.g))));

  auth.patch(
    '/groups/:g/user',
    handler((req) => {
      const g = groupOrFail(req.params.g);
      if (ownerOf(g) !== req.user.id) fail(403, 'forbidden');
      Object.assign(g, groupFields(req.body, g), { updatedAt: isoNow() });
      return rec.groupInfo(store, g);
    })
  );

  auth.post(
    '/groups/:g/join',
    handler((req) => {
      const g = groupOrFail(req.params.g);
      const me = req.user;
      if (memberOf(g, me.id)) fail(409, 'alreadyMember');
      if (g.isPrivate) fail(403, 'groupIsPrivate');
      if (atGroupLimit(me)) fail(409, 'groupLimitReached');
      chats.addMember(groupChat(g), me.id);
      g.updatedAt = isoNow();
      chats.systemLine(groupChat(g), me.id, 1, me.id);
      return true;
    })
  );

  auth.post(
    '/groups/:g/leave',
    handler((req) => {
      const g = groupOrFail(req.params.g);
      const me = req.user;
      if (!memberOf(g, me.id)) fail(404, 'notMember');
      const chat = groupChat(g);
      chats.systemLine(chat, me.id, 2, me.id);
      const wasOwner = ownerOf(g) === me.id;
      chats.removeMember(chat, me.id);
      if (chat.members.length === 0) {
        for (const id of chat.messages) store.messages.delete(id);
        store.chats.delete(chat.id);
        store.groups.delete(g.id);
        return true;
      }
      // The earliest member takes over from a leaving owner.
      if (wasOwner) chat.members[0].role = 'OWNER';
      g.updatedAt = isoNow();
      return true;
    })
  );

  const ownerAction = (req) => {
    const g = groupOrFail(req.params.g);
    if (ownerOf(g) !== req.user.id) fail(403, 'forbidden');
    const target = store.user(req.body.userId);
    if (!target) fail(404, 'userNotFound');
    return { g, target };
  };

  auth.post(
    '/groups/:g/invite',
    handler((req) => {
      const { g, target } = ownerAction(req);
      if (memberOf(g, target.id)) fail(409, 'alreadyMember');
      if (atGroupLimit(target)) fail(409, 'groupLimitReached');
      chats.addMember(groupChat(g), target.id);
      g.updatedAt = isoNow();
      chats.systemLine(groupChat(g), req.user.id, 4, target.id);
      return true;
    })
  );

  auth.post(
    '/groups/:g/kick',
    handler((req) => {
      const { g, target } = ownerAction(req);
      if (!memberOf(g, target.id)) fail(404, 'notMember');
      if (target.id === ownerOf(g)) fail(400, 'cannotKickOwner');
      const chat = groupChat(g);
      chats.systemLine(chat, req.user.id, 3, target.id);
      chats.removeMember(chat, target.id);
      g.updatedAt = isoNow();
      return true;
    })
  );
}

module.exports = { createChatKit, socialRoutes };
