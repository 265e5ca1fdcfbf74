'use strict';

// The JSON records that the client reads. Empty members are null, never left out.

const { iso } = require('./util');

const clone = (v) => JSON.parse(JSON.stringify(v));

function asset(store, id) {
  const a = store.asset(id);
  return a ? clone(a) : null;
}

function profileDetails(store, u) {
  return {
    id: u.profile.id,
    avatar: asset(store, u.profile.avatarId),
    avatarCover: asset(store, u.profile.avatarCoverId),
    bio: u.profile.bio,
    createdAt: u.createdAt,
    previousUsername: u.profile.previousUsername,
  };
}

/** The account record; e-mail and phone only in the owner's own copy. */
function playerSchema(store, u, { full = false } = {}) {
  if (!u) return null;
  return {
    id: u.id,
    email: full ? u.email : null,
    phoneNumber: full ? u.phoneNumber : null,
    username: u.username,
    gender: u.gender,
    coins: u.coins,
    xp: u.xp,
    role: { id: '1', name: 'USER' },
    userProfile: profileDetails(store, u),
    createdAt: u.createdAt,
  };
}

function userProfile(store, u) {
  return {
    id: u.id,
    username: u.username,
    userProfile: profileDetails(store, u),
    isVip: store.isVip(u),
    xp: u.xp,
  };
}

/** A party of a friendship record. */
function friendUser(store, u) {
  return {
    id: u.id,
    username: u.username,
    xp: u.xp,
    isVip: store.isVip(u),
    userProfile: profileDetails(store, u),
  };
}

function friendRequest(store, f) {
  return {
    id: f.id,
    status: f.status,
    requester: friendUser(store, store.anyUser(f.requester)),
    requestee: friendUser(store, store.anyUser(f.requestee)),
  };
}

function game(store, name) {
  const g = store.gameByName(name);
  return g ? clone(g) : null;
}

function matchInfo(store, m) {
  const inMatch = m.users.filter((id) => !m.left.has(id));
  return {
    id: m.id,
    users: inMatch.map((id) => playerSchema(store, store.anyUser(id))),
    game: game(store, m.game),
    status: m.status,
    turnUser: m.status === 'IN_PROGRESS' && m.turn ? playerSchema(store, store.anyUser(m.turn)) : null,
    playersRequiredToStart: m.n,
    isFriendly: m.isFriendly,
  };
}

const SYSTEM_TYPES = { 1: 'JOINED', 2: 'LEFT', 3: 'KICKED', 4: 'INVITED' };
const ROLES = { OWNER: { id: 1, name: 'OWNER' }, MEMBER: { id: 2, name: 'MEMBER' } };

function chatMessage(store, msg) {
  const m = msg.matchId ? store.matches.get(msg.matchId) : null;
  return {
    id: msg.id,
    text: msg.text,
    chatId: msg.chatId,
    sender: playerSchema(store, store.anyUser(msg.senderId)),
    match: m ? matchInfo(store, m) : null,
    systemMessage: msg.system
      ? {
          id: msg.system.id,
          type: { id: msg.system.type, name: SYSTEM_TYPES[msg.system.type] },
          user: playerSchema(store, store.anyUser(msg.system.userId)),
        }
      : null,
  };
}

function groupMember(store, member) {
  return {
    id: member.id,
    role: clone(ROLES[member.role]),
    user: playerSchema(store, store.anyUser(member.userId)),
  };
}

function chatInfo(store, chat) {
  return {
    id: chat.id,
    groupId: chat.groupId,
    isOneToOneChat: chat.isOneToOne,
    participants: chat.members.map((mem) => groupMember(store, mem)),
  };
}

function groupInfo(store, g) {
  const chat = store.chats.get(g.chatId);
  return {
    id: g.id,
    name: g.name,
    description: g.description,
    isPrivate: g.isPrivate,
    avatar: asset(store, g.avatarId),
    chat: chat ? chatInfo(store, chat) : null,
  };
}

function subscription(store, u) {
  return {
    id: u.vip.id,
    subscription: { id: 1, name: 'VIP' },
    user: playerSchema(store, u, { full: true }),
    durationInHours: Math.round(u.vip.hours),
    startDate: iso(u.vip.start),
    endDate: iso(u.vip.end),
    isActive: true,
  };
}

module.exports = {
  asset,
  profileDetails,
  playerSchema,
  userProfile,
  friendUser,
  friendRequest,
  game,
  matchInfo,
  chatMessage,
  chatInfo,
  groupMember,
  groupInfo,
  subscription,
};
