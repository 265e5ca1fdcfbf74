'use strict';

// The Socket.IO side: handshake check, per-user rooms, chat delivery rooms, and
// every server push (all of them go through emit(), which also logs them).

const { Server } = require('socket.io');

const userRoom = (id) => `user:${id}`;
const chatRoom = (id) => `chat:${id}`;

function createRealtime(httpsServer, store) {
  const subscribed = new Set(); // ids of sockets that asked for chat delivery
  const goneTimers = new Map(); // userId -> timer of a player whose sockets all dropped
  let onGone = () => {};

  const io = new Server(httpsServer, {
    path: '/socket.io/',
    transports: ['websocket'],
    allowEIO3: false,
    serveClient: false,
    pingInterval: store.config.pingIntervalMs,
    pingTimeout: store.config.pingTimeoutMs,
    // The header carries the access token itself; "Bearer <token>" is refused like any other bad value.
    allowRequest(req, callback) {
      const token = req.headers.authorization;
      const user = typeof token === 'string' ? store.userByAccess(token) : null;
      if (!user) {
        console.log('socket handshake refused: unauthorized');
        return callback('unauthorized', false);
      }
      req.standinUserId = user.id;
      return callback(null, true);
    },
  });

  const nsp = io.of('/');

  io.on('connection', (socket) => {
    const userId = socket.request.standinUserId;
    socket.join(userRoom(userId));
    clearTimeout(goneTimers.get(userId));
    goneTimers.delete(userId);
    console.log(`socket connected sid=${socket.id} user=${userId}`);
    socket.onAny((event) => {
      console.log(`socket emit ignored sid=${socket.id} user=${userId} event=${JSON.stringify(String(event))}`);
    });
    socket.on('disconnect', (reason) => {
      subscribed.delete(socket.id);
      console.log(`socket disconnected sid=${socket.id} user=${userId} reason=${reason}`);
      // A drop the server asked for (a test's drop, a reset) is no player going away.
      if (reason === 'server namespace disconnect' || socketsOf(userId).length > 0) return;
      clearTimeout(goneTimers.get(userId));
      const timer = setTimeout(() => {
        goneTimers.delete(userId);
        if (socketsOf(userId).length === 0) onGone(userId);
      }, store.config.dropGraceMs);
      timer.unref();
      goneTimers.set(userId, timer);
    });
  });

  function socketsOf(userId) {
    const ids = nsp.adapter.rooms.get(userRoom(userId));
    if (!ids) return [];
    return [...ids].map((sid) => nsp.sockets.get(sid)).filter(Boolean);
  }

  /** Sends an event to the sockets in any of the rooms (each socket once), and logs it. */
  function emit(rooms, event, payload) {
    const to = [...new Set(rooms)];
    const data = payload === undefined ? null : JSON.parse(JSON.stringify(payload));
    store.logEvent({ event, to, payload: data });
    if (to.length === 0) return;
    let target = nsp;
    for (const r of to) target = target.to(r);
    target.emit(event, data);
  }

  const toUsers = (userIds, event, payload) => emit(userIds.map(userRoom), event, payload);

  /** To the chat's delivery room, plus the user rooms of `alsoUsers`. */
  const toChat = (chatId, event, payload, alsoUsers = []) =>
    emit([chatRoom(chatId), ...alsoUsers.map(userRoom)], event, payload);

  /** The user's sockets connected now take chat delivery for all of `chatIds`. */
  function subscribe(userId, chatIds) {
    for (const socket of socketsOf(userId)) {
      subscribed.add(socket.id);
      for (const c of chatIds) socket.join(chatRoom(c));
    }
  }

  /** A new member of a chat: its subscribed sockets take the chat at once. */
  function joinChat(userId, chatId) {
    for (const socket of socketsOf(userId)) if (subscribed.has(socket.id)) socket.join(chatRoom(chatId));
  }

  function leaveChat(userId, chatId) {
    for (const socket of socketsOf(userId)) socket.leave(chatRoom(chatId));
  }

  function dropUser(userId) {
    for (const socket of socketsOf(userId)) socket.disconnect(true);
  }

  function dropAll() {
    for (const socket of [...nsp.sockets.values()]) socket.disconnect(true);
    subscribed.clear();
    for (const timer of goneTimers.values()) clearTimeout(timer);
    goneTimers.clear();
  }

  /** What to do with a player whose connection stayed gone past the grace period. */
  function setOnGone(fn) {
    onGone = fn;
  }

  function applyPing() {
    io.engine.opts.pingInterval = store.config.pingIntervalMs;
    io.engine.opts.pingTimeout = store.config.pingTimeoutMs;
  }

  function close() {
    dropAll();
    io.close();
  }

  return { io, emit, toUsers, toChat, subscribe, joinChat, leaveChat, dropUser, dropAll, applyPing, close, setOnGone };
}

module.exports = { createRealtime, userRoom, chatRoom };
